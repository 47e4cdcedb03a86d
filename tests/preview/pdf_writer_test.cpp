#include "preview/pdf_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/text_measurer.h"
#include "preview/preview_printer.h"
#include "preview/printer_device.h"
#include "support/fixture_tools.h"
#include "support/gui_application.h"
#include "support/test_files.h"

namespace tabulon {
namespace {

using testing::EnsureGuiApplication;
using testing::ReadFile;

using testing::RunCommand;

// The lines of the text, without trailing blanks, empty lines dropped.
std::string Squeeze(const std::string& text) {
  std::istringstream in(text);
  std::string line, result;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
    const std::size_t start = line.find_first_not_of(" \f");
    if (start == std::string::npos) continue;
    result += line.substr(start) + "\n";
  }
  return result;
}

class PdfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    ASSERT_TRUE(dir_.isValid());
  }
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

  // Two pages the way a listing draws them: a bold heading, a band, lines.
  // One name has an accent, or with `painter` a Hebrew letter: text from
  // right to left goes through Qt's PDF writer, the rest through the
  // program's own.
  void RecordListing(TPreviewPrinter& preview, bool painter = false) {
    preview.BeginDoc();
    for (int pageNumber = 1; pageNumber <= 2; ++pageNumber) {
      if (pageNumber > 1) preview.NewPage();
      TPageMetaFileCanvas& canvas = preview.Canvas();
      const int lineHeight = canvas.TextHeight("M") * 6 / 5;
      const int inch = preview.PixelsPerInchX();
      const int left = inch / 2;
      int y = inch / 2;
      canvas.SetFontBold(true);
      canvas.TextOut(left, y, "Directory of /home/user/Documents/*.*");
      y += lineHeight;
      canvas.TextOut(left, y, "Page " + std::to_string(pageNumber) + "     Sorted by Long Name");
      y += 2 * lineHeight;
      canvas.SetFontBold(false);
      for (int line = 0; line < 3; ++line) {
        if (line == 1) {
          canvas.SetBrushStyle(BrushStyle::kSolid);
          canvas.SetBrushColor(PageRgb(204, 204, 204));
          canvas.FillRect(left - 12, y, 8 * inch, y + lineHeight);
          canvas.SetBrushStyle(BrushStyle::kClear);
        }
        const std::string name = "file_" + std::to_string(pageNumber) + std::to_string(line) +
                                 (line == 2 ? Accented(painter) + ".txt" : ".txt");
        canvas.TextOut(left, y, name);
        canvas.TextOut(5 * inch, y, "1,234");
        y += lineHeight;
      }
    }
    preview.EndDoc();
  }

  static std::string Accented(bool painter) { return painter ? "_caf\xD7\xA9" : "_caf\xC3\xA9"; }

  QTemporaryDir dir_;
};

// The tests of WritePdf, run with each of the two writers.
class PdfWriterBothWays : public PdfWriterTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool Painter() const { return !GetParam(); }
  void RecordListing(TPreviewPrinter& preview) { PdfWriterTest::RecordListing(preview, Painter()); }
  // A recorder against the PDF sheet, nothing recorded yet.
  TPreviewPrinter& Preview() { return preview_; }

 private:
  std::unique_ptr<TextMeasurer> measurer_ = MakeTextMeasurer();
  PdfReferenceDevice pdf_;
  ScreenReferenceDevice screen_{96};
  TPreviewPrinter preview_{*measurer_, &pdf_, screen_};
};

INSTANTIATE_TEST_SUITE_P(Writers, PdfWriterBothWays, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Direct" : "Painter");
                         });

TEST_P(PdfWriterBothWays, PagesBecomeSelectableTextInOrder) {
  TPreviewPrinter& preview = Preview();
  preview.SetTitle("Tabulon - Preview");
  RecordListing(preview);
  ASSERT_EQ(preview.PageCount(), 2);
  EXPECT_EQ(preview.Metrics(), (DeviceMetrics{600, 600, 5100, 6600, 0, 0}));

  const std::string file = Path("listing.pdf");
  WritePdf(preview, file);

  const std::string info = RunCommand("pdfinfo '" + file + "' 2>&1");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
  EXPECT_NE(info.find("Tabulon - Preview"), std::string::npos) << info;
  // The writer that wrote it.
  EXPECT_EQ(info.find("Producer:        Tabulon") == std::string::npos, Painter()) << info;

  const std::string text = Squeeze(RunCommand("pdftotext -layout '" + file + "' - 2>&1"));
  const std::string expected =
      "Directory of /home/user/Documents/*.*\n"
      "Page 1     Sorted by Long Name\n"
      "file_10.txt                                   1,234\n"
      "file_11.txt                                   1,234\n"
      "file_12" +
      Accented(Painter()) +
      ".txt                              1,234\n"
      "Directory of /home/user/Documents/*.*\n"
      "Page 2     Sorted by Long Name\n"
      "file_20.txt                                   1,234\n"
      "file_21.txt                                   1,234\n"
      "file_22" +
      Accented(Painter()) + ".txt                              1,234\n";
  // The blanks between columns depend on pdftotext's layout; compare words.
  // pdftotext marks the Hebrew letter's direction (U+202B ... U+202C).
  auto words = [](std::string s) {
    for (const char* mark : {"\xE2\x80\xAB", "\xE2\x80\xAC"}) {
      for (std::size_t at; (at = s.find(mark)) != std::string::npos;) s.erase(at, 3);
    }
    std::istringstream in(s);
    std::string word, all;
    while (in >> word) all += word + " ";
    return all;
  };
  EXPECT_EQ(words(text), words(expected)) << text;
  // Columns stay columns: the counts stand further right than the names.
  EXPECT_NE(text.find("file_10.txt  "), std::string::npos) << text;
}

TEST_P(PdfWriterBothWays, LandscapeGivesALandscapeSheet) {
  TPreviewPrinter& preview = Preview();
  preview.SetOrientation(PrinterOrientation::kLandscape);
  RecordListing(preview);
  EXPECT_EQ(preview.Metrics(), (DeviceMetrics{600, 600, 6600, 5100, 0, 0}));
  const std::string file = Path("wide.pdf");
  WritePdf(preview, file);
  const std::string info = RunCommand("pdfinfo '" + file + "' 2>&1");
  EXPECT_NE(info.find("792 x 612 pts"), std::string::npos) << info;
}

TEST_P(PdfWriterBothWays, AFailureNamesTheFileAndTheReason) {
  TPreviewPrinter& preview = Preview();
  RecordListing(preview);
  const std::string file = Path("no such folder/listing.pdf");
  try {
    WritePdf(preview, file);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
  }
}

// The printer path, on a printer that prints to a PDF file: the chosen range
// arrives as one job, in order.
TEST_F(PdfWriterTest, PrinterJobPrintsTheRange) {
  const auto measurer = MakeTextMeasurer();
  const std::string file = Path("printed.pdf");
  auto qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  qprinter->setOutputFormat(QPrinter::PdfFormat);
  qprinter->setOutputFileName(QString::fromStdString(file));
  qprinter->setResolution(300);
  qprinter->setPageSize(QPageSize(QPageSize::Letter));
  PrinterReferenceDevice printer(std::move(qprinter));
  ScreenReferenceDevice screen(96);
  TPreviewPrinter preview(*measurer, &printer, screen);
  preview.SetTitle("Tabulon - Preview");
  RecordListing(preview);
  EXPECT_EQ(preview.PixelsPerInchY(), 300);
  EXPECT_EQ(preview.PageWidth(), 2550);
  EXPECT_EQ(preview.PageHeight(), 3300);

  ASSERT_TRUE(preview.PrintPages(1, 1));
  const std::string info = RunCommand("pdfinfo '" + file + "' 2>&1");
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
  const std::string text = Squeeze(RunCommand("pdftotext -layout '" + file + "' - 2>&1"));
  EXPECT_NE(text.find("file_22_caf\xC3\xA9.txt"), std::string::npos) << text;
  EXPECT_NE(text.find("1,234"), std::string::npos) << text;
  EXPECT_EQ(text.find("file_10"), std::string::npos) << text;
}

// A file chosen in the print dialog is an output like any other: an existing
// file keeps its mode, and a FIFO is written into, never replaced.
TEST_F(PdfWriterTest, PrinterFileFollowsTheOutputRule) {
  const auto measurer = MakeTextMeasurer();
  const auto printTo = [&](const std::string& file) {
    auto qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    qprinter->setOutputFormat(QPrinter::PdfFormat);
    qprinter->setOutputFileName(QString::fromStdString(file));
    qprinter->setResolution(300);
    PrinterReferenceDevice printer(std::move(qprinter));
    ScreenReferenceDevice screen(96);
    TPreviewPrinter preview(*measurer, &printer, screen);
    RecordListing(preview);
    return preview.PrintPages(0, 0);
  };

  const std::string file = Path("kept.pdf");
  std::ofstream(file) << "old listing";
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(printTo(file));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_NE(RunCommand("pdfinfo '" + file + "' 2>&1").find("Pages:           1"),
            std::string::npos);

  const std::string fifo = Path("pipe.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Reads until the writer closes; gives up after a while if none comes.
  std::thread reader([&] {
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return;
    pollfd wait{fd, POLLIN, 0};
    char buffer[65536];
    while (poll(&wait, 1, 20000) > 0) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) {
        received.append(buffer, std::size_t(got));
      } else if (got == 0 || errno != EAGAIN) {
        break;
      }
    }
    close(fd);
  });
  const bool printed = printTo(fifo);
  reader.join();
  EXPECT_TRUE(printed);
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(received.rfind("%PDF-", 0), 0u);
  EXPECT_NE(received.find("%%EOF"), std::string::npos);
}

TEST_F(PdfWriterTest, AnEmptyRecordStillGivesAValidDocument) {
  const auto measurer = MakeTextMeasurer();
  PdfReferenceDevice pdf;
  ScreenReferenceDevice screen(96);
  TPreviewPrinter preview(*measurer, &pdf, screen);
  preview.BeginDoc();
  preview.EndDoc();
  ASSERT_EQ(preview.PageCount(), 0);
  const std::string file = Path("empty.pdf");
  WritePdf(preview, file);
  EXPECT_NE(RunCommand("pdfinfo '" + file + "' 2>&1").find("Pages:           1"),
            std::string::npos);
}

// Every object the cross-reference table names starts where it says, and the
// trailer names the table where it is: what a reader needs to find anything.
std::string CrossReferenceProblems(const std::string& pdf) {
  const std::size_t named = pdf.rfind("startxref\n");
  if (named == std::string::npos) return "no startxref";
  const std::size_t table = std::stoul(pdf.substr(named + 10));
  if (pdf.compare(table, 5, "xref\n") != 0) return "startxref does not name the table";
  std::size_t pos = table + 5;
  const std::size_t blank = pdf.find(' ', pos);
  const std::size_t lineEnd = pdf.find('\n', pos);
  const int count = std::stoi(pdf.substr(blank + 1, lineEnd - blank - 1));
  pos = lineEnd + 1;
  std::string problems;
  for (int object = 0; object < count; ++object, pos += 20) {
    if (pdf[pos + 17] != 'n') continue;
    const std::size_t offset = std::stoul(pdf.substr(pos, 10));
    const std::string expected = std::to_string(object) + " 0 obj";
    if (pdf.compare(offset, expected.size(), expected) != 0) {
      problems +=
          "object " + std::to_string(object) + " is not at " + std::to_string(offset) + "\n";
    }
  }
  return problems;
}

// Sets TZ for the test's length.
class TimeZoneSetting {
 public:
  TimeZoneSetting() {
    if (const char* old = std::getenv("TZ")) old_ = old;
  }
  ~TimeZoneSetting() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  void Set(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// Without a creation time a document is stamped with the clock's local time
// and its zone; with one given, neither the clock nor the zone shows.
TEST_P(PdfWriterBothWays, ACreationTimeGivesTheSameBytesRunAfterRun) {
  TPreviewPrinter& preview = Preview();
  preview.SetTitle("Tabulon - Preview");
  RecordListing(preview);
  TimeZoneSetting zone;

  PdfWriteOptions fixed;
  fixed.creationTime = 1072883100;  // 2003-12-31 15:05 UTC
  const char* zones[] = {"UTC0", "CET-1", "EST5", "IST-5:30"};
  std::vector<std::string> documents;
  std::vector<std::string> stamped;  // without a creation time: the clock's stamp
  for (std::size_t i = 0; i < std::size(zones); ++i) {
    SCOPED_TRACE(zones[i]);
    zone.Set(zones[i]);
    // A second later, too: the clock's seconds must not show either.
    if (i == 2) std::this_thread::sleep_for(std::chrono::milliseconds(1050));
    const std::string file = Path("fixed.pdf");
    ASSERT_TRUE(WritePdf(preview, file, fixed));
    documents.push_back(ReadFile(file));
    EXPECT_EQ(CrossReferenceProblems(documents.back()), "");
    EXPECT_NE(documents.back().find("/CreationDate (D:20031231150500Z)"), std::string::npos);
    const std::string info = RunCommand("TZ=UTC pdfinfo '" + file + "' 2>&1");
    EXPECT_NE(info.find("CreationDate:    Wed Dec 31 15:05:00 2003 UTC"), std::string::npos)
        << info;
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;
    EXPECT_EQ(RunCommand("pdftotext '" + file + "' /dev/null 2>&1"), "");

    ASSERT_TRUE(WritePdf(preview, Path("stamped.pdf")));
    stamped.push_back(ReadFile(Path("stamped.pdf")));
    EXPECT_EQ(CrossReferenceProblems(stamped.back()), "");
  }
  for (std::size_t i = 1; i < documents.size(); ++i) {
    EXPECT_TRUE(documents[i] == documents[0]) << zones[i] << " differs from " << zones[0];
    // The zones do reach the clock's stamp: this is what the creation time hides.
    EXPECT_NE(stamped[i], stamped[0]) << zones[i];
  }
}

TEST_P(PdfWriterBothWays, AnOldFileIsReplacedOnlyByACompleteDocument) {
  TPreviewPrinter& preview = Preview();
  RecordListing(preview);
  const std::string file = Path("listing.pdf");
  { std::ofstream(file) << "the old listing"; }
  // Cancelled at the first page, and at the very end: nothing is put in place.
  for (const int pagesBeforeCancel : {0, 2}) {
    SCOPED_TRACE(pagesBeforeCancel);
    int asked = 0;
    PdfWriteOptions options;
    options.cancelled = [&] { return asked++ >= pagesBeforeCancel; };
    EXPECT_FALSE(WritePdf(preview, file, options));
    EXPECT_EQ(ReadFile(file), "the old listing");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"listing.pdf"});
  }
  EXPECT_TRUE(WritePdf(preview, file));
  EXPECT_EQ(ReadFile(file).substr(0, 5), "%PDF-");
}

// Neither writer seeks: a FIFO gets the same document as a file.
TEST_P(PdfWriterBothWays, AFifoGetsTheDocumentAsItIsWritten) {
  TPreviewPrinter& preview = Preview();
  RecordListing(preview);
  PdfWriteOptions fixed;
  fixed.creationTime = 1072883100;
  TimeZoneSetting zone;
  zone.Set("CET-1");  // so that the cross-reference table is moved on the way
  ASSERT_TRUE(WritePdf(preview, Path("file.pdf"), fixed));
  const std::string fifo = Path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadFile(fifo); });
  EXPECT_TRUE(WritePdf(preview, fifo, fixed));
  reader.join();
  EXPECT_TRUE(received == ReadFile(Path("file.pdf")));
  EXPECT_EQ(CrossReferenceProblems(received), "");

  // Cancelled before the second page: what went down the pipe cannot be
  // taken back, but no end of document follows it.
  int asked = 0;
  PdfWriteOptions cut;  // the clock's stamp: nothing is held back on the way
  cut.cancelled = [&] { return ++asked > 2; };
  std::thread cutReader([&] { received = ReadFile(fifo); });
  EXPECT_FALSE(WritePdf(preview, fifo, cut));
  cutReader.join();
  EXPECT_TRUE(received.rfind("%PDF-", 0) == 0);
  EXPECT_EQ(received.find("%%EOF"), std::string::npos);
  EXPECT_EQ(received.find("startxref"), std::string::npos);
}

}  // namespace
}  // namespace tabulon

// Printing from the main window on a real CUPS queue, the print dialog
// answered as a user would: Print, and Print in the preview window. Runs
// inside private_cups.sh, which starts a scheduler of its own with a queue
// whose jobs land as PDF files; the queue's backend notes what CUPS handed
// it with each job.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/caption_button.h"
#include "preview/page_record.h"
#include "preview/preview_printer.h"
#include "preview/printer_device.h"
#include "support/fixture_tools.h"
#include "window_fixture.h"

namespace tabulon::testing {
namespace {

using testing::RunCommand;

std::vector<std::string> SortedWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  std::sort(words.begin(), words.end());
  return words;
}

// The words a recorded page shows, in no particular order.
std::vector<std::string> RecordedWords(const PageRecord& page) {
  std::string text;
  for (const PageText& piece : page.Texts()) text += std::string(piece.text) + " ";
  return SortedWords(text);
}

// A job as the queue's backend left it.
struct Job {
  int id = 0;
  std::string pdf;
  std::string info;  // "copies=...\noptions=...\ntitle=...\n"
};

class CupsPrintTest : public WindowTest {
 protected:
  void SetUp() override {
    const char* queue = std::getenv("TABULON_TEST_QUEUE");
    const char* jobs = std::getenv("TABULON_TEST_JOBS");
    if (queue == nullptr || jobs == nullptr) {
      GTEST_SKIP() << "needs the private CUPS of tests/cups/private_cups.sh";
    }
    queue_ = queue;
    jobs_ = jobs;
    device_ = MakeDefaultPrinterDevice();
    ASSERT_NE(device_, nullptr);
    ASSERT_EQ(device_->Printer().printerName().toStdString(), queue_);
    printer_ = device_.get();
    // Enough files for several pages.
    for (int file = 0; file < 150; ++file) {
      AddFile("home/Long/file" + std::to_string(1000 + file) + ".txt", 100 + file);
    }
    before_ = Jobs().size();
  }

  std::vector<Job> Jobs() const {
    std::vector<Job> jobs;
    for (const auto& entry : std::filesystem::directory_iterator(jobs_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("job-", 0) != 0 || entry.path().extension() != ".info") continue;
      Job job;
      job.id = std::stoi(name.substr(4));
      job.info = ReadWholeFile(entry.path().string());
      job.pdf = (entry.path().parent_path() / ("job-" + std::to_string(job.id) + ".pdf")).string();
      jobs.push_back(job);
    }
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return jobs;
  }

  // The jobs this test sent, once `count` of them have arrived.
  std::vector<Job> NewJobs(std::size_t count) {
    WaitFor([&] { return Jobs().size() >= before_ + count; }, 30000);
    std::vector<Job> jobs = Jobs();
    jobs.erase(jobs.begin(), jobs.begin() + std::ptrdiff_t(std::min(before_, jobs.size())));
    return jobs;
  }

  // Checks that `job` went to CUPS as one copy of the recorded pages
  // first..last (zero-based), each page's words as recorded and its first
  // text where it was drawn on the sheet.
  void ExpectRecordedPages(const Job& job, int first, int last) {
    SCOPED_TRACE("job " + std::to_string(job.id));
    EXPECT_NE(job.info.find("copies=1\n"), std::string::npos) << job.info;
    EXPECT_EQ(job.info.find("page-ranges"), std::string::npos) << job.info;
    EXPECT_NE(job.info.find("title=Tabulon - Preview\n"), std::string::npos) << job.info;
    const std::string info = RunCommand("pdfinfo '" + job.pdf + "' 2>&1");
    EXPECT_NE(info.find("Pages:           " + std::to_string(last - first + 1) + "\n"),
              std::string::npos)
        << info;
    const TPreviewPrinter& recorder = Window().Preview1();
    const double pointsPerPixel = 72.0 / recorder.PixelsPerInchX();
    for (int index = first; index <= last; ++index) {
      SCOPED_TRACE("recorded page " + std::to_string(index + 1));
      const std::string page = std::to_string(index - first + 1);
      const std::string printed =
          RunCommand("pdftotext -f " + page + " -l " + page + " '" + job.pdf + "' - 2>&1");
      EXPECT_EQ(SortedWords(printed), RecordedWords(recorder.Pages(index)));
      // The first text lands where it was drawn, measured from the sheet's
      // corner, whatever the printer's unprintable border.
      const PageText text = recorder.Pages(index).Texts().front();
      const std::string firstWord(text.text.substr(0, text.text.find(' ')));
      const std::string boxes =
          RunCommand("pdftotext -bbox -f " + page + " -l " + page + " '" + job.pdf + "' - 2>&1");
      std::smatch found;
      ASSERT_TRUE(std::regex_search(
          boxes, found,
          std::regex(
              R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>)re" +
              std::regex_replace(firstWord, std::regex(R"([.^$|()\[\]{}*+?\\/])"), R"(\$&)") +
              "</word>")))
          << firstWord << "\n"
          << boxes;
      EXPECT_NEAR(std::stod(found[1]), text.x * pointsPerPixel, 1.0);
      EXPECT_NEAR(std::stod(found[2]), text.y * pointsPerPixel, 3.0);
    }
  }

  std::string queue_;
  std::string jobs_;
  std::unique_ptr<PrinterReferenceDevice> device_;
  std::size_t before_ = 0;
};

// What the print dialog showed, and the answer it was given.
struct DialogAnswer {
  bool range = false;
  int from = 0, to = 0, copies = 1;
  QStringList printers;  // shown
  QString chosen;        // the printer selected when it opened
};

void Answer(QPrintDialog& dialog, DialogAnswer& answer) {
  auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
  auto* range = dialog.findChild<QRadioButton*>(QStringLiteral("printRange"));
  auto* from = dialog.findChild<QSpinBox*>(QStringLiteral("from"));
  auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("to"));
  auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
  ASSERT_TRUE(printers && range && from && to && copies);
  for (int i = 0; i < printers->count(); ++i) answer.printers << printers->itemText(i);
  answer.chosen = printers->currentText();
  if (answer.range) {
    range->setChecked(true);
    from->setValue(answer.from);
    to->setValue(answer.to);
  }
  copies->setValue(answer.copies);
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Print: the dialog lists the queue and has it chosen, as the default
// printer; every page goes to CUPS as one job.
TEST_F(CupsPrintTest, PrintSendsEveryPageToTheDefaultQueue) {
  TfrmMain& w = OpenWindow(Home() + "/Long");
  DialogAnswer answer;
  ModalAnswerer answerer([&](QDialog& dialog) {
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    ASSERT_NE(print, nullptr);
    Answer(*print, answer);
  });
  QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
  const QString queue = QString::fromStdString(queue_);
  EXPECT_TRUE(answer.printers.contains(queue)) << answer.printers.join(", ").toStdString();
  EXPECT_EQ(answer.chosen, queue);
  EXPECT_TRUE(answerer.Messages().isEmpty()) << answerer.Messages().join("|").toStdString();
  const int pages = w.Preview1().PageCount();
  ASSERT_GE(pages, 3);
  const std::vector<Job> jobs = NewJobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  ExpectRecordedPages(jobs[0], 0, pages - 1);
}

// Preview, then "&Print" in the preview window with pages 2 to 3 and two
// copies: two jobs, each those two pages once; the window stays until it is
// closed.
TEST_F(CupsPrintTest, PreviewWindowPrintsTheRangeOncePerCopy) {
  TfrmMain& w = OpenWindow(Home() + "/Long");
  DialogAnswer answer;
  answer.range = true;
  answer.from = 2;
  answer.to = 3;
  answer.copies = 2;
  bool previewShown = false, stayed = false;
  ModalAnswerer answerer([&](QDialog& dialog) {
    if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
      Answer(*print, answer);
      return;
    }
    auto* printButton = dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton1"));
    ASSERT_NE(printButton, nullptr);
    previewShown = true;
    printButton->click();
    stayed = dialog.isVisible();
    dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton4"))->click();
  });
  QTest::mouseClick(w.cmdPreview, Qt::LeftButton);
  EXPECT_TRUE(previewShown);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(answer.chosen, QString::fromStdString(queue_));
  EXPECT_TRUE(answerer.Messages().isEmpty()) << answerer.Messages().join("|").toStdString();
  ASSERT_GE(w.Preview1().PageCount(), 3);
  const std::vector<Job> jobs = NewJobs(2);
  ASSERT_EQ(jobs.size(), 2u);
  for (const Job& job : jobs) ExpectRecordedPages(job, 1, 2);
}

}  // namespace
}  // namespace tabulon::testing

// Printing from the preview window, and the preview agreeing with print.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text_measurer.h"
#include "preview/pdf_writer.h"
#include "preview/preview_printer.h"
#include "preview/printer_device.h"
#include "preview/reference_device.h"
#include "preview/window/preview_form.h"
#include "preview/window/preview_window.h"
#include "preview_fixture.h"
#include "support/fixture_tools.h"

namespace tabulon {
namespace {

using namespace tabulon::testing;

using testing::RunCommand;

// A printer whose jobs are kept, and which can be made to fail at the end.
class FakePrinter : public ReferenceDevice {
 public:
  struct Job {
    std::vector<int> pages;  // the recorded pages played, by their marks
    bool ended = false;
  };

  bool ReadMetrics(PrinterOrientation, DeviceMetrics& metrics) override {
    metrics = {600, 600, 5100, 6600, 0, 0};
    return true;
  }
  std::unique_ptr<DevicePrintJob> StartJob(PrinterOrientation, const std::string&) override;

  std::vector<Job> jobs;
  bool failAtEnd = false;
  const TPreviewPrinter* recorder = nullptr;
};

class FakeJob : public DevicePrintJob {
 public:
  FakeJob(FakePrinter& owner) : owner_(owner) {}
  DeviceMetrics Metrics() const override { return {600, 600, 5100, 6600, 0, 0}; }
  void PlayPage(const PageRecord& page, int, int, double, double) override {
    for (int i = 0; i < owner_.recorder->PageCount(); ++i) {
      if (&owner_.recorder->Pages(i) == &page) owner_.jobs.back().pages.push_back(i);
    }
  }
  void NewPage() override {}
  void End() override {
    if (owner_.failAtEnd) {
      throw std::runtime_error("The printer \"Office\" could not complete the print job");
    }
    owner_.jobs.back().ended = true;
  }

 private:
  FakePrinter& owner_;
};

std::unique_ptr<DevicePrintJob> FakePrinter::StartJob(PrinterOrientation, const std::string&) {
  jobs.push_back({});
  return std::make_unique<FakeJob>(*this);
}

// A print dialog that answers with a fixed choice and keeps what it was shown.
class AnsweringDialog : public PrintDialog {
 public:
  explicit AnsweringDialog(PrintDialogChoice answer) : answer_(answer) {}
  bool Execute(int minPage, int maxPage, PrintDialogChoice& choice) override {
    shown.push_back({minPage, maxPage});
    choice = answer_;
    return true;
  }
  std::vector<std::pair<int, int>> shown;

 private:
  PrintDialogChoice answer_;
};

// "&Print" shows the print dialog for all the pages and prints what it
// answers; the window stays open and keeps its page. A printer that fails
// is reported in a message box and the window stays open too.
TEST(PreviewPrint, PrintButtonPrintsTheChosenPagesAndTheWindowStays) {
  for (bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "failing printer" : "printer");
    FakePrinter device;
    Document doc(4, &device);
    device.recorder = &doc.printer;
    device.failAtEnd = fail;
    AnsweringDialog dialog(PrintDialogChoice{true, 2, 3, 2});
    QWidget* dialogParent = nullptr;
    auto form = OpenForm(doc.printer, [&](QWidget* parent) {
      dialogParent = parent;
      return std::unique_ptr<PrintDialog>(new AnsweringDialog(dialog));
    });
    Controls c(*form);
    QTest::mouseClick(c.next, Qt::LeftButton);

    QString message;
    if (fail) {
      AnswerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        message = box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
      });
    }
    // A mnemonic clicks its button after a short animation.
    QTest::keyClick(form.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogParent != nullptr; }, 2000));

    EXPECT_EQ(dialogParent, form.get());
    ASSERT_EQ(device.jobs.size(), fail ? 1u : 2u);  // the first failure ends the printing
    for (const FakePrinter::Job& job : device.jobs) {
      EXPECT_EQ(job.pages, (std::vector<int>{1, 2}));
      EXPECT_EQ(job.ended, !fail);
    }
    EXPECT_EQ(message,
              fail ? QStringLiteral("The printer \"Office\" could not complete the print job")
                   : QString());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CurrentPage(), 1);
    EXPECT_EQ(doc.printer.PageCount(), 4);
  }
}

// The dialog is shown for pages 1 to PageCount.
TEST(PreviewPrint, PrintDialogOffersEveryPage) {
  FakePrinter device;
  Document doc(3, &device);
  device.recorder = &doc.printer;
  int shownMin = 0, shownMax = 0;
  class Recording : public PrintDialog {
   public:
    Recording(int& min, int& max) : min_(min), max_(max) {}
    bool Execute(int minPage, int maxPage, PrintDialogChoice&) override {
      min_ = minPage;
      max_ = maxPage;
      return false;
    }

   private:
    int& min_;
    int& max_;
  };
  auto form = OpenForm(doc.printer, [&](QWidget*) {
    return std::unique_ptr<PrintDialog>(new Recording(shownMin, shownMax));
  });
  QTest::mouseClick(Controls(*form).print, Qt::LeftButton);
  EXPECT_EQ(shownMin, 1);
  EXPECT_EQ(shownMax, 3);
  EXPECT_TRUE(device.jobs.empty());  // cancelled: nothing printed
  EXPECT_TRUE(form->isVisible());
}

// Each page says which page it is, one inch from the sheet's top-left corner.
void RecordNumberedPages(TPreviewPrinter& printer, int pages) {
  printer.BeginDoc();
  for (int k = 0; k < pages; ++k) {
    if (k > 0) printer.NewPage();
    const int inch = printer.PixelsPerInchX();
    printer.Canvas().TextOut(inch, inch, "Numbered page " + std::to_string(k + 1));
  }
  printer.EndDoc();
}

// The system print dialog, answered by the test, prints on a printer in PDF
// mode: the chosen range once per copy, the copies not repeated by the
// printer, and every page at the printer's resolution. Copies to a file go
// into that one file, one after another: a job per copy would leave only
// the last.
TEST(PreviewPrint, SystemPrintDialogPrintsTheRangeOnAPdfPrinter) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("printed.pdf"));
  auto qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  qprinter->setOutputFormat(QPrinter::PdfFormat);
  qprinter->setOutputFileName(file);
  qprinter->setPageSize(QPageSize(QPageSize::Letter));
  PrinterReferenceDevice device(std::move(qprinter));
  const std::unique_ptr<TextMeasurer> measurer = MakeTextMeasurer();
  ScreenReferenceDevice screen(96);
  TPreviewPrinter printer(*measurer, &device, screen);
  printer.SetTitle("Tabulon - Preview");
  int jobs = 0;
  printer.SetOnStatus([&](TPreviewPrinter&, const std::string&, int, PreviewStatus status) {
    if (status == PreviewStatus::kPrintJobComplete) ++jobs;
  });
  RecordNumberedPages(printer, 4);
  const int resolution = printer.PixelsPerInchX();
  ASSERT_GT(resolution, 96);

  auto form = OpenForm(printer, QtPrintDialogFor(device.Printer()));
  int shownFrom = 0, shownTo = 0, shownMax = 0;
  QString unexpected;
  AnswerNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* from = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
    auto* to = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
    auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
    auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
    ASSERT_TRUE(from && to && copies && range);
    shownFrom = from->value();
    shownTo = to->value();
    shownMax = to->maximum();
    // Print to a file, as a user would choose it: no CUPS printer is listed.
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_TRUE(printers && fileName);
    printers->setCurrentIndex(printers->count() - 1);
    fileName->setText(file);
    EXPECT_EQ(printers->currentText(), QStringLiteral("Print to File (PDF)"));
    range->setChecked(true);
    from->setValue(2);
    to->setValue(3);
    copies->setValue(2);
    // Whatever opens next (an error) is recorded and closed.
    AnswerNextModal(
        [&](QWidget* next) {
          unexpected = next->windowTitle() + QLatin1Char(' ') +
                       (qobject_cast<QMessageBox*>(next) ? qobject_cast<QMessageBox*>(next)->text()
                                                         : QString());
          next->close();
        },
        dialog);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  QTest::mouseClick(Controls(*form).print, Qt::LeftButton);

  EXPECT_EQ(unexpected, QString());
  EXPECT_EQ(shownFrom, 1);
  EXPECT_EQ(shownTo, 4);
  EXPECT_EQ(shownMax, 4);
  EXPECT_EQ(jobs, 1);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(device.Printer().copyCount(), 1);

  const std::string path = file.toStdString();
  const std::string info = RunCommand("pdfinfo '" + path + "' 2>&1");
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  // The text of each page, and where it stands in points: one inch is 72.
  const std::string boxes = RunCommand("pdftotext -bbox '" + path + "' - 2>&1");
  const std::regex word(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
  std::string words;
  int pageNumber = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[0].str() == "<page ") {
      words += "|";
      ++pageNumber;
      continue;
    }
    words += (*it)[3].str() + " ";
    if ((*it)[3].str() == "Numbered") {
      SCOPED_TRACE("page " + std::to_string(pageNumber));
      EXPECT_NEAR(std::stod((*it)[1].str()), 72.0, 1.0);
      EXPECT_NEAR(std::stod((*it)[2].str()), 72.0, 3.0);  // the top of the line box
    }
  }
  EXPECT_EQ(words, "|Numbered page 2 |Numbered page 3 |Numbered page 2 |Numbered page 3 ") << boxes;
}

// The ink of each text: the box around the dark pixels within `area`.
QRect InkBox(const QImage& image, const QRect& area) {
  QRect ink;
  const QRect bounded = area.intersected(image.rect());
  for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
    for (int x = bounded.left(); x <= bounded.right(); ++x) {
      if (qGray(image.pixel(x, y)) < 140) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

// A page recorded at 600 dpi, shown in the preview at 100% on a 96 dpi
// screen, and the same page written by the PDF path and rendered at 96 dpi:
// every text stands at the same pixels, within one.
TEST(PreviewPixels, PreviewAtFullSizeMatchesThePdfPath) {
  const std::unique_ptr<TextMeasurer> measurer = MakeTextMeasurer();
  PdfReferenceDevice pdf;
  ScreenReferenceDevice screen(96);
  TPreviewPrinter printer(*measurer, &pdf, screen);
  printer.BeginDoc();
  TPageMetaFileCanvas& canvas = printer.Canvas();
  struct Text {
    int x, y, points;
    bool bold;
    std::string text;
  };
  const Text texts[] = {
      {300, 300, 12, true, "Directory of /home/user/Documents"},
      {300, 520, 10, false, "Sorted by Long Name"},
      {300, 900, 10, false, "file_01.txt"},
      {2400, 900, 10, false, "1,234,567"},
      {300, 1000, 10, false, "caf\xC3\xA9 na\xC3\xAFve.mp3"},
      {3600, 1000, 10, false, "12/24/2026  10:42"},
      {4200, 6100, 8, false, "Page 1"},
      {1500, 3300, 14, true, "WIDE MMMMM wwwww"},
  };
  // A grey band under one of the lines, as shading draws it.
  canvas.SetBrushStyle(BrushStyle::kSolid);
  canvas.SetBrushColor(PageRgb(0xE0, 0xE0, 0xE0));
  canvas.FillRect(250, 990, 4800, 1110);
  canvas.SetBrushStyle(BrushStyle::kClear);
  std::vector<QRect> cells;  // where to look for each text, in 96 dpi pixels
  for (const Text& text : texts) {
    canvas.SetFontSize(text.points);
    canvas.SetFontBold(text.bold);
    canvas.TextOut(text.x, text.y, text.text);
    const double scale = 96.0 / 600;
    cells.push_back(QRect(int(text.x * scale) - 4, int(text.y * scale) - 4,
                          int(canvas.TextWidth(text.text) * scale) + 8,
                          int(canvas.TextHeight(text.text) * scale) + 8));
  }
  printer.EndDoc();

  // The preview at 100%, with room for the whole sheet.
  auto form = OpenForm(printer);
  SetClientSize(*form, QSize(1000, 1100));
  Controls c(*form);
  c.zoom->setCurrentIndex(TPreviewForm::kZoom100);
  ASSERT_EQ(c.picture->size(), QSize(816, 1056));
  const QImage preview = c.picture->grab().toImage();

  // The PDF path, rendered at the screen's resolution.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath(QStringLiteral("page.pdf")).toStdString();
  WritePdf(printer, file);
  const std::string png = dir.filePath(QStringLiteral("page")).toStdString();
  RunCommand("pdftoppm -r 96 -png -singlefile '" + file + "' '" + png + "' 2>&1");
  const QImage printed(QString::fromStdString(png + ".png"));
  ASSERT_EQ(printed.size(), QSize(816, 1056));

  for (std::size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(texts[i].text);
    const QRect shown = InkBox(preview, cells[i]);
    const QRect paper = InkBox(printed, cells[i]);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_FALSE(paper.isEmpty());
    EXPECT_LE(std::abs(shown.left() - paper.left()), 1) << shown.left() << " " << paper.left();
    EXPECT_LE(std::abs(shown.right() - paper.right()), 1) << shown.right() << " " << paper.right();
    EXPECT_LE(std::abs(shown.top() - paper.top()), 1) << shown.top() << " " << paper.top();
    EXPECT_LE(std::abs(shown.bottom() - paper.bottom()), 1)
        << shown.bottom() << " " << paper.bottom();
  }
  // The band: its first and last grey rows agree too.
  auto bandRows = [](const QImage& image) {
    int first = -1, last = -1;
    for (int y = 150; y < 185; ++y) {
      if (qGray(image.pixel(45, y)) < 245) {
        if (first < 0) first = y;
        last = y;
      }
    }
    return std::make_pair(first, last);
  };
  const auto shownBand = bandRows(preview);
  const auto paperBand = bandRows(printed);
  EXPECT_LE(std::abs(shownBand.first - paperBand.first), 1);
  EXPECT_LE(std::abs(shownBand.second - paperBand.second), 1);
}

}  // namespace
}  // namespace tabulon

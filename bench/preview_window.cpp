// The preview window on a long listing: how soon the first page is on the
// screen after the recording ends, and how long paging and zooming take to
// repaint. The pages are drawn here with the density of a real listing (a
// heading block, 25 entries of six columns with shaded bands, about 7.5 KB
// of page record per page, as bench_record_pdf's 100,000-file listing).
//
//   bench_preview_window [PAGES]                  (default 4000)
//   bench_preview_window show one|two [PAGES [ZOOM]]   opens the window for
//       screenshots (ZOOM an item of the zoom list, such as 200%); prints
//       "ready" once the first page is painted and stays open until it is
//       closed
//
// Run it under a real X server (xvfb-run) or QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_measurer.h"
#include "preview/preview_printer.h"
#include "preview/reference_device.h"
#include "preview/window/preview_form.h"

namespace {

using namespace tabulon;

// One listing page: the heading block, a folder heading, 25 entries with
// short name, long name, type, size, date and attributes, every other one on
// a grey band, and the page's running count at the foot.
void DrawListingPage(TPreviewPrinter& printer, int pageIndex) {
  TPageMetaFileCanvas& canvas = printer.Canvas();
  const int inch = printer.PixelsPerInchX();
  const int left = inch / 2;
  canvas.SetFontName("Arial");
  canvas.SetFontSize(10);
  const int line = canvas.TextHeight("Mg") * 11 / 10;
  int y = inch / 2;
  canvas.SetBrushStyle(BrushStyle::kClear);
  canvas.SetFontBold(true);
  canvas.TextOut(left, y, "Directory of /bench/*.*");
  canvas.TextOut(left + 6 * inch, y, "Page " + std::to_string(pageIndex + 1));
  y += line;
  canvas.SetFontBold(false);
  canvas.TextOut(left, y, "Excluding: *.tmp;*.bak");
  canvas.TextOut(left + 6 * inch, y, "01/05/2027  9:41");
  y += line;
  canvas.TextOut(left, y, "Sorted by Long Name, ascending");
  y += line;
  canvas.TextOut(left, y, "Short Name, File Type, Size, Modified, Attributes");
  y += 2 * line;
  canvas.SetFontBold(true);
  canvas.TextOut(left, y, "/bench/d" + std::to_string(pageIndex / 40) + "/");
  canvas.SetFontBold(false);
  y += line * 3 / 2;
  static const char* const kTypes[] = {"Text document", "Word document", "JPEG image",
                                       "MP3 audio",     "C++ source",    "PDF document"};
  static const char* const kExtensions[] = {".txt", ".doc", ".jpg", ".mp3", ".cpp", ".pdf"};
  for (int entry = 0; entry < 25; ++entry) {
    const int file = pageIndex * 25 + entry;
    if (entry % 2 == 1) {
      canvas.SetBrushStyle(BrushStyle::kSolid);
      canvas.SetBrushColor(PageRgb(0xE0, 0xE0, 0xE0));
      canvas.FillRect(left - inch / 20, y, left + 15 * inch / 2, y + line);
      canvas.SetBrushStyle(BrushStyle::kClear);
    }
    const std::string number = std::to_string(file);
    canvas.TextOut(left, y, "FILE" + number.substr(0, 4) + "~1" + kExtensions[file % 6]);
    canvas.TextOut(left + inch * 6 / 5, y,
                   "file " + number + " of the bench listing" + kExtensions[file % 6]);
    canvas.TextOut(left + inch * 4, y, kTypes[file % 6]);
    const std::string size = std::to_string(std::uint64_t(file) * 7919 % 10'000'000);
    canvas.TextOut(left + inch * 11 / 2 - canvas.TextWidth(size), y, size);
    canvas.TextOut(left + inch * 23 / 4, y, "12/24/2026  10:" + std::to_string(10 + file % 50));
    canvas.TextOut(left + inch * 29 / 4, y, file % 5 == 0 ? "RA" : "A");
    y += line;
  }
  y += line;
  canvas.SetFontBold(true);
  canvas.TextOut(left, y, "25 files, " + std::to_string(pageIndex * 7919 % 100000) + " bytes");
  canvas.SetFontBold(false);
}

void RecordListing(TPreviewPrinter& printer, int pages) {
  printer.BeginDoc();
  for (int page = 0; page < pages; ++page) {
    if (page > 0) printer.NewPage();
    DrawListingPage(printer, page);
  }
  printer.EndDoc();
}

// Counts the paints of a page picture.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* box) { box->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Runs the event loop until `counter` has seen a paint beyond `before`; the
// elapsed milliseconds since `clock` started.
double UntilPainted(PaintCounter& counter, int before, QElapsedTimer& clock) {
  while (counter.count <= before) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return clock.nsecsElapsed() / 1e6;
}

void SendKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

struct Summary {
  double median = 0, p95 = 0, max = 0;
};

Summary Summarize(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  Summary s;
  if (values.empty()) return s;
  s.median = values[values.size() / 2];
  s.p95 = values[std::min(values.size() - 1, values.size() * 95 / 100)];
  s.max = values.back();
  return s;
}

int RunBench(int pages) {
  std::unique_ptr<TextMeasurer> measurer = MakeTextMeasurer();
  PdfReferenceDevice pdf;  // a 600 dpi letter sheet, as a printer gives
  ScreenReferenceDevice screen(96);
  TPreviewPrinter printer(*measurer, &pdf, screen);
  printer.SetTitle("Tabulon - Preview");

  QElapsedTimer recordClock;
  recordClock.start();
  RecordListing(printer, pages);
  const double recordSeconds = recordClock.nsecsElapsed() / 1e9;
  std::size_t bytes = 0;
  for (int i = 0; i < printer.PageCount(); ++i) bytes += printer.Pages(i).ByteSize();

  // From the end of the recording to the first page on the screen.
  QElapsedTimer clock;
  clock.start();
  TPreviewForm form(printer, nullptr);
  form.setWindowTitle(QString::fromStdString(printer.Title()));
  PaintCounter first(form.findChild<QWidget*>(QStringLiteral("PB1")));
  PaintCounter second(form.findChild<QWidget*>(QStringLiteral("PB2")));
  form.show();
  const double firstPage = UntilPainted(first, 0, clock);
  // Let the window settle (maximizing may lay it out again).
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);

  auto* zoom = form.findChild<QComboBox*>(QStringLiteral("ZoomBox"));
  auto* twoPages = form.findChild<QToolButton*>(QStringLiteral("TwoPageBut"));

  // Paging: Page Down through the document, one repaint per page.
  auto pageThrough = [&](int steps) {
    std::vector<double> times;
    for (int i = 0; i < steps && form.CurrentPage() + 1 < printer.PageCount(); ++i) {
      const int before = first.count;
      clock.restart();
      SendKey(&form, Qt::Key_PageDown);
      times.push_back(UntilPainted(first, before, clock));
    }
    return Summarize(times);
  };
  const Summary onePage = pageThrough(300);
  twoPages->click();
  for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
  const Summary twoPage = pageThrough(300);
  const int lastPainted = second.count;

  // Zooming: every item of the zoom list, from fitted to 400% and back.
  std::vector<std::pair<QString, double>> zoomTimes;
  for (int item : {2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 0}) {
    const int before = first.count;
    clock.restart();
    zoom->setCurrentIndex(item);
    zoomTimes.emplace_back(zoom->itemText(item), UntilPainted(first, before, clock));
  }

  const QSize client = form.findChild<QWidget*>(QStringLiteral("ScrollBox1"))->size();
  std::printf("platform              %s, window %dx%d, page area %dx%d\n",
              qPrintable(QGuiApplication::platformName()), form.width(), form.height(),
              client.width(), client.height());
  std::printf("pages                 %d (recorded in %.2f s, %zu bytes of record per page)\n",
              printer.PageCount(), recordSeconds, bytes / std::max(printer.PageCount(), 1));
  std::printf("first page shown      %.1f ms after the recording ended\n", firstPage);
  std::printf("page down, one page   median %.1f ms, 95%% %.1f ms, max %.1f ms\n", onePage.median,
              onePage.p95, onePage.max);
  std::printf("page down, two pages  median %.1f ms, 95%% %.1f ms, max %.1f ms (%d paints)\n",
              twoPage.median, twoPage.p95, twoPage.max, lastPainted);
  for (const auto& [name, ms] : zoomTimes) {
    std::printf("zoom %-16s %.1f ms\n", qPrintable(name), ms);
  }
  return 0;
}

int RunShow(bool two, int pages, const QString& zoomItem) {
  std::unique_ptr<TextMeasurer> measurer = MakeTextMeasurer();
  PdfReferenceDevice pdf;
  ScreenReferenceDevice screen(96);
  TPreviewPrinter printer(*measurer, &pdf, screen);
  printer.SetTitle("Tabulon - Preview");
  printer.SetZoomOption(two ? ZoomOption::kTwoPages : ZoomOption::kFitToPage);
  RecordListing(printer, pages);
  TPreviewForm form(printer, [](QWidget*) { return std::unique_ptr<PrintDialog>(); });
  form.setWindowTitle(QString::fromStdString(printer.Title()));
  PaintCounter first(form.findChild<QWidget*>(QStringLiteral("PB1")));
  if (!zoomItem.isEmpty()) {
    auto* zoom = form.findChild<QComboBox*>(QStringLiteral("ZoomBox"));
    QTimer::singleShot(0, zoom,
                       [zoom, zoomItem] { zoom->setCurrentIndex(zoom->findText(zoomItem)); });
  }
  QTimer ready;
  QObject::connect(&ready, &QTimer::timeout, [&] {
    if (first.count == 0) return;
    ready.stop();
    std::printf("ready\n");
    std::fflush(stdout);
  });
  ready.start(200);
  form.exec();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "show") {
    const bool two = argc > 2 && std::string(argv[2]) == "two";
    return RunShow(two, argc > 3 ? std::atoi(argv[3]) : 12,
                   argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
  }
  return RunBench(argc > 1 ? std::max(std::atoi(argv[1]), 1) : 4000);
}

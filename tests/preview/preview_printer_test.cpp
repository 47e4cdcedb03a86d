/*
 * Tests TPreviewPrinter, which records pages as drawing commands and later replays them to a print
 * device. FakePrinter stands in for the device: it answers metric queries with fixed numbers and
 * logs, for each job, the pages played with their offsets and scales, the NewPage calls and
 * whether End was reached. FakeDialog records the page range it was offered and returns a preset
 * choice. Recorder wires a fixed text measurer, a 600 dpi FakePrinter and a 96 dpi screen into one
 * recorder. Each test records through BeginDoc, Canvas, NewPage and EndDoc, then prints through
 * Print or PrintPages and checks the recorded pages or the logged jobs.
 */
#include "preview/preview_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "support/fixed_text_measurer.h"

namespace tabulon {
namespace {

using testing::FixedTextMeasurer;

// A printer that reports fixed metrics and keeps what each job was sent.
class FakePrinter : public ReferenceDevice {
 public:
  // One PlayPage call. The page pointer is kept so that tests can compare it by address with
  // preview.Pages(i) and find which recorded page was sent.
  struct PlayedPage {
    const PageRecord* page;
    int x, y;
    double scaleX, scaleY;
  };
  // One StartJob call. newPages counts NewPage calls and ended is set only by End, so an unended
  // job is one that was abandoned.
  struct Job {
    PrinterOrientation orientation;
    std::string name;
    std::vector<PlayedPage> pages;
    int newPages = 0;
    bool ended = false;
  };

  // Both sets of metrics start equal. SetJobMetrics changes only what jobs report, so a recording
  // can be made at one resolution and printed at another.
  explicit FakePrinter(DeviceMetrics metrics) : metrics_(metrics), jobMetrics_(metrics) {}

  // The orientation is logged before the broken check, so every query counts. When broken, it
  // returns false and leaves metrics untouched, and the recorder falls back to the screen's letter
  // sheet.
  bool ReadMetrics(PrinterOrientation orientation, DeviceMetrics& metrics) override {
    orientations.push_back(orientation);
    if (broken) return false;
    metrics = metrics_;
    return true;
  }

  std::unique_ptr<DevicePrintJob> StartJob(PrinterOrientation orientation,
                                           const std::string& name) override {
    // The job gets an index rather than a reference because later push_backs may reallocate jobs.
    jobs.push_back(Job{orientation, name, {}, 0, false});
    return std::make_unique<FakeJob>(*this, jobs.size() - 1);
  }

  void SetJobMetrics(DeviceMetrics metrics) { jobMetrics_ = metrics; }
  bool WritesFile() const override { return writesFile; }

  bool broken = false;
  bool writesFile = false;
  std::vector<PrinterOrientation> orientations;
  std::vector<Job> jobs;

 private:
  // Writes each call into the owner's jobs[index_], so the log outlives the job object that the
  // printer code releases.
  class FakeJob : public DevicePrintJob {
   public:
    FakeJob(FakePrinter& owner, std::size_t index) : owner_(owner), index_(index) {}
    // Reads jobMetrics_ at call time, so a SetJobMetrics made before printing takes effect.
    DeviceMetrics Metrics() const override { return owner_.jobMetrics_; }
    void PlayPage(const PageRecord& page, int x, int y, double sx, double sy) override {
      owner_.jobs[index_].pages.push_back({&page, x, y, sx, sy});
    }
    void NewPage() override { ++owner_.jobs[index_].newPages; }
    void End() override { owner_.jobs[index_].ended = true; }

   private:
    FakePrinter& owner_;
    std::size_t index_;
  };

  DeviceMetrics metrics_;
  DeviceMetrics jobMetrics_;
};

// Stores the range and the incoming choice before deciding. On refusal it returns false and leaves
// choice as it was.
class FakeDialog : public PrintDialog {
 public:
  bool Execute(int minPage, int maxPage, PrintDialogChoice& choice) override {
    shownMin = minPage;
    shownMax = maxPage;
    shownFrom = choice.fromPage;
    shownTo = choice.toPage;
    if (!accept) return false;
    choice = answer;
    return true;
  }
  bool accept = true;
  PrintDialogChoice answer;
  int shownMin = 0, shownMax = 0, shownFrom = 0, shownTo = 0;
};

// Read as resolution x and y, sheet width and height, and offset x and y. 5100 / 600 = 8.5 and
// 6600 / 600 = 11, a letter sheet, and PageOffsetX/Y read back as 75 and 50.
constexpr DeviceMetrics k600Dpi{600, 600, 5100, 6600, 75, 50};

// Members are built in declaration order, so the measurer, printer and screen exist before preview
// takes references to them.
struct Recorder {
  FixedTextMeasurer measurer;
  FakePrinter printer{k600Dpi};
  ScreenReferenceDevice screen{96};
  TPreviewPrinter preview{measurer, &printer, screen};

  // Draws one text on each of `count` pages, the last page left open.
  void DrawPages(int count) {
    // With count 0 only BeginDoc runs, which leaves one empty open page.
    preview.BeginDoc();
    for (int i = 0; i < count; ++i) {
      if (i > 0) preview.NewPage();
      preview.Canvas().TextOut(300, 300, "page " + std::to_string(i + 1));
    }
  }
};

// Before EndDoc the open page is counted; EndDoc drops a trailing page that nothing was drawn on.
// For example, {1, true}: 2 pages before EndDoc and 1 after. {0, false}: 1 before and 0 after.
TEST(PreviewPrinterTest, PageStartedButNeverDrawnIsDropped) {
  struct Case {
    int drawnPages;
    bool trailingNewPage;
    int expected;
  };
  for (const Case& c : {Case{1, false, 1}, Case{1, true, 1}, Case{3, true, 3}, Case{0, false, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.drawnPages << " pages, new page " << c.trailingNewPage);
    Recorder r;
    r.DrawPages(c.drawnPages);
    if (c.trailingNewPage) r.preview.NewPage();
    EXPECT_EQ(r.preview.PageCount(), c.drawnPages == 0 ? 1 : c.drawnPages + c.trailingNewPage);
    r.preview.EndDoc();
    EXPECT_FALSE(r.preview.Printing());
    EXPECT_EQ(r.preview.PageCount(), c.expected);
    for (int i = 0; i < r.preview.PageCount(); ++i) {
      ASSERT_EQ(r.preview.Pages(i).Texts().size(), 1u);
      EXPECT_EQ(r.preview.Pages(i).Texts()[0].text, "page " + std::to_string(i + 1));
    }
  }
}

TEST(PreviewPrinterTest, BeginDocDiscardsTheOldPages) {
  Recorder r;
  r.DrawPages(3);
  r.preview.EndDoc();
  ASSERT_EQ(r.preview.PageCount(), 3);

  // Calling BeginDoc on a finished document throws the three pages away and opens one fresh page.
  r.preview.BeginDoc();
  EXPECT_TRUE(r.preview.Printing());
  EXPECT_EQ(r.preview.PageCount(), 1);
  EXPECT_TRUE(r.preview.Pages(0).Empty());
  // The new document starts afresh: Arial 10 and a clear brush again.
  EXPECT_EQ(r.preview.Canvas().FontName(), "Arial");
  EXPECT_FALSE(r.preview.Canvas().FontBold());
  EXPECT_EQ(r.preview.Canvas().Brush().style, BrushStyle::kClear);
  r.preview.EndDoc();
  EXPECT_EQ(r.preview.PageCount(), 1);

  // ClearPages removes even the empty page, giving 0.
  r.preview.ClearPages();
  EXPECT_EQ(r.preview.PageCount(), 0);
}

TEST(PreviewPrinterTest, FirstPageStartsInArial10WithAClearBrush) {
  Recorder r;
  r.preview.BeginDoc();
  TPageMetaFileCanvas& canvas = r.preview.Canvas();
  EXPECT_EQ(canvas.FontName(), "Arial");
  EXPECT_EQ(canvas.FontSize(), 10);
  // 10 pt × 600 dpi / 72 = 83.3, which is kept as 83.
  EXPECT_EQ(canvas.FontPixelSize(), 83);  // 10 pt at 600 dpi
  EXPECT_FALSE(canvas.FontBold());
  EXPECT_EQ(canvas.Brush().style, BrushStyle::kClear);

  canvas.TextOut(10, 20, "x");
  const PageText text = r.preview.Pages(0).Texts().at(0);
  // The font record carries the colour too, here black.
  EXPECT_EQ(*text.font, (PageFont{"Arial", 83, false, false, kBlack}));
  // Not opaque, because the brush is clear.
  EXPECT_FALSE(text.opaque);
}

TEST(PreviewPrinterTest, NextPageKeepsFontBrushAndPen) {
  Recorder r;
  r.preview.BeginDoc();
  TPageMetaFileCanvas& first = r.preview.Canvas();
  first.SetFontName("Courier New");
  first.SetFontSize(12);
  first.SetFontBold(true);
  first.SetFontItalic(true);
  first.SetBrushStyle(BrushStyle::kSolid);
  first.SetBrushColor(PageRgb(204, 204, 204));
  first.SetPen(PagePen{PageRgb(1, 2, 3), 4, PenStyle::kSolid});
  first.TextOut(0, 0, "one");

  r.preview.NewPage();
  TPageMetaFileCanvas& second = r.preview.Canvas();
  // Each page gets its own canvas, but the drawing state carries over to the next page.
  EXPECT_NE(&first, &second);
  EXPECT_EQ(second.FontName(), "Courier New");
  EXPECT_EQ(second.FontSize(), 12);
  // 12 pt × 600 / 72 = 100.
  EXPECT_EQ(second.FontPixelSize(), 100);
  EXPECT_TRUE(second.FontBold());
  EXPECT_EQ(second.Brush(), (CanvasBrush{BrushStyle::kSolid, PageRgb(204, 204, 204)}));
  EXPECT_EQ(second.Pen(), (PagePen{PageRgb(1, 2, 3), 4, PenStyle::kSolid}));
  second.TextOut(5, 6, "two");
  r.preview.EndDoc();

  ASSERT_EQ(r.preview.PageCount(), 2);
  const PageText one = r.preview.Pages(0).Texts().at(0);
  const PageText two = r.preview.Pages(1).Texts().at(0);
  EXPECT_EQ(*one.font, *two.font);
  EXPECT_EQ(*two.font, (PageFont{"Courier New", 100, true, true, kBlack}));
  // A solid brush makes text opaque, with the brush colour as its background.
  EXPECT_TRUE(two.opaque);
  EXPECT_EQ(two.background, PageRgb(204, 204, 204));
}

// Canvas throws a runtime_error with this exact message both before the first BeginDoc and after
// EndDoc. NewPage outside a document throws a logic_error instead.
TEST(PreviewPrinterTest, CanvasOutsideADocumentIsAnError) {
  Recorder r;
  auto expectError = [&] {
    try {
      r.preview.Canvas();
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Canvas is not available before BeginDoc");
    }
  };
  expectError();
  r.DrawPages(1);
  r.preview.EndDoc();
  expectError();
  EXPECT_THROW(r.preview.NewPage(), std::logic_error);
  // EndDoc outside a document changes nothing.
  r.preview.EndDoc();
  EXPECT_EQ(r.preview.PageCount(), 1);
}

// The numbers come straight from ReadMetrics. FakePrinter ignores the orientation, so landscape
// still gives k600Dpi as it stands.
TEST(PreviewPrinterTest, MetricsComeFromTheReferenceDevice) {
  Recorder r;
  r.preview.SetOrientation(PrinterOrientation::kLandscape);
  r.preview.BeginDoc();
  EXPECT_EQ(r.preview.Metrics(), k600Dpi);
  EXPECT_EQ(r.preview.PixelsPerInchX(), 600);
  EXPECT_EQ(r.preview.PageOffsetX(), 75);
  EXPECT_EQ(r.preview.PageOffsetY(), 50);
  r.preview.NewPage();
  // Every page start asks the device again, in the recorder's orientation.
  EXPECT_EQ(r.printer.orientations,
            (std::vector<PrinterOrientation>{PrinterOrientation::kLandscape,
                                             PrinterOrientation::kLandscape}));
}

// With no printer the sheet is 8.5 × 11 inches at the screen's resolution, swapped for landscape.
// For example, 96 dpi gives 816 × 1056 and 120 dpi gives 1020 × 1320.
TEST(PreviewPrinterTest, WithoutAPrinterTheScreenGivesALetterSheet) {
  struct Case {
    int dpi;
    PrinterOrientation orientation;
    DeviceMetrics expected;
  };
  const Case cases[] = {
      {96, PrinterOrientation::kPortrait, {96, 96, 816, 1056, 0, 0}},
      {96, PrinterOrientation::kLandscape, {96, 96, 1056, 816, 0, 0}},
      {120, PrinterOrientation::kPortrait, {120, 120, 1020, 1320, 0, 0}},
      // 8.5 x 97 = 824.5: a half goes to the even neighbour.
      {97, PrinterOrientation::kPortrait, {97, 97, 824, 1067, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    FixedTextMeasurer measurer;
    ScreenReferenceDevice screen(c.dpi);
    TPreviewPrinter preview(measurer, nullptr, screen);
    preview.SetOrientation(c.orientation);
    preview.BeginDoc();
    EXPECT_EQ(preview.Metrics(), c.expected);
    EXPECT_EQ(preview.Canvas().FontPixelSize(), PointsToPixels(10, c.dpi));
    preview.EndDoc();
    // Without a device PrintPages returns false.
    EXPECT_FALSE(preview.PrintPages(0, 0));  // nothing to print on
  }

  // A printer that cannot be opened falls back the same way.
  Recorder r;
  r.printer.broken = true;
  r.preview.BeginDoc();
  EXPECT_EQ(r.preview.Metrics(), (DeviceMetrics{96, 96, 816, 1056, 0, 0}));
  // 10 pt × 96 / 72 = 13.3, which gives 13.
  EXPECT_EQ(r.preview.Canvas().FontPixelSize(), 13);
}

TEST(PreviewPrinterTest, PointSizesBecomePixelsAtTheVerticalResolution) {
  // 8 pt at 600 dpi is 66.7, expected as 67, so the value is rounded rather than cut off. 9 pt at
  // 100 dpi is exactly 12.5 and gives 13. 0 pt stays 0.
  const std::tuple<int, int, int> cases[] = {{10, 600, 83}, {10, 96, 13}, {12, 300, 50},
                                             {8, 600, 67},  {9, 100, 13}, {0, 600, 0}};
  for (const auto& [points, dpi, pixels] : cases) {
    EXPECT_EQ(PointsToPixels(points, dpi), pixels) << points << " pt at " << dpi;
  }
  // Only the vertical resolution counts.
  FixedTextMeasurer measurer;
  // Horizontal 300 dpi, vertical 600 dpi. The font size comes out as 83, the 600 dpi value.
  FakePrinter printer({300, 600, 2550, 6600, 0, 0});
  ScreenReferenceDevice screen(96);
  TPreviewPrinter preview(measurer, &printer, screen);
  preview.BeginDoc();
  EXPECT_EQ(preview.Canvas().FontPixelSize(), 83);
}

// Pagination counts from 1, and the third page, though dropped at EndDoc, was announced when it
// started. Printing reports the 0-based index that PrintPages was given. Each completion message
// carries -1.
TEST(PreviewPrinterTest, StatusNotifications) {
  Recorder r;
  std::vector<std::tuple<std::string, int, PreviewStatus>> seen;
  r.preview.SetOnStatus(
      [&](TPreviewPrinter& sender, const std::string& text, int page, PreviewStatus status) {
        EXPECT_EQ(&sender, &r.preview);
        seen.emplace_back(text, page, status);
      });
  r.DrawPages(2);
  r.preview.NewPage();  // dropped at EndDoc
  r.preview.EndDoc();
  // A 0-based, inclusive range: the first two pages.
  r.preview.PrintPages(0, 1);

  using S = PreviewStatus;
  const std::vector<std::tuple<std::string, int, PreviewStatus>> expected = {
      {"Paginating page 1", 1, S::kPaginating},
      {"Paginating page 2", 2, S::kPaginating},
      {"Paginating page 3", 3, S::kPaginating},
      {"Pagination Complete", -1, S::kPaginationComplete},
      {"Printing page 1", 0, S::kPrinting},
      {"Printing page 2", 1, S::kPrinting},
      {"Print Job Complete", -1, S::kPrintJobComplete},
  };
  EXPECT_EQ(seen, expected);
}

TEST(PreviewPrinterTest, PrintMakesOneJobPerCopyOfTheChosenRange) {
  Recorder r;
  r.preview.SetTitle("Tabulon - Preview");
  r.preview.SetOrientation(PrinterOrientation::kLandscape);
  r.DrawPages(4);
  r.preview.EndDoc();

  FakeDialog dialog;
  // The choice fields are read as: a range is chosen, from 2, to 3 (counted from 1), 2 copies.
  // That makes two jobs, each holding Pages(1) and Pages(2).
  dialog.answer = PrintDialogChoice{true, 2, 3, 2};
  EXPECT_TRUE(r.preview.Print(dialog));
  EXPECT_EQ(dialog.shownMin, 1);
  EXPECT_EQ(dialog.shownMax, 4);
  EXPECT_EQ(dialog.shownFrom, 1);
  // The dialog is offered the whole document, 1 to 4, as both its limits and its preset range.
  EXPECT_EQ(dialog.shownTo, 4);

  ASSERT_EQ(r.printer.jobs.size(), 2u);
  for (const FakePrinter::Job& job : r.printer.jobs) {
    EXPECT_EQ(job.name, "Tabulon - Preview");
    EXPECT_EQ(job.orientation, PrinterOrientation::kLandscape);
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].page, &r.preview.Pages(1));
    EXPECT_EQ(job.pages[1].page, &r.preview.Pages(2));
    for (const auto& played : job.pages) {
      // The offsets are the device's page offsets negated. The scale is 1 because the job's
      // resolution matches the recording's.
      EXPECT_EQ(played.x, -75);
      EXPECT_EQ(played.y, -50);
      EXPECT_EQ(played.scaleX, 1.0);
    }
    // NewPage comes only between pages, so 2 pages give 1 call.
    EXPECT_EQ(job.newPages, 1);  // between the two pages only
    EXPECT_TRUE(job.ended);
  }

  // Without a range every page is printed, once.
  dialog.answer = PrintDialogChoice{false, 1, 1, 1};
  EXPECT_TRUE(r.preview.Print(dialog));
  ASSERT_EQ(r.printer.jobs.size(), 3u);
  EXPECT_EQ(r.printer.jobs[2].pages.size(), 4u);

  // Cancelling prints nothing and keeps the pages.
  dialog.accept = false;
  EXPECT_FALSE(r.preview.Print(dialog));
  EXPECT_EQ(r.printer.jobs.size(), 3u);
  EXPECT_EQ(r.preview.PageCount(), 4);
}

// Where the pages go after the dialog: the device it chose, else the
// recorder's printer; nowhere is not "printed". Copies to a file follow one
// another in one job, as a job per copy would replace the file each time.
TEST(PreviewPrinterTest, PrintGoesWhereTheDialogChoseAndSaysWhetherItPrinted) {
  // recorderJobs and chosenJobs list, for each job, the 0-based page indices played on that
  // device.
  struct Case {
    const char* what;
    bool recorderHasPrinter;
    bool dialogChoosesDevice;
    bool chosenWritesFile;
    bool printed;
    std::vector<std::vector<int>> recorderJobs;  // the pages of each job
    std::vector<std::vector<int>> chosenJobs;
  };
  // The choice asks for pages 2 to 3, twice. A chosen file gets both copies in a single job, {1,
  // 2, 1, 2}, while printers get one job per copy.
  const Case cases[] = {
      {"no printer, nothing chosen", false, false, false, false, {}, {}},
      {"no printer, a file chosen", false, true, true, true, {}, {{1, 2, 1, 2}}},
      {"a printer", true, false, false, true, {{1, 2}, {1, 2}}, {}},
      {"another printer chosen", true, true, false, true, {}, {{1, 2}, {1, 2}}},
      {"a file chosen", true, true, true, true, {}, {{1, 2, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixedTextMeasurer measurer;
    FakePrinter printer{k600Dpi};
    FakePrinter chosen{k600Dpi};
    chosen.writesFile = c.chosenWritesFile;
    ScreenReferenceDevice screen{96};
    TPreviewPrinter preview{measurer, c.recorderHasPrinter ? &printer : nullptr, screen};
    preview.BeginDoc();
    for (int i = 0; i < 3; ++i) {
      if (i > 0) preview.NewPage();
      preview.Canvas().TextOut(10, 10, "page");
    }
    preview.EndDoc();
    FakeDialog dialog;
    // The fifth field is the device the dialog chose, or none.
    dialog.answer = PrintDialogChoice{true, 2, 3, 2, c.dialogChoosesDevice ? &chosen : nullptr};
    EXPECT_EQ(preview.Print(dialog), c.printed);
    auto pagesOf = [&preview](const FakePrinter& device) {
      std::vector<std::vector<int>> jobs;
      for (const FakePrinter::Job& job : device.jobs) {
        EXPECT_TRUE(job.ended);
        // Every job must have been ended and must hold exactly one NewPage between each pair of
        // pages.
        EXPECT_EQ(job.newPages, int(job.pages.size()) - 1);
        jobs.emplace_back();
        for (const auto& played : job.pages) {
          // Turns each played page pointer back into its page index by address.
          for (int i = 0; i < preview.PageCount(); ++i) {
            if (played.page == &preview.Pages(i)) jobs.back().push_back(i);
          }
        }
      }
      return jobs;
    };
    EXPECT_EQ(pagesOf(printer), c.recorderJobs);
    EXPECT_EQ(pagesOf(chosen), c.chosenJobs);
  }
}

// The cancel query is asked before each page: a job it stops is never
// ended, so nothing of it is sent, and Print says nothing was printed.
TEST(PreviewPrinterTest, CancelQueryAbandonsTheJobBeforeItIsSent) {
  // The query is asked 4 times in all: before the job starts, before each of the 2 pages, and
  // before End. With cancelAfter 0 no job starts; with 1 a job starts with no pages; with 3 it has
  // both pages but is not ended; only with 4 is it printed.
  for (int cancelAfter : {0, 1, 3, 4}) {
    SCOPED_TRACE("cancelled after " + std::to_string(cancelAfter) + " questions");
    Recorder r;
    r.DrawPages(2);
    r.preview.EndDoc();
    int asked = 0;
    r.preview.SetCancelQuery([&] { return asked++ >= cancelAfter; });
    FakeDialog dialog;
    dialog.answer = PrintDialogChoice{false, 1, 1, 1};
    const bool printed = r.preview.Print(dialog);
    // Asked once before the job starts, before each of the two pages, and
    // before the job is handed over.
    EXPECT_EQ(printed, cancelAfter >= 4);
    EXPECT_EQ(r.printer.jobs.size(), cancelAfter == 0 ? 0u : 1u);
    for (const FakePrinter::Job& job : r.printer.jobs) {
      EXPECT_EQ(job.ended, printed);
      // Pages played are the questions passed minus the one asked before starting, capped at 2.
      EXPECT_EQ(int(job.pages.size()), std::min(cancelAfter - 1, 2));
    }
  }
}

TEST(PreviewPrinterTest, PrintingOnAnotherResolutionKeepsThePaperSize) {
  Recorder r;
  r.DrawPages(1);
  r.preview.EndDoc();
  // The dialog chose a 300 dpi printer with other margins.
  r.printer.SetJobMetrics({300, 300, 2550, 3300, 20, 30});
  // The range runs past the single recorded page. One page is played, and printing still succeeds.
  EXPECT_TRUE(r.preview.PrintPages(0, 5));  // clamped to the recorded pages
  ASSERT_EQ(r.printer.jobs.size(), 1u);
  ASSERT_EQ(r.printer.jobs[0].pages.size(), 1u);
  const auto& played = r.printer.jobs[0].pages[0];
  // The offsets come from the job's metrics, not the recording's.
  EXPECT_EQ(played.x, -20);
  EXPECT_EQ(played.y, -30);
  // 300 / 600 = 0.5 on each axis, so the paper size stays the same.
  EXPECT_DOUBLE_EQ(played.scaleX, 0.5);
  EXPECT_DOUBLE_EQ(played.scaleY, 0.5);
  // The recorded pages keep the metrics they were drawn with.
  EXPECT_EQ(r.preview.Metrics(), k600Dpi);
}

// The record keeps drawing commands only where they leave a mark. A fill with a clear brush, a
// zero-width fill and an empty text record nothing.
TEST(PreviewPrinterTest, CanvasRecordsCommandsNotPixels) {
  Recorder r;
  r.preview.BeginDoc();
  TPageMetaFileCanvas& canvas = r.preview.Canvas();
  // A clear brush fills nothing; a solid one fills with its colour.
  canvas.FillRect(0, 0, 100, 100);
  canvas.SetBrushStyle(BrushStyle::kSolid);
  canvas.SetBrushColor(PageRgb(204, 204, 204));
  canvas.FillRect(288, 400, 4860, 500);
  canvas.FillRect(10, 10, 10, 50);  // empty
  canvas.SetBrushStyle(BrushStyle::kClear);
  canvas.SetFontBold(true);
  canvas.TextOut(300, 400, "Directory of /data/*.*");
  canvas.SetFontBold(false);
  canvas.TextOut(300, 500, "caf\xC3\xA9");
  canvas.TextOut(300, 600, "");
  canvas.MoveTo(1, 2);
  canvas.LineTo(3, 4);
  // These sizes come from the fixed measurer, not from a real font.
  EXPECT_EQ(canvas.TextWidth("caf\xC3\xA9"), 40);
  EXPECT_EQ(canvas.TextHeight("M"), 20);
  r.preview.EndDoc();

  const PageRecord& page = r.preview.Pages(0);
  const std::vector<PageFill> fills = page.Fills();
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(std::tie(fills[0].left, fills[0].top, fills[0].right, fills[0].bottom, fills[0].color),
            std::make_tuple(288, 400, 4860, 500, PageRgb(204, 204, 204)));
  const std::vector<PageText> texts = page.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(std::tie(texts[0].x, texts[0].y, texts[0].text),
            std::make_tuple(300, 400, std::string_view("Directory of /data/*.*")));
  EXPECT_TRUE(texts[0].font->bold);
  EXPECT_EQ(texts[1].text, "caf\xC3\xA9");
  EXPECT_FALSE(texts[1].font->bold);
  // Bold and regular are stored as two font entries, shared by the texts that use them.
  EXPECT_EQ(page.Fonts().size(), 2u);
  // Four commands in order: one fill, two texts and the line. MoveTo records no command of its
  // own.
  ASSERT_EQ(page.Commands().size(), 4u);
  EXPECT_EQ(page.Commands()[3].kind, PageCommandKind::kLine);
}

TEST(PreviewPrinterTest, ALongPageCostsAFewKilobytes) {
  Recorder r;
  r.preview.BeginDoc();
  TPageMetaFileCanvas& canvas = r.preview.Canvas();
  canvas.SetBrushColor(PageRgb(204, 204, 204));
  // 60 lines of four texts each, with a band on every second line: 240 texts and 30 fills.
  for (int line = 0; line < 60; ++line) {
    const int y = 600 + line * 112;
    if (line % 2 == 1) {
      canvas.SetBrushStyle(BrushStyle::kSolid);
      canvas.FillRect(288, y, 4860, y + 112);
      canvas.SetBrushStyle(BrushStyle::kClear);
    }
    canvas.TextOut(300, y, "a_file_name_of_some_length_" + std::to_string(line) + ".txt");
    canvas.TextOut(2800, y, "12,345,678");
    canvas.TextOut(3400, y, "01/02/2024  13:45");
    canvas.TextOut(4400, y, "RA");
  }
  r.preview.EndDoc();
  const std::size_t bytes = r.preview.Pages(0).ByteSize();
  // The recorded page must stay between 2 and 12 KiB.
  EXPECT_LT(bytes, 12u * 1024u);
  EXPECT_GT(bytes, 2u * 1024u);
}

}  // namespace
}  // namespace tabulon

/*
 * Drives the preview form the way a user would, with button clicks, page keys, typed page numbers,
 * zoom choices and accessibility actions, then checks that the current page, the "Page n of m"
 * label, the spin box, the enabled navigation buttons and the pictures all agree. Each test builds
 * a Document of marked pages, opens the form through OpenForm and reaches its widgets by object
 * name through Controls. ShownPage reads which page a picture shows from its single mark. The last
 * test goes through TPreviewWindow, which shows the form modally and blocks until it closes.
 */
#include "preview/window/preview_form.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <string>

#include "preview/window/preview_window.h"
#include "preview_fixture.h"

namespace tabulon {
namespace {

using namespace tabulon::testing;

// Takes one-based numbers, so callers pass CurrentPage() + 1: PageText(3, 5) gives "Page 3 of 5".
QString PageText(int page, int count) {
  return QStringLiteral("Page %1 of %2").arg(page).arg(count);
}

// A print dialog that is never confirmed.
class RefusingDialog : public PrintDialog {
 public:
  // Returning false refuses the print, and the choice is left as it came.
  bool Execute(int, int, PrintDialogChoice&) override { return false; }
};

// The factory ignores the parent widget and makes a fresh RefusingDialog on each call.
PrintDialogFactory Refusing() {
  return [](QWidget*) { return std::make_unique<RefusingDialog>(); };
}

// All steps run on one form, so each step starts from the page the previous one left.
TEST(PreviewForm, NavigationFollowsThePageEverywhere) {
  Document doc(5);
  auto form = OpenForm(doc.printer);
  Controls c(*form);

  struct Step {
    const char* action;
    int page;
    const char* navigation;  // first, previous, next, last enabled
  };
  // Navigation() lists first, previous, next, last, so "0011" on page 0 means only next and last
  // are enabled, and "1100" on page 4 means only first and previous are.
  const Step steps[] = {
      {"open", 0, "0011"},     {"next", 1, "1111"},      {"page down", 2, "1111"},
      {"last", 4, "1100"},     {"page down", 4, "1100"},  // the last page: nothing happens
      {"previous", 3, "1111"}, {"page up", 2, "1111"},   {"first", 0, "0011"},
      {"page up", 0, "0011"},  // the first page: nothing happens
  };
  // "open" matches none of the actions below, so the first step checks the state the form opens
  // in.
  for (const Step& step : steps) {
    const std::string action = step.action;
    if (action == "next") QTest::mouseClick(c.next, Qt::LeftButton);
    if (action == "previous") QTest::mouseClick(c.previous, Qt::LeftButton);
    if (action == "first") QTest::mouseClick(c.first, Qt::LeftButton);
    if (action == "last") QTest::mouseClick(c.last, Qt::LeftButton);
    if (action == "page down") QTest::keyClick(c.scrollBox, Qt::Key_PageDown);
    if (action == "page up") QTest::keyClick(c.scrollBox, Qt::Key_PageUp);
    // The trace is set after the action so any failure below names the step that caused it.
    SCOPED_TRACE(action + " to page " + std::to_string(step.page));
    EXPECT_EQ(form->CurrentPage(), step.page);
    EXPECT_EQ(c.curPage->text(), PageText(step.page + 1, 5));
    EXPECT_EQ(c.pageNumber->value(), step.page + 1);
    EXPECT_EQ(c.Navigation(), step.navigation);
    // RecordMarkedPages puts page k's mark in cell k, so the cell ShownPage finds is the page
    // index itself.
    EXPECT_EQ(ShownPage(*c.picture, doc.printer), step.page);
  }
}

// The window takes the page keys before any control: the focused control
// neither pages nor scrolls nor changes the zoom on its own.
TEST(PreviewForm, PageKeysTurnPagesWhicheverControlHasTheFocus) {
  // Four pages, so from page 1 both PageDown and PageUp have a page to go to.
  Document doc(4);
  auto form = OpenForm(doc.printer);
  Controls c(*form);
  // At 100% the sheet is taller than the viewport, which gives the vertical scroll bar a range
  // that can hold 30.
  c.zoom->setCurrentIndex(TPreviewForm::kZoom100);
  // A nonzero scroll position shows whether any page key reached the scroll area.
  c.scrollBox->verticalScrollBar()->setValue(30);
  QTest::mouseClick(c.next, Qt::LeftButton);

  // The form itself is included, so the keys also work when no child control has the focus.
  for (QWidget* target :
       std::initializer_list<QWidget*>{c.zoom, c.pageNumber, c.scrollBox, c.next, form.get()}) {
    SCOPED_TRACE(target->objectName().toStdString());
    target->setFocus();
    QTest::keyClick(target, Qt::Key_PageDown);
    EXPECT_EQ(form->CurrentPage(), 2);
    EXPECT_EQ(c.pageNumber->value(), 3);
    QTest::keyClick(target, Qt::Key_PageUp);
    EXPECT_EQ(form->CurrentPage(), 1);
    EXPECT_EQ(c.pageNumber->value(), 2);
    // The zoom combo and the scroll position are unchanged, so neither the combo nor the scroll
    // area handled the key.
    EXPECT_EQ(c.zoom->currentIndex(), TPreviewForm::kZoom100);
    EXPECT_EQ(c.scrollBox->verticalScrollBar()->value(), 30);
  }
}

// Each case builds its own document and form, so nothing carries over from one page count to the
// next.
TEST(PreviewForm, ShortDocumentsDisableWhatCannotBeUsed) {
  struct Case {
    int pages;
    const char* label;
    bool printEnabled;
    int shown;  // on the left picture; the right one is blank in both
  };
  // With zero pages the label still reads page 1, the left picture is blank (-1) and Print is
  // disabled.
  const Case cases[] = {
      {1, "Page 1 of 1", true, 0},
      {0, "Page 1 of 0", false, -1},  // no pages: nothing to go to or to print
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    Document doc(test.pages);
    auto form = OpenForm(doc.printer, Refusing());
    Controls c(*form);
    EXPECT_EQ(c.curPage->text(), QString::fromLatin1(test.label));
    EXPECT_EQ(c.Navigation(), "0000");
    EXPECT_EQ(c.print->isEnabled(), test.printEnabled);
    // With one page or none, the page keys have nowhere to go and must leave the page at 0.
    QTest::keyClick(c.scrollBox, Qt::Key_PageDown);
    QTest::keyClick(c.scrollBox, Qt::Key_PageUp);
    EXPECT_EQ(form->CurrentPage(), 0);
    QTest::mouseClick(c.twoPages, Qt::LeftButton);
    ASSERT_TRUE(c.picture2->isVisible());
    EXPECT_EQ(ShownPage(*c.picture, doc.printer), test.shown);
    // The right picture would show page 1, which neither document has, so it stays blank.
    EXPECT_EQ(ShownPage(*c.picture2, doc.printer), -1);
    EXPECT_EQ(c.curPage->text(), QString::fromLatin1(test.label));
  }
}

// A number typed in the spin edit is held to the pages there are.
TEST(PreviewForm, TypedPageNumbersAreHeldToTheDocument) {
  // typed is the raw text entered in the spin box; page is the zero-based page expected
  // afterwards.
  struct Case {
    const char* typed;
    int page;
  };
  // With 5 pages, "0" is held to the first page, "9" and "12" to the last; "4" shows an in-range
  // entry still moves the page.
  const Case cases[] = {{"0", 0}, {"9", 4}, {"12", 4}, {"4", 3}, {"1", 0}, {"5", 4}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.typed);
    Document doc(5);
    auto form = OpenForm(doc.printer);
    Controls c(*form);
    // Setting the spin value to 3 moves the form to index 2, so every case starts away from its
    // expected page.
    c.pageNumber->setValue(3);
    ASSERT_EQ(form->CurrentPage(), 2);
    c.pageNumber->setFocus();
    // Ctrl+A selects the spin box text so the typed digits replace it instead of being appended.
    QTest::keyClick(c.pageNumber, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(c.pageNumber, QString::fromLatin1(test.typed));
    QTest::keyClick(c.pageNumber, Qt::Key_Return);
    EXPECT_EQ(form->CurrentPage(), test.page);
    EXPECT_EQ(c.pageNumber->value(), test.page + 1);
    // The text is checked as well as the value, so an out-of-range entry such as "12" must be
    // rewritten to "5".
    EXPECT_EQ(c.pageNumber->text(), QString::number(test.page + 1));
    EXPECT_EQ(c.curPage->text(), PageText(test.page + 1, 5));
    EXPECT_EQ(c.Navigation(), test.page == 0 ? "0011" : test.page == 4 ? "1100" : "1111");
    EXPECT_EQ(ShownPage(*c.picture, doc.printer), test.page);
    // Return is taken by the spin box and must not reach a default button that closes the window.
    EXPECT_TRUE(form->isVisible());  // Return did not close the window
  }
}

// Two-page view exists only with "Fit To Page"; the buttons of the view
// bring "Fit To Page" back.
TEST(PreviewForm, ViewButtonsAndZoomChoicesWorkTogether) {
  // Three pages give the two-page view a second page to show.
  Document doc(3);
  auto form = OpenForm(doc.printer);
  // A 700-pixel-high client leaves 680 pixels for the sheet, and 680/1056 of the 100% height is
  // about 0.644, hence "Zoom: 64%".
  SetClientSize(*form, QSize(1200, 700));
  Controls c(*form);

  struct Step {
    const char* action;
    int zoomItem;
    bool twoPages;
    const char* label;
  };
  // The steps run in order, so they check that a numeric zoom ends two-page view, that either view
  // button returns to Fit To Page, and that choosing Fit To Page from the combo keeps one page.
  const Step steps[] = {
      {"two pages", TPreviewForm::kFitToPage, true, "Zoom: 64%"},
      {"200%", TPreviewForm::kZoom200, false, "Zoom: 200%"},
      {"two pages", TPreviewForm::kFitToPage, true, "Zoom: 64%"},
      {"75%", TPreviewForm::kZoom75, false, "Zoom: 75%"},
      {"one page", TPreviewForm::kFitToPage, false, "Zoom: 64%"},
      {"400%", TPreviewForm::kZoom400, false, "Zoom: 400%"},
      {"Fit To Page", TPreviewForm::kFitToPage, false, "Zoom: 64%"},
      // A screen reader toggles the buttons without a click.
      {"200%", TPreviewForm::kZoom200, false, "Zoom: 200%"},
      {"screen reader: two pages", TPreviewForm::kFitToPage, true, "Zoom: 64%"},
      {"screen reader: one page", TPreviewForm::kFitToPage, false, "Zoom: 64%"},
  };
  for (const Step& step : steps) {
    const std::string action = step.action;
    SCOPED_TRACE(action);
    if (action == "two pages") {
      QTest::mouseClick(c.twoPages, Qt::LeftButton);
    } else if (action == "one page") {
      QTest::mouseClick(c.onePage, Qt::LeftButton);
    } else if (action.rfind("screen reader", 0) == 0) {
      // "screen reader: two pages" ends in 's' and "screen reader: one page" ends in 'e', which
      // picks the button to toggle.
      QToolButton* button = action.back() == 's' ? c.twoPages : c.onePage;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
      ASSERT_NE(accessible, nullptr);
      ASSERT_NE(accessible->actionInterface(), nullptr);
      // The toggle action changes the button without a mouse event; processEvents lets the form
      // react before the checks.
      accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      QApplication::processEvents();
    } else {
      // Every other step name is the combo's item text, so findText selects the matching zoom.
      c.zoom->setCurrentIndex(c.zoom->findText(QString::fromLatin1(step.action)));
    }
    EXPECT_EQ(c.zoom->currentIndex(), step.zoomItem);
    EXPECT_EQ(c.twoPages->isChecked(), step.twoPages);
    EXPECT_EQ(c.onePage->isChecked(), !step.twoPages);
    EXPECT_EQ(c.picture2->isVisible(), step.twoPages);
    EXPECT_EQ(c.zoomLabel->text(), QString::fromLatin1(step.label));
    if (step.zoomItem == TPreviewForm::kZoom200) {
      EXPECT_DOUBLE_EQ(form->Zoom(), 2.0);
      // At 200% the picture is exactly twice the 816 x 1056 of a letter sheet at 96 dpi.
      EXPECT_EQ(c.picture->size(), QSize(1632, 2112));
    }
    if (step.twoPages) {
      // The form is still on page 0 here, so the right picture shows page 1.
      EXPECT_EQ(ShownPage(*c.picture, doc.printer), 0);
      EXPECT_EQ(ShownPage(*c.picture2, doc.printer), 1);
    }
  }
}

// Two-page view still moves one page at a time; past the last page the
// right-hand picture is blank.
TEST(PreviewForm, TwoPageViewShowsTheNextPageBesideTheCurrentOne) {
  Document doc(3);
  auto form = OpenForm(doc.printer);
  Controls c(*form);
  QTest::mouseClick(c.twoPages, Qt::LeftButton);
  struct Step {
    const char* action;
    int left, right;
  };
  // From the last page, page 2, there is no following page, so the right picture is blank (-1).
  const Step steps[] = {{"open", 0, 1}, {"next", 1, 2}, {"last", 2, -1}, {"previous", 1, 2}};
  for (const Step& step : steps) {
    const std::string action = step.action;
    SCOPED_TRACE(action);
    if (action == "next") QTest::mouseClick(c.next, Qt::LeftButton);
    if (action == "last") QTest::mouseClick(c.last, Qt::LeftButton);
    if (action == "previous") QTest::mouseClick(c.previous, Qt::LeftButton);
    EXPECT_EQ(ShownPage(*c.picture, doc.printer), step.left);
    EXPECT_EQ(ShownPage(*c.picture2, doc.printer), step.right);
    // The label follows the left picture, which is the current page.
    EXPECT_EQ(c.curPage->text(), PageText(step.left + 1, 3));
  }
}

// Resizing with "Fit To Page" keeps the whole sheet in view: 10 pixels of
// the container above it and no vertical scroll bar, in both views.
TEST(PreviewForm, FitToPageFollowsTheWindowSize) {
  Document doc(2);
  auto form = OpenForm(doc.printer);
  Controls c(*form);
  for (bool two : {false, true}) {
    QTest::mouseClick(two ? c.twoPages : c.onePage, Qt::LeftButton);
    // The last size repeats the first, so the layout must also recover after growing and
    // shrinking.
    for (QSize client : {QSize(1000, 700), QSize(640, 480), QSize(1400, 1000), QSize(500, 900),
                         QSize(1000, 700)}) {
      SCOPED_TRACE(std::to_string(client.width()) + "x" + std::to_string(client.height()) +
                   (two ? " two pages" : " one page"));
      SetClientSize(*form, client);
      EXPECT_EQ(c.picture->y(), 10);
      EXPECT_FALSE(c.scrollBox->verticalScrollBar()->isVisible());
      // The sheet keeps a 10-pixel margin above and below: its height is the viewport height minus
      // 20.
      EXPECT_EQ(c.picture->height(), c.scrollBox->viewport()->height() - 20);
      // A container no taller than the viewport is what keeps the vertical scroll bar hidden.
      EXPECT_LE(c.container->height(), c.scrollBox->viewport()->height());
      // What lies above the sheet is the container's own background.
      const QImage above =
          c.container->grab(QRect(c.picture->x(), 0, c.picture->width(), 10)).toImage();
      // Row 5 is the middle of the 10-pixel strip above the sheet, which must show the container's
      // Dark palette colour.
      EXPECT_EQ(above.pixel(above.width() / 2, 5),
                c.container->palette().color(QPalette::Dark).rgb());
      EXPECT_EQ(c.picture2->isVisible(), two);
    }
  }
}

// The figures of the layout for a letter sheet on a 96 dpi screen. A sheet
// recorded at 600 dpi lays out the same: only inches count.
TEST(PreviewForm, LayoutFiguresForALetterSheet) {
  // The figures fit together. Fit to page in 1000 x 700 gives 680 high and 816 * 680 / 1056 = 525
  // wide, left at (999 - 525) / 2 = 237. Fit to width in 600 x 1000 gives 580 wide and 750 high,
  // top at (999 - 750) / 2 = 124, and 580/816 rounds to 71%. At 25% the sheet is 204 x 264. In 700
  // x 500 at 100% the container is the sheet plus 10 on every side, 836 x 1076, larger than the
  // client.
  struct Case {
    int dpi;  // the recording's resolution
    QSize client;
    int zoomItem;
    bool twoPages;
    QRect picture;
    int secondLeft;  // -1: one-page view
    QSize container;
    const char* label;
  };
  const Case cases[] = {
      {96,
       {1000, 700},
       TPreviewForm::kFitToPage,
       false,
       {237, 10, 525, 680},
       -1,
       {999, 700},
       "Zoom: 64%"},
      {600,
       {1000, 700},
       TPreviewForm::kFitToPage,
       false,
       {237, 10, 525, 680},
       -1,
       {999, 700},
       "Zoom: 64%"},
      {96,
       {1200, 700},
       TPreviewForm::kFitToPage,
       true,
       {64, 10, 525, 680},
       609,
       {1199, 700},
       "Zoom: 64%"},
      {96,
       {600, 1000},
       TPreviewForm::kFitToWidth,
       false,
       {10, 124, 580, 750},
       -1,
       {600, 999},
       "Zoom: 71%"},
      {600,
       {600, 1000},
       TPreviewForm::kFitToWidth,
       false,
       {10, 124, 580, 750},
       -1,
       {600, 999},
       "Zoom: 71%"},
      {96,
       {1000, 1100},
       TPreviewForm::kZoom100,
       false,
       {91, 21, 816, 1056},
       -1,
       {999, 1099},
       "Zoom: 100%"},
      {600,
       {1000, 1100},
       TPreviewForm::kZoom100,
       false,
       {91, 21, 816, 1056},
       -1,
       {999, 1099},
       "Zoom: 100%"},
      {96,
       {700, 500},
       TPreviewForm::kZoom100,
       false,
       {10, 10, 816, 1056},
       -1,
       {836, 1076},
       "Zoom: 100%"},
      {96,
       {1000, 700},
       TPreviewForm::kZoom25,
       false,
       {397, 217, 204, 264},
       -1,
       {999, 699},
       "Zoom: 25%"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.label) + " at " + std::to_string(test.dpi) + " dpi in " +
                 std::to_string(test.client.width()) + "x" + std::to_string(test.client.height()));
    // The PDF device makes the recording 600 dpi, and the assert below checks that before any
    // layout figure is compared.
    PdfReferenceDevice pdf;
    Document doc(2, test.dpi == 600 ? &pdf : nullptr);
    ASSERT_EQ(doc.printer.PixelsPerInchY(), test.dpi);
    auto form = OpenForm(doc.printer);
    SetClientSize(*form, test.client);
    Controls c(*form);
    // Two-page view is reached only through its button; every other case picks its zoom from the
    // combo.
    if (test.twoPages) {
      QTest::mouseClick(c.twoPages, Qt::LeftButton);
    } else {
      c.zoom->setCurrentIndex(test.zoomItem);
    }
    EXPECT_EQ(c.zoom->currentIndex(), test.zoomItem);
    EXPECT_EQ(c.picture->geometry(), test.picture);
    EXPECT_EQ(c.picture2->isVisible(), test.secondLeft >= 0);
    if (test.secondLeft >= 0) {
      // The second picture has the same size and top as the first and starts 20 pixels past its
      // right edge (64 + 525 + 20 = 609).
      EXPECT_EQ(c.picture2->geometry(), QRect(test.secondLeft, test.picture.y(),
                                              test.picture.width(), test.picture.height()));
    }
    EXPECT_EQ(c.container->size(), test.container);
    EXPECT_EQ(c.zoomLabel->text(), QString::fromLatin1(test.label));
  }
}

// Each case sets the printer's ZoomOption before the form opens, so it decides the view the form
// starts with.
TEST(PreviewForm, ZoomOptionChoosesTheStartingView) {
  struct Case {
    ZoomOption option;
    int zoomItem;
    bool twoPages;
  };
  const Case cases[] = {{ZoomOption::kFitToPage, TPreviewForm::kFitToPage, false},
                        {ZoomOption::kFitToWidth, TPreviewForm::kFitToWidth, false},
                        {ZoomOption::kTwoPages, TPreviewForm::kFitToPage, true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(int(test.option));
    Document doc(3);
    doc.printer.SetZoomOption(test.option);
    auto form = OpenForm(doc.printer);
    Controls c(*form);
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(c.zoom->currentIndex(), test.zoomItem);
    EXPECT_EQ(c.twoPages->isChecked(), test.twoPages);
    EXPECT_EQ(c.picture2->isVisible(), test.twoPages);
    // The right picture must show page 1 in two-page view and nothing otherwise.
    EXPECT_EQ(ShownPage(*c.picture2, doc.printer), test.twoPages ? 1 : -1);
    if (test.zoomItem == TPreviewForm::kFitToWidth) {
      // Fit to width keeps 10 pixels on each side, so the sheet's width is the viewport width
      // minus 20; the other views fit the height the same way.
      EXPECT_EQ(c.picture->width(), c.scrollBox->viewport()->width() - 20);
    } else {
      EXPECT_EQ(c.picture->height(), c.scrollBox->viewport()->height() - 20);
    }
  }
}

TEST(PreviewForm, ControlsCarryTheirCaptionsAndHints) {
  Document doc(2);
  auto form = OpenForm(doc.printer);
  struct Case {
    const char* name;
    const char* caption;
    const char* hint;
  };
  // An '&' in a caption marks the Alt mnemonic letter; an empty caption or hint means none is
  // expected.
  const Case cases[] = {
      {"SpeedButton1", "&Print", ""},        {"SpeedButton4", "&Close", ""},
      {"FirstPageSpeed", "", "First page"},  {"PrevPageSpeed", "", "Previous page"},
      {"NextPageSpeed", "", "Next page"},    {"LastPageSpeed", "", "Last page"},
      {"OnePageBut", "&1", "View one page"}, {"TwoPageBut", "&2", "View two pages"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto* button = Find<QToolButton>(*form, test.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromLatin1(test.caption));
    EXPECT_EQ(button->toolTip(), QString::fromLatin1(test.hint));
    EXPECT_TRUE(button->autoRaise());
    // Every button without a caption has a picture instead.
    if (button->text().isEmpty()) {
      EXPECT_FALSE(button->icon().isNull());
    }
  }
  // Print is the one button with both a caption and a picture.
  EXPECT_FALSE(Find<QToolButton>(*form, "SpeedButton1")->icon().isNull());
  EXPECT_EQ(Find<QSpinBox>(*form, "spnPageNum")->toolTip(),
            QStringLiteral("Go directly to page number"));
  QStringList items;
  auto* zoom = Find<QComboBox>(*form, "ZoomBox");
  for (int i = 0; i < zoom->count(); ++i) items << zoom->itemText(i);
  // The combo's items must come in exactly this order.
  EXPECT_EQ(items.join(QLatin1Char('|')),
            QStringLiteral("Fit To Page|Fit To Width|25%|50%|75%|100%|125%|150%|200%|300%|400%"));
  EXPECT_EQ(Find<QLabel>(*form, "PageCaption")->text(), QStringLiteral("Page"));
  EXPECT_EQ(Find<QLabel>(*form, "ZoomCaption")->text(), QStringLiteral("Zoom"));
  EXPECT_EQ(Find<QLabel>(*form, "Panel1")->text(), QString());
  EXPECT_FALSE(form->windowIcon().isNull());
}

// Preview opens the window modally with the printer's Title as its caption,
// maximized; Close ends it and the pages stay with the printer.
TEST(PreviewWindow, PreviewShowsTheWindowModallyUntilItIsClosed) {
  // Each way of closing gets its own document and window, so one run cannot affect the next.
  for (const char* closeBy : {"Close button", "Alt+C", "close box"}) {
    SCOPED_TRACE(closeBy);
    Document doc(3);
    // The title ends in the UTF-8 bytes of é, and the caption check below expects é back, so the
    // title is taken as UTF-8.
    doc.printer.SetTitle("Tabulon - Preview \xC3\xA9");
    TPreviewWindow window(nullptr);
    QString caption;
    bool maximized = false;
    bool wasModal = false;
    // The answer is set up before Preview because Preview blocks in the modal window's event loop,
    // and the timer in AnswerNextModal fires from that loop.
    AnswerNextModal([&](QWidget* modal) {
      caption = modal->windowTitle();
      maximized = modal->isMaximized();
      wasModal = modal->isModal();
      const std::string how = closeBy;
      if (how == "Close button") {
        QTest::mouseClick(modal->findChild<QToolButton*>(QStringLiteral("SpeedButton4")),
                          Qt::LeftButton);
      } else if (how == "Alt+C") {
        QTest::keyClick(modal, Qt::Key_C, Qt::AltModifier);
      } else {
        modal->close();
      }
    });
    // Preview returns only once the answer has closed the window, so the values captured inside it
    // are ready for the checks below.
    doc.printer.Preview(window);
    EXPECT_EQ(caption, QStringLiteral("Tabulon - Preview \u00e9"));
    EXPECT_TRUE(maximized);
    EXPECT_TRUE(wasModal);
    // Closing the window leaves the recorded pages with the printer.
    EXPECT_EQ(doc.printer.PageCount(), 3);
    const QWidgetList windows = QApplication::topLevelWidgets();
    // No TPreviewForm may remain among the top-level widgets after Preview returns.
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget* w) { return qobject_cast<TPreviewForm*>(w) != nullptr; }),
              0);
  }
}

}  // namespace
}  // namespace tabulon

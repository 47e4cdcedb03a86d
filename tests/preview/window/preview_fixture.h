// A recorded document whose pictures tell which page they show, and the
// preview window's controls found by their names.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>

#include "preview/preview_printer.h"
#include "preview/reference_device.h"
#include "preview/window/preview_form.h"
#include "support/fixed_text_measurer.h"

namespace tabulon::testing {

// Page k carries one black square in cell k of an 8 x 10 grid over the sheet.
constexpr int kGridColumns = 8;
constexpr int kGridRows = 10;

inline void RecordMarkedPages(TPreviewPrinter& printer, int pages) {
  printer.BeginDoc();
  for (int k = 0; k < pages; ++k) {
    if (k > 0) printer.NewPage();
    TPageMetaFileCanvas& canvas = printer.Canvas();
    const int cellWidth = printer.PageWidth() / kGridColumns;
    const int cellHeight = printer.PageHeight() / kGridRows;
    const int column = k % kGridColumns;
    const int row = k / kGridColumns % kGridRows;
    canvas.SetBrushStyle(BrushStyle::kSolid);
    canvas.SetBrushColor(kBlack);
    canvas.FillRect(column * cellWidth + cellWidth / 4, row * cellHeight + cellHeight / 4,
                    (column + 1) * cellWidth - cellWidth / 4,
                    (row + 1) * cellHeight - cellHeight / 4);
  }
  printer.EndDoc();
}

// Which page a picture (a page panel) shows: the index of the one dark cell;
// -1 when it is blank, -2 when it shows more than one mark.
inline int ShownPage(QWidget& panel, const TPreviewPrinter& printer) {
  const QImage image = panel.grab().toImage();
  int found = -1;
  for (int row = 0; row < kGridRows; ++row) {
    for (int column = 0; column < kGridColumns; ++column) {
      const double x = (column + 0.5) * (printer.PageWidth() / kGridColumns);
      const double y = (row + 0.5) * (printer.PageHeight() / kGridRows);
      const QPoint at(int(x * image.width() / printer.PageWidth()),
                      int(y * image.height() / printer.PageHeight()));
      if (qGray(image.pixel(at)) < 100) {
        if (found != -1) return -2;
        found = row * kGridColumns + column;
      }
    }
  }
  return found;
}

// A document recorded against the screen (no printer) or a given device.
struct Document {
  explicit Document(int pages, ReferenceDevice* device = nullptr, int screenDpi = 96)
      : screen(screenDpi), printer(measurer, device, screen) {
    printer.SetTitle("Tabulon - Preview");
    RecordMarkedPages(printer, pages);
  }

  FixedTextMeasurer measurer;
  ScreenReferenceDevice screen;
  TPreviewPrinter printer;
};

template <typename T>
T* Find(QWidget& form, const char* name) {
  T* child = form.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

struct Controls {
  explicit Controls(TPreviewForm& form)
      : print(Find<QToolButton>(form, "SpeedButton1")),
        close(Find<QToolButton>(form, "SpeedButton4")),
        first(Find<QToolButton>(form, "FirstPageSpeed")),
        previous(Find<QToolButton>(form, "PrevPageSpeed")),
        next(Find<QToolButton>(form, "NextPageSpeed")),
        last(Find<QToolButton>(form, "LastPageSpeed")),
        onePage(Find<QToolButton>(form, "OnePageBut")),
        twoPages(Find<QToolButton>(form, "TwoPageBut")),
        pageNumber(Find<QSpinBox>(form, "spnPageNum")),
        zoom(Find<QComboBox>(form, "ZoomBox")),
        scrollBox(Find<QScrollArea>(form, "ScrollBox1")),
        container(Find<QWidget>(form, "ContainPanel")),
        picture(Find<QFrame>(form, "PagePanel")),
        picture2(Find<QFrame>(form, "PagePanel2")),
        curPage(Find<QLabel>(form, "CurPageLabel")),
        zoomLabel(Find<QLabel>(form, "ZoomLabel")) {}

  // First, previous, next, last.
  std::string Navigation() const {
    std::string state;
    for (QToolButton* button : {first, previous, next, last})
      state += button->isEnabled() ? '1' : '0';
    return state;
  }

  QToolButton* print;
  QToolButton* close;
  QToolButton* first;
  QToolButton* previous;
  QToolButton* next;
  QToolButton* last;
  QToolButton* onePage;
  QToolButton* twoPages;
  QSpinBox* pageNumber;
  QComboBox* zoom;
  QScrollArea* scrollBox;
  QWidget* container;
  QFrame* picture;
  QFrame* picture2;
  QLabel* curPage;
  QLabel* zoomLabel;
};

// Shows the window (not modally) and waits until it is on the screen.
inline std::unique_ptr<TPreviewForm> OpenForm(TPreviewPrinter& printer,
                                              PrintDialogFactory dialog = nullptr) {
  auto form = std::make_unique<TPreviewForm>(printer, std::move(dialog));
  form->show();
  form->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QApplication::processEvents();
  return form;
}

// Gives the window the size at which the scroll box's client area, without
// scroll bars, is `client`.
inline void SetClientSize(TPreviewForm& form, QSize client) {
  form.setWindowState(Qt::WindowNoState);
  QApplication::processEvents();
  auto* box = form.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
  for (int attempt = 0; attempt < 4 && box->maximumViewportSize() != client; ++attempt) {
    const QSize wanted = form.size() + (client - box->maximumViewportSize());
    form.resize(wanted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == wanted; }, 1000));
    QApplication::processEvents();
  }
  ASSERT_EQ(box->maximumViewportSize(), client);
}

// Runs `answer` on the next modal window that opens (a dialog, a message
// box) other than `except`, from the event loop of whoever opened it.
inline void AnswerNextModal(std::function<void(QWidget*)> answer, QWidget* except = nullptr) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, except] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == except || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    answer(modal);
  });
  timer->start();
}

}  // namespace tabulon::testing

// TPreviewForm: the preview window. It shows the pages a TPreviewPrinter has
// recorded, one or two at a time, fitted to the window or at a fixed zoom,
// and prints them through the printer's Print.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "preview/preview_printer.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPainter;
class QSpinBox;
class QStatusBar;
class QToolButton;

namespace tabulon {

class TPaintBox;
class TScrollBox;

// Makes the print dialog that "&Print" shows, with the preview window as its
// parent. May give nullptr when there is nothing to print on.
using PrintDialogFactory = std::function<std::unique_ptr<PrintDialog>(QWidget* parent)>;

class TPreviewForm : public QDialog {
  Q_OBJECT

 public:
  // The items of ZoomBox, in order.
  enum ZoomItem {
    kFitToPage = 0,
    kFitToWidth,
    kZoom25,
    kZoom50,
    kZoom75,
    kZoom100,
    kZoom125,
    kZoom150,
    kZoom200,
    kZoom300,
    kZoom400,
  };

  // The window only reads `printer` and calls its Print. Without a print
  // dialog factory "&Print" is disabled.
  TPreviewForm(TPreviewPrinter& printer, PrintDialogFactory printDialog, QWidget* parent = nullptr);
  ~TPreviewForm() override;

  // Shows the page with the zero-based index on the left (or alone).
  void ShowPage(int index);
  // Enables the four navigation buttons for the current page.
  void UpdateNavigation();

  int CurrentPage() const { return currentPage_; }
  // 1.0 shows the sheet at its true size on the screen.
  double Zoom() const { return zoom_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void FormShow();
  void FormKeyUp(int key);
  void LayOutPages();
  // The screen's logical dots per inch.
  double Resolution() const;

  void SpeedButton1Click();
  void SpeedButton4Click();
  void FirstPageSpeedClick();
  void PrevPageSpeedClick();
  void NextPageSpeedClick();
  void LastPageSpeedClick();
  void spnPageNumChange();
  void OnePageButMouseUp();
  void TwoPageButClick();
  void ZoomBoxChange();
  void ScrollBox1Resize();
  void PB1Paint(QPainter& painter);
  void PB2Paint(QPainter& painter);
  void PaintPage(QPainter& painter, const QWidget& box, int index);

  TPreviewPrinter& printer_;
  PrintDialogFactory printDialog_;
  int currentPage_ = 0;
  double zoom_ = 1.0;
  bool shown_ = false;
  bool pushingViewButton_ = false;  // the window sets a view button itself

  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* FirstPageSpeed = nullptr;
  QToolButton* PrevPageSpeed = nullptr;
  QToolButton* NextPageSpeed = nullptr;
  QToolButton* LastPageSpeed = nullptr;
  QLabel* PageCaption = nullptr;
  QSpinBox* spnPageNum = nullptr;
  QButtonGroup* PageButtons = nullptr;
  QToolButton* OnePageBut = nullptr;
  QToolButton* TwoPageBut = nullptr;
  QLabel* ZoomCaption = nullptr;
  QComboBox* ZoomBox = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  QWidget* ContainPanel = nullptr;
  QFrame* PagePanel = nullptr;
  QFrame* PagePanel2 = nullptr;
  TPaintBox* PB1 = nullptr;
  TPaintBox* PB2 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* CurPageLabel = nullptr;
  QLabel* ZoomLabel = nullptr;
  QLabel* Panel1 = nullptr;
};

}  // namespace tabulon

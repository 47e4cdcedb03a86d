#include "preview/window/preview_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "preview/page_renderer.h"
#include "preview/window/preview_icons.h"

namespace tabulon {

// A page picture: paints through the window's handler.
class TPaintBox : public QWidget {
 public:
  TPaintBox(QWidget* parent, std::function<void(QPainter&)> onPaint)
      : QWidget(parent), onPaint_(std::move(onPaint)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    onPaint_(painter);
  }

 private:
  std::function<void(QPainter&)> onPaint_;
};

// The page area. Its resize is reported after the scroll area has placed its
// viewport, so that the handler sees the new client size.
class TScrollBox : public QScrollArea {
 public:
  TScrollBox(QWidget* parent, std::function<void()> onResize)
      : QScrollArea(parent), onResize_(std::move(onResize)) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    onResize_();
  }

 private:
  std::function<void()> onResize_;
};

namespace {

constexpr int kMargin = 10;  // background around and between the pictures
constexpr int kGap = 2 * kMargin;

const char* const kZoomItems[] = {"Fit To Page", "Fit To Width", "25%",  "50%",  "75%", "100%",
                                  "125%",        "150%",         "200%", "300%", "400%"};
constexpr double kZoomFactors[] = {0, 0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

// Accepts any whole number, so that a page number beyond the range can be
// typed; the value is then held to the range (0 gives 1, too large gives the
// last page).
class TPageSpinEdit : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QValidator::State validate(QString& input, int&) const override {
    const QString text = input.trimmed();
    if (text.isEmpty()) return QValidator::Intermediate;
    if (text.size() > 9) return QValidator::Invalid;
    for (const QChar c : text) {
      if (!c.isDigit()) return QValidator::Invalid;
    }
    return QValidator::Acceptable;
  }

  int valueFromText(const QString& text) const override {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : this->value();
  }
};

// Whole pixels of a size that may come out a hair below a whole number (a
// fitted picture is exactly the space it was fitted to).
int TruncatePixels(double pixels) {
  return std::max(int(std::floor(pixels + 1e-7)), 1);
}

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setText(text);
  if (!hint.isEmpty()) {
    button->setToolTip(hint);
    button->setAccessibleName(hint);
  }
  return button;
}

}  // namespace

TPreviewForm::TPreviewForm(TPreviewPrinter& printer, PrintDialogFactory printDialog,
                           QWidget* parent)
    : QDialog(parent), printer_(printer), printDialog_(std::move(printDialog)) {
  setObjectName(QStringLiteral("PreviewForm"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowIcon(PreviewIcon(PreviewPicture::kWindow));
  setSizeGripEnabled(false);
  CreateControls();

  // The size the window takes when it is restored from maximized.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize available = screen->availableSize();
    resize(available.width() * 4 / 5, available.height() * 4 / 5);
  }

  ZoomBox->setCurrentIndex(kFitToPage);
  setWindowState(windowState() | Qt::WindowMaximized);
  switch (printer_.GetZoomOption()) {
    case ZoomOption::kFitToPage:
      ZoomBox->setCurrentIndex(kFitToPage);
      break;
    case ZoomOption::kFitToWidth:
      ZoomBox->setCurrentIndex(kFitToWidth);
      break;
    case ZoomOption::kTwoPages:
      pushingViewButton_ = true;
      TwoPageBut->setChecked(true);
      pushingViewButton_ = false;
      ZoomBox->setCurrentIndex(kFitToPage);
      break;
  }
  LayOutPages();

  // The window takes the page keys first, whichever control has the focus.
  qApp->installEventFilter(this);
}

TPreviewForm::~TPreviewForm() {
  qApp->removeEventFilter(this);
}

void TPreviewForm::CreateControls() {
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("ToolBar"));
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  toolbar->setIconSize(QSize(16, 16));

  SpeedButton1 = MakeButton(toolbar, "SpeedButton1", tr("&Print"), QString());
  SpeedButton1->setIcon(PreviewIcon(PreviewPicture::kPrint));
  SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SpeedButton4 = MakeButton(toolbar, "SpeedButton4", tr("&Close"), QString());
  SpeedButton4->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FirstPageSpeed = MakeButton(toolbar, "FirstPageSpeed", QString(), tr("First page"));
  FirstPageSpeed->setIcon(PreviewIcon(PreviewPicture::kFirstPage));
  PrevPageSpeed = MakeButton(toolbar, "PrevPageSpeed", QString(), tr("Previous page"));
  PrevPageSpeed->setIcon(PreviewIcon(PreviewPicture::kPreviousPage));
  NextPageSpeed = MakeButton(toolbar, "NextPageSpeed", QString(), tr("Next page"));
  NextPageSpeed->setIcon(PreviewIcon(PreviewPicture::kNextPage));
  LastPageSpeed = MakeButton(toolbar, "LastPageSpeed", QString(), tr("Last page"));
  LastPageSpeed->setIcon(PreviewIcon(PreviewPicture::kLastPage));

  PageCaption = new QLabel(tr("Page"), toolbar);
  PageCaption->setObjectName(QStringLiteral("PageCaption"));
  PageCaption->setContentsMargins(6, 0, 4, 0);
  spnPageNum = new TPageSpinEdit(toolbar);
  spnPageNum->setObjectName(QStringLiteral("spnPageNum"));
  spnPageNum->setToolTip(tr("Go directly to page number"));
  spnPageNum->setAccessibleName(tr("Page"));
  spnPageNum->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  spnPageNum->setMinimumWidth(spnPageNum->fontMetrics().horizontalAdvance(QStringLiteral("99999")) +
                              40);
  PageCaption->setBuddy(spnPageNum);

  OnePageBut = MakeButton(toolbar, "OnePageBut", tr("&1"), tr("View one page"));
  TwoPageBut = MakeButton(toolbar, "TwoPageBut", tr("&2"), tr("View two pages"));
  for (QToolButton* button : {OnePageBut, TwoPageBut}) {
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  PageButtons = new QButtonGroup(this);
  PageButtons->setExclusive(true);
  PageButtons->addButton(OnePageBut);
  PageButtons->addButton(TwoPageBut);
  OnePageBut->setChecked(true);

  ZoomCaption = new QLabel(tr("Zoom"), toolbar);
  ZoomCaption->setObjectName(QStringLiteral("ZoomCaption"));
  ZoomCaption->setContentsMargins(6, 0, 4, 0);
  ZoomBox = new QComboBox(toolbar);
  ZoomBox->setObjectName(QStringLiteral("ZoomBox"));
  ZoomBox->setAccessibleName(tr("Zoom"));
  for (const char* item : kZoomItems) ZoomBox->addItem(tr(item));
  ZoomBox->setCurrentIndex(-1);
  ZoomCaption->setBuddy(ZoomBox);

  toolbar->addWidget(SpeedButton1);
  toolbar->addWidget(SpeedButton4);
  toolbar->addSeparator();
  toolbar->addWidget(FirstPageSpeed);
  toolbar->addWidget(PrevPageSpeed);
  toolbar->addWidget(NextPageSpeed);
  toolbar->addWidget(LastPageSpeed);
  toolbar->addSeparator();
  toolbar->addWidget(PageCaption);
  toolbar->addWidget(spnPageNum);
  toolbar->addSeparator();
  toolbar->addWidget(OnePageBut);
  toolbar->addWidget(TwoPageBut);
  toolbar->addSeparator();
  toolbar->addWidget(ZoomCaption);
  toolbar->addWidget(ZoomBox);

  ScrollBox1 = new TScrollBox(this, [this] { ScrollBox1Resize(); });
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setFocusPolicy(Qt::StrongFocus);
  ContainPanel = new QWidget;
  ContainPanel->setObjectName(QStringLiteral("ContainPanel"));
  ContainPanel->setBackgroundRole(QPalette::Dark);
  ContainPanel->setAutoFillBackground(true);

  // Each picture is a panel with a single border; its paint box fills it
  // and plays the sheet over the panel's whole rectangle, so the sheet is
  // exactly the picture's size and the border lies on its edge.
  auto makePicture = [this](const char* panelName, const char* boxName, QFrame*& panel,
                            TPaintBox*& box, void (TPreviewForm::*paint)(QPainter&)) {
    panel = new QFrame(ContainPanel);
    panel->setObjectName(QString::fromLatin1(panelName));
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    box = new TPaintBox(panel, [this, paint](QPainter& painter) { (this->*paint)(painter); });
    box->setObjectName(QString::fromLatin1(boxName));
    auto* fill = new QVBoxLayout(panel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(box);
  };
  makePicture("PagePanel", "PB1", PagePanel, PB1, &TPreviewForm::PB1Paint);
  makePicture("PagePanel2", "PB2", PagePanel2, PB2, &TPreviewForm::PB2Paint);
  ScrollBox1->setWidget(ContainPanel);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(true);
  auto makePanel = [this](const char* name) {
    auto* panel = new QLabel(StatusBar);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setContentsMargins(4, 0, 4, 0);
    return panel;
  };
  CurPageLabel = makePanel("CurPageLabel");
  CurPageLabel->setMinimumWidth(
      CurPageLabel->fontMetrics().horizontalAdvance(tr("Page %1 of %2").arg(99999).arg(99999)) +
      12);
  ZoomLabel = makePanel("ZoomLabel");
  ZoomLabel->setMinimumWidth(ZoomLabel->fontMetrics().horizontalAdvance(tr("Zoom: 9,999%")) + 12);
  Panel1 = makePanel("Panel1");
  StatusBar->addWidget(CurPageLabel);
  StatusBar->addWidget(ZoomLabel);
  StatusBar->addWidget(Panel1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar);
  layout->addWidget(ScrollBox1, 1);
  layout->addWidget(StatusBar);

  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(FirstPageSpeed, &QToolButton::clicked, this, [this] { FirstPageSpeedClick(); });
  connect(PrevPageSpeed, &QToolButton::clicked, this, [this] { PrevPageSpeedClick(); });
  connect(NextPageSpeed, &QToolButton::clicked, this, [this] { NextPageSpeedClick(); });
  connect(LastPageSpeed, &QToolButton::clicked, this, [this] { LastPageSpeedClick(); });
  connect(spnPageNum, &QSpinBox::valueChanged, this, [this] { spnPageNumChange(); });
  connect(OnePageBut, &QToolButton::clicked, this, [this] { OnePageButMouseUp(); });
  connect(TwoPageBut, &QToolButton::clicked, this, [this] { TwoPageButClick(); });
  // A view button pushed without a click (a screen reader's toggle) changes
  // the view as a click does; the window's own pushes do not count. After a
  // click the view is simply laid out twice.
  connect(OnePageBut, &QToolButton::toggled, this, [this](bool down) {
    if (down && !pushingViewButton_) OnePageButMouseUp();
  });
  connect(TwoPageBut, &QToolButton::toggled, this, [this](bool down) {
    if (down && !pushingViewButton_) TwoPageButClick();
  });
  connect(ZoomBox, &QComboBox::currentIndexChanged, this, [this] { ZoomBoxChange(); });
}

double TPreviewForm::Resolution() const {
  const int dpi = logicalDpiY();
  return dpi > 0 ? dpi : 96;
}

void TPreviewForm::LayOutPages() {
  if (ZoomBox->currentIndex() < 0) {
    const QSignalBlocker quiet(ZoomBox);
    ZoomBox->setCurrentIndex(kFitToPage);
  }
  const double resolution = Resolution();
  // The sheet in inches. Before any document the metrics are zero: show a
  // letter sheet rather than divide by zero.
  double sheetWidth = 8.5;
  double sheetHeight = 11;
  if (printer_.PageWidth() > 0 && printer_.PageHeight() > 0 && printer_.PixelsPerInchX() > 0 &&
      printer_.PixelsPerInchY() > 0) {
    sheetWidth = double(printer_.PageWidth()) / printer_.PixelsPerInchX();
    sheetHeight = double(printer_.PageHeight()) / printer_.PixelsPerInchY();
  }
  const QSize client = ScrollBox1->viewport()->size();

  const int item = ZoomBox->currentIndex();
  double factor = kZoomFactors[item];
  if (item == kFitToPage) {
    factor = (client.height() - kGap) / resolution / sheetHeight;
  } else if (item == kFitToWidth) {
    factor = (client.width() - kGap) / resolution / sheetWidth;
  }
  // A window too small to hold anything still shows a sliver of the sheet.
  factor = std::max(factor, 0.01);

  // Two-page view exists only with "Fit To Page".
  if (item != kFitToPage) {
    pushingViewButton_ = true;
    OnePageBut->setChecked(true);
    pushingViewButton_ = false;
  }
  const bool twoPages = TwoPageBut->isChecked();

  const int height = TruncatePixels(resolution * factor * sheetHeight);
  const int width = TruncatePixels(resolution * factor * sheetWidth);
  int totalWidth = width + kGap;
  if (twoPages) totalWidth += width + kGap;

  int containerHeight = height + kGap;
  if (containerHeight < client.height()) containerHeight = client.height() - 1;
  const int containerWidth = totalWidth < client.width() ? client.width() - 1 : totalWidth;

  const int top = height + kGap < containerHeight ? containerHeight / 2 - height / 2 : kMargin;
  const int left =
      totalWidth < containerWidth ? containerWidth / 2 - (totalWidth - kGap) / 2 : kMargin;

  ContainPanel->resize(containerWidth, containerHeight);
  PagePanel->setGeometry(left, top, width, height);
  PagePanel2->setGeometry(left + width + kGap, top, width, height);
  PagePanel2->setVisible(twoPages);
  // The scroll area shows or hides its scroll bars in a queued call; have it
  // done now, so that the client size is the one these pictures leave.
  QCoreApplication::sendPostedEvents(ScrollBox1, QEvent::MetaCall);

  zoom_ = factor;
  ZoomLabel->setText(tr("Zoom: %1").arg(QLocale().toString(factor * 100, 'f', 0)) +
                     QLatin1Char('%'));
}

void TPreviewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TPreviewForm::FormShow() {
  ShowPage(0);
  {
    // The value is set just below, which runs the change handler once.
    const QSignalBlocker quiet(spnPageNum);
    spnPageNum->setRange(1, std::max(printer_.PageCount(), 1));
  }
  spnPageNum->setValue(1);
  spnPageNum->setEnabled(printer_.PageCount() > 0);
  SpeedButton1->setEnabled(printDialog_ != nullptr && printer_.PageCount() > 0);
  UpdateNavigation();
}

void TPreviewForm::ShowPage(int index) {
  currentPage_ = index;
  CurPageLabel->setText(tr("Page %1 of %2").arg(index + 1).arg(printer_.PageCount()));
  PB1->update();
  PB2->update();
}

void TPreviewForm::UpdateNavigation() {
  const bool forward = currentPage_ + 1 < printer_.PageCount();
  const bool back = currentPage_ > 0;
  NextPageSpeed->setEnabled(forward);
  LastPageSpeed->setEnabled(forward);
  PrevPageSpeed->setEnabled(back);
  FirstPageSpeed->setEnabled(back);
}

void TPreviewForm::SpeedButton1Click() {
  if (!printDialog_) return;
  std::unique_ptr<PrintDialog> dialog = printDialog_(this);
  if (!dialog) return;
  try {
    printer_.Print(*dialog);
  } catch (const std::exception& error) {
    // A printer that gave up: say so, and keep the pages on the screen.
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
  }
}

void TPreviewForm::SpeedButton4Click() {
  close();
}

void TPreviewForm::FirstPageSpeedClick() {
  ShowPage(0);
  spnPageNum->setValue(1);
  UpdateNavigation();
}

void TPreviewForm::LastPageSpeedClick() {
  ShowPage(std::max(printer_.PageCount() - 1, 0));
  spnPageNum->setValue(printer_.PageCount());
  UpdateNavigation();
}

void TPreviewForm::PrevPageSpeedClick() {
  ShowPage(std::max(currentPage_ - 1, 0));
  spnPageNum->setValue(currentPage_ + 1);
  UpdateNavigation();
}

void TPreviewForm::NextPageSpeedClick() {
  ShowPage(currentPage_ + 1);
  spnPageNum->setValue(currentPage_ + 1);
  UpdateNavigation();
}

void TPreviewForm::FormKeyUp(int key) {
  if (key == Qt::Key_PageUp && currentPage_ > 0) {
    PrevPageSpeedClick();
  } else if (key == Qt::Key_PageDown && currentPage_ + 1 < printer_.PageCount()) {
    NextPageSpeedClick();
  }
}

void TPreviewForm::spnPageNumChange() {
  int value = spnPageNum->value();
  if (value < 1) value = 1;
  if (value > spnPageNum->maximum()) value = spnPageNum->maximum();
  if (value != spnPageNum->value()) {
    spnPageNum->setValue(value);  // runs this handler again with the clamped value
    return;
  }
  ShowPage(value - 1);
  UpdateNavigation();
}

void TPreviewForm::OnePageButMouseUp() {
  ZoomBox->setCurrentIndex(kFitToPage);
  LayOutPages();
}

void TPreviewForm::TwoPageButClick() {
  ZoomBox->setCurrentIndex(kFitToPage);
  LayOutPages();
}

void TPreviewForm::ZoomBoxChange() {
  // The second pass sees the client size that the first one left, after the
  // scroll bars have come or gone.
  LayOutPages();
  LayOutPages();
}

void TPreviewForm::ScrollBox1Resize() {
  const QSize before = ScrollBox1->viewport()->size();
  LayOutPages();
  // The new picture sizes brought or removed a scroll bar: fit once more to
  // the space that is left. Only once, so that the two can never chase each
  // other.
  if (ScrollBox1->viewport()->size() != before) LayOutPages();
}

void TPreviewForm::PB1Paint(QPainter& painter) {
  PaintPage(painter, *PB1, currentPage_);
}

void TPreviewForm::PB2Paint(QPainter& painter) {
  if (TwoPageBut->isChecked()) PaintPage(painter, *PB2, currentPage_ + 1);
}

void TPreviewForm::PaintPage(QPainter& painter, const QWidget& box, int index) {
  if (index < 0 || index >= printer_.PageCount()) return;  // the picture stays blank
  if (printer_.PageWidth() <= 0 || printer_.PageHeight() <= 0) return;
  // The whole sheet, in the printer's pixels, fills the picture: the panel
  // the paint box lies in.
  const QWidget& panel = *box.parentWidget();
  painter.translate(-box.x(), -box.y());
  painter.fillRect(QRect(QPoint(0, 0), panel.size()), Qt::white);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  painter.scale(double(panel.width()) / printer_.PageWidth(),
                double(panel.height()) / printer_.PageHeight());
  RenderPage(painter, printer_.Pages(index));
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_PageUp && key->key() != Qt::Key_PageDown) return false;
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // The press is taken too, so that no control pages on its own (the spin
  // edit, the zoom list, the scroll box); the page turns on the release.
  if (event->type() == QEvent::KeyRelease) FormKeyUp(key->key());
  return true;
}

}  // namespace tabulon

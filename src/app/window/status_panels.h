// The status bar of the main window: panel 0 for job progress, panel 1 for
// " Cancel" while a job runs. No size grip.
#pragma once

#include <QStatusBar>
#include <QString>
#include <array>

class QLabel;

namespace tabulon {

class StatusPanels : public QStatusBar {
  Q_OBJECT
 public:
  explicit StatusPanels(QWidget* parent = nullptr);

  // Sets a panel's text and repaints it at once when `repaintNow` is set
  // (otherwise with the next paint).
  void SetPanelText(int panel, const QString& text, bool repaintNow = true);
  QString PanelText(int panel) const;
  // Panel 0 is 85 % of the bar's width and panel 1 the rest, truncated to
  // whole pixels.
  int PanelWidth(int panel) const;
  QLabel* Panel(int panel) const { return panels_[panel == 0 ? 0 : 1]; }

 signals:
  // A mouse button went down on the bar; `x` in the bar's coordinates.
  void MouseDown(Qt::MouseButton button, int x);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void SizePanels();
  void ShowText(int panel);

  std::array<QLabel*, 2> panels_{};
  std::array<QString, 2> texts_;
};

}  // namespace tabulon

// A label that opens an address: bold underlined text that turns aqua under
// the mouse, with a hand cursor; Enter or Space opens it from the keyboard.
#pragma once

#include <QColor>
#include <QLabel>

namespace tabulon {

class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  LinkLabel(const QString& caption, const QString& address, QWidget* parent = nullptr);

  const QString& Address() const { return address_; }
  void SetColors(const QColor& normal, const QColor& hover);
  bool Hovered() const { return hovered_; }

 signals:
  void Clicked(const QString& address);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ShowColor();

  QString address_;
  QColor normal_ = Qt::white;
  QColor hover_ = Qt::cyan;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace tabulon

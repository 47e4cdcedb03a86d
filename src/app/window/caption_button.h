// A job button with its caption above its picture.
#pragma once

#include <QIcon>
#include <QPushButton>

namespace tabulon {

class CaptionAboveButton : public QPushButton {
  Q_OBJECT
 public:
  CaptionAboveButton(const QString& caption, const QIcon& picture, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tabulon

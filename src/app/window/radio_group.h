// A group box of radio buttons with one item index, as the options keep it.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace tabulon {

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  // Items side by side with Qt::Horizontal, one under the other otherwise.
  RadioGroup(const QString& title, const QStringList& items, Qt::Orientation orientation,
             QWidget* parent = nullptr);

  // The checked item, -1 when none is.
  int ItemIndex() const;
  // Checks the item; -1 or an index out of range checks none. Click follows
  // when the index changes, as it does for a user's click.
  void SetItemIndex(int index);
  int Count() const;
  QRadioButton* Button(int index) const;

 signals:
  // The checked item changed, by a click or by code.
  void Click();

 private:
  QButtonGroup* buttons_;
};

}  // namespace tabulon

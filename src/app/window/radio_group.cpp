/*
 * Puts a QButtonGroup inside a QGroupBox so a list of strings becomes radio buttons whose ids
 * equal their list positions, and ItemIndex and SetItemIndex work with plain indexes. A user's
 * click and a call to SetItemIndex both end in Click: checking a button fires idToggled, and
 * clearing the group emits Click directly.
 */
#include "app/window/radio_group.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

namespace tabulon {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, Qt::Orientation orientation,
                       QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this)) {
  QBoxLayout* layout = orientation == Qt::Horizontal
                           ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                           : static_cast<QBoxLayout*>(new QVBoxLayout(this));
  layout->setSpacing(orientation == Qt::Horizontal ? 10 : 2);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    // The id is the item's position, so checkedId gives −1 when nothing is checked.
    buttons_->addButton(button, i);
    layout->addWidget(button);
  }
  if (orientation == Qt::Horizontal) layout->addStretch(1);
  // idToggled fires for the button that is unchecked as well as the one that is checked; reacting
  // only to the checked one gives one Click per change.
  connect(buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) emit Click();
  });
}

int RadioGroup::ItemIndex() const {
  return buttons_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* button = buttons_->button(index)) {
    button->setChecked(true);
    return;
  }
  // Nothing is checked already, so nothing changes and no Click is sent.
  if (ItemIndex() < 0) return;
  // An exclusive group keeps one button checked; to check none it has to
  // let go for a moment.
  buttons_->setExclusive(false);
  buttons_->checkedButton()->setChecked(false);
  buttons_->setExclusive(true);
  emit Click();
}

int RadioGroup::Count() const {
  return static_cast<int>(buttons_->buttons().size());
}

QRadioButton* RadioGroup::Button(int index) const {
  return qobject_cast<QRadioButton*>(buttons_->button(index));
}

}  // namespace tabulon

#include "platform/ui/KivButtons_H.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace ui {

KivButtons_H::KivButtons_H(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &KivButtons_H::Click);
}

void KivButtons_H::setTabIndex(int index) {
  tabIndex_ = index;
  QWidget* owner = parentWidget();
  if (owner == nullptr) return;
  std::vector<KivButtons_H*> buttons;
  for (auto* button : owner->findChildren<KivButtons_H*>(Qt::FindDirectChildrenOnly)) buttons.push_back(button);
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const KivButtons_H* a, const KivButtons_H* b) { return a->tabIndex_ < b->tabIndex_; });
  for (std::size_t i = 1; i < buttons.size(); ++i) QWidget::setTabOrder(buttons[i - 1], buttons[i]);
}

}  // namespace ui

#pragma once
// The index of the entry added to a list most recently, as the toolkit's list boxes kept it: -1
// when nothing has been added since the list was emptied, or an entry was removed since the
// last addition.
#include <QObject>

class QListWidget;

namespace wizard {

class ListNewIndex final : public QObject {
 public:
  // Follows `list` from now on, as a child of it.
  explicit ListNewIndex(QListWidget* list);
  int value() const noexcept { return newIndex_; }

 private:
  int newIndex_ = -1;
};

// The index kept for `list`; -1 when nothing follows it.
int newIndexOf(const QListWidget* list);

}  // namespace wizard

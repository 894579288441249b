/*
 * Follows the list through its model's signals, so callers that add or remove entries need not
 * report it.
 */
#include "wizard/ListNewIndex.h"

#include <QListWidget>

namespace wizard {

ListNewIndex::ListNewIndex(QListWidget* list) : QObject(list) {
  QAbstractItemModel* model = list->model();
  // Three rows inserted at 4 are reported as 4 to 6, and 6 is kept.
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int, int last) { newIndex_ = last; });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { newIndex_ = -1; });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { newIndex_ = -1; });
}

int newIndexOf(const QListWidget* list) {
  // The class has no Q_OBJECT macro, so dynamic_cast has to recognise it.
  for (const QObject* child : list->children())
    if (const auto* kept = dynamic_cast<const ListNewIndex*>(child)) return kept->value();
  return -1;
}

}  // namespace wizard

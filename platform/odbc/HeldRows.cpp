#include "platform/odbc/HeldRows.h"

#include <algorithm>

namespace odbc {

namespace {

std::size_t sizeOf(const std::optional<ado::Variant>& value) {
  if (!value) return 0;
  switch (value->kind()) {
    case ado::Variant::Kind::Text:
      return value->get<std::string>()->size();
    case ado::Variant::Kind::Binary:
      return value->bytes().size();
    default:
      return 8;
  }
}

std::size_t sizeOf(const HeldRow& row) {
  std::size_t bytes = 0;
  for (const auto& value : row) bytes += sizeOf(value);
  return bytes;
}

std::size_t assignedCount(const HeldRow& row) {
  return static_cast<std::size_t>(std::count_if(row.begin(), row.end(), [](const auto& v) { return v.has_value(); }));
}

bool sameShape(const HeldRow& a, const HeldRow& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.has_value() == y.has_value(); });
}

}  // namespace

HeldRows::HeldRows(BatchLimits limits, std::function<void(const std::vector<const HeldRow*>&)> sendMany,
                   std::function<void(const HeldRow&)> sendOne)
    : limits_(limits),
      statementRows_(std::clamp<std::size_t>(limits.firstRows, 1, limits.rows)),
      sendMany_(std::move(sendMany)),
      sendOne_(std::move(sendOne)) {}

void HeldRows::add(HeldRow row) {
  tailBytes_ += sizeOf(row);
  held_.push_back(std::move(row));
  send(false);
}

void HeldRows::flush() {
  send(true);
}

void HeldRows::finishQuietly() noexcept {
  if (lastCallFailed_) return;
  while (!held_.empty()) {
    try {
      send(true);
    } catch (...) {
      // dropped: the copy has ended without a caller to report to
    }
  }
}

bool HeldRows::statementReady() const {
  const std::size_t tail = held_.size() - oneByOne_;
  if (tail == 0) return false;
  if (tail >= statementRows_ || tailBytes_ >= limits_.bytes) return true;
  if (assignedCount(held_.back()) * tail >= limits_.parameters) return true;
  return tail >= 2 && !sameShape(held_.back(), held_[held_.size() - 2]);
}

std::size_t HeldRows::nextStatementRows() const {
  const HeldRow& first = held_.front();
  const std::size_t perRow = std::max<std::size_t>(1, assignedCount(first));
  const std::size_t most =
      std::min({held_.size(), statementRows_, std::max<std::size_t>(1, limits_.parameters / perRow)});
  // A column's array gives every row a slot as wide as its widest value: the statement's arrays
  // take its rows times the sum of those widths, which the byte limit bounds.
  std::vector<std::size_t> widest(first.size());
  std::transform(first.begin(), first.end(), widest.begin(), [](const auto& value) { return sizeOf(value); });
  std::size_t rows = 1;
  for (; rows < most && sameShape(held_[rows], first); ++rows) {
    const HeldRow& row = held_[rows];
    std::size_t rowWidth = 0;
    for (std::size_t i = 0; i < widest.size(); ++i) rowWidth += std::max(widest[i], sizeOf(row[i]));
    if ((rows + 1) * rowWidth > limits_.bytes) break;
    for (std::size_t i = 0; i < widest.size(); ++i) widest[i] = std::max(widest[i], sizeOf(row[i]));
  }
  return rows;
}

void HeldRows::send(bool all) {
  lastCallFailed_ = true;  // until the call returns
  while (!held_.empty()) {
    if (oneByOne_ > 0) {
      const HeldRow row = std::move(held_.front());
      held_.pop_front();
      --oneByOne_;
      sendOne_(row);  // a refused row is dropped: it has left the queue
      continue;
    }
    if (!all && !statementReady()) break;
    const std::size_t rows = nextStatementRows();
    if (rows == 1) {
      tailBytes_ -= sizeOf(held_.front());
      oneByOne_ = 1;
      continue;
    }
    std::vector<const HeldRow*> statement;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < rows; ++i) {
      statement.push_back(&held_[i]);
      bytes += sizeOf(held_[i]);
    }
    tailBytes_ -= bytes;
    try {
      sendMany_(statement);
    } catch (...) {
      // None of them is stored: each goes again on its own, to be refused for itself (and every
      // failure thus drops a row, so sending always comes to an end).
      oneByOne_ = rows;
      statementRows_ = std::clamp<std::size_t>(limits_.firstRows, 1, limits_.rows);
      continue;
    }
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(rows));
    if (rows == statementRows_) statementRows_ = std::min(limits_.rows, 2 * statementRows_);
  }
  lastCallFailed_ = false;
}

}  // namespace odbc

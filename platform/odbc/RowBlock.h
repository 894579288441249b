#pragma once
// The rows of a result fetched a block at a time into bound column-wise arrays
// (SQL_ATTR_ROW_ARRAY_SIZE), so that a value costs no driver call of its own.
//
// A column is bound when its values have a fixed size or a known small one (numbers, the values
// kept as text, short text and binary); a long one (text, binary, or of unknown size) is read with
// SQLGetData as before. SQLGetData reads the row the cursor stands on, which after a block of
// several rows no driver here moves reliably (FreeTDS refuses SQLSetPos on a forward-only cursor,
// Connector/ODBC then loses the column's offset), so a result with a long column is fetched a row
// at a time. Its short columns are still bound, as far as the driver lets SQLGetData read the rest
// (SQL_GETDATA_EXTENSIONS): without SQL_GD_ANY_COLUMN only those before the first long one. A
// driver that also reads bound columns (SQL_GD_BOUND) has its long columns bound with a small
// buffer, and reads again only the values that do not fit.
#include <sql.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ado/Variant.h"
#include "platform/odbc/Backend.h"

namespace odbc {

class RowBlock {
 public:
  // What the driver says of a result column, beside how it is read: its size (characters for
  // text, bytes for binary, precision for numbers; 0 when unknown).
  struct Column {
    ValueReading reading = ValueReading::Text;
    std::uint64_t size = 0;
  };

  // Binds the result's columns on `statement` and sets its row array; `getDataExtensions` is the
  // driver's SQL_GETDATA_EXTENSIONS. Throws the backend's statement failure when the driver
  // refuses a binding.
  RowBlock(SQLHSTMT statement, const std::vector<Column>& columns, SQLUINTEGER getDataExtensions,
           const Backend& backend);
  ~RowBlock();
  RowBlock(const RowBlock&) = delete;
  RowBlock& operator=(const RowBlock&) = delete;

  // Rows a fetch brings at most.
  std::size_t capacity() const noexcept { return capacity_; }
  // SQLFetch of the next block; rows() and status() describe it when the call succeeded.
  SQLRETURN fetch();
  std::size_t rows() const noexcept { return static_cast<std::size_t>(fetched_); }
  // The block holds the result's last rows: a fetch that gave rows, but fewer than asked for.
  bool endsResult() const noexcept { return fetched_ > 0 && fetched_ < capacity_; }
  SQLUSMALLINT status(std::size_t row) const noexcept { return statuses_[row]; }

  // Where the value of `column` (from 0) in `row` comes from: the block, SQLGetData (an unbound
  // column, or a long value beyond its column's small buffer), or nowhere: a value longer than its
  // column's size said, cut by the driver.
  enum class Source { Block, GetData, Truncated };
  Source source(std::size_t row, std::size_t column) const noexcept;
  // The value of a column whose source is the block.
  ado::Variant value(std::size_t row, std::size_t column) const;

 private:
  struct Binding {
    bool bound = false;
    SQLSMALLINT cType = 0;
    std::size_t width = 0;     // bytes of one row's slot
    std::size_t room = 0;      // bytes of value a slot holds (its width less the terminator)
    bool mayOverflow = false;  // a long column's small buffer
    std::vector<char> data;    // capacity * width
    std::vector<SQLLEN> lengths;
  };

  SQLHSTMT statement_;
  std::vector<ValueReading> readings_;
  std::vector<Binding> bindings_;
  std::size_t capacity_ = 1;
  SQLULEN fetched_ = 0;
  std::vector<SQLUSMALLINT> statuses_;
};

}  // namespace odbc

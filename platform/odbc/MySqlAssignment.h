#pragma once
// A value assigned to a field of a MySQL table opened for new rows, checked against its column
// as an assignment was: the type (a text must read as a number for a number column, as a date
// for a date column, as hexadecimal digits for a binary column), the length (characters for
// char and varchar, bytes for text and binary types) and the character set. A value the column
// cannot hold fails with 0x80040E21 "Multiple-step operation generated errors. Check each status
// value."; Null and Empty are left to the server.
#include <cstdint>

#include "platform/ado/Variant.h"
#include "platform/odbc/MySqlTypes.h"

namespace odbc {

// One column's checks, worked out once for all the values assigned to it.
class MySqlAssignment {
 public:
  explicit MySqlAssignment(MySqlColumn column);
  // The value as it is sent to the server.
  ado::Variant assignable(const ado::Variant& value) const;

 private:
  enum class Family { Integer, Floating, Decimal, Boolean, Bits, Temporal, Text, Binary, Other };
  MySqlColumn column_;
  Family family_ = Family::Other;
  std::int64_t least_ = 0;  // the range of an integer column
  std::uint64_t greatest_ = 0;
  bool isUnsigned_ = false;
  bool utf8mb4_ = false;
};

}  // namespace odbc

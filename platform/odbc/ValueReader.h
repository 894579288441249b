#pragma once
// Reads one column of the current row into a Variant, long values in chunks through SQLGetData.
#include <sql.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/ado/Variant.h"
#include "platform/odbc/Backend.h"

namespace odbc {

// The C type a reading's values are fetched as.
SQLSMALLINT cTypeOf(ValueReading reading);

// The value of a reading whose C type has no fixed size (text, binary, and the values kept as
// text), from its whole bytes in that C type (no terminator).
ado::Variant variableValue(ValueReading reading, const char* data, std::size_t length);

class ValueReader {
 public:
  explicit ValueReader(const Backend& backend) : backend_(&backend) {}
  ado::Variant read(SQLHSTMT statement, SQLUSMALLINT column, ValueReading reading);

 private:
  // The whole value in value_ as bytes of the C type (SQL_C_WCHAR, SQL_C_CHAR or SQL_C_BINARY): its
  // length, or nullopt for NULL.
  std::optional<std::size_t> readChunks(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType);
  template <typename T>
  bool readFixed(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, T& out);

  const Backend* backend_;
  std::vector<char> value_;
};

}  // namespace odbc

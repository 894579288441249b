#pragma once
// Reads one column of the current row into a Variant, long values in pieces through SQLGetData.
#include <sql.h>

#include <vector>

#include "platform/ado/Variant.h"
#include "platform/odbc/Backend.h"

namespace odbc {

class ValueReader {
 public:
  explicit ValueReader(const Backend& backend) : backend_(&backend) {}
  ado::Variant read(SQLHSTMT statement, SQLUSMALLINT column, ValueReading reading);

 private:
  // The whole value as bytes of the C type (SQL_C_WCHAR, SQL_C_CHAR or SQL_C_BINARY); false for NULL.
  bool readPieces(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, std::vector<char>& out);
  template <typename T>
  bool readFixed(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, T& out);

  const Backend* backend_;
  std::vector<char> value_;
};

}  // namespace odbc

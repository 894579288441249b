#pragma once
// Values bound to a statement's "?" markers. The buffers live as long as this object, which must
// outlive the execution.
#include <sql.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ado/Variant.h"
#include "platform/odbc/Backend.h"
#include "platform/odbc/ParameterArrays.h"
#include "platform/odbc/Utf16.h"

namespace odbc {

class BoundParameters {
 public:
  BoundParameters() = default;
  // Binds `values`, texts as the backend has them cross to its driver.
  BoundParameters(SQLHSTMT statement, const std::vector<ado::Variant>& values, const Backend& backend);
  // Binds `values` in place of what was bound before; texts as ParameterArrays binds them.
  void bind(SQLHSTMT statement, const std::vector<ado::Variant>& values, const Backend& backend,
            TextEncoding texts = TextEncoding::Utf16);
  BoundParameters(const BoundParameters&) = delete;
  BoundParameters& operator=(const BoundParameters&) = delete;

 private:
  struct Buffer {
    SQLBIGINT integer = 0;
    SQLUBIGINT unsignedInteger = 0;
    SQLDOUBLE real = 0;
    SQLREAL single = 0;
    unsigned char boolean = 0;
    std::string text;  // SQL_C_CHAR values: decimals, date-times and UTF-8 texts
    Utf16 wideText;
    ado::Bytes bytes;
    SQLLEN indicator = 0;
  };
  std::vector<Buffer> buffers_;
};

}  // namespace odbc

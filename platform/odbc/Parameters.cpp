/*
 * Binds one row of values to a statement's markers, in order from 1. Each value is copied into its
 * own buffer, and the switch picks the C type, the SQL type and the size from the value's kind.
 * The driver gets pointers into those buffers and reads them when the statement runs, so this
 * object must live until then without being bound again. Text goes as UTF-8 or UTF-16, depending
 * on the encoding asked for and on whether the text is well formed.
 */
#include "platform/odbc/Parameters.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>

#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/Utf8Validation.h"

namespace odbc {

namespace {

// Past these lengths a value goes as a long type, which every driver takes of any size.
constexpr std::size_t longTextUnits = 4000;
constexpr std::size_t longBinaryBytes = 8000;

}  // namespace

// Takes the backend's own text encoding; a direct call to bind lets the caller choose another.
BoundParameters::BoundParameters(SQLHSTMT statement, const std::vector<ado::Variant>& values, const Backend& backend) {
  bind(statement, values, backend, backend.parameterTexts());
}

void BoundParameters::bind(SQLHSTMT statement, const std::vector<ado::Variant>& values, const Backend& backend,
                           TextEncoding texts) {
  using Kind = ado::Variant::Kind;
  // The buffers of an earlier statement are used again, so many rows at once do not allocate
  // their buffers afresh each time.
  buffers_.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const ado::Variant& value = values[i];
    // The driver is given addresses inside this element, so the list gets its full length before
    // the loop and must not grow during it.
    Buffer& b = buffers_[i];
    // A reused buffer may still carry the NULL mark of an earlier value.
    b.indicator = 0;
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    SQLPOINTER data = nullptr;
    SQLLEN length = 0;
    switch (value.kind()) {
      case Kind::Empty:
      case Kind::Null:
        // The data pointer stays null, and a NULL goes as a varchar of size 1 whatever its
        // column's type.
        b.indicator = SQL_NULL_DATA;
        break;
      case Kind::Int64:
        b.integer = *value.get<std::int64_t>();
        cType = SQL_C_SBIGINT;
        sqlType = SQL_BIGINT;
        size = 19;
        data = &b.integer;
        break;
      case Kind::UInt64:
        b.unsignedInteger = *value.get<std::uint64_t>();
        cType = SQL_C_UBIGINT;
        // There is no unsigned SQL type here, so the C type alone carries the sign; 20 digits hold
        // 18446744073709551615.
        sqlType = SQL_BIGINT;
        size = 20;
        data = &b.unsignedInteger;
        break;
      case Kind::Single:
        b.single = *value.get<float>();
        cType = SQL_C_FLOAT;
        sqlType = SQL_REAL;
        size = 7;
        data = &b.single;
        break;
      case Kind::Double:
        b.real = *value.get<double>();
        cType = SQL_C_DOUBLE;
        sqlType = SQL_DOUBLE;
        size = 15;
        data = &b.real;
        break;
      case Kind::Boolean:
        b.boolean = *value.get<bool>() ? 1 : 0;
        cType = SQL_C_BIT;
        sqlType = SQL_BIT;
        data = &b.boolean;
        break;
      case Kind::Decimal:
      case Kind::Currency:
        b.text = value.toText();
        sqlType = SQL_DECIMAL;
        // Sign and point are not counted: "-12.50" has size 4 and scale 2.
        size = std::max<SQLULEN>(1, static_cast<SQLULEN>(std::count_if(b.text.begin(), b.text.end(),
                                                                       [](char c) { return c >= '0' && c <= '9'; })));
        digits = decimalScale(b.text);
        data = b.text.data();
        length = static_cast<SQLLEN>(b.text.size());
        break;
      case Kind::DateTime:
        // As text, so the server itself reads zero dates and fractions of seconds.
        b.text = value.toText();
        size = std::max<SQLULEN>(1, b.text.size());
        data = b.text.data();
        length = static_cast<SQLLEN>(b.text.size());
        break;
      case Kind::Text:
        // Ill-formed text fails this test and goes on to the UTF-16 conversion below, even when
        // UTF-8 was asked for.
        if (texts == TextEncoding::Utf8 && utf8CodePointCount(*value.get<std::string>())) {
          b.text = *value.get<std::string>();
          sqlType = b.text.size() > longTextUnits ? SQL_LONGVARCHAR : SQL_VARCHAR;
          size = std::max<SQLULEN>(1, b.text.size());
          data = b.text.data();
          length = static_cast<SQLLEN>(b.text.size());
          break;
        }
        b.wideText = toUtf16(*value.get<std::string>());
        cType = SQL_C_WCHAR;
        sqlType = b.wideText.size() > longTextUnits ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        size = std::max<SQLULEN>(1, b.wideText.size());
        data = b.wideText.data();
        // The size above counts UTF-16 units, but the length counts bytes: "abc" has size 3 and,
        // with a two-byte SQLWCHAR, length 6.
        length = static_cast<SQLLEN>(b.wideText.size() * sizeof(SQLWCHAR));
        break;
      case Kind::Binary:
        b.bytes = value.bytes();
        // An empty vector may have no storage, and a null data pointer binds NULL, not empty bytes.
        b.bytes.reserve(1);
        cType = SQL_C_BINARY;
        sqlType = b.bytes.size() > longBinaryBytes ? SQL_LONGVARBINARY : SQL_VARBINARY;
        // The declared size is at least 1 even for an empty value, whose real length of 0 goes in
        // the indicator.
        size = std::max<SQLULEN>(1, b.bytes.size());
        data = b.bytes.data();
        length = static_cast<SQLLEN>(b.bytes.size());
        break;
    }
    // A NULL keeps its mark. An empty text gets 0 and so arrives as an empty string, not as NULL.
    if (b.indicator != SQL_NULL_DATA) b.indicator = length;  // ignored for the fixed-size types
    check(SQLBindParameter(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType, sqlType, size, digits,
                           data, length, &b.indicator),
          SQL_HANDLE_STMT, statement, backend);
  }
}

}  // namespace odbc

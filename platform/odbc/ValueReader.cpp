#include "platform/odbc/ValueReader.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <cctype>
#include <cstring>

#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/Utf16.h"

namespace odbc {

namespace {

constexpr std::size_t pieceSize = 64 * 1024;

std::string trimmedText(const std::vector<char>& bytes) {
  std::size_t begin = 0;
  std::size_t end = bytes.size();
  while (begin < end && bytes[begin] == ' ') ++begin;
  while (end > begin && bytes[end - 1] == ' ') --end;
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                     bytes.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string guidText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!text.empty() && text.front() != '{') text = "{" + text + "}";
  return text;
}

}  // namespace

template <typename T>
bool ValueReader::readFixed(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, T& out) {
  SQLLEN indicator = 0;
  check(SQLGetData(statement, column, cType, &out, sizeof out, &indicator), SQL_HANDLE_STMT, statement, *backend_);
  return indicator != SQL_NULL_DATA;
}

bool ValueReader::readPieces(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, std::vector<char>& out) {
  // Character data ends every piece with a terminator of its own width.
  const std::size_t terminator = cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : cType == SQL_C_CHAR ? 1 : 0;
  out.clear();
  std::size_t filled = 0;
  for (;;) {
    if (out.size() < filled + pieceSize) out.resize(filled + pieceSize);
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        SQLGetData(statement, column, cType, out.data() + filled, static_cast<SQLLEN>(out.size() - filled), &indicator);
    if (rc == SQL_NO_DATA) break;  // everything was read by the calls before
    check(rc, SQL_HANDLE_STMT, statement, *backend_);
    if (indicator == SQL_NULL_DATA) {
      out.clear();
      return false;
    }
    const std::size_t room = out.size() - filled - terminator;
    if (rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) <= room)) {
      filled += static_cast<std::size_t>(indicator);
      break;
    }
    // Truncated: the piece filled the buffer; grow it by what is still to come when that is known.
    filled += room;
    if (indicator != SQL_NO_TOTAL) out.resize(filled + static_cast<std::size_t>(indicator) - room + terminator + 1);
  }
  out.resize(filled);
  return true;
}

ado::Variant ValueReader::read(SQLHSTMT statement, SQLUSMALLINT column, ValueReading reading) {
  using ado::Variant;
  switch (reading) {
    case ValueReading::Integer: {
      SQLBIGINT v = 0;
      return readFixed(statement, column, SQL_C_SBIGINT, v) ? Variant::fromInt(v) : Variant::null();
    }
    case ValueReading::UnsignedInteger: {
      SQLUBIGINT v = 0;
      return readFixed(statement, column, SQL_C_UBIGINT, v) ? Variant::fromUInt(v) : Variant::null();
    }
    case ValueReading::Single: {
      SQLREAL v = 0;
      return readFixed(statement, column, SQL_C_FLOAT, v) ? Variant::fromSingle(v) : Variant::null();
    }
    case ValueReading::Double: {
      SQLDOUBLE v = 0;
      return readFixed(statement, column, SQL_C_DOUBLE, v) ? Variant::fromDouble(v) : Variant::null();
    }
    case ValueReading::Boolean: {
      unsigned char v = 0;
      return readFixed(statement, column, SQL_C_BIT, v) ? Variant::fromBool(v != 0) : Variant::null();
    }
    case ValueReading::Decimal:
    case ValueReading::Currency:
    case ValueReading::DateTime:
    case ValueReading::Guid: {
      if (!readPieces(statement, column, SQL_C_CHAR, value_)) return Variant::null();
      std::string text = trimmedText(value_);
      if (reading == ValueReading::Decimal) return Variant::fromDecimal(std::move(text));
      if (reading == ValueReading::Currency) return Variant::fromCurrency(std::move(text));
      if (reading == ValueReading::Guid) return Variant::fromText(guidText(std::move(text)));
      if (const auto dateTime = ado::DateTime::parse(text)) return Variant::fromDateTime(*dateTime);
      return Variant::fromText(std::move(text));  // a time MySQL keeps beyond a day, say "-838:59:59"
    }
    case ValueReading::Text: {
      if (!readPieces(statement, column, SQL_C_WCHAR, value_)) return Variant::null();
      return Variant::fromText(
          toUtf8(reinterpret_cast<const SQLWCHAR*>(value_.data()), value_.size() / sizeof(SQLWCHAR)));
    }
    case ValueReading::Utf8Text: {
      if (!readPieces(statement, column, SQL_C_BINARY, value_)) return Variant::null();
      return Variant::fromText(std::string(value_.begin(), value_.end()));
    }
    case ValueReading::Binary: {
      if (!readPieces(statement, column, SQL_C_BINARY, value_)) return Variant::null();
      return Variant::fromBytes(ado::Bytes(value_.begin(), value_.end()));
    }
  }
  return Variant::null();
}

}  // namespace odbc

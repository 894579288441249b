/*
 * Fetches a column of the current row through SQLGetData and turns it into a Variant.
 * ValueReader::read has two routes: numbers and booleans go through readFixed into a local
 * variable, the rest through readChunks into value_ and on to variableValue. cTypeOf decides in
 * which form the bytes of the second route arrive, and variableValue interprets them on that
 * assumption, so the two must change together. value_ is reused from read to read and holds just
 * the latest value.
 */
#include "platform/odbc/ValueReader.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>

#include "platform/ado/AsciiCase.h"
#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/Utf16.h"

namespace odbc {

namespace {

constexpr std::size_t chunkSize = std::size_t{64} * 1024;

std::string trimmedText(const char* data, std::size_t length) {
  std::size_t begin = 0;
  std::size_t end = length;
  while (begin < end && data[begin] == ' ') ++begin;
  while (end > begin && data[end - 1] == ' ') --end;
  return std::string(data + begin, data + end);
}

// Gives a GUID in upper case and braces: "ab-12" becomes "{AB-12}". Text that already starts with
// a brace gets no second pair, and empty text stays empty.
std::string guidText(std::string text) {
  text = ado::upperCase(text);
  if (!text.empty() && text.front() != '{') text = "{" + text + "}";
  return text;
}

}  // namespace

SQLSMALLINT cTypeOf(ValueReading reading) {
  switch (reading) {
    case ValueReading::Integer:
      return SQL_C_SBIGINT;
    case ValueReading::UnsignedInteger:
      return SQL_C_UBIGINT;
    case ValueReading::Single:
      return SQL_C_FLOAT;
    case ValueReading::Double:
      return SQL_C_DOUBLE;
    case ValueReading::Boolean:
      return SQL_C_BIT;
    // Fetched as characters, so a decimal loses no digits to a binary floating-point type.
    case ValueReading::Decimal:
    case ValueReading::Currency:
    case ValueReading::DateTime:
    case ValueReading::Guid:
      return SQL_C_CHAR;
    case ValueReading::Text:
      return SQL_C_WCHAR;
    // As binary, the UTF-8 bytes arrive unconverted and without a terminator.
    case ValueReading::Utf8Text:
    case ValueReading::Binary:
      return SQL_C_BINARY;
  }
  return SQL_C_BINARY;
}

ado::Variant variableValue(ValueReading reading, const char* data, std::size_t length) {
  using ado::Variant;
  switch (reading) {
    case ValueReading::Text:
      // The length counts bytes, while toUtf8 wants units.
      return Variant::fromText(toUtf8(reinterpret_cast<const SQLWCHAR*>(data), length / sizeof(SQLWCHAR)));
    case ValueReading::Utf8Text:
      return Variant::fromText(std::string(data, length));
    case ValueReading::Binary:
      return Variant::fromBytes(ado::Bytes(data, data + length));
    default:
      break;
  }
  // What remains is character data. A reading with no branch of its own below ends up in the date
  // attempt, so a new text-like reading needs its own line before it.
  std::string text = trimmedText(data, length);
  if (reading == ValueReading::Decimal) return Variant::fromDecimal(std::move(text));
  if (reading == ValueReading::Currency) return Variant::fromCurrency(std::move(text));
  if (reading == ValueReading::Guid) return Variant::fromText(guidText(std::move(text)));
  if (const auto dateTime = ado::DateTime::parse(text)) return Variant::fromDateTime(*dateTime);
  return Variant::fromText(std::move(text));  // a time MySQL keeps beyond a day, say "-838:59:59"
}

// Returns false for NULL, and out is then not to be used. T must be the type that cType names,
// since the driver writes the value straight into out.
template <typename T>
bool ValueReader::readFixed(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, T& out) {
  SQLLEN indicator = 0;
  check(SQLGetData(statement, column, cType, &out, sizeof out, &indicator), SQL_HANDLE_STMT, statement, *backend_);
  return indicator != SQL_NULL_DATA;
}

std::optional<std::size_t> ValueReader::readChunks(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType) {
  // Character data ends every chunk with a terminator of its own width.
  const std::size_t terminator = cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : cType == SQL_C_CHAR ? 1 : 0;
  // Bytes of the value read so far. The size of value_ may be larger, left from a longer value, so
  // the length is returned separately.
  std::size_t filled = 0;
  for (;;) {
    // The buffer only grows, so a value is not cleared byte by byte before it is read.
    if (value_.size() < filled + chunkSize) value_.resize(filled + chunkSize);
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement, column, cType, value_.data() + filled,
                                    static_cast<SQLLEN>(value_.size() - filled), &indicator);
    if (rc == SQL_NO_DATA) break;  // everything was read by the calls before
    check(rc, SQL_HANDLE_STMT, statement, *backend_);
    // NULL is kept apart from an empty value, which returns a length of 0.
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    // The terminator takes part of the buffer but is no part of the value; the next chunk
    // overwrites it.
    const std::size_t room = value_.size() - filled - terminator;
    // The indicator gives what was left before this call. A success with information need not mean
    // truncation, so the length is compared with the room as well.
    if (rc == SQL_SUCCESS || (indicator != SQL_NO_TOTAL && static_cast<std::size_t>(indicator) <= room)) {
      filled += static_cast<std::size_t>(indicator);
      break;
    }
    // Truncated: the chunk filled the buffer; grow it by what is still to come when that is known.
    filled += room;
    // For 200000 binary bytes and a new buffer, the first call brings 65536 and reports 200000;
    // the buffer grows to 200001, and the second call brings the remaining 134464.
    if (indicator != SQL_NO_TOTAL) value_.resize(filled + static_cast<std::size_t>(indicator) - room + terminator + 1);
  }
  return filled;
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
    case ValueReading::Guid:
    case ValueReading::Text:
    case ValueReading::Utf8Text:
    case ValueReading::Binary: {
      const auto length = readChunks(statement, column, cTypeOf(reading));
      if (!length) return Variant::null();
      return variableValue(reading, value_.data(), *length);
    }
  }
  return Variant::null();
}

}  // namespace odbc

/*
 * Encodes column descriptions, rows, messages and the login reply as TDS tokens, appended to the
 * caller's TdsWriter. A column's type name, nullability and length pick its wire type in tdsType;
 * writeTypeInfo and writeValue both start from that choice, so a row can be read back only with
 * the column list that writeColumns sent before it. Dates pass through momentOf, money and
 * decimals through scaledInteger, text and binary through valueBytes. Tokens that state their own
 * byte length are built in a second writer first, because TdsWriter cannot go back to fill a
 * length in.
 */
#include "tests/support/RecordedSqlServerTds.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/odbc/Utf16.h"
#include "tests/support/RecordedSqlServerTdsTypes.h"
#include "tests/support/RecordedSqlServerValues.h"

namespace testsupport::recorded {

namespace {

// SQL_Latin1_General_CP1_CI_AS, the server's default collation (code page 1252).
constexpr std::array<std::uint8_t, 5> collation{0x09, 0x04, 0xD0, 0x00, 0x34};
constexpr std::uint16_t longLength = 0xFFFF;  // the (max) types, whose values go in PLP chunks
constexpr std::uint32_t timestampUserType = 80;

// Money4 (0x7A) and Int8 (0x7F) lie outside the range 0x30 to 0x3E that holds the other
// fixed-length codes, so they are tested by name. A new enum value inside that range would count
// as fixed-length here.
bool isFixedForm(Type type) {
  return (type >= Int1 && type <= Float8) || type == Money4 || type == Int8;
}

// Picks the form that can carry a null. Names are compared exactly, in lower case; a name not
// listed, varbinary among them, ends as BigVarBinary.
Type variableForm(const std::string& name) {
  if (name == "bit") return BitN;
  if (name == "tinyint" || name == "smallint" || name == "int" || name == "bigint") return IntN;
  if (name == "real" || name == "float") return FloatN;
  if (name == "money" || name == "smallmoney") return MoneyN;
  if (name == "decimal") return DecimalN;
  if (name == "numeric") return NumericN;
  if (name == "datetime" || name == "smalldatetime") return DateTimeN;
  if (name == "date") return DateN;
  if (name == "time") return TimeN;
  if (name == "datetime2") return DateTime2N;
  if (name == "datetimeoffset") return DateTimeOffsetN;
  if (name == "char") return BigChar;
  if (name == "varchar") return BigVarChar;
  if (name == "text") return Text;
  if (name == "nchar") return NChar;
  if (name == "nvarchar") return NVarChar;
  if (name == "ntext") return NText;
  if (name == "xml") return Xml;
  if (name == "binary" || name == "timestamp") return BigBinary;
  if (name == "image") return Image;
  if (name == "uniqueidentifier") return Guid;
  if (name == "sql_variant") return Variant;
  return BigVarBinary;
}

// An int column of 4 bytes becomes IntN (0x26) when nullable and Int4 (0x38) when not. Types
// without a fixed-length form, such as nvarchar, stay the same either way.
Type tdsType(const odbc::MsSqlSystemColumn& column) {
  const Type type = variableForm(column.typeName);
  return column.nullable ? type : fixedForm(type, static_cast<std::size_t>(column.maxLength));
}

// The value's own kind of type for a fixed-length form.
Type lengthForm(Type type) {
  switch (type) {
    case Int1:
    case Int2:
    case Int4:
    case Int8:
      return IntN;
    case Bit:
      return BitN;
    case Float4:
    case Float8:
      return FloatN;
    case Money4:
    case Money:
      return MoneyN;
    case DateTime4:
    case DateTime:
      return DateTimeN;
    default:
      return type;
  }
}

// ----- Dates -----

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  // Division truncates toward zero, so negative years are first moved down by 399 to land in the
  // era below.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear =
      (153 * static_cast<unsigned>(month + (month > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(day) - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// The common form of date and time values before they are scaled to a column type. The time is the
// local one as written, not yet shifted by the offset.
struct Moment {
  std::int64_t days = 0;         // since 0001-01-01
  std::int64_t nanoseconds = 0;  // of the day
  int offsetMinutes = 0;
};

// Splits a trailing offset off the text before parsing the rest: "2024-05-01 00:30:00 +02:00"
// gives an offset of 120 minutes and the text "2024-05-01 00:30:00". A value with only a time
// keeps day 0, which is 0001-01-01.
Moment momentOf(const ado::Variant& value) {
  std::string text = value.kind() == ado::Variant::Kind::DateTime ? value.get<ado::DateTime>()->text() : value.toText();
  Moment moment;
  // Both the sign and the colon are checked, since a plain date such as "2024-05-01" also contains
  // dashes. The size check keeps the indexes and the later cut within the text.
  if (text.size() > 6 && (text[text.size() - 6] == '+' || text[text.size() - 6] == '-') &&
      text[text.size() - 3] == ':') {
    const int hours = std::stoi(text.substr(text.size() - 5, 2));
    const int minutes = std::stoi(text.substr(text.size() - 2, 2));
    moment.offsetMinutes = (text[text.size() - 6] == '-' ? -1 : 1) * (hours * 60 + minutes);
    // Seven characters go: the six of the offset and the blank before it.
    text.resize(text.size() - 7);
  }
  const ado::DateTime v = ado::DateTime::parse(text).value();
  if (v.part != ado::DateTime::Part::Time) moment.days = daysFromCivil(v.year, v.month, v.day) - daysFromCivil(1, 1, 1);
  moment.nanoseconds = ((v.hour * 60LL + v.minute) * 60 + v.second) * 1000000000LL + v.nanosecond;
  return moment;
}

// Bytes needed for one day counted in units of the scale: 8,640,000 hundredths fit in 3 bytes,
// 864,000,000 units of scale 4 in 4, and the 864,000,000,000 units of scale 7 in 5.
int timeLength(int scale) {
  return scale <= 2 ? 3 : scale <= 4 ? 4 : 5;
}

// Writes the lowest `length` bytes; the higher ones are dropped, which is how a sign-extended
// negative number shrinks to its column's width. The length must not exceed 8, the width of the
// value.
void writeLittleEndian(TdsWriter& out, std::uint64_t value, int length) {
  for (int i = 0; i < length; ++i) out.byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Cuts the time to the scale without rounding: at scale 3, 1,234,567,890 nanoseconds are divided
// by ten six times and go out as 1234.
void writeTime(TdsWriter& out, std::int64_t nanoseconds, int scale) {
  std::int64_t units = nanoseconds;
  for (int i = scale; i < 9; ++i) units /= 10;
  writeLittleEndian(out, static_cast<std::uint64_t>(units), timeLength(scale));
}

// ----- Numbers -----

// "-12.50" as its sign and the little-endian bytes of the integer 1250.
std::pair<bool, std::vector<std::uint8_t>> scaledInteger(const std::string& text, int length) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < length; ++i) {
    // Divides the decimal digits by 256 in place; the remainder is the next byte.
    int remainder = 0;
    // For 1250 the quotient is "0004" and the remainder 226, so the first byte is 0xE2; the next
    // round gives 0x04. A remainder is at most 255, so `current` is at most 2559 and each quotient
    // digit stays a single one.
    std::string quotient;
    for (const char c : digits) {
      const int current = remainder * 10 + (c - '0');
      quotient += static_cast<char>('0' + current / 256);
      remainder = current % 256;
    }
    bytes.push_back(static_cast<std::uint8_t>(remainder));
    digits = quotient;
  }
  return {!text.empty() && text.front() == '-', bytes};
}

// ----- Text -----

std::vector<std::uint8_t> ucs2Bytes(std::string_view utf8) {
  TdsWriter writer;
  writer.ucs2(utf8);
  return writer.data();
}

// The bytes a value takes on the wire for a character or binary type.
std::vector<std::uint8_t> valueBytes(const std::string& type, const ado::Variant& value) {
  if (value.kind() == ado::Variant::Kind::Binary) return value.bytes();
  if (type == "char" || type == "varchar" || type == "text") {
    const std::string bytes = windows1252Bytes(value.toText());
    return {bytes.begin(), bytes.end()};
  }
  return ucs2Bytes(value.toText());
}

// Sends the total length, the whole value as a single chunk, and a zero chunk length as the end
// mark. An empty value has no chunk, because a chunk of length zero would itself be read as the
// end.
void writePlp(TdsWriter& out, const std::vector<std::uint8_t>& bytes) {
  out.u64(bytes.size());
  if (!bytes.empty()) {
    out.u32(static_cast<std::uint32_t>(bytes.size()));
    out.bytes(bytes.data(), bytes.size());
  }
  out.u32(0);
}

// Text, ntext and image descriptions carry a table name in TDS: here a name of one part, always
// "t".
void writeTableName(TdsWriter& out) {
  out.byte(1);
  out.shortText("t");
}

// What follows the type byte differs by type and must match it exactly, as the reader has no other
// way to find the column's name after it. The fixed-length forms and DateN need nothing more.
void writeTypeInfo(TdsWriter& out, const odbc::MsSqlSystemColumn& column) {
  const Type type = tdsType(column);
  out.byte(type);
  if (isFixedForm(type)) return;
  // TDS counts this length in bytes, for the UTF-16 types as well. The value 0xFFFF also tells the
  // reader that the column's values come in PLP chunks, as writeValue sends them for a maxLength
  // of -1.
  const auto length = static_cast<std::uint16_t>(column.maxLength == -1 ? longLength : column.maxLength);
  switch (type) {
    case IntN:
    case FloatN:
    case MoneyN:
    case DateTimeN:
    case BitN:
    case Guid:
      out.byte(static_cast<std::uint8_t>(column.maxLength));
      break;
    case DecimalN:
    case NumericN:
      // The length includes the sign byte, which is why writeValue asks scaledInteger for one byte
      // less.
      out.byte(static_cast<std::uint8_t>(column.maxLength));
      out.byte(static_cast<std::uint8_t>(column.precision));
      out.byte(static_cast<std::uint8_t>(column.scale));
      break;
    case TimeN:
    case DateTime2N:
    case DateTimeOffsetN:
      out.byte(static_cast<std::uint8_t>(column.scale));
      break;
    case BigChar:
    case BigVarChar:
    case NChar:
    case NVarChar:
      out.u16(length);
      out.bytes(collation.data(), collation.size());
      break;
    case BigBinary:
    case BigVarBinary:
      out.u16(length);
      break;
    case Text:
    case NText:
      out.u32(0x7FFFFFFF);
      out.bytes(collation.data(), collation.size());
      writeTableName(out);
      break;
    case Image:
      out.u32(0x7FFFFFFF);
      writeTableName(out);
      break;
    case Xml:
      out.byte(0);
      break;
    case Variant:
      out.u32(8009);
      break;
    default:  // DATEN, and the fixed-length forms, which have left already
      break;
  }
}

// Writes one value in the layout that writeTypeInfo announced for the column. Each group of types
// has its own length prefix and its own mark for null, so the order of the branches matters:
// fixed-length first, then PLP, then long prefixes, then the one-byte prefix.
void writeValue(TdsWriter& out, const odbc::MsSqlSystemColumn& column, const ado::Variant& value) {
  const Type wireType = tdsType(column);
  const Type type = lengthForm(wireType);
  // Values of the fixed-length forms go without their length.
  TdsWriter scratch;
  if (isFixedForm(wireType)) {
    // Encodes the value again as if the column were nullable, then drops the leading length byte.
    // A NOT NULL int of 5 is built as 04 05 00 00 00 and sent as 05 00 00 00. The value itself
    // must not be null, since this form has no mark for it.
    writeValue(
        scratch,
        odbc::MsSqlSystemColumn{column.name, column.typeName, column.maxLength, column.precision, column.scale, true},
        value);
    out.bytes(scratch.data().data() + 1, scratch.size() - 1);
    return;
  }
  const bool null = value.isNull() || value.isEmpty();
  // Tested before the switch because varchar(max) and varchar(50) share one type code and differ
  // only in maxLength.
  const bool plp = column.maxLength == -1 || type == Xml;
  if (plp) {
    if (null) {
      // A total length with all bits set is the null mark of PLP; a length of zero would be an
      // empty value.
      out.u64(~0ULL);
    } else {
      writePlp(out, valueBytes(column.typeName, value));
    }
    return;
  }
  switch (type) {
    case BigChar:
    case BigVarChar:
    case NChar:
    case NVarChar:
    case BigBinary:
    case BigVarBinary: {
      if (null) {
        // 0xFFFF marks null here, while a length of 0 is an empty string or empty binary value.
        out.u16(0xFFFF);
        return;
      }
      const auto bytes = valueBytes(column.typeName, value);
      out.u16(static_cast<std::uint16_t>(bytes.size()));
      out.bytes(bytes.data(), bytes.size());
      return;
    }
    case Text:
    case NText:
    case Image: {
      if (null) {
        out.byte(0);
        return;
      }
      const auto bytes = valueBytes(column.typeName, value);
      // These types start with the length of a text pointer, where 0 means null. The 16 bytes of
      // the pointer and 8 of a timestamp follow as zeros, then the data with its length.
      out.byte(16);
      const std::array<std::uint8_t, 24> pointerAndTimestamp{};
      out.bytes(pointerAndTimestamp.data(), pointerAndTimestamp.size());
      out.u32(static_cast<std::uint32_t>(bytes.size()));
      out.bytes(bytes.data(), bytes.size());
      return;
    }
    case Variant: {
      if (null) {
        out.u32(0);
        return;
      }
      const auto bytes = ucs2Bytes(value.toText());
      // The total covers the type byte and the property length byte (2), the maximum length and
      // collation (7), and the data. The text "ab" takes 4 bytes as UTF-16, so 13 is written.
      // Values go out as nvarchar whatever their own kind.
      out.u32(static_cast<std::uint32_t>(2 + 7 + bytes.size()));
      out.byte(NVarChar);
      out.byte(7);
      out.u16(8000);
      out.bytes(collation.data(), collation.size());
      out.bytes(bytes.data(), bytes.size());
      return;
    }
    default:
      break;
  }
  // The types left all have a one-byte length, and a length of 0 is their null.
  if (null) {
    out.byte(0);
    return;
  }
  switch (type) {
    case BitN:
      out.byte(1);
      out.byte(value.toBool() ? 1 : 0);
      break;
    case IntN:
      out.byte(static_cast<std::uint8_t>(column.maxLength));
      // A smallint of -2 widens to 64 bits and is cut to FE FF.
      writeLittleEndian(out, static_cast<std::uint64_t>(value.toInt64()), column.maxLength);
      break;
    case FloatN:
      out.byte(static_cast<std::uint8_t>(column.maxLength));
      if (column.maxLength == 4) {
        const float number = static_cast<float>(value.toDouble());
        // Copies the number as it lies in memory, so this relies on a little-endian host with IEEE
        // 754 numbers.
        out.bytes(&number, sizeof number);
      } else {
        const double number = value.toDouble();
        out.bytes(&number, sizeof number);
      }
      break;
    case MoneyN: {
      // Money travels as an integer of ten-thousandths, so the text needs four decimals: "1.5000"
      // becomes 15000.
      const auto [negative, magnitude] = scaledInteger(value.toText(), 8);
      std::uint64_t absolute = 0;
      for (int i = 7; i >= 0; --i) absolute = absolute << 8 | magnitude[static_cast<std::size_t>(i)];
      // Two's complement in unsigned arithmetic: the least money value's magnitude is 2^63.
      const std::uint64_t units = negative ? ~absolute + 1 : absolute;
      out.byte(static_cast<std::uint8_t>(column.maxLength));
      if (column.maxLength == 4) {
        out.u32(static_cast<std::uint32_t>(units));
      } else {
        // The 8-byte form sends its high half first, each half little-endian: 15000 goes out as 00
        // 00 00 00 98 3A 00 00.
        out.u32(static_cast<std::uint32_t>(units >> 32));
        out.u32(static_cast<std::uint32_t>(units));
      }
      break;
    }
    case DecimalN:
    case NumericN: {
      const auto [negative, magnitude] = scaledInteger(value.toText(), column.maxLength - 1);
      out.byte(static_cast<std::uint8_t>(column.maxLength));
      // The sign byte is 1 for zero and above, 0 for negative. With a maxLength of 5, "-12.50"
      // goes out as 05 00 E2 04 00 00.
      out.byte(negative ? 0 : 1);
      out.bytes(magnitude.data(), magnitude.size());
      break;
    }
    case DateTimeN: {
      const Moment moment = momentOf(value);
      // Moves the day count from 0001-01-01 to 1900-01-01, the base of datetime and smalldatetime.
      // Earlier datetime days are negative and keep their two's complement form in the cast.
      const std::int64_t days = moment.days - (daysFromCivil(1900, 1, 1) - daysFromCivil(1, 1, 1));
      out.byte(static_cast<std::uint8_t>(column.maxLength));
      if (column.maxLength == 4) {
        out.u16(static_cast<std::uint16_t>(days));
        // The short form holds whole minutes and drops the seconds: 12:30:59 becomes 750.
        out.u16(static_cast<std::uint16_t>(moment.nanoseconds / 60000000000LL));
      } else {
        out.u32(static_cast<std::uint32_t>(days));
        // The long form counts three-hundredths of a second, rounded to the nearest: noon is
        // 12,960,000.
        out.u32(static_cast<std::uint32_t>(std::llround(static_cast<double>(moment.nanoseconds) * 300 / 1e9)));
      }
      break;
    }
    case DateN:
      out.byte(3);
      writeLittleEndian(out, static_cast<std::uint64_t>(momentOf(value).days), 3);
      break;
    case TimeN:
      out.byte(static_cast<std::uint8_t>(timeLength(column.scale)));
      writeTime(out, momentOf(value).nanoseconds, column.scale);
      break;
    case DateTime2N: {
      const Moment moment = momentOf(value);
      // The 3 bytes added are the date, which follows the time; at scale 7 the length is 8.
      out.byte(static_cast<std::uint8_t>(timeLength(column.scale) + 3));
      writeTime(out, moment.nanoseconds, column.scale);
      writeLittleEndian(out, static_cast<std::uint64_t>(moment.days), 3);
      break;
    }
    case DateTimeOffsetN: {
      // Sent in UTC with the offset beside it.
      const Moment moment = momentOf(value);
      constexpr std::int64_t nanosecondsPerDay = 86400LL * 1000000000LL;
      std::int64_t days = moment.days;
      // 2024-05-01 00:30 at +02:00 gives -90 minutes, which becomes 22:30 on 2024-04-30. Moving by
      // one day is enough as long as the offset is shorter than a day.
      std::int64_t time = moment.nanoseconds - moment.offsetMinutes * 60000000000LL;
      if (time < 0) {
        time += nanosecondsPerDay;
        --days;
      } else if (time >= nanosecondsPerDay) {
        time -= nanosecondsPerDay;
        ++days;
      }
      // The 5 bytes beyond the time are 3 for the date and 2 for the offset in minutes; a negative
      // offset goes out in two's complement.
      out.byte(static_cast<std::uint8_t>(timeLength(column.scale) + 5));
      writeTime(out, time, column.scale);
      writeLittleEndian(out, static_cast<std::uint64_t>(days), 3);
      out.u16(static_cast<std::uint16_t>(moment.offsetMinutes));
      break;
    }
    case Guid: {
      // Keeps only the hex digits, so braces and dashes do not matter. The text must hold 32 of
      // them; on much shorter text substr or stoi throws.
      std::string hex;
      for (const char c : value.toText()) {
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
      }
      std::array<std::uint8_t, 16> bytes{};
      for (std::size_t i = 0; i < 16; ++i)
        bytes[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
      // The first three groups go out little-endian and the last eight bytes as written:
      // 00112233-4455-6677 starts as 33 22 11 00 55 44 77 66.
      static constexpr std::array<int, 16> order{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
      out.byte(16);
      for (const int i : order) out.byte(bytes[static_cast<std::size_t>(i)]);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void TdsWriter::u16(std::uint16_t value) {
  writeLittleEndian(*this, value, 2);
}
void TdsWriter::u32(std::uint32_t value) {
  writeLittleEndian(*this, value, 4);
}
void TdsWriter::u64(std::uint64_t value) {
  writeLittleEndian(*this, value, 8);
}

// The source must not lie in this writer's own buffer, as inserting a vector's range into itself
// is undefined.
void TdsWriter::bytes(const void* data, std::size_t size) {
  const auto* begin = static_cast<const std::uint8_t*>(data);
  out_.insert(out_.end(), begin, begin + size);
}

void TdsWriter::ucs2(std::string_view utf8) {
  for (const SQLWCHAR unit : odbc::toUtf16(utf8)) u16(static_cast<std::uint16_t>(unit));
}

// The length counts UTF-16 units, not UTF-8 bytes: "é" counts as 1. It has to fit in one byte, so
// the limit is 255 units.
void TdsWriter::byteText(std::string_view utf8) {
  byte(static_cast<std::uint8_t>(odbc::toUtf16(utf8).size()));
  ucs2(utf8);
}

void TdsWriter::shortText(std::string_view utf8) {
  u16(static_cast<std::uint16_t>(odbc::toUtf16(utf8).size()));
  ucs2(utf8);
}

void writeColumns(TdsWriter& out, const std::vector<odbc::MsSqlSystemColumn>& columns) {
  out.byte(0x81);
  out.u16(static_cast<std::uint16_t>(columns.size()));
  for (const auto& column : columns) {
    // A timestamp column has the same type code as binary, so the user type is what tells the two
    // apart.
    out.u32(column.typeName == "timestamp" ? timestampUserType : 0);
    out.u16(column.nullable ? 0x0001 : 0x0000);
    writeTypeInfo(out, column);
    out.byteText(column.name);
  }
}

// A row carries neither a length nor a column count, so `row` must hold at least one value per
// column, in the same order.
void writeRow(TdsWriter& out, const std::vector<odbc::MsSqlSystemColumn>& columns,
              const std::vector<ado::Variant>& row) {
  out.byte(0xD1);
  for (std::size_t i = 0; i < columns.size(); ++i) writeValue(out, columns[i], row[i]);
}

// The reader takes `rows` as a count only when the status includes doneCount.
void writeDone(TdsWriter& out, std::uint16_t status, std::uint64_t rows, bool procedure) {
  out.byte(procedure ? 0xFE : 0xFD);
  out.u16(status);
  out.u16(0);
  out.u64(rows);
}

// Severity above 10 makes the token an ERROR (0xAA), anything else an INFO (0xAB). The body is
// finished first because its byte length precedes it.
void writeMessage(TdsWriter& out, std::int32_t number, std::uint8_t severity, std::string_view text) {
  TdsWriter body;
  body.u32(static_cast<std::uint32_t>(number));
  body.byte(1);
  body.byte(severity);
  body.shortText(text);
  body.byteText("RECORDED");
  body.byteText("");
  body.u32(1);
  out.byte(severity > 10 ? 0xAA : 0xAB);
  out.u16(static_cast<std::uint16_t>(body.size()));
  out.bytes(body.data().data(), body.size());
}

namespace {

// The level SQL Server gives an error ("Database Engine Error Severities"): 14 for duplicate keys
// and denied permissions, 15 for syntax, 11 for a missing object to drop; 16 for the rest here.
std::uint8_t severityOf(std::int32_t number) {
  switch (number) {
    case 2627:
    case 2601:
    case 262:
      return 14;
    case 102:
    case 105:
      return 15;
    case 3701:
      return 11;
    default:
      return 16;
  }
}

}  // namespace

void writeMessages(TdsWriter& out, const ado::ErrorList& entries) {
  for (const ado::ErrorEntry& entry : entries) {
    // Severity 0 turns the entry into an INFO token; severityOf gives at least 11, so the others
    // become ERROR tokens.
    const bool information = entry.SQLState.compare(0, 2, "01") == 0;
    writeMessage(out, entry.NativeError, information ? 0 : severityOf(entry.NativeError), entry.Description);
  }
}

// The closing DONE has status 0, without doneMore, which tells the client that the login reply is
// complete.
void writeLoginAccepted(TdsWriter& out, std::string_view database) {
  const auto environmentChange = [&](std::uint8_t type, const TdsWriter& values) {
    out.byte(0xE3);
    // The length counts the type byte as well as the values, hence the 1. The values are the new
    // setting followed by the old one.
    out.u16(static_cast<std::uint16_t>(1 + values.size()));
    out.byte(type);
    out.bytes(values.data().data(), values.size());
  };
  TdsWriter databaseChange;
  databaseChange.byteText(database);
  databaseChange.byteText("master");
  environmentChange(1, databaseChange);
  writeMessage(out, 5701, 0, "Changed database context to '" + std::string(database) + "'.");
  TdsWriter collationChange;
  collationChange.byte(static_cast<std::uint8_t>(collation.size()));
  collationChange.bytes(collation.data(), collation.size());
  collationChange.byte(0);
  environmentChange(7, collationChange);

  TdsWriter acknowledgement;
  acknowledgement.byte(1);     // the SQL interface
  acknowledgement.byte(0x74);  // TDS 7.4, written high byte first
  acknowledgement.byte(0x00);
  acknowledgement.byte(0x00);
  acknowledgement.byte(0x04);
  acknowledgement.byteText("Microsoft SQL Server");
  acknowledgement.u32(0x0000000F);
  out.byte(0xAD);
  out.u16(static_cast<std::uint16_t>(acknowledgement.size()));
  out.bytes(acknowledgement.data().data(), acknowledgement.size());

  TdsWriter packetSize;
  // The size goes as decimal text and has to agree with the packet size that sendReply cuts
  // replies to.
  packetSize.byteText("4096");
  packetSize.byteText("4096");
  environmentChange(4, packetSize);
  writeDone(out, 0);
}

}  // namespace testsupport::recorded

/*
 * Turns the bytes of a TDS remote procedure call into a procedure name and parameters written as
 * SQL literals. readRpc moves one reader through the call; each parameter's type byte selects how
 * its value is laid out, and the value becomes a number, quoted text, hex digits or NULL. The
 * reader's position is shared by these steps, so a branch must consume exactly its own bytes or
 * the next parameter starts in the wrong place. Separate text functions put the literals into a
 * statement, collect declared names and take the quotes off a literal.
 */
#include "tests/support/RecordedSqlServerRpc.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/ado/Enclosed.h"
#include "platform/ado/Windows1252.h"
#include "platform/odbc/Utf16.h"
#include "tests/support/RecordedSqlServerState.h"
#include "tests/support/RecordedSqlServerTdsTypes.h"

namespace testsupport::recorded {

namespace {

// The index is the procedure's number in the call, so the order is fixed: number 10 is
// sp_executesql. The empty first entry keeps the numbering from shifting, as numbers start at 1.
constexpr std::array<const char*, 16> procedureNames{"",
                                                     "sp_cursor",
                                                     "sp_cursoropen",
                                                     "sp_cursorprepare",
                                                     "sp_cursorexecute",
                                                     "sp_cursorprepexec",
                                                     "sp_cursorunprepare",
                                                     "sp_cursorfetch",
                                                     "sp_cursoroption",
                                                     "sp_cursorclose",
                                                     "sp_executesql",
                                                     "sp_prepare",
                                                     "sp_execute",
                                                     "sp_prepexec",
                                                     "sp_prepexecrpc",
                                                     "sp_unprepare"};

// Reads forward through the bytes and checks before each read that enough are left. It keeps a
// reference to the data, which must therefore outlive the reader.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& data, std::size_t at) : data_(data), at_(at) {}

  bool atEnd() const { return at_ >= data_.size(); }
  std::uint8_t byte() {
    need(1);
    return data_[at_++];
  }
  // The lowest byte comes first: 34 12 in hex reads as 0x1234. The result has 64 bits, so size may
  // be at most 8.
  std::uint64_t little(std::size_t size) {
    need(size);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= static_cast<std::uint64_t>(data_[at_ + i]) << (8 * i);
    at_ += size;
    return value;
  }
  std::vector<std::uint8_t> bytes(std::size_t size) {
    need(size);
    std::vector<std::uint8_t> result(data_.begin() + static_cast<std::ptrdiff_t>(at_),
                                     data_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return result;
  }
  // The count is in characters of two bytes each, as the protocol gives name lengths.
  std::string ucs2(std::size_t characters) { return utf8OfUtf16(bytes(2 * characters)); }

  static std::string utf8OfUtf16(const std::vector<std::uint8_t>& bytes) {
    odbc::Utf16 text;
    // Takes whole pairs only, so a single byte left over at the end is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<SQLWCHAR>(bytes[i] | bytes[i + 1] << 8);
    return odbc::toUtf8(text);
  }

 private:
  void need(std::size_t size) const {
    if (at_ + size > data_.size()) throw std::runtime_error("the procedure call ends before its parameters do");
  }
  const std::vector<std::uint8_t>& data_;
  std::size_t at_;
};

// The N marks the literal as national text, so characters outside the server's code page are kept.
std::string quotedLiteral(std::string_view text, bool national) {
  return (national ? "N" : "") + ado::enclosed(text, '\'', '\'');
}

// Bytes outside 0x80 to 0x9F stand for the code point of the same value, so 0xE9 is U+00E9; only
// the range between needs the table.
std::string windows1252Text(const std::vector<std::uint8_t>& bytes) {
  odbc::Utf16 text;
  for (const std::uint8_t b : bytes) {
    // The five bytes that Windows-1252 leaves undefined read as the code points of their value.
    const char32_t c = b >= 0x80 && b < 0xA0 ? ado::windows1252High[b - 0x80] : 0;
    text += static_cast<SQLWCHAR>(c != 0 ? c : b);
  }
  return odbc::toUtf8(text);
}

// Two digits per byte, high half first: the bytes 10 and 255 give "0x0AFF". No bytes give "0x",
// which is still a valid empty binary literal. Callers that want the bare digits cut off the first
// two characters.
std::string hexLiteral(const std::vector<std::uint8_t>& bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string result = "0x";
  for (const std::uint8_t b : bytes) {
    result += digits[b >> 4];
    result += digits[b & 0x0F];
  }
  return result;
}

// An unsigned integer of up to 16 little-endian bytes in decimal, with `scale` digits after the point.
std::string scaledDecimal(std::vector<std::uint8_t> magnitude, int scale, bool negative) {
  std::string digits;
  // Divides the little-endian integer by ten in place; each remainder is the next digit.
  bool nonzero = true;
  // Runs at least once, so zero gives the digit 0. For the bytes D2 04, which are 1234, the first
  // pass leaves 123 with remainder 4, and the next passes yield 3, 2 and 1, each put in front.
  while (nonzero) {
    unsigned remainder = 0;
    nonzero = false;
    for (std::size_t i = magnitude.size(); i-- > 0;) {
      const unsigned current = remainder << 8 | magnitude[i];
      // The remainder is at most 9, so current is at most 2559 and the quotient fits a byte.
      magnitude[i] = static_cast<std::uint8_t>(current / 10);
      remainder = current % 10;
      nonzero = nonzero || magnitude[i] != 0;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + remainder));
  }
  if (scale > 0) {
    // Pads with zeros until one digit stands before the point: 5 with scale 4 becomes 00005 and
    // then 0.0005. Without the padding the insert position below would be out of range.
    if (digits.size() <= static_cast<std::size_t>(scale))
      digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
  }
  return (negative ? "-" : "") + digits;
}

std::string signedDecimal(std::int64_t units, int scale) {
  const bool negative = units < 0;
  // Negates in unsigned arithmetic, because the smallest 64-bit value has no positive counterpart
  // and negating it as signed would overflow.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  std::vector<std::uint8_t> bytes;
  // Hands the number over lowest byte first, as scaledDecimal expects. Units of -12345 with scale
  // 4 come out as "-1.2345".
  for (int i = 0; i < 8; ++i, magnitude >>= 8) bytes.push_back(static_cast<std::uint8_t>(magnitude));
  return scaledDecimal(bytes, scale, negative);
}

std::string formatted(const char* format, double value) {
  // Long enough for the formats used here: %.17g needs 24 characters at most for a finite number.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// ----- Dates -----

struct CivilDate {
  int year, month, day;
};

// The date `days` after 0001-01-01 in the proleptic Gregorian calendar.
CivilDate civilFromDays(std::int64_t days) {
  // Counting from 1 March puts the leap day at the end of the year, so month lengths follow one
  // formula. The two constants together add 306, the days from 0000-03-01 to 0001-01-01. For
  // 693595 days z is 693901.
  std::int64_t z = days + 719468 - 719162;  // to days since 1970-01-01, then shifted to 0000-03-01
  // An era is 400 years or 146097 days, after which the calendar repeats. The adjustment makes the
  // division round down for negative values too. In the example the era is 4 and the day within it
  // 109513.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365; the example gives year 299 of the era and, in
  // the next line, day 306 of that year.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m: 0,
  // 31, 61 and so on. Day 306 falls in month 10 and is its first day, which is 1 January.
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // January and February belong to the civil year after the one that began in March, hence the
  // added 1: 299 + 1600 + 1 = 1900.
  const int year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2));
  return {year, month, day};
}

std::string dateText(std::int64_t daysSinceYearOne) {
  const CivilDate date = civilFromDays(daysSinceYearOne);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer;
}

// hh:mm:ss with `scale` digits of the second's fraction.
std::string timeText(std::uint64_t units, int scale) {
  std::uint64_t perSecond = 1;
  for (int i = 0; i < scale; ++i) perSecond *= 10;
  const std::uint64_t seconds = units / perSecond;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
  std::string text = buffer;
  if (scale > 0) {
    std::string fraction = std::to_string(units % perSecond);
    // to_string drops leading zeros, which would turn .007 into .7; the remainder never has more
    // digits than the scale, so the padding count cannot go below zero.
    fraction.insert(0, static_cast<std::size_t>(scale) - fraction.size(), '0');
    text += "." + fraction;
  }
  return text;
}

// The width is what a day's units need: 86400 * 100 fits three bytes, 86400 * 10000 four, and
// 86400 * 10000000 five.
std::size_t timeBytes(int scale) {
  return scale <= 2 ? 3 : scale <= 4 ? 4 : 5;
}

constexpr std::int64_t daysTo1900 = 693595;  // from 0001-01-01 to 1900-01-01

// ----- Parameter values -----

std::size_t fixedSize(std::uint8_t type) {
  switch (type) {
    case Null:
      return 0;
    case Int1:
    case Bit:
      return 1;
    case Int2:
      return 2;
    case Int4:
    case DateTime4:
    case Float4:
    case Money4:
      return 4;
    default:
      return 8;
  }
}

// Fixed types carry no length in the call. The excluded values lie inside the tested range but do
// not count as fixed, and Money4 and Int8 are named separately.
bool isFixed(std::uint8_t type) {
  return type == Null ||
         (type >= Int1 && type <= Float8 && type != 0x31 && type != 0x33 && type != 0x35 && type != 0x36 &&
          type != 0x37 && type != 0x39) ||
         type == Money4 || type == Int8;
}

// The literal of a value of a numeric, date or bit type, from its bytes; `type` is the fixed form.
std::string fixedLiteral(std::uint8_t type, const std::vector<std::uint8_t>& value) {
  // Reads from the value's own bytes, not from the call, so the caller's position has already
  // moved past the value.
  Reader in(value, 0);
  switch (type) {
    case Int1:
      return std::to_string(in.byte());
    case Bit:
      return in.byte() ? "1" : "0";
    case Int2:
      // The cast to the signed type of the same width restores the sign: FF FF gives -1, where the
      // unsigned read gives 65535.
      return std::to_string(static_cast<std::int16_t>(in.little(2)));
    case Int4:
      return std::to_string(static_cast<std::int32_t>(in.little(4)));
    case Int8:
      return std::to_string(static_cast<std::int64_t>(in.little(8)));
    case Float4: {
      const auto bits = static_cast<std::uint32_t>(in.little(4));
      float number;
      std::memcpy(&number, &bits, sizeof number);
      // Nine significant digits are enough to get the same float back, as 17 are for a double. A
      // plain 1 becomes "1e0".
      const std::string text = formatted("%.9g", static_cast<double>(number));
      return text.find('e') == std::string::npos ? text + "e0" : text;
    }
    case Float8: {
      const std::uint64_t bits = in.little(8);
      double number;
      std::memcpy(&number, &bits, sizeof number);
      // With an exponent, so that the server reads it as float, not as decimal.
      const std::string text = formatted("%.17g", number);
      return text.find('e') == std::string::npos ? text + "e0" : text;
    }
    case Money4:
      return signedDecimal(static_cast<std::int32_t>(in.little(4)), 4);
    case Money: {
      // Money sends its high half first, though each half has its lowest byte first. The two reads
      // must stay separate statements in this order.
      const std::uint64_t high = in.little(4);
      const std::uint64_t low = in.little(4);
      return signedDecimal(static_cast<std::int64_t>(high << 32 | low), 4);
    }
    case DateTime4: {
      const auto days = static_cast<std::int64_t>(in.little(2));
      const auto minutes = in.little(2);
      // The time is in whole minutes since midnight: 750 becomes 45000 seconds and reads 12:30:00.
      return "'" + dateText(daysTo1900 + days) + " " + timeText(minutes * 60, 0) + "'";
    }
    case DateTime: {
      // Signed, because datetime reaches back before 1900.
      const auto days = static_cast<std::int32_t>(in.little(4));
      const auto ticks = in.little(4);  // 1/300 of a second
      // Adding 150, half the divisor, rounds to the nearest millisecond: 1 tick gives 003, 2 ticks
      // 007 and 3 ticks 010.
      return "'" + dateText(daysTo1900 + days) + " " + timeText((ticks * 1000 + 150) / 300, 3) + "'";
    }
    default:
      throw std::runtime_error("a parameter of type " + std::to_string(type) + " cannot be read");
  }
}

// Reads a value sent in chunks, each with its length in front, until a chunk of length zero. The
// flag tells a null from an empty value, as both return no bytes.
std::vector<std::uint8_t> plpValue(Reader& in, bool& null) {
  const std::uint64_t total = in.little(8);
  // All bits set marks a null, and no chunks follow. Any other total is not used, since the chunks
  // themselves show where the value ends.
  null = total == ~0ULL;
  std::vector<std::uint8_t> value;
  if (null) return value;
  for (;;) {
    const auto chunk = static_cast<std::size_t>(in.little(4));
    if (chunk == 0) return value;
    const auto part = in.bytes(chunk);
    value.insert(value.end(), part.begin(), part.end());
  }
}

// The default covers the binary types, which become hex digits. Single-byte text is read as
// Windows-1252, which is why the caller skips the collation bytes.
std::string characterLiteral(std::uint8_t type, const std::vector<std::uint8_t>& value) {
  switch (type) {
    case NVarChar:
    case NChar:
    case NText:
      return quotedLiteral(Reader::utf8OfUtf16(value), true);
    case BigVarChar:
    case BigChar:
    case Text:
      return quotedLiteral(windows1252Text(value), false);
    default:
      return hexLiteral(value);
  }
}

// The literal of one parameter's value, its TYPE_INFO first.
std::string parameterLiteral(Reader& in) {
  const std::uint8_t type = in.byte();
  if (isFixed(type)) {
    if (type == Null) return "NULL";
    return fixedLiteral(type, in.bytes(fixedSize(type)));
  }
  switch (type) {
    case IntN:
    case BitN:
    case FloatN:
    case MoneyN:
    case DateTimeN: {
      in.byte();  // the type's length
      const std::size_t length = in.byte();
      if (length == 0) return "NULL";
      // The nullable types carry their real size with the value, and type and length together give
      // the fixed form: an IntN of length 4 is read as Int4.
      return fixedLiteral(fixedForm(static_cast<Type>(type), length), in.bytes(length));
    }
    case Guid: {
      in.byte();
      const std::size_t length = in.byte();
      if (length == 0) return "NULL";
      const auto b = in.bytes(length);
      // The first three groups are sent with their lowest byte first and are turned round here;
      // the last eight bytes keep their order. Bytes 33 22 11 00 55 44 77 66 begin the text
      // 00112233-4455-6677.
      std::string hex = hexLiteral({b[3], b[2], b[1], b[0]}).substr(2) + "-" + hexLiteral({b[5], b[4]}).substr(2) +
                        "-" + hexLiteral({b[7], b[6]}).substr(2) + "-" + hexLiteral({b[8], b[9]}).substr(2) + "-" +
                        hexLiteral({b[10], b[11], b[12], b[13], b[14], b[15]}).substr(2);
      return "'" + hex + "'";
    }
    case DecimalN:
    case NumericN: {
      in.byte();
      in.byte();  // precision
      const int scale = in.byte();
      const std::size_t length = in.byte();
      if (length == 0) return "NULL";
      const bool positive = in.byte() != 0;
      // The length includes the sign byte already read, so the number itself is one byte shorter.
      // Length 5, sign 0, bytes D2 04 00 00 and scale 2 give -12.34.
      return scaledDecimal(in.bytes(length - 1), scale, !positive);
    }
    case DateN: {
      const std::size_t length = in.byte();
      if (length == 0) return "NULL";
      return "'" + dateText(static_cast<std::int64_t>(in.little(3))) + "'";
    }
    case TimeN:
    case DateTime2N:
    case DateTimeOffsetN: {
      const int scale = in.byte();
      const std::size_t length = in.byte();
      if (length == 0) return "NULL";
      const std::uint64_t units = in.little(timeBytes(scale));
      if (type == TimeN) return "'" + timeText(units, scale) + "'";
      const auto days = static_cast<std::int64_t>(in.little(3));
      if (type == DateTime2N) return "'" + dateText(days) + " " + timeText(units, scale) + "'";
      const auto offset = static_cast<std::int16_t>(in.little(2));
      // Sent in UTC: moved to the offset's local time, as the literal writes it.
      std::uint64_t perSecond = 1;
      for (int i = 0; i < scale; ++i) perSecond *= 10;
      const auto perDay = static_cast<std::int64_t>(86400 * perSecond);
      // The offset is in minutes and is brought to the units of the scale. For 23:30 UTC with an
      // offset of 60 the sum is 24:30, so the loops below take off one day and give 00:30 on the
      // next date with the zone +01:00.
      std::int64_t local =
          static_cast<std::int64_t>(units) + offset * std::int64_t{60} * static_cast<std::int64_t>(perSecond);
      std::int64_t localDays = days;
      while (local < 0) local += perDay, --localDays;
      while (local >= perDay) local -= perDay, ++localDays;
      char zone[16];
      // The sign is written on its own because dividing an offset of -30 by 60 gives 0, which
      // would lose the minus.
      std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                    std::abs(offset) % 60);
      return "'" + dateText(localDays) + " " + timeText(static_cast<std::uint64_t>(local), scale) + " " + zone + "'";
    }
    case BigVarBinary:
    case BigVarChar:
    case BigBinary:
    case BigChar:
    case NVarChar:
    case NChar: {
      const auto maximum = static_cast<std::uint16_t>(in.little(2));
      // Character types have five collation bytes here and binary types have none, so skipping
      // them for both would shift the read.
      if (type != BigVarBinary && type != BigBinary) in.bytes(5);  // the collation
      // This maximum marks a type declared as max, whose value comes in chunks instead of after a
      // two-byte length.
      if (maximum == 0xFFFF) {
        bool null = false;
        auto value = plpValue(in, null);
        return null ? "NULL" : characterLiteral(type, value);
      }
      const auto length = static_cast<std::uint16_t>(in.little(2));
      if (length == 0xFFFF) return "NULL";
      return characterLiteral(type, in.bytes(length));
    }
    case Text:
    case NText:
    case Image: {
      in.little(4);
      if (type != Image) in.bytes(5);
      const auto length = static_cast<std::uint32_t>(in.little(4));
      if (length == 0xFFFFFFFF) return "NULL";
      return characterLiteral(type, in.bytes(length));
    }
    default:
      throw std::runtime_error("a parameter of TDS type 0x" + hexLiteral({type}).substr(2) + " cannot be read");
  }
}

// The cast is needed because isalnum is undefined for negative values, which a char of non-ASCII
// text can have.
bool isNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' || c == '$';
}

}  // namespace

RpcCall readRpc(const std::vector<std::uint8_t>& data, std::size_t at) {
  Reader in(data, at);
  RpcCall call;
  const auto nameLength = static_cast<std::uint16_t>(in.little(2));
  // This length is no length but the sign that a procedure number follows instead of a name. A
  // number beyond the table gets a name such as "procedure 40".
  if (nameLength == 0xFFFF) {
    call.procedureId = static_cast<std::uint16_t>(in.little(2));
    call.procedure = call.procedureId < procedureNames.size() ? procedureNames[call.procedureId]
                                                              : "procedure " + std::to_string(call.procedureId);
  } else {
    call.procedure = in.ucs2(nameLength);
  }
  in.little(2);  // option flags
  while (!in.atEnd()) {
    RpcParameter parameter;
    const std::size_t nameCharacters = in.byte();
    // Either value in the place of a name length separates calls, so only the first call of a
    // batch is returned.
    if (nameCharacters == 0x80 || nameCharacters == 0xFF) break;  // the next call of a batch of calls
    parameter.name = in.ucs2(nameCharacters);
    in.byte();  // status flags
    parameter.literal = parameterLiteral(in);
    call.parameters.push_back(std::move(parameter));
  }
  return call;
}

// Copies the statement and replaces parameter names on the way. Quoted texts, bracketed names and
// comments are copied whole, so an @ inside them stays. Inserted literals are not scanned again,
// so a value that contains "@P2" is left alone.
std::string withParameters(std::string_view statement, const std::vector<RpcParameter>& parameters) {
  std::string result;
  std::size_t i = 0;
  const auto copyUntil = [&](std::string_view close) {
    // Starts after the opening character, since an opening quote would otherwise be found as its
    // own end. If the close is missing, the rest of the statement is copied.
    const std::size_t end = statement.find(close, i + 1);
    const std::size_t stop = end == std::string_view::npos ? statement.size() : end + close.size();
    result.append(statement.substr(i, stop - i));
    i = stop;
  };
  while (i < statement.size()) {
    const char c = statement[i];
    if (c == '\'') {
      // Quotes doubled inside are two quoted pieces in a row, which copy the same.
      copyUntil("'");
    } else if (c == '[') {
      copyUntil("]");
    } else if (c == '"') {
      copyUntil("\"");
    } else if (statement.substr(i, 2) == "--") {
      copyUntil("\n");
    } else if (statement.substr(i, 2) == "/*") {
      // The @ must begin a name, so the one in a@b is no parameter.
      copyUntil("*/");
    } else if (c == '@' && (i == 0 || !isNameCharacter(statement[i - 1]))) {
      std::size_t end = i + 1;
      while (end < statement.size() && isNameCharacter(statement[end])) ++end;
      // Takes the longest name before looking it up, so @P10 is not read as @P1 followed by 0. The
      // lookup includes the @, and a name without a parameter, such as @@ROWCOUNT, is copied
      // unchanged.
      const std::string_view name = statement.substr(i, end - i);
      const RpcParameter* found = nullptr;
      for (const RpcParameter& parameter : parameters) {
        if (sameName(parameter.name, name)) found = &parameter;
      }
      result.append(found ? std::string_view(found->literal) : name);
      i = end;
    } else {
      result += c;
      ++i;
    }
  }
  return result;
}

// Takes one name after each comma outside parentheses: "@P1 decimal(10,2),@P2 int" gives @P1 and
// @P2. The depth keeps the comma in (10,2) from counting as a separator.
std::vector<std::string> declaredNames(std::string_view declarations) {
  std::vector<std::string> names;
  int depth = 0;
  bool expectName = true;
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    const char c = declarations[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) expectName = true;
    if (c == '@' && expectName) {
      std::size_t end = i + 1;
      while (end < declarations.size() && isNameCharacter(declarations[end])) ++end;
      names.emplace_back(declarations.substr(i, end - i));
      expectName = false;
      // The loop's own increment then lands on the first character after the name.
      i = end - 1;
    }
  }
  return names;
}

// Undoes what quotedLiteral writes, so N'it''s' gives it's. A number such as 42 has no quotes and
// comes back as it stands.
std::string literalText(std::string_view literal) {
  if (!literal.empty() && (literal.front() == 'N' || literal.front() == 'n')) literal.remove_prefix(1);
  if (literal.size() < 2 || literal.front() != '\'') return std::string(literal);
  std::string text;
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    text += literal[i];
    // Of two quotes in a row the first is kept and the second skipped.
    if (literal[i] == '\'') ++i;
  }
  return text;
}

}  // namespace testsupport::recorded

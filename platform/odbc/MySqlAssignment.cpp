/*
 * Converts a Variant into the form a MySQL column takes, or refuses it with one fixed error. The
 * constructor sorts the column into a family once and stores its integer range and character-set
 * flag; assignable() then sends each value to that family's converter. Integers, decimals and
 * numeric bit values pass through ExactNumber, which holds decimal digits as text, so rounding and
 * range checks lose nothing to a double. The converters reject by calling refuse(), and
 * assignable() gives a failed Variant conversion that same error.
 */
#include "platform/odbc/MySqlAssignment.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/ado/Error.h"
#include "platform/odbc/MySqlCharacterSets.h"
#include "platform/odbc/Utf16.h"
#include "platform/odbc/Utf8Validation.h"

namespace odbc {

namespace {

using ado::Variant;
using Kind = ado::Variant::Kind;

// The number ErrorsOccurred marks a refusal made here; assignable() relies on it to tell these
// from errors of the Variant's own conversions.
[[noreturn]] void refuse() {
  const std::string text = "Multiple-step operation generated errors. Check each status value.";
  throw ado::Error(ado::errc::ErrorsOccurred, "MariaDB Connector/ODBC", text,
                   {ado::ErrorEntry{ado::errc::ErrorsOccurred, 0, text, "22000"}});
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// An exact decimal number: digits with the point `point` places from the left.
struct ExactNumber {
  bool negative = false;
  std::string digits;  // integer part then fraction, no leading zeros in the integer part
  // May be 0: 0.05 is kept as digits "05" with no integer digits, so the zeros after the point
  // stay.
  std::size_t integerDigits = 0;
};

// "-12.5", "+3", ".5", "1.5E+20": exactly, without a double.
ExactNumber exactNumber(std::string_view text) {
  text = trimmed(text);
  ExactNumber n;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) n.negative = text[at++] == '-';
  std::string integer, fraction;
  while (at < text.size() && isDigit(text[at])) integer += text[at++];
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && isDigit(text[at])) fraction += text[at++];
  }
  // A sign, a point or blanks without a digit are no number.
  if (integer.empty() && fraction.empty()) refuse();
  long exponent = 0;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    // from_chars takes no plus sign, so one is stepped over; the length test keeps that look-ahead
    // inside the text.
    const auto [end, error] =
        std::from_chars(text.data() + at + (at < text.size() && text[at] == '+'), text.data() + text.size(), exponent);
    // The bound of 400 also limits how many zeros the exponent can add below.
    if (error != std::errc() || exponent > 400 || exponent < -400) refuse();
    at = static_cast<std::size_t>(end - text.data());
  }
  if (at != text.size()) refuse();
  // The exponent moves the point over the joined digits. "1.5E2" gives "15" with point 1 + 2 = 3,
  // padded to "150"; "1.5E-3" gives point -2, so two zeros go in front and the digits are "0015"
  // with point 0.
  std::string all = integer + fraction;
  long point = static_cast<long>(integer.size()) + exponent;
  if (point < 0) {
    all.insert(0, static_cast<std::size_t>(-point), '0');
    point = 0;
  }
  if (static_cast<std::size_t>(point) > all.size()) all.append(static_cast<std::size_t>(point) - all.size(), '0');
  // Zeros are dropped up to the point and not past it: "007.50" becomes "750" with one integer
  // digit. decimalValue counts the integer digits against the precision, so leading zeros must not
  // remain.
  std::size_t leading = 0;
  while (leading < static_cast<std::size_t>(point) && all[leading] == '0') ++leading;
  n.digits = all.substr(leading);
  n.integerDigits = static_cast<std::size_t>(point) - leading;
  return n;
}

// Rounded half away from zero, as the server rounds, to `scale` places.
void roundTo(ExactNumber& n, std::size_t scale) {
  // Afterwards digits holds exactly integerDigits + scale characters, which decimalValue relies on
  // when it splits them.
  const std::size_t keep = n.integerDigits + scale;
  if (n.digits.size() <= keep) {
    n.digits.append(keep - n.digits.size(), '0');
    return;
  }
  const bool up = n.digits[keep] >= '5';
  n.digits.resize(keep);
  if (!up) return;
  // The carry runs left over nines. 9.995 to two places keeps "999", turns it into "000" and, with
  // no digit left, puts a 1 in front: "1000" with two integer digits, which is 10.00.
  std::size_t i = keep;
  while (i > 0 && n.digits[i - 1] == '9') n.digits[--i] = '0';
  if (i == 0) {
    n.digits.insert(n.digits.begin(), '1');
    ++n.integerDigits;
  } else {
    ++n.digits[i - 1];
  }
}

bool isZero(const ExactNumber& n) {
  // No digits at all count as zero too.
  return n.digits.find_first_not_of('0') == std::string::npos;
}

std::string numberText(const Variant& value) {
  switch (value.kind()) {
    case Kind::Int64:
    case Kind::UInt64:
    case Kind::Decimal:
    case Kind::Currency:
    case Kind::Text:
      return value.toText();
    case Kind::Single:
    case Kind::Double: {
      const double v = value.toDouble();
      // Infinity and NaN have no digits that exactNumber could parse.
      if (!std::isfinite(v)) refuse();
      return value.toText();
    }
    case Kind::Boolean:
      // True counts as -1, so an unsigned integer column refuses it.
      return value.toBool() ? "-1" : "0";
    default:
      refuse();
  }
}

struct IntegerRange {
  // The bounds have different types so that the lowest signed and the highest unsigned 64-bit
  // value both fit.
  std::int64_t least;
  std::uint64_t greatest;
};

IntegerRange integerRange(const MySqlColumn& c) {
  const bool u = c.isUnsigned();
  const std::string& t = c.dataType;
  if (t == "tinyint") return u ? IntegerRange{0, 255} : IntegerRange{-128, 127};
  if (t == "smallint") return u ? IntegerRange{0, 65535} : IntegerRange{-32768, 32767};
  if (t == "mediumint") return u ? IntegerRange{0, 16777215} : IntegerRange{-8388608, 8388607};
  if (t == "year") return {0, 2155};
  if (t == "bigint")
    return u ? IntegerRange{0, std::numeric_limits<std::uint64_t>::max()}
             : IntegerRange{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  // Covers int and integer, and also the non-integer columns, for which assignable() does not read
  // the stored range.
  return u ? IntegerRange{0, 4294967295u} : IntegerRange{-2147483648LL, 2147483647};
}

struct IntegerColumn {
  IntegerRange range;
  bool isUnsigned;
};

Variant integerValue(const IntegerColumn& column, const Variant& value) {
  ExactNumber n = exactNumber(numberText(value));
  roundTo(n, 0);
  // Rounding 0.3 to no places leaves no digits, which means 0.
  const std::string magnitudeText = n.digits.empty() ? "0" : n.digits;
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(magnitudeText.data(), magnitudeText.data() + magnitudeText.size(), magnitude);
  // A magnitude beyond 64 bits fails here, before the column's range is compared.
  if (error != std::errc() || end != magnitudeText.data() + magnitudeText.size()) refuse();
  const IntegerRange& range = column.range;
  // -0.4 rounds to magnitude 0 and is handled as plain 0, so an unsigned column takes it.
  if (!n.negative || magnitude == 0) {
    if (magnitude > range.greatest) refuse();
    if (column.isUnsigned) return Variant::fromUInt(magnitude);
    return Variant::fromInt(static_cast<std::int64_t>(magnitude));
  }
  const auto least = static_cast<std::uint64_t>(-(range.least + 1)) + 1;  // |least| without overflow
  // A range that starts at 0 takes no negative value. For tinyint, least is 127 + 1 = 128, so -128
  // passes and -129 is refused.
  if (range.least == 0 || magnitude > least) refuse();
  // The lowest value is returned as it stands because, for bigint, its magnitude does not fit in a
  // signed 64-bit integer.
  return Variant::fromInt(magnitude == least ? range.least : -static_cast<std::int64_t>(magnitude));
}

Variant floatingValue(const MySqlColumn& column, const Variant& value) {
  double v = 0;
  if (value.kind() == Kind::Single || value.kind() == Kind::Double || value.kind() == Kind::Int64 ||
      value.kind() == Kind::UInt64 || value.kind() == Kind::Boolean) {
    v = value.toDouble();
  } else if (value.kind() == Kind::Decimal || value.kind() == Kind::Currency || value.kind() == Kind::Text) {
    const std::string text = value.toText();
    std::string_view digits = trimmed(text);
    // from_chars would stop at a leading plus sign, so it is removed first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) refuse();
  } else {
    refuse();
  }
  // from_chars also reads "inf" and "nan" from a text; they are caught here.
  if (!std::isfinite(v)) refuse();
  if (column.dataType == "float") {
    // Checked before the cast, since converting a double outside float's range is undefined.
    if (std::fabs(v) > std::numeric_limits<float>::max()) refuse();
    return Variant::fromSingle(static_cast<float>(v));
  }
  return Variant::fromDouble(v);
}

Variant decimalValue(const MySqlColumn& column, const Variant& value) {
  const auto precision = static_cast<std::size_t>(column.numericPrecision.value_or(10));
  const auto scale = static_cast<std::size_t>(column.numericScale.value_or(0));
  ExactNumber n = exactNumber(numberText(value));
  roundTo(n, scale);
  // Must follow the rounding, which can add a digit: for decimal(5,2), 999.994 becomes 999.99 and
  // fits, while 999.995 becomes 1000.00 and would need 4 + 2 digits.
  if (n.integerDigits + scale > precision) refuse();
  // A negative number that rounds to zero loses its sign: -0.001 at scale 2 is written "0.00".
  std::string text = n.negative && !isZero(n) ? "-" : "";
  text += n.integerDigits ? n.digits.substr(0, n.integerDigits) : "0";
  if (scale) text += "." + n.digits.substr(n.integerDigits);
  return Variant::fromDecimal(std::move(text));
}

Variant booleanValue(const Variant& value) {
  try {
    // The result is the integer 1 or 0, not a Boolean Variant.
    return Variant::fromInt(value.toBool() ? 1 : 0);
  } catch (const ado::Error&) {
    refuse();
  }
}

Variant bitsValue(const MySqlColumn& column, const Variant& value) {
  const auto bits = column.numericPrecision.value_or(64);
  std::uint64_t v = 0;
  if (value.kind() == Kind::Binary) {
    const auto& bytes = value.bytes();
    // The highest byte comes first, so 01 02 gives 258. Leading zero bytes are skipped before the
    // limit of eight is applied, so a longer value with a small number in it still fits.
    std::size_t first = 0;
    while (first < bytes.size() && bytes[first] == 0) ++first;
    if (bytes.size() - first > 8) refuse();
    for (std::size_t i = first; i < bytes.size(); ++i) v = (v << 8) | bytes[i];
  } else {
    const Variant whole = integerValue({{0, std::numeric_limits<std::uint64_t>::max()}, true}, value);
    v = whole.toUInt64();
  }
  // Shifting a 64-bit value by 64 is undefined, hence the first test. For bit(4), 15 >> 4 is 0 and
  // passes, 16 >> 4 is 1 and is refused.
  if (bits < 64 && v >> bits) refuse();
  return Variant::fromUInt(v);
}

bool isExtendedTime(std::string_view text) {
  // MySQL's time of day reaches past 24 hours and below zero: "-838:59:59.5".
  std::size_t at = text.empty() || text.front() != '-' ? 0 : 1;
  // The shape is one to three hour digits, two groups of a colon and two digits, then an optional
  // fraction; anything left over makes it no time.
  const std::size_t hours = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  if (at == hours || at - hours > 3) return false;
  for (int part = 0; part < 2; ++part) {
    if (at + 3 > text.size() || text[at] != ':' || !isDigit(text[at + 1]) || !isDigit(text[at + 2])) return false;
    at += 3;
  }
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && isDigit(text[at])) ++at;
  }
  return at == text.size();
}

Variant temporalValue(const MySqlColumn& column, const Variant& value) {
  using Part = ado::DateTime::Part;
  std::optional<ado::DateTime> moment;
  if (const auto* d = value.get<ado::DateTime>()) {
    moment = *d;
    // Month and day may be 0, since MySQL knows zero dates such as 0000-00-00.
    const bool valid = d->year >= 0 && d->year <= 9999 && d->month >= 0 && d->month <= 12 && d->day >= 0 &&
                       d->day <= 31 && d->hour >= 0 && d->hour <= 23 && d->minute >= 0 && d->minute <= 59 &&
                       d->second >= 0 && d->second <= 59 && d->nanosecond >= 0 && d->nanosecond <= 999999999;
    if (!valid) refuse();
  } else if (value.kind() == Kind::Text) {
    std::string_view text = trimmed(*value.get<std::string>());
    // One pair of single quotes around the text is accepted and removed, as in an SQL literal.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
    moment = ado::DateTime::parse(text);
    // A time outside one day, such as "-838:59:59", is handed on as text when parse() finds no
    // moment in it.
    if (!moment && column.dataType == "time" && isExtendedTime(text)) return Variant::fromText(std::string(text));
  }
  if (!moment) refuse();
  // The part is set to what the column stores: a date with time loses its date in a time column
  // and its time in a date column, while a bare date becomes date and time for a datetime. A bare
  // date for a time column, or a bare time for the others, is refused.
  if (column.dataType == "time") {
    if (moment->part == Part::Date) refuse();
    moment->part = Part::Time;
  } else {
    if (moment->part == Part::Time) refuse();
    moment->part = column.dataType == "date" ? Part::Date : Part::DateAndTime;
  }
  return Variant::fromDateTime(*moment);
}

Variant textValue(const MySqlColumn& column, bool utf8mb4, const Variant& value) {
  std::string text;
  if (value.kind() == Kind::Binary) {
    const auto& bytes = value.bytes();
    text.assign(bytes.begin(), bytes.end());
  } else {
    text = value.toText();
  }
  // Either count left unset refuses the value below, so both branches must fill them even though
  // just one limit is compared.
  std::optional<std::size_t> characters;
  std::optional<std::size_t> bytes;
  if (utf8mb4) {
    // Any well-formed text, in its own bytes: counted in place, without a copy of its code points.
    characters = utf8CodePointCount(text);
    bytes = text.size();
  } else if (const auto points = codePoints(text)) {
    characters = points->size();
    bytes = mySqlEncodedLength(*points, column.characterSet);
  }
  if (!characters || !bytes) refuse();
  const std::string& t = column.dataType;
  // These types are limited in bytes, the rest in characters. In utf8mb4 an "é" is one character
  // toward a varchar's limit but two bytes toward a text's. A limit the column does not report is
  // not checked.
  const bool countsBytes = t == "tinytext" || t == "text" || t == "mediumtext" || t == "longtext" || t == "json";
  if (countsBytes && column.octetLength && static_cast<std::int64_t>(*bytes) > *column.octetLength) refuse();
  if (!countsBytes && column.characterLength && static_cast<std::int64_t>(*characters) > *column.characterLength)
    refuse();
  return Variant::fromText(std::move(text));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Variant binaryValue(const MySqlColumn& column, const Variant& value) {
  ado::Bytes bytes;
  if (value.kind() == Kind::Binary) {
    bytes = value.bytes();
  } else if (value.kind() == Kind::Text) {
    // A text is hexadecimal digits, two to a byte, as "0x" literals write them.
    std::string_view text = trimmed(*value.get<std::string>());
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    // An even length also keeps text[i + 1] in range. "0x4F2a" becomes the bytes 4F 2A, and an
    // empty text gives an empty value.
    if (text.size() % 2) refuse();
    for (std::size_t i = 0; i < text.size(); i += 2) {
      const int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
      if (high < 0 || low < 0) refuse();
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
  } else {
    refuse();
  }
  if (column.octetLength && static_cast<std::int64_t>(bytes.size()) > *column.octetLength) refuse();
  return Variant::fromBytes(std::move(bytes));
}

bool isOneOf(const std::string& t, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (t == name) return true;
  return false;
}

}  // namespace

// isUnsigned_ reads the member column_, not the moved-from parameter, so column_ must be declared
// before it in the class.
MySqlAssignment::MySqlAssignment(MySqlColumn column) : column_(std::move(column)), isUnsigned_(column_.isUnsigned()) {
  const IntegerRange range = integerRange(column_);
  least_ = range.least;
  greatest_ = range.greatest;
  // Names are compared with exact case, so the type must be given in lower case; one in none of
  // the lists leaves family_ at its initial value. A bit column of width 1, assumed when no
  // precision is reported, takes truth values, and a wider one takes bit patterns.
  const std::string& t = column_.dataType;
  if (isOneOf(t, {"tinyint", "smallint", "mediumint", "int", "integer", "bigint", "year"}))
    family_ = Family::Integer;
  else if (isOneOf(t, {"float", "double", "real"}))
    family_ = Family::Floating;
  else if (isOneOf(t, {"decimal", "numeric"}))
    family_ = Family::Decimal;
  else if (t == "bit")
    family_ = column_.numericPrecision.value_or(1) == 1 ? Family::Boolean : Family::Bits;
  else if (isOneOf(t, {"date", "time", "datetime", "timestamp"}))
    family_ = Family::Temporal;
  else if (isOneOf(t, {"char", "varchar", "tinytext", "text", "mediumtext", "longtext", "json", "enum", "set", "uuid",
                       "inet4", "inet6"}))
    family_ = Family::Text;
  else if (isOneOf(t, {"binary", "varbinary", "tinyblob", "blob", "mediumblob", "longblob", "geometry", "point",
                       "linestring", "polygon", "multipoint", "multilinestring", "multipolygon", "geometrycollection"}))
    family_ = Family::Binary;
  utf8mb4_ = column_.characterSet == "utf8mb4";
}

ado::Variant MySqlAssignment::assignable(const ado::Variant& value) const {
  // Tested before the family so that no converter meets a missing value. Whether the column allows
  // Null is not checked here.
  if (value.isNull() || value.isEmpty()) return Variant::null();
  try {
    switch (family_) {
      case Family::Integer:
        return integerValue({{least_, greatest_}, isUnsigned_}, value);
      case Family::Floating:
        return floatingValue(column_, value);
      case Family::Decimal:
        return decimalValue(column_, value);
      case Family::Boolean:
        return booleanValue(value);
      case Family::Bits:
        return bitsValue(column_, value);
      case Family::Temporal:
        return temporalValue(column_, value);
      case Family::Text:
        return textValue(column_, utf8mb4_, value);
      case Family::Binary:
        return binaryValue(column_, value);
      // A column of no known family gets the value back unchanged.
      case Family::Other:
        break;
    }
  } catch (const ado::Error& failure) {
    // A refusal from a converter already has its final form and passes through.
    if (failure.Number() == ado::errc::ErrorsOccurred) throw;
    refuse();  // a conversion of the Variant itself failed
  }
  return value;
}

}  // namespace odbc

/*
 * Reads written SQL literals as variants, converts variants into what a column of a given type
 * holds, and builds the keys and message texts for them. literalValue works without knowing the
 * target; columnValue then picks one converter by the column's type, and the converter returns the
 * stored form or throws a ServerError with the server's number. Decimal numbers travel as digit
 * strings through decimalParts and scaled, so that rounding to a column's scale is exact. Dates
 * pass through moment before their range and calendar day are checked. Text lengths and code page
 * changes both work on the result of codePoints.
 */
#include "tests/support/RecordedSqlServerValues.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/Utf8.h"
#include "platform/ado/Windows1252.h"
#include "tests/support/RecordedSqlServerState.h"

namespace testsupport::recorded {

namespace {

using Kind = ado::Variant::Kind;

// ----- Text -----

// A broken sequence gives "?" for its first byte; reading goes on at the next one.
std::vector<char32_t> codePoints(std::string_view utf8) {
  std::vector<char32_t> result;
  for (std::size_t i = 0; i < utf8.size();) {
    const ado::Utf8Sequence sequence = ado::utf8SequenceAt(utf8, i);
    result.push_back(sequence.complete ? sequence.value : U'?');
    // The step depends on what was found, so it is taken here and not in the loop header: three
    // bytes for a whole euro sign, one for a broken lead byte, so that a valid character right
    // behind it is still read.
    i += sequence.complete ? sequence.length : 1;
  }
  return result;
}

// nvarchar lengths count UTF-16 units.
std::size_t wideLength(std::string_view utf8) {
  std::size_t units = 0;
  // Code points from 0x10000 up take a surrogate pair: "a" followed by U+1F600 counts 1 + 2 = 3.
  for (const char32_t cp : codePoints(utf8)) units += cp >= 0x10000 ? 2 : 1;
  return units;
}

// characterValue relies on this twice: wide text skips Windows-1252, and its maxLength in bytes is
// halved to get UTF-16 units. Names are compared exactly, so they must come in lower case.
bool isWide(const std::string& type) {
  return type == "nchar" || type == "nvarchar" || type == "ntext" || type == "xml";
}

// The casts matter for UTF-8: where char is signed, a byte from 0x80 up would reach std::isspace
// as a negative number, for which its behaviour is undefined.
std::string trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// The message says varchar whatever kind the value has. abortsBatch lists 245, so this error
// counts as one that ends the batch.
[[noreturn]] void conversionFailed(const ado::Variant& value, std::string_view type) {
  throw serverError(245,
                    "Conversion failed when converting the varchar value '" + messageText(value) + "' to data type " +
                        std::string(type) + ".",
                    "22018", true);
}

[[noreturn]] void overflow(std::string_view type) {
  throw serverError(8115, "Arithmetic overflow error converting expression to data type " + std::string(type) + ".",
                    "22003", true);
}

// abortsBatch answers false for 8152 but true for 245 and 8115: text that is too long costs its
// statement, not the whole batch.
[[noreturn]] void truncated() {
  throw serverError(8152, "String or binary data would be truncated.", "22001", true);
}

// ----- Exact numbers -----

struct DecimalParts {
  // Taken from the sign alone, so "-0" sets it too; scaled leaves the sign out when the rounded
  // result is zero.
  bool negative = false;
  std::string whole;     // digits, no leading zeros ("" for 0)
  std::string fraction;  // digits
};

// Splits "-007.50" into the sign, "7" and "50". One side of the point may be empty (".5", "5."),
// but not both. An exponent or any other character gives nullopt, so floating numbers have to be
// written out in fixed form before they come here.
std::optional<DecimalParts> decimalParts(std::string_view text) {
  DecimalParts parts;
  // The views below point into this trimmed copy, so it needs a variable that outlives them.
  std::string t = trimmed(text);
  std::string_view v = t;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
    parts.negative = v.front() == '-';
    v.remove_prefix(1);
  }
  const std::size_t dot = v.find('.');
  const std::string_view whole = v.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : v.substr(dot + 1);
  const auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)) return std::nullopt;
  // For "000" the search returns npos; std::min turns that into the size, so substr gives "" where
  // npos would make it throw.
  parts.whole = std::string(whole.substr(std::min(whole.find_first_not_of('0'), whole.size())));
  parts.fraction = std::string(fraction);
  return parts;
}

// Adds one to a string of digits ("099" → "100"); returns false when it overflows its length.
bool increment(std::string& digits) {
  // Goes from the last digit leftwards while there is a carry: "199" becomes "200". On false the
  // digits are all zeros ("99" is now "00") and the caller has to place the 1 in front. An empty
  // string returns false at once, which scaled uses.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return true;
    }
    *it = '0';
  }
  return false;
}

// The exact text of `value` with `scale` decimals, rounded half away from zero as the server
// does; nullopt when it needs more than precision - scale whole digits.
std::optional<std::string> scaled(const DecimalParts& parts, int precision, int scale) {
  std::string whole = parts.whole;
  std::string fraction = parts.fraction;
  const auto width = static_cast<std::size_t>(scale);
  // Only the first dropped digit decides. With scale 2, "1.995" drops a '5', so "99" turns into
  // "00" and the carry makes the whole part 2: "2.00".
  const bool roundUp = fraction.size() > width && fraction[width] >= '5';
  fraction.resize(width, '0');
  // With scale 0 the fraction is empty, so the carry goes straight to the whole digits: "9.5"
  // turns "9" into "0" and then into "10", and "0.5" turns "" into "1".
  if (roundUp && !increment(fraction)) {
    if (!increment(whole)) whole = "1" + whole;
  }
  // Checked after rounding, because the carry can add a digit: with precision 3 and scale 2, 9.995
  // becomes 10.00 and needs two whole digits where one is allowed. A zero whole part is "" and
  // takes no digit. The cast requires that scale is not larger than precision.
  if (whole.size() > static_cast<std::size_t>(precision - scale)) return std::nullopt;
  // Keeps "-0.004" at scale 2 from coming out as "-0.00".
  const bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
  std::string text = (parts.negative && !zero ? "-" : "") + (whole.empty() ? "0" : whole);
  if (scale > 0) text += "." + fraction;
  return text;
}

std::optional<DecimalParts> numericParts(const ado::Variant& value) {
  switch (value.kind()) {
    case Kind::Boolean:
      return decimalParts(value.toBool() ? "1" : "0");
    case Kind::Single:
    case Kind::Double: {
      char text[64];
      // decimalParts reads no exponent, hence the fixed form. A number too long for the buffer is
      // cut to 63 characters, which still hold more whole digits than SQL Server's largest
      // precision of 38, so scaled refuses it. Infinity and NaN print as letters and end as
      // nullopt.
      std::snprintf(text, sizeof text, "%.17f", value.toDouble());
      return decimalParts(text);
    }
    default:
      return decimalParts(value.toText());
  }
}

// Works on digits from end to end: numericParts splits the value, scaled rounds it and checks its
// size. In a numeric(5,2) column 123.456 becomes "123.46", while 1234.5 needs four whole digits
// where three are allowed and fails with 8115. Money columns take the same path, so their
// precision and scale must be filled in too.
ado::Variant exactValue(const RecordedColumn& column, const ado::Variant& value) {
  const std::string& type = column.system.typeName;
  const bool money = type == "money" || type == "smallmoney";
  const auto parts = numericParts(value);
  if (!parts) {
    // Text that is no number is reported as 8114 here, where integerValue uses 245 for the same
    // case.
    if (value.kind() == Kind::Text) {
      throw serverError(8114, std::string("Error converting data type varchar to ") + (money ? "money." : "numeric."),
                        "22018", true);
    }
    conversionFailed(value, type);
  }
  const auto text = scaled(*parts, column.system.precision, column.system.scale);
  if (!text) {
    throw serverError(8115,
                      std::string("Arithmetic overflow error converting ") +
                          (value.kind() == Kind::Text ? "varchar" : "numeric") + " to data type " +
                          (money ? "money." : "numeric."),
                      "22003", true);
  }
  return money ? ado::Variant::fromCurrency(*text) : ado::Variant::fromDecimal(*text);
}

// Text must be a whole number, so "1.0" is refused with 245, while a decimal or float value is cut
// toward zero: 2.9 gives 2 and -2.9 gives -2. The range of the column's type is checked last, for
// whichever way the number was read.
ado::Variant integerValue(const RecordedColumn& column, const ado::Variant& value) {
  const std::string& type = column.system.typeName;
  std::int64_t number = 0;
  if (value.kind() == Kind::Text) {
    const std::string text = trimmed(value.toText());
    // decimalParts only checks the form here. The number itself is read below, and since the form
    // is known to be good by then, an error there is reported as overflow.
    const auto parts = decimalParts(text);
    if (!parts || text.find('.') != std::string::npos) conversionFailed(value, type);
    try {
      number = ado::Variant::fromDecimal(text).toInt64();
    } catch (const ado::Error&) {
      overflow(type);
    }
  } else if (value.kind() == Kind::Decimal || value.kind() == Kind::Currency || value.kind() == Kind::Single ||
             value.kind() == Kind::Double) {
    const double whole = std::trunc(value.toDouble());
    // Written as a negated range so that NaN fails as well, since every comparison with it is
    // false. The bounds lie just inside those of int64, which keeps the cast below defined.
    if (!(whole >= -9.2e18 && whole <= 9.2e18)) overflow(type);
    number = static_cast<std::int64_t>(whole);
  } else {
    try {
      number = value.toInt64();
    } catch (const ado::Error&) {
      overflow(type);
    }
  }
  // Any other type name, bigint among them, gets the full int64 range, for which the check below
  // cannot fail.
  const auto [low, high] =
      type == "tinyint"    ? std::pair<std::int64_t, std::int64_t>{0, 255}
      : type == "smallint" ? std::pair<std::int64_t, std::int64_t>{-32768, 32767}
      : type == "int"      ? std::pair<std::int64_t, std::int64_t>{-2147483648LL, 2147483647LL}
                      : std::pair{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  if (number < low || number > high) overflow(type);
  return ado::Variant::fromInt(number);
}

// A float written in decimal, subnormal ones (5e-324) among them, as Microsoft's "float and real
// (Transact-SQL)" takes them; nullopt for what is no number or lies beyond float's range.
std::optional<double> floatOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "1.5x" leaves end short of the text's
  // end. Overflow is recognised by the infinite result and not by errno, which may also report a
  // range error for a subnormal number that is to be accepted.
  if (end != text.c_str() + text.size() || std::isinf(number) || std::isnan(number)) return std::nullopt;
  return number;
}

// ----- Dates and times -----

struct Moment {
  ado::DateTime value;
  // Kept beside the value and not applied to it: dateTimeValue writes it for datetimeoffset, and
  // the other types drop it without shifting the time.
  std::optional<std::string> offset;  // "+01:00"
};

// Kinds other than DateTime and Text give nullopt, as does text that cannot be parsed;
// dateTimeValue reports both as 241. The calendar day is not checked here.
std::optional<Moment> moment(const ado::Variant& value) {
  if (const auto* dateTime = value.get<ado::DateTime>()) return Moment{*dateTime, std::nullopt};
  if (value.kind() != Kind::Text) return std::nullopt;
  std::string text = trimmed(value.toText());
  // Empty or blank text is no error: it stands for 1900-01-01, the server's base date.
  if (text.empty()) return Moment{ado::DateTime{1900, 1, 1}, std::nullopt};
  std::optional<std::string> offset;
  // In "2005-03-01 10:00:00 +01:00" the sixth character from the end is '+' and the third is ':'.
  // The colon test is needed because a plain "2005-03-01" also has a '-' in sixth place from the
  // end. The size test comes first, as it guards both indexes.
  if (text.size() > 6 && (text[text.size() - 6] == '+' || text[text.size() - 6] == '-') &&
      text[text.size() - 3] == ':') {
    offset = text.substr(text.size() - 6);
    text = trimmed(text.substr(0, text.size() - 6));
  }
  // The unseparated form 'yyyymmdd [hh:mm:ss.fff]' of Microsoft's "datetime (Transact-SQL)".
  if (text.size() >= 8 && std::all_of(text.begin(), text.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
      (text.size() == 8 || text[8] == ' ')) {
    // The last piece carries the day together with any time: "20050301 10:00" becomes "2005-03-01
    // 10:00".
    text = text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6);
  }
  auto parsed = ado::DateTime::parse(text);
  if (!parsed) return std::nullopt;
  return Moment{*parsed, offset};
}

// The century rule matters within the ranges used here: 1900 has no 29 February, 2000 has one.
bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A day of the calendar: month 1 to 12, day 1 to the month's last ('2005-03-00' and '2005-02-30'
// are none).
bool isCalendarDate(const ado::DateTime& value) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Has to come before the table lookup, which month 0 or 13 would take out of bounds.
  if (value.month < 1 || value.month > 12 || value.day < 1) return false;
  // The condition adds 0 or 1: February 2004 gets 28 + 1 = 29.
  const int last = days[static_cast<std::size_t>(value.month - 1)] + (value.month == 2 && isLeapYear(value.year));
  return value.day <= last;
}

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string datePart(const ado::DateTime& value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", value.year, value.month, value.day);
  return text;
}

// The fraction is cut and not rounded: 120000000 nanoseconds are written as nine digits, of which
// scale 3 keeps ".120". scale must not exceed those nine digits. With scale 0 the point is left
// out as well.
std::string timePart(const ado::DateTime& value, int scale) {
  std::string text = twoDigits(value.hour) + ":" + twoDigits(value.minute) + ":" + twoDigits(value.second);
  if (scale > 0) {
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%09d", value.nanosecond);
    text += "." + std::string(fraction, static_cast<std::size_t>(scale));
  }
  return text;
}

// The result's kind depends on the type: datetime and smalldatetime come back as a DateTime, the
// newer types as text with as many decimals as the column's scale.
ado::Variant dateTimeValue(const RecordedColumn& column, const ado::Variant& value) {
  const std::string& type = column.system.typeName;
  const auto parsed = moment(value);
  if (!parsed) {
    throw serverError(241, "Conversion failed when converting date and/or time from character string.", "22007", true);
  }
  ado::DateTime v = parsed->value;
  // A time alone is put on 1900-01-01; its own date fields are not read, which is why the calendar
  // check further down lets it pass.
  if (v.part == ado::DateTime::Part::Time) {
    v.year = 1900;
    v.month = 1;
    v.day = 1;
  }
  v.part = ado::DateTime::Part::DateAndTime;
  const int scale = column.system.scale;
  const bool calendarDate = parsed->value.part == ado::DateTime::Part::Time || isCalendarDate(v);
  if (type == "datetime" || type == "smalldatetime") {
    const bool small = type == "smalldatetime";
    const bool inRange = small ? (v.year >= 1900 && v.year <= 2079) : (v.year >= 1753 && v.year <= 9999);
    // Microsoft's "datetime (Transact-SQL)": a text naming no day of the calendar, month or day
    // 0 among them, is out of range (242).
    if (!inRange || !calendarDate) {
      throw serverError(242,
                        std::string("The conversion of a varchar data type to a ") + type +
                            " data type resulted in an out-of-range value.",
                        "22008", true);
    }
    // Integer division cuts to whole milliseconds: 123456789 becomes 123000000. For smalldatetime
    // the seconds go as well, so 10:15:45 is kept as 10:15:00.
    v.nanosecond = small ? 0 : v.nanosecond / 1000000 * 1000000;
    if (small) v.second = 0;
    return ado::Variant::fromDateTime(v);
  }
  // Microsoft's "date (Transact-SQL)": the newer types refuse such a text as a failed conversion (241).
  if (!calendarDate) {
    throw serverError(241, "Conversion failed when converting date and/or time from character string.", "22007", true);
  }
  if (type == "date") return ado::Variant::fromText(datePart(v));
  if (type == "time") return ado::Variant::fromText(timePart(v, scale));
  // Date and time are joined for what is neither date nor time alone. A datetimeoffset value that
  // came without an offset gets +00:00.
  std::string text = datePart(v) + " " + timePart(v, scale);
  if (type == "datetimeoffset") text += " " + parsed->offset.value_or("+00:00");
  return ado::Variant::fromText(text);
}

// ----- Text, bytes, GUIDs -----

std::string textOf(const ado::Variant& value) {
  // A bit reads as 1 or 0 in text and messages, so Booleans do not go through toText.
  if (value.kind() == Kind::Boolean) return value.toBool() ? "1" : "0";
  return value.toText();
}

ado::Variant characterValue(const RecordedColumn& column, const ado::Variant& value) {
  const std::string& type = column.system.typeName;
  const bool wide = isWide(type);
  // The replacement by "?" comes before the length check, so that what is measured and padded is
  // the text that will be stored.
  std::string text = wide ? textOf(value) : throughWindows1252(textOf(value));
  const bool fixed = type == "char" || type == "nchar";
  // A maxLength of zero or less means no limit, as with the -1 that SQL Server's catalog gives for
  // (max) types. text and ntext are left out by name, whatever length they carry.
  if (column.system.maxLength > 0 && type != "text" && type != "ntext") {
    // maxLength counts bytes: an nvarchar(10) column with 20 has a limit of 10 UTF-16 units.
    const std::size_t limit = static_cast<std::size_t>(wide ? column.system.maxLength / 2 : column.system.maxLength);
    // Narrow text is held in UTF-8 but stored with one byte a character, so code points are
    // counted: "é" is 1 here although it takes two bytes in the string.
    const auto length = [wide](const std::string& s) { return wide ? wideLength(s) : codePoints(s).size(); };
    // Blanks at the end that do not fit are dropped without complaint, as the server does.
    while (length(text) > limit && !text.empty() && text.back() == ' ') text.pop_back();
    if (length(text) > limit) truncated();
    // The check above guarantees that the text is no longer than the limit, so the subtraction
    // cannot wrap. "ab" in a char(5) column gets three blanks.
    if (fixed) text.append(limit - length(text), ' ');
  }
  return ado::Variant::fromText(text);
}

// Takes nothing but bytes: any other kind fails with 257, which names the source as varchar for
// text and int for the rest.
ado::Variant binaryValue(const RecordedColumn& column, const ado::Variant& value) {
  const std::string& type = column.system.typeName;
  if (value.kind() != Kind::Binary) {
    const char* from = value.kind() == Kind::Text ? "varchar" : "int";
    throw serverError(257, std::string("Implicit conversion from data type ") + from + " to " + type +
                               " is not allowed. Use the CONVERT function to run this query.");
  }
  ado::Bytes bytes = value.bytes();
  if (column.system.maxLength > 0 && type != "image") {
    const auto limit = static_cast<std::size_t>(column.system.maxLength);
    if (bytes.size() > limit) truncated();
    // Fixed-length types are filled with zero bytes on the right: 0x0102 in a binary(4) column
    // becomes 0x01020000. varbinary keeps the length it came with.
    if (type == "binary" || type == "timestamp") bytes.resize(limit, 0);
  }
  return ado::Variant::fromBytes(std::move(bytes));
}

// Accepts exactly 16 bytes or a text that msSqlGuidText can read. Binary values of another length
// and all other kinds fall through to error 8169.
ado::Variant guidValue(const ado::Variant& value) {
  if (value.kind() == Kind::Binary && value.bytes().size() == 16) {
    // The first three groups of a GUID's bytes are little-endian.
    const ado::Bytes& b = value.bytes();
    // Each entry tells which byte is printed at that place: bytes that begin 33 22 11 00 give a
    // text that begins "00112233-". The last eight bytes keep their order.
    static constexpr std::array<int, 16> order{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string text;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
      if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", b[static_cast<std::size_t>(order[i])]);
      text += hex;
    }
    return ado::Variant::fromText("{" + text + "}");
  }
  if (value.kind() == Kind::Text) {
    if (auto text = odbc::msSqlGuidText(trimmed(value.toText()))) return ado::Variant::fromText(*text);
  }
  throw serverError(8169, "Conversion failed when converting from a character string to uniqueidentifier.", "22018",
                    true);
}

ado::Variant approximateValue(const RecordedColumn& column, const ado::Variant& value) {
  double number = 0;
  if (value.kind() == Kind::Text) {
    const auto parsed = floatOf(trimmed(value.toText()));
    if (!parsed) throw serverError(8114, "Error converting data type varchar to float.", "22018", true);
    number = *parsed;
  } else {
    number = value.toDouble();
  }
  // Narrowing drops the digits a real column cannot hold, so the value reads back as stored and
  // not as written.
  if (column.system.typeName == "real") return ado::Variant::fromSingle(static_cast<float>(number));
  return ado::Variant::fromDouble(number);
}

ado::Variant bitValue(const ado::Variant& value) {
  if (value.kind() == Kind::Text) {
    const std::string text = ado::lowerCase(trimmed(value.toText()));
    if (text == "true") return ado::Variant::fromBool(true);
    if (text == "false") return ado::Variant::fromBool(false);
    const auto parts = decimalParts(text);
    if (!parts || text.find('.') != std::string::npos) conversionFailed(value, "bit");
    // decimalParts has removed leading zeros, so an empty whole part means zero: "00" is false,
    // while "2" and "-2" are true.
    return ado::Variant::fromBool(!parts->whole.empty());
  }
  const auto parts = numericParts(value);
  if (!parts) conversionFailed(value, "bit");
  // For numbers the fraction counts too: 0.5 has an empty whole part and is still true.
  return ado::Variant::fromBool(!parts->whole.empty() || parts->fraction.find_first_not_of('0') != std::string::npos);
}

std::string randomGuid() {
  std::random_device random;
  std::string text = "{";
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", random() & 0xFF);
    text += hex;
  }
  return text + "}";
}

}  // namespace

ado::Variant literalValue(const Expression& expression) {
  switch (expression.kind) {
    case Expression::Kind::Number: {
      const std::string& text = expression.text;
      // Tested before the point, because "1.5e3" has both and must become a Double.
      if (text.find_first_of("eE") != std::string::npos) {
        const auto number = floatOf(text);
        if (!number) overflow("float");
        return ado::Variant::fromDouble(*number);
      }
      if (text.find('.') != std::string::npos) return ado::Variant::fromDecimal(text);
      // Read exactly: beyond 2^53 a detour through double would change the number.
      std::int64_t whole = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
      if (error == std::errc() && end == text.data() + text.size()) return ado::Variant::fromInt(whole);
      // Reached by whole numbers that do not fit into 64 bits, such as 9223372036854775808; they
      // keep their digits as a Decimal.
      return ado::Variant::fromDecimal(text);
    }
    case Expression::Kind::String:
      return ado::Variant::fromText(expression.national ? expression.text : throughWindows1252(expression.text));
    case Expression::Kind::Binary: {
      std::string hex = expression.text;
      // With an odd number of digits the first one stands alone in its byte: "ABC" is read as 0A
      // BC.
      if (hex.size() % 2 != 0) hex.insert(hex.begin(), '0');
      ado::Bytes bytes;
      for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      return ado::Variant::fromBytes(std::move(bytes));
    }
    case Expression::Kind::Function: {
      const std::string name = ado::lowerCase(expression.text);
      if (name == "getdate()" || name == "sysdatetime()" || name == "current_timestamp") {
        const auto now = std::chrono::system_clock::now();
        // The clock counts in UTC. Taking whole days off leaves the time of day, cut to
        // milliseconds; these are multiplied by 1000000 because DateTime holds nanoseconds.
        const auto days = std::chrono::floor<std::chrono::days>(now);
        const std::chrono::year_month_day date{days};
        const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::milliseconds>(now - days)};
        ado::DateTime value{static_cast<int>(date.year()),
                            static_cast<int>(static_cast<unsigned>(date.month())),
                            static_cast<int>(static_cast<unsigned>(date.day())),
                            static_cast<int>(time.hours().count()),
                            static_cast<int>(time.minutes().count()),
                            static_cast<int>(time.seconds().count()),
                            static_cast<std::int32_t>(time.subseconds().count() * 1000000)};
        return ado::Variant::fromDateTime(value);
      }
      if (name == "newid()") return ado::Variant::fromText(randomGuid());
      // The message names the function without its arguments. If there is no parenthesis, find
      // returns npos and the whole text is used.
      throw serverError(195, "'" + expression.text.substr(0, expression.text.find('(')) +
                                 "' is not a recognized built-in function name.");
    }
    case Expression::Kind::Null:
    case Expression::Kind::Default:
      break;
  }
  // NULL and DEFAULT both come out as null, so a caller that treats DEFAULT differently has to
  // look at expression.kind itself.
  return ado::Variant::null();
}

ado::Variant columnValue(const RecordedColumn& column, const ado::Variant& value) {
  // Settled first, so that the converters below never meet a null.
  if (value.isNull() || value.isEmpty()) return ado::Variant::null();
  const std::string& type = column.system.typeName;
  switch (odbc::msSqlValueKind(type)) {
    case Kind::Boolean:
      return bitValue(value);
    case Kind::Int64:
      return integerValue(column, value);
    case Kind::Single:
    case Kind::Double:
      return approximateValue(column, value);
    case Kind::Decimal:
    case Kind::Currency:
      return exactValue(column, value);
    case Kind::DateTime:
      return dateTimeValue(column, value);
    case Kind::Binary:
      return binaryValue(column, value);
    default:
      break;
  }
  // These types are held as text, so their names decide. They must be picked out before
  // characterValue, which would store any text without checking that it is a date.
  if (type == "date" || type == "time" || type == "datetime2" || type == "datetimeoffset")
    return dateTimeValue(column, value);
  if (type == "uniqueidentifier") return guidValue(value);
  if (type == "sql_variant") return ado::Variant::fromText(textOf(value));
  return characterValue(column, value);
}

std::string characterText(std::uint16_t code, bool wide) {
  char32_t cp = code;
  // Windows-1252 differs from the first 256 code points of Unicode only in 0x80 to 0x9F: CHAR(128)
  // is the euro sign, U+20AC. A zero in the table marks a byte without a character. A code for
  // CHAR must not exceed 0xFF.
  if (!wide && code >= 0x80 && code < 0xA0)
    cp = ado::windows1252High[code - 0x80] ? ado::windows1252High[code - 0x80] : U'?';
  // Half of a surrogate pair has no UTF-8 form, so NCHAR(0xD83D) alone gives "?".
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = U'?';
  std::string text;
  ado::appendUtf8(text, cp);
  return text;
}

std::string throughWindows1252(std::string_view utf8) {
  std::string result;
  // windows1252Byte only serves as a test here. The result stays UTF-8: a euro sign is kept with
  // its three bytes.
  for (const char32_t cp : codePoints(utf8)) ado::appendUtf8(result, ado::windows1252Byte(cp) ? cp : U'?');
  return result;
}

std::string windows1252Bytes(std::string_view utf8) {
  std::string bytes;
  // One byte for each code point, so the euro sign becomes the single byte 0x80 and the result is
  // in general no longer valid UTF-8.
  for (const char32_t cp : codePoints(utf8)) bytes += static_cast<char>(ado::windows1252Byte(cp).value_or('?'));
  return bytes;
}

// "_BIN" also matches "_BIN2". An empty collation, the default of comparisonKey, counts as
// case-insensitive.
bool isCaseSensitive(std::string_view collation) {
  return containsIgnoringCase(collation, "_CS") || containsIgnoringCase(collation, "_BIN");
}

// The first letter keeps the kinds apart: text "1" gives "t1" and the number 1 gives "n1".
// Booleans share the "n", so a bit 1 equals an integer 1.
std::string comparisonKey(const ado::Variant& value, std::string_view collation) {
  switch (value.kind()) {
    case Kind::Null:
    case Kind::Empty:
      // No other branch starts with this byte, so a text "NULL" cannot collide with it. Two nulls
      // get equal keys; a caller that needs SQL's rule that null equals nothing must test for null
      // first.
      return std::string("\x01NULL", 5);
    case Kind::Text: {
      // Microsoft's "Collation and Unicode support": a _CS or _BIN2 collation tells letters of
      // another case apart; trailing blanks never count (ANSI padding).
      std::string text = isCaseSensitive(collation) ? value.toText() : ado::lowerCase(value.toText());
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return "t" + text;
    }
    case Kind::Binary:
      return "b" + std::string(value.bytes().begin(), value.bytes().end());
    case Kind::Boolean:
      return value.toBool() ? "n1" : "n0";
    default:
      // Numbers are compared by their text, so both sides should have gone through columnValue for
      // the same column, which gives decimals the same scale.
      return "n" + value.toText();
  }
}

std::string messageText(const ado::Variant& value) {
  if (value.isNull()) return "<NULL>";
  if (value.kind() == Kind::Binary) {
    std::string hex = "0x";
    for (const std::uint8_t b : value.bytes()) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", b);
      hex += digits;
    }
    return hex;
  }
  return textOf(value);
}

}  // namespace testsupport::recorded

#include "platform/ado/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/Error.h"

namespace ado {

namespace {

// Being noreturn, this may end a switch branch or a function that has to return a value.
[[noreturn]] void typeMismatch() {
  throw Error(errc::TypeMismatch, "Tablora", "Type mismatch");
}
[[noreturn]] void overflow() {
  throw Error(errc::Overflow, "Tablora", "Overflow");
}

bool within(int value, int least, int most) {
  return value >= least && value <= most;
}

// Strips spaces and tabs only. The result is a view into the caller's text, so that text must
// outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Reads exactly the given number of digits. The position and the output change only on success.
bool readInt(std::string_view text, std::size_t& at, std::size_t digits, int& out) {
  if (at + digits > text.size()) return false;
  int value = 0;
  for (std::size_t k = 0; k < digits; ++k) {
    const char c = text[at + k];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  at += digits;
  out = value;
  return true;
}

// Reads HH:MM:SS with an optional fraction. On failure the value may be partly filled, so callers
// discard it.
bool readTime(std::string_view text, std::size_t& at, DateTime& value) {
  if (!readInt(text, at, 2, value.hour) || at >= text.size() || text[at++] != ':' ||
      !readInt(text, at, 2, value.minute) || at >= text.size() || text[at++] != ':' ||
      !readInt(text, at, 2, value.second))
    return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    std::int32_t nanos = 0;
    int digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      // Digits after the ninth are skipped, which keeps nanos at 999999999 or below and within 32
      // bits.
      if (digits < 9) {
        nanos = nanos * 10 + (text[at] - '0');
        ++digits;
      }
      ++at;
    }
    if (digits == 0) return false;
    // Scales a short fraction up to nanoseconds: ".5" reads as 5 and becomes 500000000.
    for (; digits < 9; ++digits) nanos *= 10;
    value.nanosecond = nanos;
  }
  return value.hour <= 23 && value.minute <= 59 && value.second <= 59;
}

// Numbers written as text: optional sign, digits, optional fraction and exponent.
std::optional<double> textAsDouble(std::string_view text) {
  text = trimmed(text);
  // from_chars accepts a minus sign but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string DateTime::text() const {
  std::string out;
  appendText(out);
  return out;
}

void DateTime::appendText(std::string& out) const {
  // Fields of their usual widths are written digit by digit: rows of dates are written by the
  // hundred thousand. Others (signs, wider numbers) as printf writes them.
  const bool usualWidths = within(year, 0, 9999) && within(month, 0, 99) && within(day, 0, 99) && within(hour, 0, 99) &&
                           within(minute, 0, 99) && within(second, 0, 99) && within(nanosecond, 0, 999999999);
  const auto number = [&out, usualWidths](int value, int width) {
    // The digit loop needs a value that is not negative and fits its width, which usualWidths has
    // established; nine digits is the widest field.
    if (usualWidths) {
      char digits[9];
      for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
      out.append(digits, static_cast<std::size_t>(width));
    } else {
      // Sixteen bytes hold the longest 32-bit number, eleven characters with its sign, and the
      // terminator.
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
      out += buffer;
    }
  };
  if (part != Part::Time) {
    number(year, 4);
    out += '-';
    number(month, 2);
    out += '-';
    number(day, 2);
    if (part == Part::Date) return;
    out += ' ';
  }
  number(hour, 2);
  out += ':';
  number(minute, 2);
  out += ':';
  number(second, 2);
  // Also guards the loop below, which would never end on zero.
  if (nanosecond == 0) return;
  int fraction = nanosecond, width = 9;
  // Strips trailing zeros and keeps the width in step, so leading zeros survive: 5000000 ends as 5
  // with width 3 and is written ".005".
  for (; fraction % 10 == 0; fraction /= 10) --width;
  out += '.';
  number(fraction, width);
}

// Accepts a time, a date, or both separated by a blank or T. The clock time stays as written and
// is not shifted by an offset.
std::optional<DateTime> DateTime::parse(std::string_view text) {
  text = trimmed(text);
  DateTime value;
  std::size_t at = 0;
  // A colon in third place means a time alone, since a date has a digit of its year there.
  if (text.size() >= 8 && text[2] == ':') {
    value.part = Part::Time;
    if (!readTime(text, at, value) || at != text.size()) return std::nullopt;
    return value;
  }
  if (!readInt(text, at, 4, value.year) || at >= text.size() || text[at++] != '-' ||
      !readInt(text, at, 2, value.month) || at >= text.size() || text[at++] != '-' || !readInt(text, at, 2, value.day))
    return std::nullopt;
  if (value.month > 12 || value.day > 31) return std::nullopt;
  if (at == text.size()) {
    value.part = Part::Date;
    return value;
  }
  if (text[at] != ' ' && text[at] != 'T') return std::nullopt;
  ++at;
  if (!readTime(text, at, value)) return std::nullopt;
  // A time-zone offset (datetimeoffset) is dropped.
  while (at < text.size() && text[at] == ' ') ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-' || text[at] == 'Z')) at = text.size();
  if (at != text.size()) return std::nullopt;
  return value;
}

std::int64_t Variant::toInt64() const {
  switch (kind()) {
    case Kind::Int64:
      return *get<std::int64_t>();
    case Kind::UInt64: {
      const auto v = *get<std::uint64_t>();
      // Checked before the cast, which would turn larger values negative.
      if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) overflow();
      return static_cast<std::int64_t>(v);
    }
    case Kind::Boolean:
      return *get<bool>() ? -1 : 0;
    case Kind::Single:
    case Kind::Double:
    case Kind::Decimal:
    case Kind::Currency:
    case Kind::Text: {
      // Whole numbers in text are read directly, because a double cannot hold them all:
      // 9007199254740993 would come back as 9007199254740992. Text such as "12.5" stops at the
      // point and takes the path below.
      if (kind() == Kind::Text) {
        const std::string_view text = trimmed(*get<std::string>());
        std::int64_t exact = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), exact);
        if (result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty()) return exact;
      }
      // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
      // 4.
      const double v = std::nearbyint(toDouble());
      // The bound is 2 to the 63rd, so the upper end is excluded. Writing the test as a negation
      // also catches NaN, which fails every comparison.
      if (!(v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)) overflow();
      return static_cast<std::int64_t>(v);
    }
    default:
      typeMismatch();
  }
}

std::uint64_t Variant::toUInt64() const {
  if (kind() == Kind::UInt64) return *get<std::uint64_t>();
  // Reads text directly so that values above the signed range, such as 18446744073709551615, are
  // accepted; toInt64() would refuse them.
  if (kind() == Kind::Text) {
    const std::string_view text = trimmed(*get<std::string>());
    std::uint64_t exact = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), exact);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size() && !text.empty()) return exact;
  }
  const std::int64_t v = toInt64();
  if (v < 0) overflow();
  return static_cast<std::uint64_t>(v);
}

double Variant::toDouble() const {
  switch (kind()) {
    case Kind::Int64:
      return static_cast<double>(*get<std::int64_t>());
    case Kind::UInt64:
      return static_cast<double>(*get<std::uint64_t>());
    case Kind::Single:
      return static_cast<double>(*get<float>());
    case Kind::Double:
      return *get<double>();
    case Kind::Boolean:
      return *get<bool>() ? -1.0 : 0.0;
    case Kind::Decimal:
    case Kind::Currency:
    case Kind::Text: {
      const std::string& text = kind() == Kind::Decimal    ? get<ado::Decimal>()->text
                                : kind() == Kind::Currency ? get<ado::Currency>()->text
                                                           : *get<std::string>();
      if (const auto v = textAsDouble(text)) return *v;
      typeMismatch();
    }
    default:
      typeMismatch();
  }
}

bool Variant::toBool() const {
  if (kind() == Kind::Boolean) return *get<bool>();
  if (kind() == Kind::Text) {
    const std::string lower = lowerCase(trimmed(*get<std::string>()));
    if (lower == "true") return true;
    if (lower == "false") return false;
  }
  return toDouble() != 0.0;
}

DateTime Variant::toDateTime() const {
  if (kind() == Kind::DateTime) return *get<ado::DateTime>();
  if (kind() == Kind::Text) {
    if (const auto v = DateTime::parse(*get<std::string>())) return *v;
  }
  typeMismatch();
}

// Refers to the bytes inside this Variant, so the reference ends when the value is replaced or
// destroyed.
const Bytes& Variant::bytes() const {
  if (const auto* v = get<ado::Bytes>()) return *v;
  typeMismatch();
}

// Empty gives an empty string, while Null throws, so callers test for Null first. Binary bytes are
// copied unchanged.
std::string Variant::toText() const {
  switch (kind()) {
    case Kind::Empty:
      return {};
    case Kind::Null:
      throw Error(94, "Tablora", "Invalid use of Null");
    case Kind::Int64:
      return std::to_string(*get<std::int64_t>());
    case Kind::UInt64:
      return std::to_string(*get<std::uint64_t>());
    case Kind::Single:
    case Kind::Double: {
      char buffer[64];
      // to_chars writes the shortest text that reads back as the same value. Single has its own
      // call because 0.1 widened to double would print as 0.10000000149011612.
      const auto result = kind() == Kind::Single ? std::to_chars(buffer, buffer + sizeof buffer, *get<float>())
                                                 : std::to_chars(buffer, buffer + sizeof buffer, *get<double>());
      return std::string(buffer, result.ptr);
    }
    case Kind::Decimal:
      return get<ado::Decimal>()->text;
    case Kind::Currency:
      return get<ado::Currency>()->text;
    case Kind::Boolean:
      return *get<bool>() ? "True" : "False";
    case Kind::DateTime:
      return get<ado::DateTime>()->text();
    case Kind::Text:
      return *get<std::string>();
    case Kind::Binary: {
      const auto& b = *get<ado::Bytes>();
      return std::string(b.begin(), b.end());
    }
  }
  typeMismatch();
}

}  // namespace ado

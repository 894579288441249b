/*
 * Rewrites numbers by moving digits as text, so exact decimals never pass through binary floating
 * point. parseDecimal splits the text into sign, digits and point position, and render lays these
 * out again without an exponent. Singles and doubles are printed first and then take the same
 * path, which absorbs an exponent in their text. Unreadable text makes strForm throw, while
 * strFormOfText returns nullopt.
 */
#include "engine/StrForm.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/ado/Error.h"

namespace engine {

namespace {

struct DecimalParts {
  bool negative = false;
  std::string digits;     // without a point, possibly with leading and trailing zeros
  // An exponent can push this below zero or past the last digit: "1.5e3" gives digits "15" with
  // pointAt 4, "5e-3" gives "5" with pointAt -2.
  long long pointAt = 0;  // digits before the decimal point
};

// Only the blank itself is trimmed; a tab or line break stays and makes the text no number.
std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::optional<DecimalParts> parseDecimal(std::string_view text) {
  text = trimmedBlanks(text);
  DecimalParts parts;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';
  bool anyDigit = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    parts.digits += text[i++];
    anyDigit = true;
  }
  parts.pointAt = static_cast<long long>(parts.digits.size());
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      parts.digits += text[i++];
      anyDigit = true;
    }
  }
  // A digit on either side of the point is enough: ".5" and "5." pass, "-" and "." do not.
  if (!anyDigit) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i >= text.size()) return std::nullopt;
    long long exponent = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      // Tested before each further digit, so the exponent cannot exceed 1000009. That keeps the
      // arithmetic from overflowing and bounds the zeros that render writes.
      if (exponent > 100000) return std::nullopt;
      exponent = exponent * 10 + (text[i++] - '0');
    }
    parts.pointAt += negativeExponent ? -exponent : exponent;
  }
  // Anything left over, such as the second point in "1.2.3", rejects the whole text.
  if (i != text.size()) return std::nullopt;
  return parts;
}

std::string render(const DecimalParts& parts) {
  std::string integer;
  std::string fraction;
  const auto count = static_cast<long long>(parts.digits.size());
  // Positions outside the stored digits count as zeros. With "15" and pointAt 4, k runs from 0 to
  // 3 and gives "1500"; with "5" and pointAt -2 it runs from -2 to 0, all fraction, and gives
  // "0.005".
  for (long long k = std::min(parts.pointAt, 0LL); k < std::max(parts.pointAt, count); ++k) {
    const char digit = (k >= 0 && k < count) ? parts.digits[static_cast<std::size_t>(k)] : '0';
    (k < parts.pointAt ? integer : fraction) += digit;
  }
  const auto firstNonZero = integer.find_first_not_of('0');
  integer = firstNonZero == std::string::npos ? "0" : integer.substr(firstNonZero);
  const auto lastNonZero = fraction.find_last_not_of('0');
  fraction = lastNonZero == std::string::npos ? "" : fraction.substr(0, lastNonZero + 1);
  // Decided after trimming, so that "-0.00" loses its sign and comes out as " 0".
  const bool zero = integer == "0" && fraction.empty();
  std::string out(1, parts.negative && !zero ? '-' : ' ');
  out += integer;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

// A template so that a float is printed at its own precision: 0.1f gives "0.1", whereas widened to
// double it would give "0.10000000149011612".
template <typename Float>
std::string shortestText(Float value) {
  if (!std::isfinite(value)) throw ado::Error(ado::errc::Overflow, "Tablora", "Overflow");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string fromText(std::string_view text) {
  const auto parts = parseDecimal(text);
  if (!parts) throw ado::Error(ado::errc::TypeMismatch, "Tablora", "Type mismatch");
  return render(*parts);
}

}  // namespace

bool readsAsNumber(std::string_view text) {
  return parseDecimal(text).has_value();
}

std::optional<std::string> strFormOfText(std::string_view text) {
  const auto parts = parseDecimal(text);
  if (!parts) return std::nullopt;
  return render(*parts);
}

std::string withDecimalPoint(std::string text) {
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string strForm(const ado::Variant& number) {
  using Kind = ado::Variant::Kind;
  switch (number.kind()) {
    case Kind::Int64:
    case Kind::UInt64:
      return fromText(number.toText());
    case Kind::Single:
      return fromText(shortestText(*number.get<float>()));
    case Kind::Double:
      return fromText(shortestText(*number.get<double>()));
    case Kind::Decimal:
      return fromText(number.get<ado::Decimal>()->text);
    case Kind::Currency:
      return fromText(number.get<ado::Currency>()->text);
    case Kind::Text:
      return fromText(*number.get<std::string>());
    default:
      throw ado::Error(ado::errc::TypeMismatch, "Tablora", "Type mismatch");
  }
}

}  // namespace engine

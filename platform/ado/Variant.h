#pragma once
// A field value or parameter, as an ADO Variant holds it. Null is a state of its own, never a marker
// text; exact decimals and currency are kept as text so no digit is lost to a double.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ado {

using Bytes = std::vector<std::uint8_t>;

// A date, a time or both, with fractions of a second. Zero dates ("0000-00-00") are representable.
struct DateTime {
  enum class Part { Date, Time, DateAndTime };
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
  std::int32_t nanosecond = 0;  // 0 to 999,999,999
  Part part = Part::DateAndTime;

  // "yyyy-mm-dd", "hh:mm:ss" or "yyyy-mm-dd hh:mm:ss", then "." and the fraction without trailing
  // zeros when it is not 0.
  std::string text() const;
  // The same text appended to `out`, which a caller may use again for value after value.
  void appendText(std::string& out) const;
  // Reads the forms that text() writes (and "T" for the blank, and a trailing time-zone offset,
  // which is dropped); nullopt for anything else.
  static std::optional<DateTime> parse(std::string_view text);
  bool isZeroDate() const noexcept { return year == 0 && month == 0 && day == 0; }
  auto operator<=>(const DateTime&) const = default;
};

// An exact decimal number as text: optional "-", digits, optional "." and digits ("-12.50").
struct Decimal {
  std::string text;
  bool operator==(const Decimal&) const = default;
};
// Currency (MS SQL money), exact, as text like Decimal.
struct Currency {
  std::string text;
  bool operator==(const Currency&) const = default;
};

class Variant {
 public:
  enum class Kind { Empty, Null, Int64, UInt64, Single, Double, Decimal, Currency, Boolean, DateTime, Text, Binary };

  Variant() = default;  // Empty
  static Variant null() { return Variant(NullTag{}); }
  static Variant fromInt(std::int64_t v) { return Variant(v); }
  static Variant fromUInt(std::uint64_t v) { return Variant(v); }
  static Variant fromSingle(float v) { return Variant(v); }
  static Variant fromDouble(double v) { return Variant(v); }
  static Variant fromDecimal(std::string text) { return Variant(ado::Decimal{std::move(text)}); }
  static Variant fromCurrency(std::string text) { return Variant(ado::Currency{std::move(text)}); }
  static Variant fromBool(bool v) { return Variant(v); }
  static Variant fromDateTime(const ado::DateTime& v) { return Variant(v); }
  static Variant fromText(std::string utf8) { return Variant(std::move(utf8)); }
  static Variant fromBytes(ado::Bytes v) { return Variant(std::move(v)); }

  Kind kind() const noexcept { return static_cast<Kind>(value_.index()); }
  bool isEmpty() const noexcept { return kind() == Kind::Empty; }
  bool isNull() const noexcept { return kind() == Kind::Null; }

  // Conversions. Each throws ado::Error 13 ("Type mismatch") when the value cannot be read as asked,
  // and 6 ("Overflow") when a number does not fit.
  std::int64_t toInt64() const;
  std::uint64_t toUInt64() const;
  double toDouble() const;
  bool toBool() const;  // numbers: not 0; text: "true"/"false" in any case, or a number
  DateTime toDateTime() const;
  const ado::Bytes& bytes() const;  // Bytes only
  // The plain text form: integers in decimal, Single and Double in their shortest exact form,
  // Decimal and Currency as kept, Boolean "True"/"False", DateTime as DateTime::text(), text as
  // is, bytes as their UTF-8 reading; Empty gives "". Null throws 94 ("Invalid use of Null").
  std::string toText() const;

  // Direct access to the stored alternative (nullptr when another kind is held).
  template <typename T>
  const T* get() const noexcept {
    return std::get_if<T>(&value_);
  }

  bool operator==(const Variant&) const = default;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  using Storage = std::variant<std::monostate, NullTag, std::int64_t, std::uint64_t, float, double, ado::Decimal,
                               ado::Currency, bool, ado::DateTime, std::string, ado::Bytes>;
  template <typename T>
  explicit Variant(T v) : value_(std::move(v)) {}
  Storage value_;
};

}  // namespace ado

#pragma once
// The TDS data type codes of column descriptions and RPC parameters.
#include <cstddef>
#include <cstdint>

namespace testsupport::recorded {

enum Type : std::uint8_t {
  Null = 0x1F,
  // The fixed-length forms, which the server uses for NOT NULL columns.
  Int1 = 0x30,
  Bit = 0x32,
  Int2 = 0x34,
  Int4 = 0x38,
  DateTime4 = 0x3A,
  Float4 = 0x3B,
  Money = 0x3C,
  DateTime = 0x3D,
  Float8 = 0x3E,
  Money4 = 0x7A,
  Int8 = 0x7F,
  Image = 0x22,
  Text = 0x23,
  Guid = 0x24,
  IntN = 0x26,
  DateN = 0x28,
  TimeN = 0x29,
  DateTime2N = 0x2A,
  DateTimeOffsetN = 0x2B,
  Variant = 0x62,
  NText = 0x63,
  BitN = 0x68,
  DecimalN = 0x6A,
  NumericN = 0x6C,
  FloatN = 0x6D,
  MoneyN = 0x6E,
  DateTimeN = 0x6F,
  BigVarBinary = 0xA5,
  BigVarChar = 0xA7,
  BigBinary = 0xAD,
  BigChar = 0xAF,
  NVarChar = 0xE7,
  NChar = 0xEF,
  Xml = 0xF1,
};

// The fixed-length form of a nullable type of `length` bytes (what a NOT NULL column uses), or
// the type itself when it has none.
inline Type fixedForm(Type type, std::size_t length) {
  switch (type) {
    case BitN:
      return Bit;
    case IntN:
      return length == 1 ? Int1 : length == 2 ? Int2 : length == 4 ? Int4 : Int8;
    case FloatN:
      return length == 4 ? Float4 : Float8;
    case MoneyN:
      return length == 4 ? Money4 : Money;
    case DateTimeN:
      return length == 4 ? DateTime4 : DateTime;
    default:
      return type;
  }
}

}  // namespace testsupport::recorded

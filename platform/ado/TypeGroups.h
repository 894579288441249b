#pragma once
// The groups of ADO data types that are written, sized and read alike.
#include "platform/ado/Types.h"

namespace ado {

// Whole numbers, signed and unsigned, of every width.
constexpr bool isIntegerType(DataTypeEnum type) noexcept {
  switch (type) {
    case adSmallInt:
    case adInteger:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
    case adUnsignedInt:
    case adBigInt:
    case adUnsignedBigInt:
      return true;
    default:
      return false;
  }
}

// Binary floating point: single and double.
constexpr bool isFloatType(DataTypeEnum type) noexcept {
  return type == adSingle || type == adDouble;
}

// Exact decimals: currency, decimal, numeric.
constexpr bool isDecimalType(DataTypeEnum type) noexcept {
  return type == adCurrency || type == adDecimal || type == adNumeric || type == adVarNumeric;
}

// Every number: whole, floating point and exact (not Boolean).
constexpr bool isNumberType(DataTypeEnum type) noexcept {
  return isIntegerType(type) || isFloatType(type) || isDecimalType(type);
}

// Dates, times and both.
constexpr bool isDateType(DataTypeEnum type) noexcept {
  return type == adDate || type == adDBDate || type == adDBTime || type == adDBTimeStamp;
}

// Fixed, variable and long text, of 8-bit and of wide characters.
constexpr bool isCharacterType(DataTypeEnum type) noexcept {
  switch (type) {
    case adChar:
    case adVarChar:
    case adLongVarChar:
    case adWChar:
    case adVarWChar:
    case adLongVarWChar:
      return true;
    default:
      return false;
  }
}

// Fixed, variable and long binary.
constexpr bool isBinaryType(DataTypeEnum type) noexcept {
  return type == adBinary || type == adVarBinary || type == adLongVarBinary;
}

}  // namespace ado

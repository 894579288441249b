#pragma once
// The groups of ADO data types that both sides write alike, in their defaults and in their values.
#include "platform/ado/Types.h"

namespace engine {

// Whole numbers, signed and unsigned, of every width.
constexpr bool isIntegerType(ado::DataTypeEnum type) noexcept {
  switch (type) {
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt:
    case ado::adUnsignedSmallInt:
    case ado::adUnsignedInt:
    case ado::adBigInt:
    case ado::adUnsignedBigInt:
      return true;
    default:
      return false;
  }
}

// Binary floating point: single and double.
constexpr bool isFloatType(ado::DataTypeEnum type) noexcept {
  return type == ado::adSingle || type == ado::adDouble;
}

// Exact decimals: currency, decimal, numeric.
constexpr bool isDecimalType(ado::DataTypeEnum type) noexcept {
  return type == ado::adCurrency || type == ado::adDecimal || type == ado::adNumeric || type == ado::adVarNumeric;
}

// Dates, times and both.
constexpr bool isDateType(ado::DataTypeEnum type) noexcept {
  return type == ado::adDate || type == ado::adDBDate || type == ado::adDBTime || type == ado::adDBTimeStamp;
}

// Fixed, variable and long binary.
constexpr bool isBinaryType(ado::DataTypeEnum type) noexcept {
  return type == ado::adBinary || type == ado::adVarBinary || type == ado::adLongVarBinary;
}

}  // namespace engine

#pragma once
// The Str form of the float, currency and decimal values and defaults the engine writes: one
// leading blank for 0 or above, "-" for a negative value, "." as decimal separator whatever the
// locale, no thousands separators and never an exponent. Exact decimals keep every significant
// digit; trailing zeros of a fraction go, as when the text is read as a number ("12.50" gives
// " 12.5", "0.00" gives " 0").
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/Variant.h"

namespace engine {

// Numbers of every kind, and text that reads as a number; anything else throws ado::Error 13.
std::string strForm(const ado::Variant& number);
// The Str form of a number written as text (see readsAsNumber); nullopt when it is no number.
std::optional<std::string> strFormOfText(std::string_view text);
// The writers' rule: ".0" appended when the text holds no ".".
std::string withDecimalPoint(std::string text);
// A plain decimal number, optionally signed, with an optional fraction and exponent, blanks
// allowed around it. The empty text is no number.
bool readsAsNumber(std::string_view text);

}  // namespace engine

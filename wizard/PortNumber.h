#pragma once
// The port box of a connection page: when its text counts as a number, and the port it gives.
#include <QString>
#include <cstdint>

namespace wizard {

// True when `text` is a decimal number: an optional sign, digits with an optional fraction, an
// optional exponent; blanks around it are allowed.
bool isNumber(const QString& text);
// The port of a number text (one that isNumber accepts): a fraction goes to the nearest whole number (a half to the
// even one). A number outside 0 to 65535 fails with the run-time error 6, "Overflow".
std::uint16_t toPortNo(const QString& text);

}  // namespace wizard

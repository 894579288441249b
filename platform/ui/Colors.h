#pragma once
// Colours as the program writes them, &HBBGGRR, and sizes in twips (15 to the pixel).
#include <QColor>
#include <cmath>
#include <cstdint>

namespace ui {

inline QColor vbColor(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

inline constexpr int TwipsPerPixel = 15;

// Whole numbers are rounded half to even (2.5 gives 2, 3.5 gives 4), so sizes in twips land on the
// same pixels as the layout's own arithmetic.
inline int roundHalfEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}
inline int twipsToPixels(double twips) {
  return roundHalfEven(twips / TwipsPerPixel);
}

}  // namespace ui

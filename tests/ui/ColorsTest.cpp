/*
 * Checks colour and length conversion: 0xAB6647 has blue in its high byte and red in its low one,
 * and 15 twips make a pixel.
 */
#include <gtest/gtest.h>

#include "platform/ui/Colors.h"

namespace {

TEST(Colors, BgrValuesBecomeRgb) {
  EXPECT_EQ(ui::vbColor(0xAB6647), QColor(0x47, 0x66, 0xAB));
  EXPECT_EQ(ui::vbColor(0x800000), QColor(0, 0, 0x80));  // navy
  EXPECT_EQ(ui::vbColor(0xC0C0C0), QColor(192, 192, 192));
}

TEST(Colors, TwipsRoundHalfToEven) {
  struct Case {
    double twips;
    int pixels;
  };
  // 37.5 twips are 2.5 pixels and give 2; 52.5 are 3.5 and give 4.
  for (const auto& c : {Case{5490, 366}, Case{2595, 173}, Case{37.5, 2}, Case{52.5, 4}, Case{-10000, -667}}) {
    EXPECT_EQ(ui::twipsToPixels(c.twips), c.pixels) << c.twips;
  }
}

}  // namespace

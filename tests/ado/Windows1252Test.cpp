/*
 * Checks the mapping between Unicode characters and Windows-1252 bytes in both directions. The
 * first test looks up the byte of chosen characters, and the second runs the table for bytes 0x80
 * to 0x9F back through that lookup.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/ado/Windows1252.h"

namespace {

struct ByteCase {
  char32_t character;
  // Empty when the code page has no such character. U+0080 is one of these, because byte 0x80
  // belongs to the euro sign.
  std::optional<unsigned char> byte;
};

const ByteCase byteCases[] = {
    {U'\0', 0x00},
    {U'A', 0x41},
    {U'\u007F', 0x7F},
    {U'\u20AC', 0x80},
    {U'\u201A', 0x82},
    {U'\u0152', 0x8C},
    {U'\u017D', 0x8E},
    {U'\u2018', 0x91},
    {U'\u0153', 0x9C},
    {U'\u0178', 0x9F},
    {U'\u00A0', 0xA0},
    {U'\u00E9', 0xE9},
    {U'\u00FF', 0xFF},
    {U'\u0080', std::nullopt},
    {U'\u0081', std::nullopt},
    {U'\u008D', std::nullopt},
    {U'\u009F', std::nullopt},
    {U'\u0100', std::nullopt},
    {U'\u03A9', std::nullopt},
    {U'\uFFFD', std::nullopt},
    {U'\U0001F600', std::nullopt},
};

TEST(Windows1252, GivesTheByteOfEachCharacterTheCodePageHolds) {
  for (const ByteCase& c : byteCases)
    EXPECT_EQ(ado::windows1252Byte(c.character), c.byte) << static_cast<std::uint32_t>(c.character);
}

TEST(Windows1252, TheUpperHalfReadsBackAndLeavesFiveBytesUndefined) {
  int undefined = 0;
  for (unsigned byte = 0x80; byte <= 0x9F; ++byte) {
    // The table starts at byte 0x80, so byte 0x82 is entry 2. A zero entry marks a byte without a
    // character.
    const char32_t c = ado::windows1252High[byte - 0x80];
    if (c == 0) {
      ++undefined;
      continue;
    }
    EXPECT_EQ(ado::windows1252Byte(c), static_cast<unsigned char>(byte)) << byte;
  }
  EXPECT_EQ(undefined, 5);
}

}  // namespace

/*
 * Checks reading and writing of single UTF-8 sequences. A table of byte strings covers valid, cut
 * off and forbidden sequences, a second test reads from inside a longer text, and the last writes
 * characters with appendUtf8 and reads them back with utf8SequenceAt.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ado/Utf8.h"

namespace {

struct SequenceCase {
  const char* name;
  std::string_view text;
  char32_t value;
  // The number of bytes a reader moves on by, even after a broken sequence. For E2 41 42 it is 1,
  // so the plain byte 41 is still read as a character of its own.
  std::size_t length;
  // True when all the bytes announced by the lead byte are there, which does not make the sequence
  // valid: E0 80 AF is complete and gives 0x2F, but is not well formed because one byte would do.
  bool complete;
  bool wellFormed;
};

// The value of an incomplete sequence is left unchecked: no reader uses it.
const SequenceCase sequenceCases[] = {
    {"ascii", "A", U'A', 1, true, true},
    {"two bytes", "\xC3\xA9", U'\u00E9', 2, true, true},
    {"three bytes", "\xE2\x82\xAC", U'\u20AC', 3, true, true},
    {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4, true, true},
    {"replacement character itself", "\xEF\xBF\xBD", U'\uFFFD', 3, true, true},
    {"lone continuation byte", "\x81", 0, 1, false, false},
    {"byte that starts nothing", "\xFF", 0, 1, false, false},
    {"cut at the end", "\xE2\x82", 0, 2, false, false},
    {"cut by a plain byte", "\xE2\x41\x42", 0, 1, false, false},
    {"cut after one continuation", "\xF0\x9F\x41", 0, 2, false, false},
    {"overlong two bytes", "\xC0\x80", 0, 2, true, false},
    {"overlong three bytes", "\xE0\x80\xAF", 0x2F, 3, true, false},
    {"overlong four bytes", "\xF0\x80\x80\x80", 0, 4, true, false},
    {"surrogate", "\xED\xA0\x80", 0xD800, 3, true, false},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0x110000, 4, true, false},
    {"lead byte F7", "\xF7\xBF\xBF\xBF", 0x1FFFFF, 4, true, false},
};

TEST(Utf8, ReadsOneSequenceAndTellsHowFarAndWhetherItIsWellFormed) {
  for (const SequenceCase& c : sequenceCases) {
    const ado::Utf8Sequence sequence = ado::utf8SequenceAt(c.text, 0);
    EXPECT_EQ(sequence.length, c.length) << c.name;
    EXPECT_EQ(sequence.complete, c.complete) << c.name;
    EXPECT_EQ(sequence.wellFormed(), c.wellFormed) << c.name;
    if (c.complete) {
      EXPECT_EQ(sequence.value, c.value) << c.name;
    }
  }
}

TEST(Utf8, ReadsFromTheGivenPositionAndNeverPastTheEnd) {
  // Offset 1 is the start of a two-byte character. Offset 3 is a lead byte with nothing after it,
  // so the reader must stop at the end with length 1.
  const std::string_view text = "a\xC3\xA9\xE2";
  const ado::Utf8Sequence second = ado::utf8SequenceAt(text, 1);
  EXPECT_EQ(second.value, U'\u00E9');
  EXPECT_EQ(second.length, 2u);
  const ado::Utf8Sequence last = ado::utf8SequenceAt(text, 3);
  EXPECT_FALSE(last.complete);
  EXPECT_EQ(last.length, 1u);
}

TEST(Utf8, WritesEveryLengthAndReadsItBack) {
  // The values sit on both sides of each change of length, such as U+007F with one byte and U+0080
  // with two.
  for (const char32_t c :
       {U'\0', U'A', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    std::string text;
    ado::appendUtf8(text, c);
    const ado::Utf8Sequence sequence = ado::utf8SequenceAt(text, 0);
    EXPECT_TRUE(sequence.wellFormed()) << static_cast<std::uint32_t>(c);
    EXPECT_EQ(sequence.value, c);
    EXPECT_EQ(sequence.length, text.size());
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "platform/odbc/Utf16.h"
#include "platform/odbc/Utf8Validation.h"

namespace {

// Judged as the decoder judges: every text it decodes is well-formed with as many code points,
// and every text it refuses is refused.
void expectSameJudgement(const std::string& text) {
  const auto decoded = odbc::codePoints(text);
  const auto counted = odbc::utf8CodePointCount(text);
  ASSERT_EQ(counted.has_value(), decoded.has_value()) << testing::PrintToString(text);
  if (decoded) {
    ASSERT_EQ(*counted, decoded->size()) << testing::PrintToString(text);
  }
}

TEST(Utf8Validation, JudgesAsTheDecoderDoes) {
  const char* cases[] = {
      "",
      "plain ascii",
      "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",  // é € 😀
      "\xEF\xBF\xBD",                          // U+FFFD itself
      "\xF4\x8F\xBF\xBF",                      // U+10FFFF
      "\xF4\x90\x80\x80",                      // past U+10FFFF
      "\xED\xA0\x80",                          // a surrogate
      "\xC0\xAF",                              // overlong
      "\xE0\x80\xAF",                          // overlong
      "\xF0\x80\x80\xAF",                      // overlong
      "\x80",                                  // a stray continuation byte
      "\xE2\x82",                              // cut short
      "a\xF0\x9F\x98",                         // cut short at the end
      "\xF8\x88\x80\x80\x80",                  // a five-byte form
      "\xFF",
  };
  for (const char* text : cases) expectSameJudgement(text);
  std::string text(2, '\0');
  for (int first = 0; first < 256; ++first) {
    expectSameJudgement(std::string(1, static_cast<char>(first)));
    for (int second = 0; second < 256; ++second) {
      text[0] = static_cast<char>(first), text[1] = static_cast<char>(second);
      expectSameJudgement(text);
    }
  }
  // Every three-byte form, and every four-byte lead with every second byte.
  text.assign(3, '\0');
  for (int first = 0xE0; first < 0x100; ++first)
    for (int second = 0x70; second < 0xD0; ++second)
      for (int third = 0x70; third < 0xD0; ++third) {
        text[0] = static_cast<char>(first), text[1] = static_cast<char>(second), text[2] = static_cast<char>(third);
        expectSameJudgement(text);
        expectSameJudgement(text + "\xBF");
      }
}

}  // namespace

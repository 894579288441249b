#include <gtest/gtest.h>

#include "engine/Windows1252.h"

namespace {

TEST(Windows1252, KeepsWhatTheCodePageHoldsAndMarksTheRest) {
  using engine::throughWindows1252;
  EXPECT_EQ(throughWindows1252("plain ASCII?"), "plain ASCII?");
  EXPECT_EQ(throughWindows1252("Grüße, déjà vu, € 5 — “quoted”"), "Grüße, déjà vu, € 5 — “quoted”");
  EXPECT_EQ(throughWindows1252("Ωmega 日本 ok"), "?mega ?? ok");
  EXPECT_EQ(throughWindows1252("emoji 😀!"), "emoji ?!");
  EXPECT_EQ(throughWindows1252("\x81"), "?");      // a byte that is no UTF-8
  EXPECT_EQ(throughWindows1252("a\xC3"), "a?");    // a cut sequence
  EXPECT_EQ(throughWindows1252("\xC2\x80"), "?");  // U+0080 is no Windows-1252 character
  EXPECT_EQ(throughWindows1252(""), "");
}

}  // namespace

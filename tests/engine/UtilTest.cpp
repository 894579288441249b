/*
 * Checks that ReplaceDashes turns MySQL's back-quoted names into bracketed T-SQL names and leaves
 * the text around them as it was.
 */
#include <gtest/gtest.h>

#include "engine/Util.h"

namespace {

struct DashesCase {
  std::string text;
  std::string expected;
};

void PrintTo(const DashesCase& c, std::ostream* os) {
  *os << c.text;
}

class ReplaceDashes : public testing::TestWithParam<DashesCase> {};

TEST_P(ReplaceDashes, BracketsEveryBackQuotedName) {
  EXPECT_EQ(engine::Util().ReplaceDashes(GetParam().text), GetParam().expected);
}

// A doubled back quote inside a name becomes a single one, and a closing bracket is doubled
// because it would otherwise end the name: `x]y` gives [x]]y]. A name that is never closed gets no
// closing bracket.
INSTANTIATE_TEST_SUITE_P(Names, ReplaceDashes,
                         testing::Values(DashesCase{"`child_ibfk_1`", "[child_ibfk_1]"},
                                         DashesCase{"`parent` (`id`)", "[parent] ([id])"},
                                         DashesCase{"`a`, `b`", "[a], [b]"}, DashesCase{"`x]y`", "[x]]y]"},
                                         DashesCase{"`we``ird`", "[we`ird]"}, DashesCase{"````", "[`]"},
                                         DashesCase{"", ""}, DashesCase{"no quotes (at, all)", "no quotes (at, all)"},
                                         DashesCase{"`open", "[open"},
                                         DashesCase{"`Größe` (`名前`)", "[Größe] ([名前])"}));

}  // namespace

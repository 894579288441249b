#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "platform/odbc/HeldRows.h"

namespace {

using testing::ElementsAre;

odbc::HeldRow rowOf(int id) {
  return {ado::Variant::fromInt(id)};
}

// Statements grow from the first size to the largest while they go through, and start small again
// after one that failed, whose rows go one by one.
TEST(HeldRows, StatementsGrowWhileTheyGoThroughAndStartSmallAgainAfterAFailure) {
  std::vector<std::size_t> statements;  // the rows of each statement; 1 for a row on its own
  const std::set<int> refused = {20};
  odbc::HeldRows rows(
      {8, 1000, 1 << 20, 2},
      [&](const std::vector<const odbc::HeldRow*>& many) {
        for (const odbc::HeldRow* row : many)
          if (refused.count(static_cast<int>(*(*row)[0]->get<std::int64_t>()))) throw std::runtime_error("refused");
        statements.push_back(many.size());
      },
      [&](const odbc::HeldRow& one) {
        statements.push_back(1);
        if (refused.count(static_cast<int>(*one[0]->get<std::int64_t>()))) throw std::runtime_error("refused");
      });
  int thrownAt = 0;
  for (int id = 1; id <= 40; ++id) {
    try {
      rows.add(rowOf(id));
    } catch (const std::runtime_error&) {
      thrownAt = id;
    }
  }
  rows.flush();
  // 2, 4 and 8 rows go through (1 to 14); 15 to 22 fail and go one by one, 20 refused when row 22
  // comes; then 2, 4 and 8 again, and the last 4 rows at the end.
  EXPECT_EQ(thrownAt, 22);
  EXPECT_THAT(statements, ElementsAre(2, 4, 8, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4, 8, 4));
}

}  // namespace

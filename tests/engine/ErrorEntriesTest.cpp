/*
 * Checks how errorEntry picks one entry from an ado::Error by index, and what it gives when the
 * index is too high or there are no entries.
 */
#include <gtest/gtest.h>

#include "engine/ErrorEntries.h"

namespace {

const ado::ErrorEntry first{-2147217900, 1146, "first", "42S02"};
const ado::ErrorEntry second{-2147217900, 1054, "second", "42S22"};

TEST(ErrorEntry, ReadsTheEntryAskedForAndNothingOutOfRange) {
  const ado::Error twoEntries(-2147217900, "odbc", "failed", {first, second});
  EXPECT_EQ(engine::errorEntry(twoEntries, 0), first);
  EXPECT_EQ(engine::errorEntry(twoEntries, 1), second);
  // Index 1 lies past the single entry, so entry 0 is given.
  const ado::Error oneEntry(-2147217900, "odbc", "failed", {first});
  EXPECT_EQ(engine::errorEntry(oneEntry, 1), first);
}

TEST(ErrorEntry, FallsBackOnTheFailureItselfWithoutEntries) {
  const ado::Error none(3265, "ADOX", "Item cannot be found");
  // The failure's number fills both number fields, and the SQL state stays empty.
  EXPECT_EQ(engine::errorEntry(none, 1), (ado::ErrorEntry{3265, 3265, "Item cannot be found", ""}));
}

}  // namespace

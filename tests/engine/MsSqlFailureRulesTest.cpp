/*
 * Tests the rules that turn a failure during conversion into a report and a next step, without any
 * database. Errors are built by hand and handed to tableFailure or rowFailure together with the
 * convert mode and, for tables, the side that failed, for rows, whether the table is binary. The
 * outcome says what to show, if anything, and how the conversion goes on. Many rows differ from a
 * neighbour in one input, which shows what that input decides.
 */
#include <gtest/gtest.h>

#include "engine/IDatabase.h"
#include "engine/mssql_to_mysql/FailureRules.h"

namespace {

using engine::ConvertModeMerge;
using engine::ConvertModeOverwrite;
using engine::mssql_to_mysql::FailedOn;
using engine::mssql_to_mysql::Report;
using engine::mssql_to_mysql::RowFailure;
using engine::mssql_to_mysql::TableFailure;

// Number and description are the same in the error and in its single entry, while the native
// number exists in the entry alone. A rule that needs to know what MySQL refused must therefore
// read the list.
ado::Error mySqlError(std::int32_t number, std::int32_t native, const std::string& description) {
  return ado::Error(number, "MariaDB", description, {ado::ErrorEntry{number, native, description, "HY000"}});
}

// This and the next error share their ADO number, -2147217900, and differ in the native one, 1050
// against 1064. A rule that went by the ADO number could not tell an existing table from a syntax
// error.
const ado::Error exists = mySqlError(ado::errc::ErrorsInCommand, 1050, "Table 'a b' already exists");
const ado::Error syntax = mySqlError(ado::errc::ErrorsInCommand, 1064, "You have an error in your SQL syntax");
// The native number is 0 here, so the timeout is known by its ADO number.
const ado::Error timeout = mySqlError(ado::errc::AbortLimitReached, 0, "Query timeout expired");
// Built without an Errors list, as a failure that no provider reported.
const ado::Error missing(ado::errc::ItemNotFound, "ADOX",
                         "Item cannot be found in the collection corresponding to the requested name or ordinal.");

// An absent report means the user is told nothing, which is different from a report with an empty
// text.
struct TableCase {
  const char* what;
  ado::Error failure;
  FailedOn side;
  std::int16_t mode;
  std::optional<Report> report;
  TableFailure::Then then;
};
void PrintTo(const TableCase& c, std::ostream* os) {
  *os << c.what;
}

class TableCases : public testing::TestWithParam<TableCase> {};

// Two spellings of the table are passed so that the texts show which one they use: a refused drop
// names a_b, a table that could not be converted names a b.
TEST_P(TableCases, DecideTheTable) {
  const TableCase& c = GetParam();
  const TableFailure outcome = engine::mssql_to_mysql::tableFailure(c.failure, c.side, c.mode, "a_b", "a b");
  EXPECT_EQ(outcome.report, c.report);
  EXPECT_EQ(outcome.then, c.then);
}

// In merge mode an existing table is no obstacle: nothing is reported and its rows are copied. The
// same error fails the table in overwrite mode, and in mode 3 as well, so the exception belongs to
// merging alone. A failure without a provider error is reported too, but moves on to the next
// table where the other reported ones end in Failed.
INSTANTIATE_TEST_SUITE_P(
    Rules, TableCases,
    testing::Values(
        TableCase{"merge, table exists", exists, FailedOn::Destination, ConvertModeMerge, std::nullopt,
                  TableFailure::Then::CopyRows},
        TableCase{"merge, any other refusal", syntax, FailedOn::Destination, ConvertModeMerge,
                  Report{"Error no. -2147217900 - You have an error in your SQL syntax", 16, "Unexpected error"},
                  TableFailure::Then::Failed},
        TableCase{"overwrite, table exists", exists, FailedOn::Destination, ConvertModeOverwrite,
                  Report{"Error no. -2147217900 - Table 'a b' already exists", 16, "Unexpected error"},
                  TableFailure::Then::Failed},
        TableCase{"mode 3 neither merges nor drops", exists, FailedOn::Destination, 3,
                  Report{"Error no. -2147217900 - Table 'a b' already exists", 16, "Unexpected error"},
                  TableFailure::Then::Failed},
        TableCase{"timeout", timeout, FailedOn::Destination, ConvertModeOverwrite,
                  Report{"Can not drop table a_b - Error no. -2147217871 - Query timeout expired", 16, "MySQL"},
                  TableFailure::Then::Failed},
        // A timeout of the source is no refused drop.
        TableCase{"timeout on the source", timeout, FailedOn::Source, ConvertModeOverwrite,
                  Report{"Error no. -2147217871 - Query timeout expired", 16, "Unexpected error"},
                  TableFailure::Then::Failed},
        TableCase{"no provider error", missing, FailedOn::Source, ConvertModeMerge,
                  Report{"Failed to convert table a b 3265: Item cannot be found in the collection corresponding to "
                         "the requested name or ordinal.",
                         16, "Table Conversion"},
                  TableFailure::Then::NextTable}));

// Only the presence of a report is compared here; its wording is checked in the last test of the
// file.
struct RowCase {
  const char* what;
  ado::Error failure;
  bool binary;
  std::int16_t mode;
  bool reported;
  RowFailure::Then then;
};
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.what;
}

class RowCases : public testing::TestWithParam<RowCase> {};

TEST_P(RowCases, DecideTheRow) {
  const RowCase& c = GetParam();
  const RowFailure outcome = engine::mssql_to_mysql::rowFailure(c.failure, c.binary, c.mode, "a_b");
  EXPECT_EQ(outcome.report.has_value(), c.reported);
  EXPECT_EQ(outcome.then, c.then);
}

// Native number 0 again, so this one cannot be told apart by what MySQL answered.
const ado::Error cannotHold =
    mySqlError(ado::errc::ErrorsOccurred, 0, "Multiple-step operation generated errors. Check each status value.");
// Shares its ADO number with tooLong; the native 1062 against 1406 is what lets a merge treat it
// differently.
const ado::Error duplicateKey = mySqlError(ado::errc::ErrorsInCommand, 1062, "Duplicate entry '1' for key 'PRIMARY'");
const ado::Error tooLong = mySqlError(ado::errc::ErrorsInCommand, 1406, "Data too long for column 'x' at row 1");

// A value that cannot be held is rewritten, but in a binary table the row is cancelled, with a
// report both times. A duplicate key in merge mode drops the row silently and copying continues;
// in overwrite mode the same error is reported and ends the copy. Other refusals end it in merge
// mode too.
INSTANTIATE_TEST_SUITE_P(Rules, RowCases,
                         testing::Values(RowCase{"value cannot be held", cannotHold, false, ConvertModeMerge, true,
                                                 RowFailure::Then::RewriteValue},
                                         RowCase{"value cannot be held, binary table", cannotHold, true,
                                                 ConvertModeMerge, true, RowFailure::Then::CancelRow},
                                         RowCase{"duplicate key in merge mode", duplicateKey, false, ConvertModeMerge,
                                                 false, RowFailure::Then::CancelRow},
                                         RowCase{"duplicate key in overwrite mode", duplicateKey, false,
                                                 ConvertModeOverwrite, true, RowFailure::Then::EndCopy},
                                         RowCase{"other refusal in merge mode", tooLong, false, ConvertModeMerge, true,
                                                 RowFailure::Then::EndCopy},
                                         RowCase{"no provider error", ado::Error(13, "Tablora", "Type mismatch"), false,
                                                 ConvertModeMerge, true, RowFailure::Then::EndCopy}));

// The number in the text is the ADO number of the entry, -2147217900, and not the native 1406.
// Without an entry the error's own number and description take its place, which gives 13 and Type
// mismatch.
TEST(RowFailure, ReportsWithTheFailuresOwnEntry) {
  EXPECT_EQ(engine::mssql_to_mysql::rowFailure(tooLong, false, ConvertModeMerge, "a_b").report,
            (Report{"Unexpected error while transfering data of table a_b - -2147217900 - Data too long for column "
                    "'x' at row 1",
                    16, "Insertion Error"}));
  EXPECT_EQ(
      engine::mssql_to_mysql::rowFailure(ado::Error(13, "Tablora", "Type mismatch"), false, ConvertModeMerge, "a_b")
          .report,
      (Report{"Unexpected error while transfering data of table a_b - 13 - Type mismatch", 16, "Insertion Error"}));
}

}  // namespace

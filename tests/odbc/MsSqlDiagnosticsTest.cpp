// What MS SQL Server and FreeTDS report, as the Errors entries the engine reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/odbc/MsSqlDiagnostics.h"

namespace {

using testing::ElementsAre;

TEST(MsSqlDiagnosticsTest, TheSqlStateDecidesTheAdoNumber) {
  // Both 23000 and 23505 count as integrity violations, and both HYT states as a timeout. Syntax,
  // missing object, data and general errors share ErrorsInCommand, while a lost connection, 08S01,
  // is Unspecified.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"23000", ado::errc::IntegrityViolation}, {"23505", ado::errc::IntegrityViolation},
      {"HYT00", ado::errc::AbortLimitReached},  {"HYT01", ado::errc::AbortLimitReached},
      {"42000", ado::errc::ErrorsInCommand},    {"42S02", ado::errc::ErrorsInCommand},
      {"22001", ado::errc::ErrorsInCommand},    {"HY000", ado::errc::ErrorsInCommand},
      {"08S01", ado::errc::Unspecified},
  };
  for (const auto& [state, number] : cases) EXPECT_EQ(odbc::msSqlStatementNumber(state), number) << state;
}

TEST(MsSqlDiagnosticsTest, AStatementsEntriesKeepTheirOrderAndInformationTakesTheErrorsNumber) {
  // The "[FreeTDS][SQL Server]" prefix is removed from every text, and the first record supplies
  // the error's own number and description.
  const ado::Error error =
      odbc::msSqlStatementError({{"23000", 2627, "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint 'PK_t'."},
                                 {"01000", 3621, "[FreeTDS][SQL Server]The statement has been terminated."},
                                 {"42S02", 208, "[FreeTDS][SQL Server]Invalid object name 'u'."}});
  EXPECT_EQ(error.Number(), ado::errc::IntegrityViolation);
  EXPECT_EQ(error.Description(), "Violation of PRIMARY KEY constraint 'PK_t'.");
  // State 01000 is information and has no ADO number of its own, so 3621 takes the number of the
  // violation before it. Record 208 is an error again and gets its own number from 42S02.
  EXPECT_THAT(
      error.ProviderErrors(),
      ElementsAre(
          ado::ErrorEntry{ado::errc::IntegrityViolation, 2627, "Violation of PRIMARY KEY constraint 'PK_t'.", "23000"},
          ado::ErrorEntry{ado::errc::IntegrityViolation, 3621, "The statement has been terminated.", "01000"},
          ado::ErrorEntry{ado::errc::ErrorsInCommand, 208, "Invalid object name 'u'.", "42S02"}));
  // When information comes first there is no earlier error to take a number from, so it takes the
  // one that follows: HYT00 makes entry 0 AbortLimitReached.
  EXPECT_EQ(odbc::msSqlStatementError({{"01000", 0, "[FreeTDS][SQL Server]Changed database context."},
                                       {"HYT00", 0, "[FreeTDS][SQL Server]Query timeout expired"}})
                .ProviderErrors()[0]
                .Number,
            ado::errc::AbortLimitReached);
}

// One failed connect: the records the driver reports and what the engine must then find at index
// 1.
struct ConnectCase {
  const char* what;
  odbc::Diagnostics records;  // in FreeTDS's order
  // Either the server's own number or 17, which replaces FreeTDS's numbers for an unreachable
  // server.
  std::int32_t nativeAtIndex1;
  const char* description;
};

// Keeps failure messages to the case's name; GoogleTest would otherwise print the struct's bytes.
void PrintTo(const ConnectCase& c, std::ostream* os) {
  *os << c.what;
}

class MsSqlConnectDiagnosticsTest : public testing::TestWithParam<ConnectCase> {};

TEST_P(MsSqlConnectDiagnosticsTest, TheReasonStandsAtIndexOne) {
  // The records go straight into the conversion, so the order and numbers can be tested without a
  // driver or a server.
  const ado::Error error = odbc::msSqlConnectError(GetParam().records);
  const ado::ErrorList& entries = error.ProviderErrors();
  EXPECT_EQ(error.Number(), ado::errc::Unspecified);
  ASSERT_GE(entries.size(), 2u);
  // Two entries are the minimum: a single record is filled up to two, and longer lists keep their
  // length. The template argument is spelled out because the literal 2 and size() have different
  // types.
  EXPECT_EQ(entries.size(), std::max<std::size_t>(2, GetParam().records.size()));
  // Index 0 belongs to the general record, which has no native number, even where FreeTDS reports
  // that record last.
  EXPECT_EQ(entries[0].NativeError, 0);
  EXPECT_EQ(entries[1].NativeError, GetParam().nativeAtIndex1);
  EXPECT_EQ(entries[1].Description, GetParam().description);
  // The error's description is that of the reason at index 1, not of the general record at index
  // 0.
  EXPECT_EQ(error.Description(), GetParam().description);
  for (const auto& entry : entries) EXPECT_EQ(entry.Number, ado::errc::Unspecified);
}

// The general record without a reason, which FreeTDS adds to most of the failures below.
const odbc::Diagnostic unableToConnect{"08001", 0, "[FreeTDS][SQL Server]Unable to connect to data source"};

// FreeTDS's own 20009 and 20003 become 17, while the server's numbers such as 18456 stay as they
// are. In missing_database 4060 wins over the 18456 reported before it, because it names the
// actual reason. A record without a number keeps 0, and the general record alone fills both
// entries. The case names become test names, so they use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MsSqlConnectDiagnosticsTest,
    testing::Values(
        ConnectCase{"closed_port",
                    {{"08S01", 20009,
                      "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"},
                     unableToConnect},
                    17,
                    "Unable to connect: Adaptive Server is unavailable or does not exist"},
        ConnectCase{"unknown_host",
                    {{"08S01", 20009,
                      "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"},
                     unableToConnect,
                     {"01000", 20013, "[FreeTDS][SQL Server]Unknown host machine name."}},
                    17,
                    "Unable to connect: Adaptive Server is unavailable or does not exist"},
        ConnectCase{"timeout",
                    {{"HYT00", 20003, "[FreeTDS][SQL Server]Adaptive Server connection timed out"}, unableToConnect},
                    17,
                    "Adaptive Server connection timed out"},
        ConnectCase{"login_failed",
                    {{"28000", 18456, "[FreeTDS][SQL Server]Login failed for user 'sa'."}, unableToConnect},
                    18456,
                    "Login failed for user 'sa'."},
        ConnectCase{"missing_database",  // FreeTDS puts the more severe refused login first
                    {{"42000", 18456, "[FreeTDS][SQL Server]Login failed for user 'sa'."},
                     {"42000", 4060,
                      "[FreeTDS][SQL Server]Cannot open database \"x\" requested by the login. The login failed."},
                     unableToConnect},
                    4060,
                    "Cannot open database \"x\" requested by the login. The login failed."},
        ConnectCase{
            "untrusted",
            {{"28000", 18452,
              "[FreeTDS][SQL Server]Login failed. The login is from an untrusted domain and cannot be used with "
              "Windows authentication."}},
            18452,
            "Login failed. The login is from an untrusted domain and cannot be used with Windows authentication."},
        ConnectCase{"no_number",
                    {{"HY001", 0, "[FreeTDS][SQL Server]Memory allocation failure"}},
                    0,
                    "Memory allocation failure"},
        ConnectCase{"nothing_but_the_general_record", {unableToConnect}, 0, "Unable to connect to data source"}),
    [](const auto& test) { return std::string(test.param.what); });

}  // namespace

/*
 * Keeps the differences as compile-time constants and picks the expected value for the server at
 * hand. A test hands expectedFrom the live server, one constant and both values, and the server's
 * kind alone decides which value comes back. The constant is not read there: it ties the test to
 * its explanation, so changing an entry's text changes no test's outcome. The values compared are
 * those written at the call.
 */
#pragma once
// Where the Babelfish server of the test run answers otherwise than Microsoft documents for SQL
// Server: one entry per behaviour, with the page that says what SQL Server does. Tablora sends and
// reads what SQL Server documents; a live test expects SQL Server's answer, and Babelfish's only
// where an entry here names the difference:
//   EXPECT_EQ(native, testsupport::expectedFrom(server, differs::missingDatabaseAtLogin, 4060, 911));
#include <string_view>

#include "tests/support/LiveMsSql.h"

namespace testsupport {

// The views own no text, so entries are made from string literals, which live as long as the
// program. All four members have the same type: swapping two in an entry still compiles.
struct KnownDifference {
  std::string_view behaviour;
  std::string_view microsoftPage;  // what SQL Server does
  std::string_view sqlServer;
  std::string_view babelfish;  // what Babelfish 4.4.0 does instead
};

namespace differs {

// A test that looks up [Live Orders] in sys.objects has to fold case before comparing, while the
// column names of a result can be compared as they are.
inline constexpr KnownDifference lowercasedCatalogueNames{
    "names of tables, columns, keys and indexes in sys.objects, sys.columns, sys.key_constraints, "
    "sys.foreign_keys and sys.indexes",
    "https://learn.microsoft.com/en-us/sql/relational-databases/system-catalog-views/sys-objects-transact-sql",
    "the name as created ([Live Orders], [PK_p])",
    "lower case (live orders, pk_p); INFORMATION_SCHEMA and the "
    "column names of a result keep the case"};

// Only the beginning, the lower-cased name, can be foretold, so an exact comparison with the name
// given fails.
inline constexpr KnownDifference internalIndexNames{
    "sys.indexes.name of an index made by CREATE INDEX",
    "https://learn.microsoft.com/en-us/sql/relational-databases/system-catalog-views/sys-indexes-transact-sql",
    "the name given", "the lower-cased name, the table's name and a hash: ix_codep62de346..."};

// No form of the call helps, so tests that need these result sets on Babelfish get them from
// SpHelpStandIn.
inline constexpr KnownDifference spHelp{
    "sp_help on a table",
    "https://learn.microsoft.com/en-us/sql/relational-databases/system-stored-procedures/sp-help-transact-sql",
    "result sets describing the table, the third naming its identity column",
    "error 33557097 \"'sp_help' is not currently supported in Babelfish\", whatever form the call takes"};

// The setting belongs to the session, so it has to be made on the same connection that creates the
// table.
inline constexpr KnownDifference rowversionColumns{
    "a timestamp (rowversion) column in CREATE TABLE",
    "https://learn.microsoft.com/en-us/sql/t-sql/data-types/rowversion-transact-sql", "created",
    "refused unless the session runs sp_babelfish_configure 'escape_hatch_rowversion', 'ignore'"};

// Taking off parentheses makes ((0)) and 0 equal, but not the two forms of a string default: there
// Babelfish wraps the literal in a CAST.
inline constexpr KnownDifference defaultDefinitions{
    "the text of a column default (object_definition, sys.default_constraints.definition, COLUMN_DEFAULT)",
    "https://learn.microsoft.com/en-us/sql/relational-databases/system-catalog-views/"
    "sys-default-constraints-transact-sql",
    "the stored definition in parentheses: ((0)), (getdate()), ('abc')",
    "the expression without them, PostgreSQL-style: 0, getdate(), CAST(('abc') AS varchar(10))"};

inline constexpr KnownDifference missingDatabaseAtLogin{
    "a login whose database does not exist",
    "https://learn.microsoft.com/en-us/sql/relational-databases/errors-events/mssqlserver-4060-database-engine-error",
    "error 4060 \"Cannot open database ... requested by the login\"", "error 911"};

// Other entries here carry 33557097 too, for a syntax error among others, so the number does not
// identify this failure; the text does.
inline constexpr KnownDifference existingDatabaseCreated{
    "CREATE DATABASE with the name of an existing database",
    "https://learn.microsoft.com/en-us/sql/relational-databases/errors-events/"
    "database-engine-events-and-errors-1000-to-1999",
    "error 1801 \"Database '...' already exists. Choose a different database name.\"",
    "the same text under error 33557097"};

// A database just created is missing from the list until it has a table, so a test that looks for
// its own must create one first.
inline constexpr KnownDifference systemDatabasesListed{
    "sp_databases",
    "https://learn.microsoft.com/en-us/sql/relational-databases/system-stored-procedures/sp-databases-transact-sql",
    "every database of the instance, master, msdb and tempdb among them",
    "the user databases that hold a table; no system database, no empty one"};

inline constexpr KnownDifference closingBracketInNames{
    "a delimited identifier holding \"]\", written \"]]\" ([a]]b])",
    "https://learn.microsoft.com/en-us/sql/relational-databases/databases/database-identifiers", "the name a]b",
    "error 33557097 \"syntax error at or near \"]\"\""};

// The error comes from the insert, not from the SET before it.
inline constexpr KnownDifference identityInsertWithBlankName{
    "SET IDENTITY_INSERT [a b] ON, then an insert with the identity value, for a table name holding a blank",
    "https://learn.microsoft.com/en-us/sql/t-sql/statements/set-identity-insert-transact-sql", "the row is inserted",
    "error 33557097 \"cannot insert a non-DEFAULT value into column\"; names without blanks work"};

// It happens only at times, so no single expected value can describe it; trying again is the
// answer here.
inline constexpr KnownDifference concurrentDatabaseCreation{
    "CREATE DATABASE in two sessions at once",
    "https://learn.microsoft.com/en-us/sql/t-sql/statements/create-database-transact-sql", "both databases are created",
    "one of them may fail with \"tuple concurrently updated\" (LiveMsSqlDatabase tries again)"};

inline constexpr KnownDifference timeFromDateAndTime{
    "a date and time string ('1899-12-30T13:05:09.25') converted to time(n)",
    "https://learn.microsoft.com/en-us/sql/t-sql/data-types/time-transact-sql", "the time part: 13:05:09.25",
    "error 33557097 \"invalid input syntax for type time\""};

}  // namespace differs

// SQL Server's documented answer, or Babelfish's when the live server is Babelfish; the difference
// names why the two are apart.
template <class T>
T expectedFrom(const LiveMsSqlServer& server, const KnownDifference& /*difference*/, T sqlServer, T babelfish) {
  // A server of another kind gets SQL Server's answer. Both values must deduce the same T: 4060
  // and 911 give int, but a std::string beside a literal does not compile.
  return server.kind == LiveMsSqlKind::Babelfish ? babelfish : sqlServer;
}

}  // namespace testsupport

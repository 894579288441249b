#pragma once
// The recorded SQL Server: an MS SQL Server in memory that stands in for the FreeTDS backend in
// tests. It speaks through the provider interface of platform/ado, so the engine reaches it with
// the connection strings it always builds ("Provider=SQLOLEDB.1;..."), and it answers as the real
// backend would: the same catalogue entries (platform/odbc/MsSqlTypes.h), the same Errors lists
// (platform/odbc/MsSqlDiagnostics.h), values of the same Variant kinds.
//
// Put it in place for a test:
//
//   testsupport::RecordedSqlServer server;                      // "localhost", port 1433, login "sa", ""
//   server.database("Shop")
//       .table("Order Details")
//       .column("id", "int identity")                           // identity columns are NOT NULL
//       .column("name", "nvarchar(40) not null", "('abc')")     // default as the server stores it
//       .column("price", "decimal(10,2)")                       // nullable unless "not null"
//       .column("added", "datetime", "(getdate())")
//       .primaryKey("PK_Order_Details", {"id"})
//       .uniqueIndex("IX_name", {"name"})
//       .row({1, "first", "12.5", "2001-02-03 04:05:06"})     // "12.5" is read back as 12.50
//       .row({2, "second", nullptr, nullptr});                  // nullptr is NULL
//   ado::provider::ScopedProvider use("SQLOLEDB.1", server.provider());
//   ... engine code connecting with server.connectionString("Shop") ...
//   EXPECT_THAT(server.statements(), testing::Contains("sp_help [Order Details]"));
//
// As a source it answers what the engine sends: the stored procedure sp_databases (field
// "DATABASE_NAME"), "sp_help [t]" with its result sets (the third one's first field "Identity"
// holds the identity column's name or "No identity column defined."; the object also as N'[t]'),
// "select count(*) as Rows_No from [t]", "select * from [t]", "select [a], [b] from [t]", the
// selects of the real backend over the catalogue views (RecordedSqlServerCatalogQueries.h), the catalogue (tables and
// views of the database ordered by type, then name; columns in their order; indexes primary key first, then unique,
// then the rest, each by name; keys, the primary key and unique constraints among them, by name) and the columns schema
// rowset (COLUMN_HASDEFAULT, DATA_TYPE, COLUMN_DEFAULT; restrictions compared ignoring case).
//
// As a destination it records every statement and batch it receives (log(), statements()) and
// carries them out as the server would, with the server's numbers and messages: "Create Database
// [x]" (1801 when it exists, 262 for a login without the right), "drop table [x]" (3701 when
// missing, 3726 when another table's foreign key references it), "Create Table [x](...)" (2714
// "There is already an object named 'x' in the database."; 173 for a column without type, 2715
// for an unknown type, 131 for a size above 8000), "alter table [t] add primary key (...)",
// "Create [unique] index [x] on [t](...)" (1919 for a column of a type that cannot be a key),
// "Alter Table [t] add CONSTRAINT [n] Foreign Key (...) References [p] (...) On Delete ... On
// Update ..." (2714 for a name in use), "set identity_insert [t] On;INSERT INTO ..." batches
// (544 for an identity value while identity insertion is off, 8107 when it is on for another
// table of the connection), and inserts with their constraint checks (2627 and 2601 duplicate
// keys, 515 NULL into a NOT NULL column, 547 foreign key; SQLSTATE 23000, so 0x80040E2F), 8152
// for text or bytes that do not fit, 102 for an empty item in a VALUES list. Like the server it
// converts quoted text without the N prefix to the Windows-1252 code page, so characters outside
// it arrive as "?". A batch runs statement after statement and reports every statement's errors
// together; a batch with a syntax error runs nothing. Transactions run as on the server (BEGIN
// TRAN, COMMIT, ROLLBACK, @@TRANCOUNT, SET XACT_ABORT): key, NULL, foreign key and truncation
// errors end their statement, conversion errors end the batch and roll back its transaction, and
// under XACT_ABORT ON every error does; a rolled back transaction's rows are gone. Filtered
// indexes ("where [c] is not null"), COLLATE clauses (case-sensitive keys for _CS and _BIN
// collations), N'a' + N'b', CAST, CONVERT, NCHAR() and CHAR() are taken. Object names compare
// ignoring case.
// Statements it does not know fail with 102 "Incorrect syntax near ..."; acceptStatements() lets
// chosen ones pass unexecuted.
//
// Failures of a connect follow the real server (the native number at index 1 of the Errors list):
// a host or port other than its own, 17; an unknown login or wrong password, 18456; a missing
// database, 4060 (then 18456); Integrated Security=SSPI while it does not trust Windows logins,
// 18452. Scripted failures (fail()) make chosen statements, connects or catalogue reads fail with
// the numbers a test gives.
//
// One server serves any number of connections; it is test support only and single-threaded.
// RecordedSqlServerWire.h puts it on a local TCP port for tests of the real FreeTDS driver.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/Error.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Types.h"
#include "platform/ado/Variant.h"
#include "platform/odbc/MsSqlTypes.h"

namespace testsupport {

namespace recorded {
struct State;
}

// ----- What the server holds (read them to check what a destination received) -----

struct RecordedColumn {
  odbc::MsSqlSystemColumn system;  // name, type and sizes as sys.columns gives them
  bool identity = false;
  std::int64_t identitySeed = 1;
  std::int64_t identityIncrement = 1;
  std::optional<std::string> defaultText;  // as the server stores it: "((0))", "(getdate())", "('abc')"
  bool hidden = false;                     // a HIDDEN period column: left out of select *
  const std::string& name() const noexcept { return system.name; }
  // sys.columns.collation_name: the COLLATE clause's, else the server's default for a character
  // column; "" for any other column.
  std::string collationName() const;
};

struct RecordedIndex {
  std::string name;
  bool primaryKey = false;
  bool unique = false;
  bool constraint = false;  // a PRIMARY KEY or UNIQUE constraint, so also a key of the catalogue
  std::vector<std::string> columns;
  std::string filter;  // a filtered index's WHERE clause as the server keeps it: "([c] IS NOT NULL)"
};

struct RecordedForeignKey {
  std::string name;
  std::vector<std::string> columns;
  std::string relatedTable;
  std::vector<std::string> relatedColumns;
  ado::RuleEnum deleteRule = ado::adRINone;
  ado::RuleEnum updateRule = ado::adRINone;
};

struct RecordedTable {
  std::string name;
  std::string type = "TABLE";  // or "VIEW"
  std::vector<RecordedColumn> columns;
  std::vector<RecordedIndex> indexes;
  std::vector<RecordedForeignKey> foreignKeys;
  // Values in column order, of the kinds the real backend reads: Int64 for the integer types,
  // Boolean for bit, Single for real, Double for float, Decimal and Currency as exact text with the
  // column's scale, DateTime for datetime and smalldatetime, Text for the character types, for
  // date, time, datetime2 and datetimeoffset (ISO text) and for uniqueidentifier ("{...}" upper
  // case), Bytes for the binary types; Null for NULL.
  std::vector<std::vector<ado::Variant>> rows;
  std::int64_t nextIdentity = 1;

  const RecordedColumn* findColumn(std::string_view column) const;  // ignoring case
};

struct RecordedDatabase {
  std::string name;
  std::vector<RecordedTable> tables;  // in the order they were made
};

struct RecordedLogin {
  std::string user;
  std::string password;
  std::string defaultDatabase = "master";
  bool mayCreateDatabases = true;  // else Create Database fails with 262
};

// One entry of the log: a statement or batch as it arrived, or a stored procedure's name.
struct RecordedStatement {
  std::string database;  // the connection's database at the time
  std::string text;
  ado::CommandTypeEnum kind = ado::adCmdText;
  bool failed = false;
};

// Makes what matches fail with the given numbers instead of running. The Errors list of the
// failure is exactly the one entry {number, nativeError, description, sqlState} (for a connect,
// that entry stands at index 1, after the driver's general "Unable to connect to data source").
struct ScriptedFailure {
  enum class On {
    Statement,      // pattern: part of the statement or batch text (or the procedure's name)
    Connect,        // pattern: part of the database the connect asks for ("" for none)
    Catalog,        // pattern: part of the table whose columns, indexes or keys are read; "" also
                    // matches reading the list of tables
    ColumnsRowset,  // pattern: part of the table restriction of the columns schema rowset
  };
  std::string pattern;  // compared ignoring case; "" matches everything
  std::int32_t number = ado::errc::ErrorsInCommand;
  std::int32_t nativeError = 50000;
  std::string description = "Scripted failure.";
  std::string sqlState = "42000";
  On on = On::Statement;
  int times = 0;  // fails this many times, then no longer; 0: every time
};

// A value of a fixture row, written as a test likes it and turned into the kind the column's
// type is read as: 1, "12.5", 2.5, true, nullptr (NULL), "2001-02-03 04:05:06", bytes, a Variant.
// A value the column cannot hold makes row() throw std::invalid_argument.
class Cell {
 public:
  Cell(std::nullptr_t) : value_(ado::Variant::null()) {}
  Cell(int value) : value_(ado::Variant::fromInt(value)) {}
  Cell(std::int64_t value) : value_(ado::Variant::fromInt(value)) {}
  Cell(double value) : value_(ado::Variant::fromDouble(value)) {}
  Cell(bool value) : value_(ado::Variant::fromBool(value)) {}
  Cell(const char* text) : value_(ado::Variant::fromText(text)) {}
  Cell(std::string text) : value_(ado::Variant::fromText(std::move(text))) {}
  Cell(ado::Bytes bytes) : value_(ado::Variant::fromBytes(std::move(bytes))) {}
  Cell(ado::Variant value) : value_(std::move(value)) {}
  const ado::Variant& value() const noexcept { return value_; }

 private:
  ado::Variant value_;
};

class TableBuilder {
 public:
  // `type` as in a column definition: "int", "nvarchar(40)", "decimal(10,2)", "varchar(max)",
  // "int identity", "int identity(100,5)", with "not null" or "null" after it (nullable unless
  // said). `storedDefault` is the default exactly as the server keeps it, "((0))" for example.
  TableBuilder& column(const std::string& name, std::string_view type, std::string storedDefault = {});
  // The column made last is a HIDDEN period column (GENERATED ALWAYS AS ROW START/END HIDDEN):
  // listed in the catalogue, left out of select *.
  TableBuilder& hidden();
  // The column made last has this collation (COLLATE Latin1_General_CS_AS) in place of the
  // database's default.
  TableBuilder& collate(std::string collation);
  TableBuilder& primaryKey(std::string name, std::vector<std::string> columns);  // columns NOT NULL
  TableBuilder& uniqueConstraint(std::string name, std::vector<std::string> columns);
  TableBuilder& uniqueIndex(std::string name, std::vector<std::string> columns);
  TableBuilder& index(std::string name, std::vector<std::string> columns);
  TableBuilder& foreignKey(std::string name, std::vector<std::string> columns, std::string relatedTable,
                           std::vector<std::string> relatedColumns, ado::RuleEnum deleteRule = ado::adRINone,
                           ado::RuleEnum updateRule = ado::adRINone);
  // One value per column, in column order (identity and timestamp columns included; nullptr for
  // a timestamp column makes one). No constraint is checked: a fixture may hold what it likes.
  TableBuilder& row(std::vector<Cell> values);
  // The next table or view of the same database.
  TableBuilder table(std::string name);
  TableBuilder view(std::string name);

  TableBuilder(std::shared_ptr<recorded::State> state, std::string database, std::string table);

 private:
  RecordedTable& target() const;
  std::shared_ptr<recorded::State> state_;
  std::string database_;
  std::string table_;
};

class DatabaseBuilder {
 public:
  // A base table or a view (its rows are what "select *" gives); made when missing.
  TableBuilder table(std::string name);
  TableBuilder view(std::string name);

  DatabaseBuilder(std::shared_ptr<recorded::State> state, std::string database);

 private:
  std::shared_ptr<recorded::State> state_;
  std::string database_;
};

class RecordedSqlServer {
 public:
  // Answers at "localhost", port 1433; login "sa" with an empty password; the databases master,
  // model, msdb and tempdb without tables; trusts Windows logins.
  RecordedSqlServer();
  ~RecordedSqlServer();
  RecordedSqlServer(const RecordedSqlServer&) = delete;
  RecordedSqlServer& operator=(const RecordedSqlServer&) = delete;

  // ----- Setting it up -----
  // The one host (compared ignoring case) and port it can be reached at.
  RecordedSqlServer& setAddress(std::string host, int port);
  // Adds a login, in place of one of the same name.
  RecordedSqlServer& addLogin(RecordedLogin login);
  // Integrated Security=SSPI logs in when trusted, else fails with 18452.
  RecordedSqlServer& setTrustsWindowsLogins(bool trusted);
  // The database of that name, made when missing.
  DatabaseBuilder database(const std::string& name);
  void fail(ScriptedFailure failure);
  void clearFailures();
  // Statements holding `pattern` (ignoring case) succeed without doing anything.
  void acceptStatements(std::string pattern);

  // ----- What happened -----
  const std::vector<RecordedStatement>& log() const;
  std::vector<std::string> statements() const;  // the texts of the log
  void clearLog();
  bool hasDatabase(std::string_view name) const;
  std::vector<std::string> databaseNames() const;                        // in the order sp_databases gives
  const RecordedDatabase& databaseContent(std::string_view name) const;  // throws std::out_of_range
  const RecordedTable* findTable(std::string_view database, std::string_view table) const;
  const RecordedTable& table(std::string_view database, std::string_view table) const;  // throws std::out_of_range
  int openConnections() const;                                                          // connections open now
  int connectionsOpened() const;  // connections opened since the start

  // ----- Putting it in place -----
  std::shared_ptr<ado::provider::Provider> provider() const;
  // "Provider=SQLOLEDB.1;Password=;User ID=sa;Data Source=localhost;port=1433", with ";Database="
  // and the name when one is given: what the engine builds for the default login.
  std::string connectionString(std::string_view database = {}) const;

 private:
  friend class RecordedSqlServerWire;
  std::shared_ptr<recorded::State> state_;
};

// The ado::Error that `action` throws; a test failure (and an empty error) when it throws none.
ado::Error failureOf(const std::function<void()>& action);

}  // namespace testsupport

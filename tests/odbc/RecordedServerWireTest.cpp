// The recorded SQL Server's TDS port against the real backend and FreeTDS: every statement the
// backend sends is answered over the wire as the server answers it in process, and what the port
// cannot serve comes back as the server's error on that request.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include "platform/ado/ConnectionString.h"
#include "platform/odbc/Backends.h"
#include "platform/odbc/MsSqlConnectionString.h"
#include "platform/odbc/Utf16.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"

namespace ado {
// Has to stand in the namespace of Variant, where GoogleTest finds it by argument-dependent
// lookup; otherwise a failed comparison would print raw bytes.
void PrintTo(const Variant& value, std::ostream* out) {
  *out << (value.isNull() ? std::string("Null") : value.toText());
}
}  // namespace ado

namespace {

using testing::HasSubstr;

// Every result set of a statement: its field names, then its rows.
struct Results {
  // names and rows run in parallel: entry i of both belongs to the same result set.
  std::vector<std::vector<std::string>> names;
  std::vector<std::vector<std::vector<ado::Variant>>> rows;
  // Compares names, order and values alike, so a wire answer with the right rows under wrong field
  // names still counts as different.
  bool operator==(const Results&) const = default;
};

// Prints a line of field names for each result set and its rows indented below, so two long
// answers can be compared by eye when a test fails.
void PrintTo(const Results& results, std::ostream* out) {
  for (std::size_t i = 0; i < results.names.size(); ++i) {
    *out << "\n ";
    for (const auto& name : results.names[i]) *out << " " << name;
    for (const auto& row : results.rows[i]) {
      *out << "\n   ";
      for (const auto& value : row) *out << " " << (value.isNull() ? std::string("Null") : value.toText());
    }
  }
}

// Consumes the stream to its end and can't be called twice on the same one.
Results allResults(ado::provider::ResultStream& stream) {
  Results results;
  do {
    std::vector<std::string> names;
    for (const auto& field : stream.fields()) names.push_back(field.name);
    // A result without fields, such as a bare row count, is left out, as the two routes may differ
    // there. In a do loop, continue jumps to the condition, so the stream still moves on to its
    // next result.
    if (names.empty()) continue;
    results.names.push_back(names);
    std::vector<std::vector<ado::Variant>> rows;
    std::vector<ado::Variant> row;
    while (stream.fetch(row)) rows.push_back(row);
    results.rows.push_back(rows);
  } while (stream.nextResult());
  return results;
}

// A shop whose names hold blanks, "]" and "'", with each kind of key and index.
class RecordedServerWireTest : public testing::Test {
 protected:
  // The awkward names exercise quoting, and the NULLs, the default, the seed of 100 with step 5
  // and the cascade rules give the catalogue something to lose on the way. The view makes the
  // fourth table entry.
  RecordedServerWireTest() {
    server.database("Shop")
        .table("Customers")
        .column("id", "int not null")
        .column("name", "nvarchar(40)")
        .primaryKey("PK_Customers", {"id"})
        .row({1, "Ann"})
        .table("Order Details")
        .column("id", "int identity(100,5)")
        .column("name", "nvarchar(40) not null", "('abc')")
        .column("price", "decimal(10,2)")
        .column("customer", "int")
        .primaryKey("PK_Order_Details", {"id"})
        .uniqueConstraint("UQ_name_price", {"name", "price"})
        .uniqueIndex("IX_name", {"name"})
        .index("IX_price", {"price"})
        .foreignKey("FK_customer", {"customer"}, "Customers", {"id"}, ado::adRICascade, ado::adRISetNull)
        .row({100, "first", "12.5", 1})
        .row({105, "second", nullptr, nullptr})
        .table("it's [odd]")
        .column("x", "varchar(10)")
        .row({"a'b"})
        .view("Totals")
        .column("total", "money")
        .row({"7.5"});
  }

  // The same server's session in process, and one through FreeTDS to its port.
  std::unique_ptr<ado::provider::Session> inProcess() {
    return server.provider()->open(ado::ConnectionProperties::parse(server.connectionString("Shop")));
  }
  // Goes through the real SQL Server backend, so what it sends and how it reads the replies are
  // under test together with the port.
  std::unique_ptr<ado::provider::Session> overTheWire() {
    return odbc::makeMsSqlProvider({})->open(ado::ConnectionProperties::parse(wire.connectionString("Shop")));
  }

  testsupport::RecordedSqlServer server;
  // Refers to the server, so it must be declared after it and is torn down before it.
  testsupport::RecordedSqlServerWire wire{server};
};

TEST_F(RecordedServerWireTest, TheBackendsCatalogueStatementsGetTheAnswersOfTheServerInProcess) {
  const auto localSession = inProcess();
  const auto remoteSession = overTheWire();
  const auto local = localSession->catalog();
  const auto remote = remoteSession->catalog();
  const auto tables = local->tables();
  // Guards the comparison that follows, which would also hold if both sides returned nothing.
  ASSERT_EQ(tables.size(), 4u);
  const auto names = [](const std::vector<ado::provider::TableEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.name + " " + entry.type);
    return result;
  };
  // Order counts too: the port must list the tables in the same order and with the same types as
  // the server itself.
  ASSERT_EQ(names(remote->tables()), names(tables));
  // Walks the local list, so both sides are asked about the same names, including the ones with
  // blanks, brackets and an apostrophe.
  for (const auto& table : tables) {
    EXPECT_EQ(remote->columns(table.name), local->columns(table.name)) << table.name;
    EXPECT_EQ(remote->indexes(table.name), local->indexes(table.name)) << table.name;
    EXPECT_EQ(remote->keys(table.name), local->keys(table.name)) << table.name;
  }
  // The three are the primary key, the unique constraint and the foreign key; plain and unique
  // indexes are not keys.
  EXPECT_EQ(remote->keys("Order Details").size(), 3u);
  EXPECT_TRUE(remote->columns("Nowhere").empty());
}

// The columns rowset binds its restrictions as parameters, which FreeTDS sends as sp_executesql.
TEST_F(RecordedServerWireTest, TheColumnsRowsetsParametersReachTheServerAsValues) {
  const auto local = inProcess();
  const auto remote = overTheWire();
  const ado::Variant none;
  // The positions stand for catalogue, schema, table and column, and a null or a missing tail
  // restricts nothing. The different letter case in order details and PRICE checks that names
  // match regardless of case, and Elsewhere is a catalogue that has no columns to offer.
  const std::vector<std::vector<ado::Variant>> cases = {
      {},
      {none, none, ado::Variant::fromText("order details")},
      {ado::Variant::fromText("Shop"), ado::Variant::fromText("dbo"), ado::Variant::fromText("Order Details"),
       ado::Variant::fromText("PRICE")},
      {none, none, ado::Variant::fromText("it's [odd]")},
      {ado::Variant::fromText("Elsewhere")},
  };
  for (const auto& restrictions : cases) {
    const Results expected = allResults(*local->columnsSchema(restrictions));
    // Lists the statements the server received when the answers differ, which shows whether a
    // parameter arrived as a value.
    EXPECT_EQ(allResults(*remote->columnsSchema(restrictions)), expected)
        << testing::PrintToString(server.statements());
  }
  // Rules out that both routes agreed on an empty answer: Order Details has four columns, though
  // it was asked for in lower case.
  EXPECT_EQ(allResults(*remote->columnsSchema(cases[1])).rows.at(0).size(), 4u);
}

TEST_F(RecordedServerWireTest, RowReadsAndProceduresGiveTheResultsOfTheServerInProcess) {
  const auto local = inProcess();
  const auto remote = overTheWire();
  // Inside brackets a closing bracket is doubled, so it's [odd] is written [it's [odd]]]. Within
  // an N literal the apostrophe is doubled as well, which gives N'[it''s [odd]]]'.
  const std::pair<std::string, ado::CommandTypeEnum> statements[] = {
      {"select * from [Order Details]", ado::adCmdText},
      {"select [price], [id] from [Order Details]", ado::adCmdText},
      {"select count(*) as Rows_No from [Order Details]", ado::adCmdText},
      {"select * from [it's [odd]]]", ado::adCmdText},
      {"select * from [Totals]", ado::adCmdText},
      {"sp_databases", ado::adCmdStoredProc},
      {"sp_help [Order Details]", ado::adCmdText},
      {"sp_help N'[Order Details]'", ado::adCmdText},
      {"sp_help N'[it''s [odd]]]'", ado::adCmdText},
      {"sp_help [Totals]", ado::adCmdText},
  };
  for (const auto& [text, kind] : statements) {
    const Results expected = allResults(*local->execute(text, kind));
    // Two empty answers would be equal, so the local one must first prove that the statement gives
    // a result at all.
    EXPECT_FALSE(expected.names.empty()) << text;
    EXPECT_EQ(allResults(*remote->execute(text, kind)), expected) << text;
  }
}

// A connection of the driver itself, for what the backend never asks of it.
struct DriverConnection {
  // ODBC fixes the order: the environment needs its version before a connection handle can be
  // taken from it. Failure to connect is not thrown but left in open, which callers must check
  // before they use the connection.
  explicit DriverConnection(const std::string& connectionString) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
    // Kept in a local, non-const string because SQLDriverConnect takes a mutable pointer. NOPROMPT
    // makes an incomplete string fail instead of raising a dialog.
    std::string text = odbc::msSqlOdbcConnectionString(ado::ConnectionProperties::parse(connectionString), {});
    open = SQL_SUCCEEDED(SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
  }
  // Undoes the constructor in reverse. A connection must be disconnected before its handle is
  // freed, and the environment can't go while a connection handle still belongs to it.
  ~DriverConnection() {
    if (open) SQLDisconnect(connection);
    SQLFreeHandle(SQL_HANDLE_DBC, connection);
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
  }
  // A copy would free the same handles a second time.
  DriverConnection(const DriverConnection&) = delete;
  DriverConnection& operator=(const DriverConnection&) = delete;

  SQLHENV environment = SQL_NULL_HENV;
  SQLHDBC connection = SQL_NULL_HDBC;
  bool open = false;
};

// Each kind of bound parameter reaches the server as the value it stands for.
TEST_F(RecordedServerWireTest, BoundParametersOfEachTypeAreStoredAsTheirValues) {
  // The column order is the order of the parameters below, as the insert names no columns.
  server.database("Shop")
      .table("p")
      .column("i", "int")
      .column("b", "bigint")
      .column("f", "float")
      .column("r", "real")
      .column("d", "decimal(12,3)")
      .column("bit", "bit")
      .column("dt", "datetime")
      .column("s", "nvarchar(20)")
      .column("v", "varchar(20)")
      .column("bin", "varbinary(10)")
      .column("n", "int")
      .column("long", "nvarchar(max)")
      .column("day", "date")
      .column("d2", "datetime2(7)");
  DriverConnection link(wire.connectionString("Shop"));
  ASSERT_TRUE(link.open);
  SQLHSTMT statement = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, link.connection, &statement);
  SQLINTEGER i = 42;
  // One past 2 to the 53rd in size, so a detour through a double would change it.
  SQLBIGINT b = -9007199254740993;
  SQLDOUBLE f = 0.1;
  SQLREAL r = 1.5f;
  // A decimal travels as text, since C has no type that would hold -12.345 exactly.
  SQLCHAR d[] = "-12.345";
  SQLCHAR bit = 1;
  // The fraction counts nanoseconds, so 123000000 is .123 seconds; 123456700 in d2 is .1234567,
  // the full seven digits of datetime2.
  SQL_TIMESTAMP_STRUCT dt{2001, 2, 3, 4, 5, 6, 123000000};
  odbc::Utf16 s = odbc::toUtf16("Grüße ☃ it's");
  SQLCHAR v[] = "it's";
  SQLCHAR bin[] = {0, 255, 10};
  // The value is never read: its size entry says SQL_NULL_DATA, which makes the parameter NULL.
  SQLINTEGER n = 0;
  // With 5001 characters it exceeds the 4000 that a sized nvarchar can hold, so it has to travel
  // as a long value.
  odbc::Utf16 longText = odbc::toUtf16(std::string(5000, 'x') + "☃");
  SQL_DATE_STRUCT day{2024, 2, 29};
  SQL_TIMESTAMP_STRUCT d2{2024, 2, 29, 13, 14, 15, 123456700};
  // One entry for each parameter, in the same order. Fixed-size types ignore theirs, SQL_NTS means
  // that the text ends at its zero byte, and wide text gives its length in bytes, not in
  // characters. The binary value needs an explicit 3, because it contains a zero byte.
  SQLLEN sizes[] = {0,
                    0,
                    0,
                    0,
                    SQL_NTS,
                    0,
                    0,
                    static_cast<SQLLEN>(s.size() * sizeof(SQLWCHAR)),
                    SQL_NTS,
                    3,
                    SQL_NULL_DATA,
                    static_cast<SQLLEN>(longText.size() * sizeof(SQLWCHAR)),
                    0,
                    0};
  const struct {
    SQLSMALLINT cType, sqlType;
    SQLULEN size;
    SQLSMALLINT digits;
    SQLPOINTER value;
  } parameters[] = {
      {SQL_C_SLONG, SQL_INTEGER, 0, 0, &i},
      {SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b},
      {SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &f},
      {SQL_C_FLOAT, SQL_REAL, 0, 0, &r},
      {SQL_C_CHAR, SQL_DECIMAL, 12, 3, d},
      {SQL_C_BIT, SQL_BIT, 0, 0, &bit},
      {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &dt},
      {SQL_C_WCHAR, SQL_WVARCHAR, 20, 0, s.data()},
      {SQL_C_CHAR, SQL_VARCHAR, 20, 0, v},
      {SQL_C_BINARY, SQL_VARBINARY, 10, 0, bin},
      {SQL_C_SLONG, SQL_INTEGER, 0, 0, &n},
      {SQL_C_WCHAR, SQL_WLONGVARCHAR, longText.size(), 0, longText.data()},
      {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &day},
      {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 27, 7, &d2},
  };
  // Binding stores addresses, not values, so the variables and sizes must stay alive and in place
  // until the statement has run. Parameter numbers start at 1, hence k + 1.
  for (std::size_t k = 0; k < std::size(parameters); ++k) {
    const auto& p = parameters[k];
    ASSERT_TRUE(SQL_SUCCEEDED(SQLBindParameter(statement, static_cast<SQLUSMALLINT>(k + 1), SQL_PARAM_INPUT, p.cType,
                                               p.sqlType, p.size, p.digits, p.value, 0, &sizes[k])))
        << k;
  }
  std::string insert = "INSERT INTO [p] VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  // SQL_NO_DATA: the port reports no row counts.
  const SQLRETURN rc = SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(insert.data()), SQL_NTS);
  EXPECT_TRUE(SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) << rc;
  // Statement handles must go before the connection they belong to, which link closes at the end
  // of the test.
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  ASSERT_EQ(server.table("Shop", "p").rows.size(), 1u);
  const auto& row = server.table("Shop", "p").rows[0];
  // Reads the server's own rows, so no conversion on the way back can hide a fault in sending. The
  // date and datetime2 columns are held as text, the datetime column as a date value.
  EXPECT_THAT(row, testing::ElementsAre(ado::Variant::fromInt(42), ado::Variant::fromInt(-9007199254740993),
                                        ado::Variant::fromDouble(0.1), ado::Variant::fromSingle(1.5f),
                                        ado::Variant::fromDecimal("-12.345"), ado::Variant::fromBool(true),
                                        ado::Variant::fromDateTime(ado::DateTime{2001, 2, 3, 4, 5, 6, 123000000}),
                                        ado::Variant::fromText("Grüße ☃ it's"), ado::Variant::fromText("it's"),
                                        ado::Variant::fromBytes({0, 255, 10}), ado::Variant::null(),
                                        ado::Variant::fromText(std::string(5000, 'x') + "☃"),
                                        ado::Variant::fromText("2024-02-29"),
                                        ado::Variant::fromText("2024-02-29 13:14:15.1234567")));
}

// FreeTDS opens a keyset cursor with sp_cursoropen, which the port does not run.
TEST_F(RecordedServerWireTest, ARequestThePortCannotServeFailsWithTheServersErrorAndTheConnectionGoesOn) {
  DriverConnection link(wire.connectionString("Shop"));
  ASSERT_TRUE(link.open);
  const SQLHDBC connection = link.connection;
  SQLHSTMT statement = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
  // Both attributes must be set before the statement runs; they are what makes the driver ask for
  // a server cursor instead of sending the select as plain text.
  SQLSetStmtAttr(statement, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_KEYSET_DRIVEN), 0);
  SQLSetStmtAttr(statement, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_LOCK), 0);
  std::string select = "select * from [Customers]";
  EXPECT_FALSE(SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(select.data()), SQL_NTS)));
  // Five characters of state and the closing zero.
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[512] = {};
  SQLSMALLINT length = 0;
  // Must be read before the handle is freed, as the diagnostics are lost with it.
  SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, message, sizeof message, &length);
  // 2812 is SQL Server's number for a stored procedure it cannot find, and the message must name
  // the one that was asked for.
  EXPECT_EQ(native, 2812);
  EXPECT_THAT(reinterpret_cast<const char*>(message), HasSubstr("sp_cursoropen"));
  SQLFreeHandle(SQL_HANDLE_STMT, statement);

  // A new handle starts with the default cursor, so the same select now goes out as plain text. It
  // uses the same connection, which shows that the refused request left the stream of messages in
  // step.
  SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
  EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(select.data()), SQL_NTS)));
  EXPECT_TRUE(SQL_SUCCEEDED(SQLFetch(statement)));
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
}

}  // namespace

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
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"

namespace ado {
void PrintTo(const Variant& value, std::ostream* out) {
  *out << (value.isNull() ? std::string("Null") : value.toText());
}
}  // namespace ado

namespace {

using testing::HasSubstr;

// Every result set of a statement: its field names, then its rows.
struct Results {
  std::vector<std::vector<std::string>> names;
  std::vector<std::vector<std::vector<ado::Variant>>> rows;
  bool operator==(const Results&) const = default;
};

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

Results allResults(ado::provider::ResultStream& stream) {
  Results results;
  do {
    std::vector<std::string> names;
    for (const auto& field : stream.fields()) names.push_back(field.name);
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
  std::unique_ptr<ado::provider::Session> overTheWire() {
    return odbc::makeMsSqlProvider({})->open(ado::ConnectionProperties::parse(wire.connectionString("Shop")));
  }

  testsupport::RecordedSqlServer server;
  testsupport::RecordedSqlServerWire wire{server};
};

TEST_F(RecordedServerWireTest, TheBackendsCatalogueStatementsGetTheAnswersOfTheServerInProcess) {
  const auto localSession = inProcess();
  const auto remoteSession = overTheWire();
  const auto local = localSession->catalog();
  const auto remote = remoteSession->catalog();
  const auto tables = local->tables();
  ASSERT_EQ(tables.size(), 4u);
  const auto names = [](const std::vector<ado::provider::TableEntry>& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry.name + " " + entry.type);
    return result;
  };
  ASSERT_EQ(names(remote->tables()), names(tables));
  for (const auto& table : tables) {
    EXPECT_EQ(remote->columns(table.name), local->columns(table.name)) << table.name;
    EXPECT_EQ(remote->indexes(table.name), local->indexes(table.name)) << table.name;
    EXPECT_EQ(remote->keys(table.name), local->keys(table.name)) << table.name;
  }
  EXPECT_EQ(remote->keys("Order Details").size(), 3u);
  EXPECT_TRUE(remote->columns("Nowhere").empty());
}

// The columns rowset binds its restrictions as parameters, which FreeTDS sends as sp_executesql.
TEST_F(RecordedServerWireTest, TheColumnsRowsetsParametersReachTheServerAsValues) {
  const auto local = inProcess();
  const auto remote = overTheWire();
  const ado::Variant none;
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
    EXPECT_EQ(allResults(*remote->columnsSchema(restrictions)), expected)
        << testing::PrintToString(server.statements());
  }
  EXPECT_EQ(allResults(*remote->columnsSchema(cases[1])).rows.at(0).size(), 4u);
}

TEST_F(RecordedServerWireTest, RowReadsAndProceduresGiveTheResultsOfTheServerInProcess) {
  const auto local = inProcess();
  const auto remote = overTheWire();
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
    EXPECT_FALSE(expected.names.empty()) << text;
    EXPECT_EQ(allResults(*remote->execute(text, kind)), expected) << text;
  }
}

// FreeTDS opens a keyset cursor with sp_cursoropen, which the port does not run.
TEST_F(RecordedServerWireTest, ARequestThePortCannotServeFailsWithTheServersErrorAndTheConnectionGoesOn) {
  SQLHENV environment = SQL_NULL_HENV;
  SQLHDBC connection = SQL_NULL_HDBC;
  SQLHSTMT statement = SQL_NULL_HSTMT;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)));
  SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
  std::string text =
      odbc::msSqlOdbcConnectionString(ado::ConnectionProperties::parse(wire.connectionString("Shop")), {});
  ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                             nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
  SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
  SQLSetStmtAttr(statement, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_KEYSET_DRIVEN), 0);
  SQLSetStmtAttr(statement, SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_LOCK), 0);
  std::string select = "select * from [Customers]";
  EXPECT_FALSE(SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(select.data()), SQL_NTS)));
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[512] = {};
  SQLSMALLINT length = 0;
  SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, message, sizeof message, &length);
  EXPECT_EQ(native, 2812);
  EXPECT_THAT(reinterpret_cast<const char*>(message), HasSubstr("sp_cursoropen"));
  SQLFreeHandle(SQL_HANDLE_STMT, statement);

  SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
  EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(select.data()), SQL_NTS)));
  EXPECT_TRUE(SQL_SUCCEEDED(SQLFetch(statement)));
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  SQLDisconnect(connection);
  SQLFreeHandle(SQL_HANDLE_DBC, connection);
  SQLFreeHandle(SQL_HANDLE_ENV, environment);
}

}  // namespace

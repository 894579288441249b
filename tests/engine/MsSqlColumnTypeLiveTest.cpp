// The MySQL definitions of a live server's columns, as its catalogue and columns schema describe
// them: keys on long text, GUID and binary columns, collations, current-time defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/mssql_to_mysql/ColumnDefinition.h"
#include "engine/mssql_to_mysql/KeyStatements.h"
#include "platform/ado/Catalog.h"
#include "platform/odbc/Backends.h"
#include "tests/support/KnownDifferences.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/TestHost.h"

namespace {

using engine::mssql_to_mysql::ColumnRole;

TEST(MsSqlColumnTypeLiveTest, KeysCollationsAndDefaultsOfTheServersColumns) {
  const auto server = testsupport::liveMsSql();
  if (!server) GTEST_SKIP() << "no live MS SQL server";
  ado::provider::ScopedProvider use{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  testsupport::LiveMsSqlDatabase database(*server);
  ado::Connection& connection = database.connection();
  connection.Execute(
      "create table t (id nvarchar(450) not null primary key, g uniqueidentifier not null unique, "
      "cs varchar(10) collate Latin1_General_CS_AS, bin nvarchar(10) collate Latin1_General_BIN2, ci varchar(10), "
      "added datetime default getdate(), utc datetime default getutcdate(), d date default getdate(), "
      "k varbinary(16) default 0x0102)");
  connection.Execute("create index IX_k on t (k)");

  ado::Catalog catalog;
  catalog.setActiveConnection(connection);
  const ado::Table& table = catalog.Tables().Item("t");
  const std::set<std::string> keyed = engine::mssql_to_mysql::keyedColumns(table.Indexes(), table.Keys());
  testsupport::TestHost host;
  engine::ColumnInfoList columns(table.Columns().size() + 1);
  std::vector<std::string> definitions;
  std::vector<std::string> leftOut;
  for (std::size_t i = 0; i < table.Columns().size(); ++i) {
    const ado::Column& column = table.Columns()[i];
    const ColumnRole role{ColumnRole::Identity::None, keyed.count(column.Name) != 0};
    const auto definition =
        engine::mssql_to_mysql::GetColumnType(connection, host, column, "t", role, "utf8mb4_uca1400_as_ci", columns, i);
    definitions.push_back(column.Name + " " + definition.text);
    if (definition.leftOutDefault) leftOut.push_back(column.Name);
  }
  // Babelfish keeps a binary default as the text '0x0102', which is no binary literal; its
  // collations are its own (bbf_unicode_cp1_cs_as), with the same _CS and _BIN parts.
  const bool binaryDefaultKept =
      testsupport::expectedFrom(*server, testsupport::differs::defaultDefinitions, true, false);
  EXPECT_THAT(definitions,
              testing::ElementsAre(
                  "id VARCHAR(450) CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci NOT NULL", "g CHAR(38) NOT NULL",
                  "cs VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL",
                  "bin VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL",
                  "ci VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci NULL",
                  "added DATETIME(3) NULL Default CURRENT_TIMESTAMP(3)", "utc DATETIME(3) NULL", "d VARCHAR(10) NULL",
                  binaryDefaultKept ? "k VARBINARY(16) NULL Default 0x0102" : "k VARBINARY(16) NULL"));
  const std::vector<std::string> leftOutOnSqlServer{"utc", "d"};
  const std::vector<std::string> leftOutOnBabelfish{"utc", "d", "k"};
  EXPECT_EQ(leftOut, binaryDefaultKept ? leftOutOnSqlServer : leftOutOnBabelfish);
  EXPECT_TRUE(columns[1].GuidAsText);
}

}  // namespace

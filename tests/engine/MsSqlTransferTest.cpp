// The MS SQL to MySQL transfer, from the recorded SQL Server into the test run's MariaDB server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <array>
#include <sstream>

#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/ui/Program.h"
#include "tests/engine/MsSqlTransferFixture.h"
#include "tests/support/MariaDb.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::Not;
using testing::StartsWith;
using testsupport::Cell;
using testsupport::RecordedSqlServer;

// The harness of nearly every test here: fill the recorded server, set options on source, call
// run() and compare the events, then read the destination's rows and information_schema through
// the query helpers. Each test makes its own, so options and recorded events do not carry over,
// and several tests count on an empty destination at the start.
struct Transfer : testsupport::MsSqlTransfer {
  // Overwrite is the mode unless a test changes it through source.setConvertMode before a run.
  Transfer() : MsSqlTransfer("mssql", engine::ConvertModeOverwrite) {}

  // Clears the recorder first, so a second run within one test returns just its own events.
  // folded() joins equal neighbours: two converted rows read "TableRecordConverted() x 2", while a
  // single one has no count.
  std::vector<std::string> run(const engine::NameList& tables) {
    events.events.clear();
    source.TransferToDest(destination, tables);
    return events.folded();
  }

  // The lines of a query's result on the destination, fields separated by tabs.
  std::vector<std::string> query(const std::string& sql) const {
    // Splitting is by line end alone, so a value that holds a line break would count as two rows.
    // Values that could upset this are better read through hex() or md5().
    std::vector<std::string> lines;
    std::istringstream out(mysql.run(sql));
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }
  // One line per column: name, type, nullability, default and extra. A "-" means that
  // information_schema holds no default at all, while MariaDB shows the word NULL for a nullable
  // column without one. An empty extra leaves a tab at the end. The table name goes into a string
  // literal as it stands, so the caller has to double an apostrophe.
  std::vector<std::string> columns(const std::string& table) const {
    return query(
        "select column_name, column_type, is_nullable, ifnull(column_default, '-'), extra from "
        "information_schema.columns where table_schema = database() and table_name = '" +
        table + "' order by ordinal_position");
  }
  // One line per index column. The second field is 0 for a unique index and 1 for any other; the
  // third is the column's place in the index, counted from 1. As in columns(), an apostrophe in
  // the table name has to be doubled by the caller.
  std::vector<std::string> indexes(const std::string& table) const {
    return query(
        "select index_name, non_unique, seq_in_index, column_name from information_schema.statistics where "
        "table_schema = database() and table_name = '" +
        table + "' order by index_name, seq_in_index");
  }
  // One line per key column for the whole database, the update rule before the delete rule. That
  // is the reverse of the order in which the recorded server's foreignKey() takes them. "order by
  // binary" compares bytes, so the expected order does not depend on a collation.
  std::vector<std::string> foreignKeys() const {
    return query(
        "select k.table_name, k.constraint_name, k.column_name, k.referenced_table_name, k.referenced_column_name, "
        "r.update_rule, r.delete_rule from information_schema.key_column_usage k join "
        "information_schema.referential_constraints r on r.constraint_schema = k.constraint_schema and "
        "r.constraint_name = k.constraint_name where k.table_schema = database() and k.referenced_table_name is "
        "not null order by binary k.table_name, k.constraint_name, k.ordinal_position");
  }
};

// Keeps the error events in their order, for tests that care about the reports and not about the
// progress around them. rfind with position 0 tests just the start of the string, so the word
// further inside an event does not count.
std::vector<std::string> reports(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (const std::string& e : events)
    if (e.rfind("ErrorOccured", 0) == 0) out.push_back(e);
  return out;
}

// ----- The shop: names with blanks, back quotes and "]", keys of every kind -----

void addShop(RecordedSqlServer& server) {
  // Four tables that refer to each other: Orders to Cust`omers, and Order Details to both Orders
  // and Pro]ducts. Two rows hold NULL where it matters, in a uniquely indexed column (email) and
  // in a foreign key column (Cust`omer). In foreignKey() the delete rule comes before the update
  // rule: adRISetNull, adRICascade is read back as update CASCADE, delete SET NULL.
  server.database("Shop")
      .table("Cust`omers")
      .column("id", "int not null")
      .column("name", "nvarchar(40) not null")
      .column("email", "varchar(100)")
      .primaryKey("PK_Customers", {"id"})
      .uniqueIndex("UQ email", {"email"})
      .row({1, "Ann", "ann@example.com"})
      .row({2, "Bob", nullptr})
      .table("Pro]ducts")
      .column("Product ID", "int not null")
      .column("Unit Price", "money not null", "((0))")
      .primaryKey("PK Products", {"Product ID"})
      .index("IX Unit Price", {"Unit Price"})
      .row({10, "2.5000"})
      .row({11, "1234.5678"})
      .table("Orders")
      .column("OrderID", "int identity")
      .column("Cust`omer", "int")
      .column("Order Date", "datetime not null", "(getdate())")
      .primaryKey("PK_Orders", {"OrderID"})
      .foreignKey("FK Orders Customers", {"Cust`omer"}, "Cust`omers", {"id"}, ado::adRISetNull, ado::adRICascade)
      .row({1, 1, "2001-02-03 04:05:06.997"})
      .row({2, nullptr, "2024-12-31 23:59:59"})
      .table("Order Details")
      .column("OrderID", "int not null")
      .column("Product ID", "int not null")
      .column("Quantity", "smallint not null", "((1))")
      .primaryKey("PK Order Details", {"OrderID", "Product ID"})
      .foreignKey("FK Details Orders", {"OrderID"}, "Orders", {"OrderID"}, ado::adRICascade, ado::adRINone)
      .foreignKey("FK Details Products", {"Product ID"}, "Pro]ducts", {"Product ID"})
      .row({1, 10, 3})
      .row({1, 11, 1})
      .row({2, 10, 7});
}

// Referenced tables stand before the tables that refer to them. shopEvents() takes its row counts
// in this same order, so a change here has to be made in the callers' arrays too.
const engine::NameList shopTables{"Cust`omers", "Pro]ducts", "Orders", "Order Details"};

// A whole run of the shop where every table converts: the rows of each, then the relationships.
std::vector<std::string> shopEvents(const std::array<int, 4>& rows, bool relationships) {
  // The count 4 is written out and has to match shopTables and the size of rows.
  std::vector<std::string> events{"ConversionStarted(4, " + std::string(relationships ? "true" : "false") + ")"};
  for (std::size_t i = 0; i < shopTables.size(); ++i) {
    const std::string& name = shopTables[i];
    events.push_back("TableConversionStarted(" + name + ")");
    events.push_back("TableContentTransferStarted(" + name + ", " + std::to_string(rows[i]) + ")");
    // This form holds for two rows or more, because folded() gives a single event no count. A
    // table with one row would need "TableRecordConverted()" here.
    events.push_back("TableRecordConverted() x " + std::to_string(rows[i]));
    events.push_back("TableConversionSuccessed(" + name + ")");
  }
  // Relationships form a second pass after the last table, since a foreign key can be made only
  // when the table it refers to is there.
  if (relationships)
    for (const std::string& name : shopTables) events.push_back("TableRelationsConversionStarted(" + name + ")");
  events.push_back("ConversionEnded()");
  return events;
}

// The full path in one run: names with quoting characters, types, defaults, indexes, foreign keys
// and rows, then the SQL sent to the source and the state of both connections.
TEST(MsSqlTransfer, CopiesTheShopWithKeysIndexesAndRelationships) {
  Transfer t;
  addShop(t.server);
  t.source.setConvertRelationships(true);
  EXPECT_EQ(t.run(shopTables), shopEvents({2, 2, 2, 3}, true));
  EXPECT_THAT(t.query("show tables"), ElementsAre("Cust`omers", "Order Details", "Orders", "Pro]ducts"));
  // The identity column becomes auto_increment, and getdate() becomes current_timestamp(3), with
  // the same three fractional digits as the datetime(3) column it belongs to.
  EXPECT_THAT(t.columns("Orders"),
              ElementsAre("OrderID\tint(11)\tNO\t-\tauto_increment", "Cust`omer\tint(11)\tYES\tNULL\t",
                          "Order Date\tdatetime(3)\tNO\tcurrent_timestamp(3)\t"));
  // money becomes decimal(19,4), so the stored default ((0)) is shown with four decimals as
  // 0.0000.
  EXPECT_THAT(t.columns("Pro]ducts"),
              ElementsAre("Product ID\tint(11)\tNO\t-\t", "Unit Price\tdecimal(19,4)\tNO\t0.0000\t"));
  EXPECT_THAT(t.indexes("Cust`omers"), ElementsAre("PRIMARY\t0\t1\tid", "UQ email\t0\t1\temail"));
  EXPECT_THAT(t.indexes("Pro]ducts"), ElementsAre("IX Unit Price\t1\t1\tUnit Price", "PRIMARY\t0\t1\tProduct ID"));
  // InnoDB needs an index that starts with the foreign key's column. OrderID is first in the
  // primary key and needs no other; Product ID is second there, so an index named after its
  // foreign key appears.
  EXPECT_THAT(t.indexes("Order Details"), ElementsAre("FK Details Products\t1\t1\tProduct ID", "PRIMARY\t0\t1\tOrderID",
                                                      "PRIMARY\t0\t2\tProduct ID"));
  EXPECT_THAT(t.foreignKeys(),
              ElementsAre("Order Details\tFK Details Orders\tOrderID\tOrders\tOrderID\tNO ACTION\tCASCADE",
                          "Order Details\tFK Details Products\tProduct ID\tPro]ducts\tProduct ID\tNO ACTION\tNO ACTION",
                          "Orders\tFK Orders Customers\tCust`omer\tCust`omers\tid\tCASCADE\tSET NULL"));
  // The back quote inside the name is doubled for MySQL: Cust`omers is written `Cust``omers`.
  EXPECT_THAT(t.query("select * from `Cust``omers` order by 1"),
              ElementsAre("1\tAnn\tann@example.com", "2\tBob\tNULL"));
  EXPECT_THAT(t.query("select * from `Pro]ducts` order by 1"), ElementsAre("10\t2.5000", "11\t1234.5678"));
  EXPECT_THAT(t.query("select * from Orders order by 1"),
              ElementsAre("1\t1\t2001-02-03 04:05:06.997", "2\tNULL\t2024-12-31 23:59:59.000"));
  EXPECT_THAT(t.query("select * from `Order Details` order by 1, 2"), ElementsAre("1\t10\t3", "1\t11\t1", "2\t10\t7"));
  EXPECT_THAT(t.host.messages, IsEmpty());
  // The identity lookup passes the bracketed listed name as a string.
  EXPECT_THAT(t.server.statements(), Contains("sp_help N'[Pro]]ducts]'"));
  // Both connections are closed at the end.
  EXPECT_EQ(t.server.openConnections(), 0);
  // Stops the test here if no connection was made, since the next line dereferences last.
  ASSERT_TRUE(t.destination.last.has_value());
  EXPECT_FALSE(t.destination.last->IsOpen());
}

// Uses the engine's own MySqlDatabase as the destination in place of the test double. The login
// comes from its setters, and the outcome has to equal that of the run through MariaDbDestination.
TEST(MsSqlTransfer, WritesIntoTheMySqlSidesOwnObject) {
  Transfer t;
  addShop(t.server);
  const testsupport::MariaDbServer& mariaDb = testsupport::mariaDb();
  engine::MySqlDatabase destination(t.host);
  destination.setServer(mariaDb.host);
  destination.setPortNo(static_cast<std::uint16_t>(mariaDb.port));
  destination.setUserId(mariaDb.user);
  destination.setPassword(mariaDb.password);
  destination.setDbName(t.mysql.name());
  // The destination's own options are never read: the source's overwrite mode drops this table.
  destination.setConvertMode(engine::ConvertModeMerge);
  // A table of the same name with another definition. Had the destination's merge mode been
  // followed, the column "other" would still be there and the comparison of columns below would
  // fail.
  t.mysql.run("create table `Pro]ducts` (other int)");
  t.source.setConvertRelationships(true);
  t.source.TransferToDest(destination, shopTables);
  EXPECT_EQ(t.events.folded(), shopEvents({2, 2, 2, 3}, true));
  EXPECT_THAT(t.columns("Pro]ducts"),
              ElementsAre("Product ID\tint(11)\tNO\t-\t", "Unit Price\tdecimal(19,4)\tNO\t0.0000\t"));
  EXPECT_EQ(t.foreignKeys().size(), 3u);
  EXPECT_THAT(t.query("select * from `Order Details` order by 1, 2"), ElementsAre("1\t10\t3", "1\t11\t1", "2\t10\t7"));
}

// With setReplaceSpaceWithUnderscore, blanks in table, column and index names become underscores
// on the destination: Order Details turns into Order_Details. Back quotes and brackets stay as
// they are, and so do the names of the foreign keys.
TEST(MsSqlTransfer, ReplacesBlanksInEveryDestinationName) {
  Transfer t;
  addShop(t.server);
  t.source.setConvertRelationships(true);
  t.source.setReplaceSpaceWithUnderscore(true);
  // The events name the tables as listed.
  EXPECT_EQ(t.run(shopTables), shopEvents({2, 2, 2, 3}, true));
  EXPECT_THAT(t.query("show tables"), ElementsAre("Cust`omers", "Order_Details", "Orders", "Pro]ducts"));
  EXPECT_THAT(t.columns("Orders"),
              ElementsAre("OrderID\tint(11)\tNO\t-\tauto_increment", "Cust`omer\tint(11)\tYES\tNULL\t",
                          "Order_Date\tdatetime(3)\tNO\tcurrent_timestamp(3)\t"));
  EXPECT_THAT(t.indexes("Pro]ducts"), ElementsAre("IX_Unit_Price\t1\t1\tUnit_Price", "PRIMARY\t0\t1\tProduct_ID"));
  // The keys keep their names; their columns are the destination's.
  EXPECT_THAT(t.foreignKeys(),
              ElementsAre("Order_Details\tFK Details Orders\tOrderID\tOrders\tOrderID\tNO ACTION\tCASCADE",
                          "Order_Details\tFK Details Products\tProduct_ID\tPro]ducts\tProduct_ID\tNO ACTION\tNO ACTION",
                          "Orders\tFK Orders Customers\tCust`omer\tCust`omers\tid\tCASCADE\tSET NULL"));
  EXPECT_THAT(t.query("select Product_ID, Unit_Price from `Pro]ducts` order by 1"),
              ElementsAre("10\t2.5000", "11\t1234.5678"));
  EXPECT_THAT(t.query("select * from Order_Details order by 1, 2"), ElementsAre("1\t10\t3", "1\t11\t1", "2\t10\t7"));
  // The source is read under its own names.
  EXPECT_THAT(t.server.statements(), Contains("sp_help N'[Order Details]'"));
  // The columns are selected by name, each bracketed with its blank intact, because the source
  // knows nothing of the replaced names.
  EXPECT_THAT(t.server.statements(), Contains("select [OrderID],[Product ID],[Quantity] from [Order Details]"));
}

// SQL Server reads a bare dotted name as schema and object.
TEST(MsSqlTransfer, FindsTheIdentityOfATableWithADotOrAnApostropheInItsName) {
  // Neither table shares its identity lookup with a plain name: one has a dot, the other an
  // apostrophe and a closing bracket. If the lookup went wrong, auto_increment would be absent
  // from the columns read back.
  Transfer t;
  t.server.database("Shop")
      .table("v1.2")
      .column("id", "int identity")
      .primaryKey("PK_v", {"id"})
      .row({7})
      .table("it's] here")
      .column("id", "int identity")
      .row({8});
  EXPECT_THAT(reports(t.run({"v1.2", "it's] here"})), IsEmpty());
  EXPECT_THAT(t.server.statements(), Contains("sp_help N'[v1.2]'"));
  // Two layers of quoting, from the inside out: the bracket is doubled within brackets, giving
  // [it's]] here], then the apostrophe is doubled within the string, giving N'[it''s]] here]'.
  EXPECT_THAT(t.server.statements(), Contains("sp_help N'[it''s]] here]'"));
  EXPECT_THAT(t.columns("v1.2"), ElementsAre("id\tint(11)\tNO\t-\tauto_increment"));
  // The doubled apostrophe is for the SQL literal that columns() builds; the table's name has one.
  EXPECT_THAT(t.columns("it''s] here"), ElementsAre("id\tint(11)\tNO\t-\tauto_increment"));
  EXPECT_THAT(t.query("select * from `v1.2`"), ElementsAre("7"));
}

// Relationships are left at their default, which the "false" in ConversionStarted confirms. With
// rows switched off there is no content event either, yet both tables are still created.
TEST(MsSqlTransfer, LeavesRelationshipsAndRowsOutWhenNotAsked) {
  Transfer t;
  addShop(t.server);
  t.source.setCopyTableContent(false);
  EXPECT_THAT(t.run({"Orders", "Order Details"}),
              ElementsAre("ConversionStarted(2, false)", "TableConversionStarted(Orders)",
                          "TableConversionSuccessed(Orders)", "TableConversionStarted(Order Details)",
                          "TableConversionSuccessed(Order Details)", "ConversionEnded()"));
  EXPECT_THAT(t.foreignKeys(), IsEmpty());
  EXPECT_THAT(t.query("select count(*) from Orders"), ElementsAre("0"));
}

TEST(MsSqlTransfer, OverwriteDropsTheDestinationTableFirst) {
  Transfer t;
  addShop(t.server);
  // The old table differs in both columns and rows, so the checks below can tell a real drop from
  // rows added to what was there: afterwards the source's two columns and two rows remain.
  t.mysql.run("create table `Pro]ducts` (other int); insert into `Pro]ducts` values (1)");
  t.run({"Pro]ducts"});
  EXPECT_THAT(t.columns("Pro]ducts"),
              ElementsAre("Product ID\tint(11)\tNO\t-\t", "Unit Price\tdecimal(19,4)\tNO\t0.0000\t"));
  EXPECT_THAT(t.query("select count(*) from `Pro]ducts`"), ElementsAre("2"));
}

// The first run builds the shop in overwrite mode. The destination and the source are then changed
// separately, and the second run has to bring in what is new without touching what is there.
TEST(MsSqlTransfer, MergesIntoExistingTables) {
  Transfer t;
  addShop(t.server);
  t.source.setConvertRelationships(true);
  t.run(shopTables);
  // The destination's own definition stays: an extra column is kept and takes its default.
  t.mysql.run("alter table Orders add column Note varchar(10) not null default 'kept'");
  // Asking for a table that exists goes on with it, so this adds a third order to the two from
  // addShop(). The new detail row refers to it and to product 11.
  t.server.database("Shop").table("Orders").row({3, 2, "2025-01-01 00:00:00"});
  t.server.database("Shop").table("Order Details").row({3, 11, 2});
  t.source.setConvertMode(engine::ConvertModeMerge);
  // Existing tables, keys and rows pass without a report.
  EXPECT_EQ(t.run(shopTables), shopEvents({2, 2, 3, 4}, true));
  // The extra column Note is filled by its default in the new row too, which shows that rows are
  // inserted by column name and not by position.
  EXPECT_THAT(t.query("select * from Orders order by 1"),
              ElementsAre("1\t1\t2001-02-03 04:05:06.997\tkept", "2\tNULL\t2024-12-31 23:59:59.000\tkept",
                          "3\t2\t2025-01-01 00:00:00.000\tkept"));
  EXPECT_THAT(t.query("select * from `Order Details` order by 1, 2"),
              ElementsAre("1\t10\t3", "1\t11\t1", "2\t10\t7", "3\t11\t2"));
  EXPECT_EQ(t.foreignKeys().size(), 3u);
  EXPECT_THAT(t.indexes("Pro]ducts"), ElementsAre("IX Unit Price\t1\t1\tUnit Price", "PRIMARY\t0\t1\tProduct ID"));
}

// select * leaves the hidden period columns out; every value must still meet its own column.
TEST(MsSqlTransfer, CopiesHiddenPeriodColumnsAndKeepsEveryValueInItsColumn) {
  // The two hidden columns stand between visible ones. If the values were read without them, the
  // three visible values would shift: "a" would land in ValidFrom in place of name.
  Transfer t;
  t.server.database("Shop")
      .table("Prices")
      .column("id", "int not null")
      .column("ValidFrom", "datetime2 not null")
      .hidden()
      .column("name", "varchar(10) not null", "('x')")
      .column("ValidTo", "datetime2 not null")
      .hidden()
      .column("note", "varchar(10)")
      .primaryKey("PK_Prices", {"id"})
      .row({1, "2001-02-03 04:05:06.1234567", "a", "9999-12-31 23:59:59.9999999", nullptr})
      .row({2, "2002-01-01 00:00:00", "b", "9999-12-31 23:59:59.9999999", "n"});
  // datetime2 keeps seven fractional digits, so the times are read back in full: .1234567 stays
  // and a whole second ends in .0000000.
  EXPECT_THAT(reports(t.run({"Prices"})), IsEmpty());
  EXPECT_THAT(t.query("select * from Prices order by id"),
              ElementsAre("1\t2001-02-03 04:05:06.1234567\ta\t9999-12-31 23:59:59.9999999\tNULL",
                          "2\t2002-01-01 00:00:00.0000000\tb\t9999-12-31 23:59:59.9999999\tn"));
}

// What a scheduled daily run does: the second overwrite gives what the first gave.
TEST(MsSqlTransfer, RepeatsAnOverwriteWithRelationships) {
  // On the second run the tables to be dropped are held by foreign keys from the first. Cust`omers
  // comes first in the list while Orders still refers to it, so keys among listed tables must not
  // stop the drop. Three keys at the end mean that none was lost or doubled.
  Transfer t;
  addShop(t.server);
  t.source.setConvertRelationships(true);
  t.run(shopTables);
  EXPECT_EQ(t.run(shopTables), shopEvents({2, 2, 2, 3}, true));
  EXPECT_EQ(t.foreignKeys().size(), 3u);
  EXPECT_THAT(t.query("select * from `Order Details` order by 1, 2"), ElementsAre("1\t10\t3", "1\t11\t1", "2\t10\t7"));
}

// A table outside the list must not be left pointing at rows that were replaced.
TEST(MsSqlTransfer, KeepsATableThatAnUnlistedTableReferences) {
  Transfer t;
  addShop(t.server);
  t.source.setConvertRelationships(true);
  t.run(shopTables);
  // Adds a fourth foreign key, from a table the transfer is not told about, onto product 11.
  t.mysql.run(
      "create table Outside (id int primary key, product int, foreign key (product) references `Pro]ducts` "
      "(`Product ID`)); insert into Outside values (1, 11)");
  const auto events = t.run(shopTables);
  EXPECT_THAT(events, Contains("ErrorOccured(Could not drop table 'Pro]ducts' due to relationship(s) with other "
                               "table(s) | 16 | MySQL)"));
  EXPECT_THAT(events, Contains("TableConversionFailed(Pro]ducts)"));
  // The kept table causes one report in all. Order Details is rebuilt and its key to the old
  // Pro]ducts table can still be made.
  EXPECT_THAT(reports(events), testing::SizeIs(1));
  EXPECT_THAT(t.query("select * from `Pro]ducts` order by 1"), ElementsAre("10\t2.5000", "11\t1234.5678"));
  // The shop's three keys and the one of Outside.
  EXPECT_EQ(t.foreignKeys().size(), 4u);
}

// ----- Every type of the catalogue, every default group, NULLs, bytes and text of every kind -----

std::string hex(std::string_view bytes) {
  // Gives upper-case digits as MySQL's hex() does, so the two can be compared as strings. The cast
  // matters where char is signed: byte 0xFF would be -1, and shifting that would give a negative
  // index. With the cast it gives 15 and 15, "FF".
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 0x0F];
  }
  return out;
}
// Lower-case hex digits, the form in which MySQL's md5() answers. It lets long binary values be
// compared without printing them.
std::string md5(std::string_view bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}
// A string literal passed here ends at its first zero byte. Data with zero bytes has to come as a
// std::string with its length, as in bytes(std::string("\0\1\2\3", 4)).
ado::Bytes bytes(std::string_view text) {
  return ado::Bytes(text.begin(), text.end());
}

// ----- Keys on every kind of column, identity columns -----

// Keys on columns MySQL cannot index whole as the type table makes them (TEXT, BLOB).
void addDevices(RecordedSqlServer& server) {
  // The second user's id fills all 450 characters, so a key over a shortened column would show.
  // The second device has no owner, which the foreign key has to allow.
  server.database("Shop")
      .table("Users")
      .column("id", "nvarchar(450) not null")
      .column("name", "nvarchar(40)")
      .primaryKey("PK_Users", {"id"})
      .row({"ann@example.com", "Ann"})
      .row({std::string(450, 'b'), "Bob"})
      .table("Devices")
      .column("guid", "uniqueidentifier not null", "('{00000000-0000-0000-0000-000000000001}')")
      .column("owner", "nvarchar(450)")
      .column("token", "varbinary(16)")
      .column("code", "char(300)")
      .primaryKey("PK_Devices", {"guid"})
      .uniqueIndex("UQ token", {"token"})
      .index("IX code", {"code"})
      .foreignKey("FK Devices Users", {"owner"}, "Users", {"id"})
      .row({"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "ann@example.com", bytes("\x01\x02"), "a"})
      .row({"{00000000-0000-0000-0000-000000000002}", nullptr, bytes("\x03"), "b"});
}

// A key column gets a type MySQL can index whole. Compare typeTable(), where a uniqueidentifier
// becomes longblob and a varbinary(50) blob: here they are char(38) and varbinary(16).
TEST(MsSqlTransfer, MakesKeysOnLongTextBinaryAndGuidColumns) {
  Transfer t;
  addDevices(t.server);
  t.source.setConvertRelationships(true);
  const engine::NameList tables{"Users", "Devices"};
  EXPECT_THAT(reports(t.run(tables)), IsEmpty());
  // A GUID kept as text has its braces, 36 characters and 2 braces making the 38 of the column.
  // The default is stored in the same form, so it compares equal to a copied value.
  EXPECT_THAT(t.columns("Devices"), ElementsAre("guid\tchar(38)\tNO\t'{00000000-0000-0000-0000-000000000001}'\t",
                                                "owner\tvarchar(450)\tYES\tNULL\t", "token\tvarbinary(16)\tYES\tNULL\t",
                                                "code\tvarchar(300)\tYES\tNULL\t"));
  // owner has no index on the source; the one named FK Devices Users comes with the foreign key.
  EXPECT_THAT(t.indexes("Devices"), ElementsAre("FK Devices Users\t1\t1\towner", "IX code\t1\t1\tcode",
                                                "PRIMARY\t0\t1\tguid", "UQ token\t0\t1\ttoken"));
  EXPECT_THAT(t.indexes("Users"), ElementsAre("PRIMARY\t0\t1\tid"));
  EXPECT_THAT(t.foreignKeys(), ElementsAre("Devices\tFK Devices Users\towner\tUsers\tid\tNO ACTION\tNO ACTION"));
  EXPECT_THAT(t.query("select guid, owner, hex(token) from Devices order by guid"),
              ElementsAre("{00000000-0000-0000-0000-000000000002}\tNULL\t03",
                          "{6F9619FF-8B86-D011-B42D-00C04FC964FF}\tann@example.com\t0102"));
  EXPECT_THAT(t.query("select length(id) from Users order by 1"), ElementsAre("15", "450"));
  // The keys refuse what a second merge run brings again.
  t.source.setConvertMode(engine::ConvertModeMerge);
  EXPECT_THAT(reports(t.run(tables)), IsEmpty());
  EXPECT_THAT(t.query("select count(*) from Users"), ElementsAre("2"));
  EXPECT_THAT(t.query("select count(*) from Devices"), ElementsAre("2"));
}

TEST(MsSqlTransfer, KeepsThePrimaryKeyBesideAnIdentityColumn) {
  Transfer t;
  // Three places for an identity column: outside the primary key (Lines), first in a primary key
  // of two columns (Parts), and in a table without a primary key (Loose). MySQL wants an
  // auto_increment column to have a key, and the primary key of the source must not be given up
  // for it.
  t.server.database("Shop")
      .table("Lines")
      .column("code", "varchar(10) not null")
      .column("seq", "int identity")
      .primaryKey("PK_Lines", {"code"})
      .index("IX seq", {"seq"})
      .row({"b", 1})
      .row({"a", 2})
      .table("Parts")
      .column("id", "int identity")
      .column("part", "int not null")
      .primaryKey("PK_Parts", {"id", "part"})
      .row({1, 1})
      .row({1, 2})
      .table("Loose")
      .column("id", "int identity")
      .column("name", "varchar(10)")
      .row({5, "x"})
      .row({5, "y"});
  EXPECT_THAT(reports(t.run({"Lines", "Parts", "Loose"})), IsEmpty());
  EXPECT_THAT(t.columns("Lines"), ElementsAre("code\tvarchar(10)\tNO\t-\t", "seq\tint(11)\tNO\t-\tauto_increment"));
  // The key named seq is added for auto_increment and stands beside the source's own index IX seq
  // on the same column.
  EXPECT_THAT(t.indexes("Lines"), ElementsAre("IX seq\t1\t1\tseq", "PRIMARY\t0\t1\tcode", "seq\t1\t1\tseq"));
  // id gets a key of its own although it already leads the primary key. It is not unique, so the
  // two rows with id 1 are accepted.
  EXPECT_THAT(t.indexes("Parts"), ElementsAre("id\t1\t1\tid", "PRIMARY\t0\t1\tid", "PRIMARY\t0\t2\tpart"));
  EXPECT_THAT(t.query("select * from Parts order by 1, 2"), ElementsAre("1\t1", "1\t2"));
  // A key of its own holds what the source holds, repeated identity values included.
  EXPECT_THAT(t.indexes("Loose"), ElementsAre("id\t1\t1\tid"));
  // With a unique key in place of the plain one, the second row with id 5 would be refused.
  EXPECT_THAT(t.query("select * from Loose order by 2"), ElementsAre("5\tx", "5\ty"));
}

// MySQL takes auto_increment on BIGINT but not on DECIMAL, so a decimal identity has to be turned
// into BIGINT where its values allow. numeric(18,0) cannot exceed it. With 38 digits the stored
// values decide: Fits holds exactly the two limits of BIGINT, and Huge goes one past the upper
// one.
TEST(MsSqlTransfer, AutoIncrementsDecimalIdentitiesThatFitBigInt) {
  Transfer t;
  t.server.database("Shop")
      .table("Small")
      .column("id", "numeric(18,0) identity")
      .primaryKey("PK_Small", {"id"})
      .row({"999999999999999999"})
      .table("Fits")
      .column("id", "decimal(38,0) identity")
      .primaryKey("PK_Fits", {"id"})
      .row({"-9223372036854775808"})
      .row({"9223372036854775807"})
      .table("Huge")
      .column("id", "decimal(38,0) identity")
      .column("name", "varchar(10)")
      .primaryKey("PK_Huge", {"id"})
      .row({"1", "a"})
      .row({"9223372036854775808", "b"});
  // One report for the three tables: the two that fit change their type silently, and Huge says
  // why it has no auto_increment.
  EXPECT_THAT(reports(t.run({"Small", "Fits", "Huge"})),
              ElementsAre("ErrorOccured(The identity column id of table Huge holds values beyond BIGINT: it is made "
                          "DECIMAL(38,0) without auto_increment | 64 | Column Definition)"));
  EXPECT_THAT(t.columns("Small"), ElementsAre("id\tbigint(20)\tNO\t-\tauto_increment"));
  EXPECT_THAT(t.columns("Fits"), ElementsAre("id\tbigint(20)\tNO\t-\tauto_increment"));
  EXPECT_THAT(t.query("select * from Fits order by 1"), ElementsAre("-9223372036854775808", "9223372036854775807"));
  EXPECT_THAT(t.columns("Huge"), ElementsAre("id\tdecimal(38,0)\tNO\t-\t", "name\tvarchar(10)\tYES\tNULL\t"));
  // Without auto_increment no further key is needed, so Huge has just its primary key.
  EXPECT_THAT(t.indexes("Huge"), ElementsAre("PRIMARY\t0\t1\tid"));
  EXPECT_THAT(t.query("select * from Huge order by 1"), ElementsAre("1\ta", "9223372036854775808\tb"));
}

// A case-sensitive or binary source column keeps 'abc' and 'ABC' apart in MySQL's keys too.
TEST(MsSqlTransfer, KeepsCaseSensitiveTextDistinct) {
  // Two rows differ only in case. Under a collation that ignores case, the second would violate
  // the primary key on name and the unique index on bin. The column plain is the counterexample:
  // its source collation ignores case, so it must not become utf8mb4_bin.
  Transfer t;
  t.server.database("Shop")
      .table("Tags")
      .column("name", "varchar(10) not null collate Latin1_General_CS_AS")
      .column("bin", "nvarchar(10) collate Latin1_General_BIN2")
      .column("plain", "nvarchar(10) collate SQL_Latin1_General_CP1_CI_AS")
      .primaryKey("PK_Tags", {"name"})
      .uniqueIndex("UQ bin", {"bin"})
      .row({"abc", "x", "p"})
      .row({"ABC", "X", "P"});
  EXPECT_THAT(reports(t.run({"Tags"})), IsEmpty());
  EXPECT_THAT(t.query("select column_name, collation_name from information_schema.columns where table_schema = "
                      "database() and table_name = 'Tags' order by ordinal_position"),
              ElementsAre("name\tutf8mb4_bin", "bin\tutf8mb4_bin", Not("plain\tutf8mb4_bin")));
  // A merge after the first copy brings the same two rows again. Both have to be recognised as the
  // rows already there, leaving two and not four.
  t.source.setConvertMode(engine::ConvertModeMerge);
  EXPECT_THAT(reports(t.run({"Tags"})), IsEmpty());
  // ABC comes before abc because the binary collation sorts by byte value, 0x41 before 0x61.
  EXPECT_THAT(t.query("select name, bin from Tags order by name"), ElementsAre("ABC\tX", "abc\tx"));
}

// One column of the type table: how it is made on MS SQL Server, what MySQL shows of it, its
// values in three rows and how they read back.
struct TypeColumn {
  std::string name;
  std::string type;           // MS SQL
  // An empty string stands for a column without a default.
  std::string storedDefault;  // as the server stores it
  std::string mySql;          // column_type, is_nullable, column_default as information_schema shows them
  // For example "hex(%)" becomes hex(`c_char`). Columns with bytes, trailing blanks or long values
  // are read through a function, so that the comparison is exact and the output stays free of tabs
  // and line breaks.
  std::string readBack;       // the select expression, "%" standing for the column
  // One value for each of the three rows. Every nullable column has NULL in the second, so that
  // row tests NULL for each type at once.
  std::array<Cell, 3> values;
  std::array<std::string, 3> expected;
};

// The pattern repeats every 256 bytes, which does not divide 1000. Chunks of 1000 bytes therefore
// start at different places in the pattern, and a lost or exchanged chunk changes the md5.
const std::string longBytes = [] {
  std::string b;
  for (int i = 0; i < 2500; ++i) b += static_cast<char>(i % 256);
  return b;
}();

// The single source of truth for the types: addAllTypes() builds the table from it and
// CopiesEveryTypeAndDefault checks against it, so a new type needs just one entry. The entries
// refer to longBytes, which is ready by then because the list is built at the first call, from
// within a test.
const std::vector<TypeColumn>& typeTable() {
  static const std::vector<TypeColumn> columns{
      {"id", "int identity", "", "int(11)\tNO\t-", "%", {1, 2, 3}, {"1", "2", "3"}},
      {"c bit", "bit not null", "((1))", "tinyint(1)\tNO\t1", "%", {true, false, true}, {"1", "0", "1"}},
      {"c_tinyint",
       "tinyint",
       "((255))",
       "tinyint(3) unsigned\tYES\t255",
       "%",
       {0, nullptr, 255},
       {"0", "NULL", "255"}},
      {"c_smallint", "smallint", "", "smallint(6)\tYES\tNULL", "%", {-32768, nullptr, 0}, {"-32768", "NULL", "0"}},
      {"c_int", "int", "((-1))", "int(11)\tYES\t-1", "%", {2147483647, nullptr, 0}, {"2147483647", "NULL", "0"}},
      {"c_bigint",
       "bigint",
       "",
       "bigint(20)\tYES\tNULL",
       "%",
       {std::int64_t{-9223372036854775807 - 1}, nullptr, 0},
       {"-9223372036854775808", "NULL", "0"}},
      {"c_real", "real", "((1.5))", "float\tYES\t1.5", "%", {2.5, nullptr, -0.125}, {"2.5", "NULL", "-0.125"}},
      {"c_float", "float", "((3))", "double\tYES\t3", "%", {1e20, nullptr, 0.1}, {"1e20", "NULL", "0.1"}},
      {"c_smallmoney",
       "smallmoney",
       "",
       "decimal(19,4)\tYES\tNULL",
       "%",
       {"-214748.3648", nullptr, "0.0000"},
       {"-214748.3648", "NULL", "0.0000"}},
      {"c_money",
       "money",
       "((0))",
       "decimal(19,4)\tYES\t0.0000",
       "%",
       {"922337203685477.5807", nullptr, "-0.01"},
       {"922337203685477.5807", "NULL", "-0.0100"}},
      {"c_decimal",
       "decimal(10,2)",
       "((12.50))",
       "decimal(10,2)\tYES\t12.50",
       "%",
       {"-12345678.90", nullptr, "0"},
       {"-12345678.90", "NULL", "0.00"}},
      {"c_numeric",
       "numeric(38,10)",
       "",
       "decimal(38,10)\tYES\tNULL",
       "%",
       {"1234567890123456789012345678.0123456789", nullptr, "0.0000000001"},
       {"1234567890123456789012345678.0123456789", "NULL", "0.0000000001"}},
      {"c_smalldatetime",
       "smalldatetime",
       "",
       "datetime(3)\tYES\tNULL",
       "%",
       {"2079-06-06 23:59:00", nullptr, "1900-01-01 00:00:00"},
       {"2079-06-06 23:59:00.000", "NULL", "1900-01-01 00:00:00.000"}},
      {"c_datetime",
       "datetime",
       "('2001-02-03 04:05:06')",
       "datetime(3)\tYES\t'2001-02-03 04:05:06.000'",
       "%",
       {"1753-01-01 00:00:00", nullptr, "1999-12-31 23:59:59.997"},
       {"1753-01-01 00:00:00.000", "NULL", "1999-12-31 23:59:59.997"}},
      {"c_char",
       "char(10)",
       "('abc')",
       "varchar(10)\tYES\t'abc'",
       "hex(%)",
       {"fixed", nullptr, ""},
       {hex("fixed     "), "NULL", hex("          ")}},
      // A default with an apostrophe, a double quote and a backslash (the client doubles the backslashes).
      {"c_varchar",
       "varchar(255)",
       "('it''s \"q\" \\')",
       "varchar(255)\tYES\t'it''s \"q\" \\\\\\\\'",
       "hex(%)",
       {"it's \"q\" \\", nullptr, ""},
       {hex("it's \"q\" \\"), "NULL", ""}},
      {"c_varchar256",
       "varchar(256)",
       "",
       "text\tYES\tNULL",
       "length(%)",
       {std::string(256, 'x'), nullptr, "x"},
       {"256", "NULL", "1"}},
      {"c_varcharmax",
       "varchar(max)",
       "",
       "longtext\tYES\tNULL",
       "%",
       {"long text", nullptr, ""},
       {"long text", "NULL", ""}},
      {"c_text", "text", "", "longtext\tYES\tNULL", "%", {"text", nullptr, ""}, {"text", "NULL", ""}},
      // The text Null is a text like any other.
      {"c_nchar", "nchar(5)", "", "varchar(5)\tYES\tNULL", "%", {"Null", nullptr, "null"}, {"Null ", "NULL", "null "}},
      {"c_nvarchar",
       "nvarchar(40)",
       "(N'Grüße')",
       "varchar(40)\tYES\t'Grüße'",
       "hex(%)",
       {"日本語 €", nullptr, ""},
       {hex("日本語 €"), "NULL", ""}},
      {"c_nvarcharmax",
       "nvarchar(max)",
       "",
       "longtext\tYES\tNULL",
       "hex(%)",
       {"😀 outside the BMP", nullptr, "ä"},
       {hex("😀 outside the BMP"), "NULL", hex("ä")}},
      {"c_ntext", "ntext", "", "longtext\tYES\tNULL", "%", {"ntext", nullptr, ""}, {"ntext", "NULL", ""}},
      {"c_xml", "xml", "", "longtext\tYES\tNULL", "%", {"<a>b</a>", nullptr, ""}, {"<a>b</a>", "NULL", ""}},
      {"c_binary",
       "binary(4)",
       "",
       "blob\tYES\tNULL",
       "hex(%)",
       {bytes(std::string("\0\1\2\3", 4)), nullptr, bytes(std::string(4, '\0'))},
       {"00010203", "NULL", "00000000"}},
      {"c_varbinary",
       "varbinary(50)",
       "(0x0102)",
       "blob\tYES\t0x0102",
       "hex(%)",
       {bytes(std::string("\0a\0", 3)), nullptr, bytes("\xFF")},
       {"006100", "NULL", "FF"}},
      // 2500 bytes go in chunks of 1000.
      {"c_varbinarymax",
       "varbinary(max)",
       "",
       "longblob\tYES\tNULL",
       "md5(%)",
       {bytes(longBytes), nullptr, bytes("b")},
       {md5(longBytes), "NULL", md5("b")}},
      {"c_image",
       "image",
       "",
       "longblob\tYES\tNULL",
       "md5(%)",
       {bytes(std::string(1000, '\xFF')), nullptr, bytes(std::string(1001, '\0'))},
       {md5(std::string(1000, '\xFF')), "NULL", md5(std::string(1001, '\0'))}},
      // A GUID goes as its digits in text order, its default too, with or without braces.
      {"c_guid",
       "uniqueidentifier",
       "('6f9619ff-8b86-d011-b42d-00c04fc964ff')",
       "longblob\tYES\t0x6f9619ff8b86d011b42d00c04fc964ff",
       "hex(%)",
       {"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", nullptr, "{00000000-0000-0000-0000-000000000001}"},
       {"6F9619FF8B86D011B42D00C04FC964FF", "NULL", "00000000000000000000000000000001"}},
      {"c_variant",
       "sql_variant",
       "",
       "longblob\tYES\tNULL",
       "%",
       {"variant text", nullptr, "42"},
       {"variant text", "NULL", "42"}},
      {"c_date",
       "date",
       "",
       "varchar(10)\tYES\tNULL",
       "%",
       {"2001-02-03", nullptr, "9999-12-31"},
       {"2001-02-03", "NULL", "9999-12-31"}},
      {"c_time",
       "time",
       "",
       "varchar(16)\tYES\tNULL",
       "%",
       {"04:05:06.1234567", nullptr, "23:59:59.9999999"},
       {"04:05:06.1234567", "NULL", "23:59:59.9999999"}},
      {"c_datetime2",
       "datetime2",
       "",
       "varchar(27)\tYES\tNULL",
       "%",
       {"2001-02-03 04:05:06.1234567", nullptr, "0001-01-01 00:00:00"},
       {"2001-02-03 04:05:06.1234567", "NULL", "0001-01-01 00:00:00.0000000"}},
      {"c_datetimeoffset",
       "datetimeoffset",
       "",
       "varchar(34)\tYES\tNULL",
       "%",
       {"2001-02-03 04:05:06.1234567 +01:00", nullptr, "0001-01-01 00:00:00 -14:00"},
       {"2001-02-03 04:05:06.1234567 +01:00", "NULL", "0001-01-01 00:00:00.0000000 -14:00"}},
  };
  return columns;
}

void addAllTypes(RecordedSqlServer& server) {
  auto table = server.database("Shop").table("All Types");
  for (const TypeColumn& c : typeTable()) table.column(c.name, c.type, c.storedDefault);
  table.primaryKey("PK_All Types", {"id"});
  // The table of types is stored by column, and row() wants values by row: row 0 takes the first
  // value of every column, row 1 the second and row 2 the third.
  for (std::size_t row = 0; row < 3; ++row) {
    std::vector<Cell> values;
    for (const TypeColumn& c : typeTable()) values.push_back(c.values[row]);
    table.row(values);
  }
}

// Copies one table with a column for each entry of typeTable() and checks two things: what
// information_schema shows of every column, and what the three rows read back as. Messages name
// the column, since one failing type leaves the others to be checked.
TEST(MsSqlTransfer, CopiesEveryTypeAndDefault) {
  Transfer t;
  addAllTypes(t.server);
  EXPECT_THAT(t.run({"All Types"}),
              ElementsAre("ConversionStarted(1, false)", "TableConversionStarted(All Types)",
                          "TableContentTransferStarted(All Types, 3)", "TableRecordConverted() x 3",
                          "TableConversionSuccessed(All Types)", "ConversionEnded()"));
  const std::vector<std::string> columns = t.columns("All Types");
  // Has to stop the test on a mismatch, because the loop below indexes columns by the position in
  // typeTable().
  ASSERT_EQ(columns.size(), typeTable().size());
  std::string select;
  for (std::size_t i = 0; i < typeTable().size(); ++i) {
    const TypeColumn& c = typeTable()[i];
    // Builds the line that columns() gives. For id it is "id", "int(11)", "NO", "-",
    // "auto_increment" joined by tabs; for the others it ends in a tab with an empty extra.
    EXPECT_EQ(columns[i], c.name + "\t" + c.mySql + "\t" + (c.name == "id" ? "auto_increment" : ""));
    std::string expression = c.readBack;
    // Replaces the one placeholder with the quoted name, so "%" for the column c bit becomes `c
    // bit`. An entry without a placeholder would make find() return npos and replace() throw.
    expression.replace(expression.find('%'), 1, "`" + c.name + "`");
    select += (select.empty() ? "" : ", ") + expression;
  }
  const std::vector<std::string> rows = t.query("select " + select + " from `All Types` order by id");
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t row = 0; row < 3; ++row) {
    std::vector<std::string> fields;
    std::istringstream line(rows[row]);
    for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
    // getline gives no last field when a line ends in its separator: "a" and a tab yield one
    // field, not two. The empty field is added by hand so that the count holds whichever column is
    // last. back() needs a line that is not empty, which the id in front ensures.
    if (rows[row].back() == '\t') fields.emplace_back();
    // Guards the index into typeTable() below; the message prints the whole row, as a stray tab in
    // a value would shift every field after it.
    ASSERT_EQ(fields.size(), typeTable().size()) << rows[row];
    for (std::size_t i = 0; i < fields.size(); ++i)
      EXPECT_EQ(fields[i], typeTable()[i].expected[row]) << typeTable()[i].name << ", row " << row + 1;
  }
}

// ----- The event sequences of whole runs, and the failure rules -----

TEST(MsSqlTransfer, RaisesOnlyTheFirstAndLastEventForAnEmptyList) {
  // No tables still means a complete run: both sides are opened once and closed again, and the
  // first and last events are raised around nothing.
  Transfer t;
  EXPECT_THAT(t.run({}), ElementsAre("ConversionStarted(0, false)", "ConversionEnded()"));
  EXPECT_EQ(t.server.connectionsOpened(), 1);
  EXPECT_EQ(t.server.openConnections(), 0);
  EXPECT_EQ(t.destination.opened, 1);
  EXPECT_FALSE(t.destination.last->IsOpen());
}

TEST(MsSqlTransfer, EndsWithoutFurtherEventWhenASideCannotConnect) {
  {
    // The source connects first. When it is refused, the destination is not opened at all, and the
    // host gets one message. ConversionEnded is not raised.
    Transfer t;
    t.source.setPassword("wrong");
    EXPECT_THAT(t.run({"Orders"}), ElementsAre("ConversionStarted(1, false)"));
    EXPECT_EQ(t.destination.opened, 0);
    EXPECT_EQ(t.host.messages.size(), 1u);  // the source's own report
  }
  {
    // The other side: here the source is already open when the destination refuses, so it has to
    // be closed again before the run gives up.
    Transfer t;
    t.destination.refuse = true;
    EXPECT_THAT(t.run({"Orders"}), ElementsAre("ConversionStarted(1, false)"));
    EXPECT_EQ(t.server.openConnections(), 0);
  }
}

TEST(MsSqlTransfer, ReportsARefusedTableAndGoesOn) {
  // In either mode: merge mode passes over only a table that exists already.
  for (const std::int16_t mode : {engine::ConvertModeOverwrite, engine::ConvertModeMerge}) {
    Transfer t;
    addShop(t.server);
    // A column name MySQL refuses.
    t.server.database("Shop").table("Bad").column(std::string(65, 'c'), "int").row({1});
    t.source.setConvertMode(mode);
    const auto events = t.run({"Bad", "Pro]ducts"});
    // Nine events: the run's start and end, three for Bad and four for Pro]ducts. The assertion
    // protects the fixed indexes and the begin() + 3 below.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[1], "TableConversionStarted(Bad)");
    // MySQL allows 64 characters in a name and the column has 65. The pattern accepts any number
    // of them.
    EXPECT_THAT(events[2], MatchesRegex("ErrorOccured\\(Error no\\. -2147217900 - Identifier name 'c+' is too "
                                        "long \\| 16 \\| Unexpected error\\)"));
    EXPECT_THAT(std::vector<std::string>(events.begin() + 3, events.end()),
                ElementsAre("TableConversionFailed(Bad)", "TableConversionStarted(Pro]ducts)",
                            "TableContentTransferStarted(Pro]ducts, 2)", "TableRecordConverted() x 2",
                            "TableConversionSuccessed(Pro]ducts)", "ConversionEnded()"));
  }
}

// The timeout rule speaks of a drop the destination refused, not of a read of the source.
TEST(MsSqlTransfer, ReportsASourceTimeoutAsWhatItIs) {
  Transfer t;
  addShop(t.server);
  // times = 1 makes the failure hit the first statement that matches, the lookup for Pro]ducts.
  // The lookup for the second table succeeds, which shows that the run goes on after a timeout.
  t.server.fail({.pattern = "sp_help",
                 .number = ado::errc::AbortLimitReached,
                 .nativeError = 0,
                 .description = "Query timeout expired",
                 .sqlState = "HYT00",
                 .times = 1});
  EXPECT_THAT(t.run({"Pro]ducts", "Cust`omers"}),
              ElementsAre("ConversionStarted(2, false)", "TableConversionStarted(Pro]ducts)",
                          "ErrorOccured(Error no. -2147217871 - Query timeout expired | 16 | Unexpected error)",
                          "TableConversionFailed(Pro]ducts)", "TableConversionStarted(Cust`omers)",
                          "TableContentTransferStarted(Cust`omers, 2)", "TableRecordConverted() x 2",
                          "TableConversionSuccessed(Cust`omers)", "ConversionEnded()"));
}

TEST(MsSqlTransfer, ReportsATableWithoutProviderErrorInBothModes) {
  // Batch mode must not change what is reported or the order of it.
  for (const bool batch : {false, true}) {
    Transfer t;
    addShop(t.server);
    t.host.setBatchMode(batch);
    t.source.setConvertRelationships(true);
    // The source has no table Nope, so the error comes from looking it up in a collection and not
    // from the provider. Such a table gets a report but no TableConversionFailed, and it still
    // takes its turn in the relationships pass.
    EXPECT_THAT(t.run({"Nope", "Cust`omers"}),
                ElementsAre("ConversionStarted(2, true)", "TableConversionStarted(Nope)",
                            "ErrorOccured(Failed to convert table Nope 3265: Item cannot be found in the collection "
                            "corresponding to the requested name or ordinal. | 16 | Table Conversion)",
                            "TableConversionStarted(Cust`omers)", "TableContentTransferStarted(Cust`omers, 2)",
                            "TableRecordConverted() x 2", "TableConversionSuccessed(Cust`omers)",
                            "TableRelationsConversionStarted(Nope)", "TableRelationsConversionStarted(Cust`omers)",
                            "ConversionEnded()"));
  }
}

// A default never fails the table: the current time where the column takes it, what MySQL has
// no equal for left out with a report, never a function call as text.
TEST(MsSqlTransfer, TranslatesDefaultsOrLeavesThemOutWithAReport) {
  Transfer t;
  // One column for each outcome. sysdatetime() on a datetime column, a plain date string and a
  // string on a text column are kept. getdate() on the date column is not, since that column
  // becomes varchar(10). 'abc' is no number for a float, and (1)+(2) is an expression and not a
  // constant.
  t.server.database("Shop")
      .table("Defaults")
      .column("id", "int not null")
      .column("utc", "datetime", "(getutcdate())")
      .column("now2", "datetime", "(sysdatetime())")
      .column("stamp", "datetime", "('2001-02-03 04:05:06.123')")
      .column("seq", "int", "(NEXT VALUE FOR [dbo].[s])")
      .column("day", "date", "(getdate())")
      .column("guid", "uniqueidentifier", "(newid())")
      .column("f", "float", "('abc')")
      .column("note", "varchar(300)", "('long')")
      .column("sum", "int", "((1)+(2))")
      .row({1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
  // Builds the expected report from the default as the source stores it, outer parentheses
  // included.
  const auto leftOut = [](const std::string& stored, const std::string& column) {
    return "ErrorOccured(The default " + stored + " of column " + column +
           " of table Defaults has no equal in MySQL and is left out | 64 | Column Definition)";
  };
  // The reports follow the order of the columns and come before the rows, because the defaults are
  // settled while the table is being made.
  EXPECT_THAT(t.run({"Defaults"}),
              ElementsAre("ConversionStarted(1, false)", "TableConversionStarted(Defaults)",
                          leftOut("(getutcdate())", "utc"), leftOut("(NEXT VALUE FOR [dbo].[s])", "seq"),
                          leftOut("(getdate())", "day"), leftOut("(newid())", "guid"), leftOut("('abc')", "f"),
                          leftOut("((1)+(2))", "sum"), "TableContentTransferStarted(Defaults, 1)",
                          "TableRecordConverted()", "TableConversionSuccessed(Defaults)", "ConversionEnded()"));
  // The six columns whose default was left out show NULL as theirs; now2, stamp and note have a
  // default of their own.
  EXPECT_THAT(t.columns("Defaults"),
              ElementsAre("id\tint(11)\tNO\t-\t", "utc\tdatetime(3)\tYES\tNULL\t",
                          "now2\tdatetime(3)\tYES\tcurrent_timestamp(3)\t",
                          "stamp\tdatetime(3)\tYES\t'2001-02-03 04:05:06.123'\t", "seq\tint(11)\tYES\tNULL\t",
                          "day\tvarchar(10)\tYES\tNULL\t", "guid\tlongblob\tYES\tNULL\t", "f\tdouble\tYES\tNULL\t",
                          "note\ttext\tYES\t'long'\t", "sum\tint(11)\tYES\tNULL\t"));
  EXPECT_THAT(t.query("select id from Defaults"), ElementsAre("1"));
}

TEST(MsSqlTransfer, ReportsAnIndexMySqlRefusesAndCopiesTheRows) {
  Transfer t;
  // MySQL takes names of at most 64 characters.
  const std::string longName = "IX " + std::string(70, 'n');
  // longName has 73 characters, 3 and 70, which is over the limit. It stands before IX tag, so the
  // test can see what becomes of an index that follows a refused one.
  t.server.database("Shop")
      .table("Notes")
      .column("id", "int not null")
      .column("body", "varchar(30) not null")
      .column("tag", "int")
      .primaryKey("PK_Notes", {"id"})
      .index(longName, {"body"})
      .index("IX tag", {"tag"})
      .row({1, "first", 5});
  // The report speaks of a Primary Key constraint although the refused name belongs to a plain
  // index; the same wording serves both. The rows are copied afterwards and the table counts as
  // converted.
  EXPECT_THAT(t.run({"Notes"}), ElementsAre("ConversionStarted(1, false)", "TableConversionStarted(Notes)",
                                            "ErrorOccured(Can not create Primary Key constraint " + longName +
                                                " for table Notes _ -2147217900 _ Identifier name '" + longName +
                                                "' is too long | 16 | Primary Key Constraint)",
                                            "TableContentTransferStarted(Notes, 1)", "TableRecordConverted()",
                                            "TableConversionSuccessed(Notes)", "ConversionEnded()"));
  // The index after the refused one is not made.
  EXPECT_THAT(t.indexes("Notes"), ElementsAre("PRIMARY\t0\t1\tid"));
  EXPECT_THAT(t.query("select * from Notes"), ElementsAre("1\tfirst\t5"));
}

TEST(MsSqlTransfer, ReportsRelationshipsAsTheRulesSay) {
  Transfer t;
  addShop(t.server);
  // The three keys take different paths: the first refers to a table that is not transferred, the
  // second has a delete rule without a MySQL word, and the third is valid. Their order matters,
  // since the outcome of one decides whether the next is tried.
  t.server.database("Shop")
      .table("Returns")
      .column("id", "int not null")
      .column("OrderID", "int")
      .column("Product ID", "int")
      .primaryKey("PK_Returns", {"id"})
      .foreignKey("FK a Customers", {"OrderID"}, "Cust`omers", {"id"})
      .foreignKey("FK b Orders", {"OrderID"}, "Orders", {"OrderID"}, ado::adRISetDefault, ado::adRINone)
      .foreignKey("FK c Products", {"Product ID"}, "Pro]ducts", {"Product ID"});
  t.source.setConvertRelationships(true);
  const auto found = reports(t.run({"Orders", "Pro]ducts", "Returns"}));
  // One report for Orders and two for Returns. Its third key adds none, because the second one
  // ends the table's keys.
  ASSERT_EQ(found.size(), 3u);
  // Cust`omers is not listed, so its keys cannot be made (150); the next key is tried.
  EXPECT_EQ(found[0],
            "ErrorOccured(Could not create relationship between table Orders and table Cust`omers. Error "
            "-2147217900 | 64 | Creating Relationship Error)");
  EXPECT_EQ(found[1],
            "ErrorOccured(Could not create relationship between table Returns and table Cust`omers. Error "
            "-2147217900 | 64 | Creating Relationship Error)");
  // A rule MySQL has no word for leaves " ON DELETE " empty; the refusal ends the table's keys.
  EXPECT_THAT(found[2], MatchesRegex("ErrorOccured\\(Unexpected error -2147217900 - You have an error in your SQL "
                                     "syntax.* \\| 16 \\| Creating Relationship Error\\)"));
  // FK c Products could have been made, as both tables are there. Its absence shows that it was
  // not tried.
  EXPECT_THAT(t.foreignKeys(), IsEmpty());
}

// Three runs over the same tables. The first makes the keys, the second meets them in merge mode
// and stays silent, and the third meets them in a mode that is not merge and has to report.
TEST(MsSqlTransfer, ReportsAKeyThatExistsAlreadyOnlyInOverwriteMode) {
  Transfer t;
  addShop(t.server);
  t.source.setConvertRelationships(true);
  t.run(shopTables);
  // The tables stay (merge), so their keys are made a second time: MySQL answers 121.
  t.source.setConvertMode(engine::ConvertModeMerge);
  // Without rows, every report that might appear comes from the tables or the keys and not from
  // duplicate rows.
  t.source.setCopyTableContent(false);
  EXPECT_THAT(reports(t.run(shopTables)), IsEmpty());
  t.source.setConvertMode(3);  // neither drops nor merges
  const auto found = reports(t.run({"Orders"}));
  // One report for the table that is already there and one for its key. The failure of the table
  // does not keep the relationships pass from trying its key.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_THAT(found[0], StartsWith("ErrorOccured(Error no. -2147217900 - Table 'Orders' already exists"));
  EXPECT_THAT(found[1], MatchesRegex("ErrorOccured\\(Unexpected error -2147217900 - .*121.* \\| 16 \\| Creating "
                                     "Relationship Error\\)"));
}

// A host that is asked to end the program at its first pump.
class EndingHost final : public engine::Host {
 public:
  void ShowMessage(const std::string&, std::int32_t, const std::string&) override {}
  bool IsBatchMode() const override { return false; }
  void WriteLogLine(const std::string&) override {}
  // Throws from within the transfer's own call to the host, which is how the end of the program
  // reaches code that is in the middle of a run. The other members are here just to satisfy the
  // interface.
  void DoEvents() override { throw ui::ProgramEnd{3}; }
};

TEST(MsSqlTransfer, ClosesBothConnectionsWhenTheProgramEnds) {
  Transfer t;
  addShop(t.server);
  EndingHost ending;
  // A source of its own is needed, since the one in Transfer was built with another host. It gets
  // no event receiver, so the run also has to work without one.
  engine::MsSqlDatabase source(ending);
  source.setServer("localhost");
  source.setPortNo(1433);
  source.setUserId("sa");
  source.setDbName("Shop");
  // The exception has to leave TransferToDest. If it were treated like a failed table, the run
  // would carry on and the program would not end.
  EXPECT_THROW(source.TransferToDest(t.destination, shopTables), ui::ProgramEnd);
  // Both connections have to be closed while the exception passes through, as no code after the
  // transfer gets a chance to do it.
  EXPECT_EQ(t.server.openConnections(), 0);
  ASSERT_TRUE(t.destination.last.has_value());
  EXPECT_FALSE(t.destination.last->IsOpen());
}

TEST(MsSqlTransfer, SkipsOnlyDuplicateKeysAndOnlyInMergeMode) {
  for (const std::int16_t mode : {engine::ConvertModeMerge, engine::ConvertModeOverwrite}) {
    Transfer t;
    // The recorded server holds what a fixture gives it, duplicate keys included.
    t.server.database("Shop")
        .table("Dups")
        .column("id", "int not null")
        .column("name", "varchar(10)")
        .primaryKey("PK_Dups", {"id"})
        .row({1, "a"})
        .row({1, "b"})
        .row({2, "c"});
    t.source.setConvertMode(mode);
    const auto events = t.run({"Dups"});
    // In merge mode the second row with id 1 is passed over without a report but still counted,
    // and the copy goes on to id 2.
    if (mode == engine::ConvertModeMerge) {
      EXPECT_THAT(events, ElementsAre("ConversionStarted(1, false)", "TableConversionStarted(Dups)",
                                      "TableContentTransferStarted(Dups, 3)", "TableRecordConverted() x 3",
                                      "TableConversionSuccessed(Dups)", "ConversionEnded()"));
      EXPECT_THAT(t.query("select * from Dups order by 1"), ElementsAre("1\ta", "2\tc"));
    } else {
      // In overwrite mode a duplicate is an error that ends the rows of the table: one is counted,
      // the row with id 2 is not reached, and the table is nevertheless reported as converted.
      EXPECT_THAT(events, ElementsAre("ConversionStarted(1, false)", "TableConversionStarted(Dups)",
                                      "TableContentTransferStarted(Dups, 3)", "TableRecordConverted()",
                                      "ErrorOccured(Unexpected error while transfering data of table Dups - "
                                      "-2147217900 - Duplicate entry '1' for key 'PRIMARY' | 16 | Insertion Error)",
                                      "TableConversionSuccessed(Dups)", "ConversionEnded()"));
      EXPECT_THAT(t.query("select * from Dups order by 1"), ElementsAre("1\ta"));
    }
  }
}

// Shared by the two tests below, so both have to name their table People.
const std::string cannotHold =
    "ErrorOccured(Unexpected error while transfering data of table People - -2147217887 - Multiple-step operation "
    "generated errors. Check each status value. | 16 | Insertion Error)";

TEST(MsSqlTransfer, ReportsTextTheDestinationCannotHoldAndWritesWhatItCan) {
  Transfer t;
  // The first name mixes a letter that Latin-1 has with two characters it lacks; the second name
  // is plain. One run thus shows a value that fits in part and one that fits whole.
  t.server.database("Shop")
      .table("People")
      .column("id", "int not null")
      .column("name", "nvarchar(20)")
      .primaryKey("PK_People", {"id"})
      .row({1, "Jürgen 日本"})
      .row({2, "Bob"});
  // An existing table keeps its definition in merge mode: here a Latin-1 column.
  t.mysql.run("create table People (id int primary key, name varchar(20) character set latin1)");
  t.source.setConvertMode(engine::ConvertModeMerge);
  // The report comes before the rows are counted, and both rows count as converted although one
  // lost characters.
  EXPECT_THAT(t.run({"People"}),
              ElementsAre("ConversionStarted(1, false)", "TableConversionStarted(People)",
                          "TableContentTransferStarted(People, 2)", cannotHold, "TableRecordConverted() x 2",
                          "TableConversionSuccessed(People)", "ConversionEnded()"));
  // Only the two characters outside Latin-1 turn into question marks; the ü is kept.
  EXPECT_THAT(t.query("select * from People order by 1"), ElementsAre("1\tJürgen ??", "2\tBob"));
}

// The counterpart of the test before: the same report, but here the row is dropped and not written
// in part. What differs is the binary column photo.
TEST(MsSqlTransfer, ReportsARowDroppedForAValueTheDestinationCannotHold) {
  Transfer t;
  t.server.database("Shop")
      .table("People")
      .column("id", "int not null")
      .column("photo", "varbinary(10)")
      .column("name", "nvarchar(20)")
      .primaryKey("PK_People", {"id"})
      .row({1, bytes("a"), "much too long"})
      .row({2, bytes("b"), "Bob"});
  // The first name has 13 characters and the column takes 5; the second name fits.
  t.mysql.run("create table People (id int primary key, photo blob, name varchar(5))");
  t.source.setConvertMode(engine::ConvertModeMerge);
  // With a binary column in the table the row that cannot be written whole is left out.
  EXPECT_THAT(t.run({"People"}),
              ElementsAre("ConversionStarted(1, false)", "TableConversionStarted(People)",
                          "TableContentTransferStarted(People, 2)", cannotHold, "TableRecordConverted() x 2",
                          "TableConversionSuccessed(People)", "ConversionEnded()"));
  // The dropped row was still counted among the two converted ones above, so the report is the one
  // sign in the events that it is gone.
  EXPECT_THAT(t.query("select id, name from People order by 1"), ElementsAre("2\tBob"));
}

}  // namespace

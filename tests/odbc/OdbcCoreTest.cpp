/*
 * Checks the layer beneath the record sets in two parts. The first needs no database: UTF-16
 * conversion, removal of driver prefixes from messages, and quoting in connection strings. The
 * second runs a connection pool over a minimal backend against a live MariaDB server, with a
 * scratch database per test, and looks at when connections are added, reused or dropped and how
 * failures surface. An open result keeps its connection until it is read to the end or released,
 * so the order of fetch and reset calls decides what those tests prove.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlext.h>

#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/Diagnostics.h"
#include "platform/odbc/MySqlTableScan.h"
#include "platform/odbc/OdbcConnectionString.h"
#include "platform/odbc/PreparedStatement.h"
#include "platform/odbc/StatementResults.h"
#include "platform/odbc/Utf16.h"
#include "tests/support/MariaDb.h"

namespace {

using ado::Variant;

TEST(OdbcText, RoundTripsEveryPlaneAndMendsBrokenInput) {
  const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";  // a, é, 中, 😀, z
  const odbc::Utf16 wide = odbc::toUtf16(text);
  // Four characters take one unit each and the emoji takes two, which makes six.
  EXPECT_EQ(wide.size(), 6u) << "the emoji takes a surrogate pair";
  EXPECT_EQ(odbc::toUtf8(wide), text);
  // FF can't start a UTF-8 sequence and C3 lacks its second byte, so each becomes its own U+FFFD.
  EXPECT_EQ(odbc::toUtf8(odbc::toUtf16("\xFF\xC3")), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // A high surrogate must be followed by a low one. Here x follows, so the surrogate is replaced
  // and the x must survive.
  const SQLWCHAR loneSurrogate[] = {0xD800, 'x'};
  EXPECT_EQ(odbc::toUtf8(loneSurrogate, 2), "\xEF\xBF\xBDx");
}

TEST(OdbcText, DriverPrefixesAreRemoved) {
  EXPECT_EQ(odbc::stripDriverPrefixes("[unixODBC][FreeTDS][SQL Server]Login failed for user 'sa'."),
            "Login failed for user 'sa'.");
  EXPECT_EQ(odbc::stripDriverPrefixes("[ma-3.1.15]Access denied for user 'x'@'localhost'"),
            "Access denied for user 'x'@'localhost'");
  // Brackets are removed at the start of a message only; later ones belong to the server's text.
  EXPECT_EQ(odbc::stripDriverPrefixes("Table 't' doesn't exist [really]"), "Table 't' doesn't exist [really]");
}

TEST(OdbcConnectionString, EveryValueIsBracedSoNoneAddsAKeyword) {
  odbc::OdbcConnectionString text;
  text.add("SERVER", "host").add("PWD", "a;b}c{d").add("UID", "");
  // Inside braces a semicolon is plain text, and a closing brace is doubled while an opening one
  // is not: a;b}c{d becomes {a;b}}c{d}. An empty value still gets its braces.
  EXPECT_EQ(text.text(), "SERVER={host};PWD={a;b}}c{d};UID={};");
  const auto read = ado::ConnectionProperties::parse(text.text());
  EXPECT_EQ(read.items().size(), 3u);
  EXPECT_EQ(read.value("PWD"), "a;b}c{d");
}

// The least a backend must say, for the core's own behaviour against a real driver.
class PlainBackend : public odbc::Backend {
 public:
  // Ignores the properties passed in and takes everything from the test server and the database
  // field, so that field must be set before the call.
  std::string connectionString(const ado::ConnectionProperties&) const override {
    const auto& server = testsupport::mariaDb();
    odbc::OdbcConnectionString text;
    text.add("DRIVER", "MariaDB Unicode").add("SERVER", server.host).add("PORT", std::to_string(server.port));
    text.add("TCPIP", "1").add("UID", server.user).add("PWD", server.password).add("DATABASE", database);
    text.add("CHARSET", "utf8mb4").add("OPTION", std::to_string(1048576));  // streams its results
    return text.text();
  }
  ado::Error connectFailure(const odbc::Diagnostics& records) const override { return failure(records); }
  ado::Error statementFailure(const odbc::Diagnostics& records) const override { return failure(records); }
  odbc::ColumnReading describe(const odbc::ColumnDescription& column) const override {
    odbc::ColumnReading reading;
    reading.field.name = column.name;
    // Integer columns are read as numbers and the rest as text, which is why the tests compare ids
    // and count(*) with fromInt and names with fromText.
    const bool integer = column.sqlType == SQL_INTEGER || column.sqlType == SQL_BIGINT;
    reading.field.type = integer ? ado::adBigInt : ado::adVarWChar;
    reading.reading = integer ? odbc::ValueReading::Integer : odbc::ValueReading::Text;
    return reading;
  }
  std::string quoteIdentifier(std::string_view name) const override { return "`" + std::string(name) + "`"; }
  std::shared_ptr<ado::provider::CatalogSource> catalog(const std::shared_ptr<odbc::ConnectionPool>&) const override {
    return nullptr;
  }
  std::unique_ptr<ado::provider::ResultStream> columnsSchema(const std::shared_ptr<odbc::ConnectionPool>&,
                                                             const std::vector<Variant>&) const override {
    return nullptr;
  }
  std::unique_ptr<ado::provider::TableWriter> openTable(const std::shared_ptr<odbc::ConnectionPool>&,
                                                        const std::string&) const override {
    return nullptr;
  }

  // Empty by default, so statements run without a timeout until a test sets one.
  std::optional<int> queryTimeoutSeconds() const override { return queryTimeout; }

  std::string database;
  std::optional<int> queryTimeout;

 private:
  // Keeps a provider error for each diagnostic record, in order, and takes the first record's
  // message as the error's own. There must be at least one record, because front() on an empty
  // list is undefined.
  static ado::Error failure(const odbc::Diagnostics& records) {
    ado::ErrorList entries;
    for (const auto& r : records) entries.push_back({ado::errc::ErrorsInCommand, r.nativeError, r.message, r.sqlState});
    return ado::Error(ado::errc::ErrorsInCommand, "test", records.front().message, entries);
  }
};

class OdbcCoreTest : public testing::Test {
 protected:
  // The members are built before this body runs, so the scratch database already has its name. It
  // must reach the backend before connectionString is called, or the pool would connect without
  // it.
  OdbcCoreTest() {
    backend->database = db.name();
    pool = odbc::ConnectionPool::connect(std::make_shared<odbc::Environment>(), backend, backend->connectionString({}));
  }

  // Reads from the current position to the end of the current result, so rows fetched earlier are
  // not counted. The row buffer is reused, and push_back copies it.
  std::vector<std::vector<Variant>> readAll(ado::provider::ResultStream& results) {
    std::vector<std::vector<Variant>> rows;
    std::vector<Variant> row;
    while (results.fetch(row)) rows.push_back(row);
    return rows;
  }

  // The procedure's body contains semicolons, so the script switches the delimiter to // around
  // it; otherwise the client would cut the procedure at its first inner semicolon.
  testsupport::ScratchDatabase db{"core",
                                  "create table t (id int primary key, name varchar(20));"
                                  "insert into t values (1,'one'),(2,'two'),(3,'three');"
                                  "\ndelimiter //\n"
                                  "create procedure two_results() begin select id from t where id < 3 order by id; "
                                  "select name from t where id = 3; end//\n"
                                  "delimiter ;\n"};
  std::shared_ptr<PlainBackend> backend = std::make_shared<PlainBackend>();
  std::shared_ptr<odbc::ConnectionPool> pool;
};

TEST_F(OdbcCoreTest, AStatementWhileAResultIsOpenRunsOnAFurtherConnection) {
  auto reading = pool->query("select id from t order by id");
  std::vector<Variant> row;
  // One row is taken and two are left unread, which keeps this result, and its connection, open
  // for the statements that follow.
  ASSERT_TRUE(reading->fetch(row));
  EXPECT_EQ(row[0], Variant::fromInt(1));

  auto count = pool->query("select count(*) from t");
  ASSERT_TRUE(count->fetch(row));
  EXPECT_EQ(row[0], Variant::fromInt(3));
  pool->run("insert into t values (?, ?)", {Variant::fromInt(4), Variant::fromText("four")});
  EXPECT_GE(pool->connectionCount(), 2u);

  // Two rows remain of the three there were when the query began; the row with id 4, inserted
  // meanwhile over another connection, must not show up.
  EXPECT_EQ(readAll(*reading).size(), 2u) << "the first result reads on undisturbed";
  // This result was never read to its end, so it has to be released before the pool's size is
  // taken as the baseline.
  count.reset();
  const std::size_t connections = pool->connectionCount();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(readAll(*pool->query("select id from t")).size(), 4u);
  EXPECT_EQ(pool->connectionCount(), connections) << "finished results give their connection back";
}

TEST_F(OdbcCoreTest, ReadsEveryResultAndThrowsTheFailuresOfLaterOnes) {
  auto results = pool->query("call two_results()");
  EXPECT_EQ(readAll(*results).size(), 2u);
  // The procedure's second select is reached only by this call; fields() then describes the new
  // result, whose column is name instead of id.
  ASSERT_TRUE(results->nextResult());
  EXPECT_EQ(results->fields().at(0).name, "name");
  const auto rows = readAll(*results);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], Variant::fromText("three"));
  EXPECT_FALSE(results->nextResult());

  try {
    // The key 1 exists already, so the server answers with its duplicate key error 1062, and the
    // description must begin with the server's words, free of driver prefixes.
    pool->run("insert into t values (?, ?)", {Variant::fromInt(1), Variant::null()});
    FAIL();
  } catch (const ado::Error& e) {
    ASSERT_FALSE(e.ProviderErrors().empty());
    EXPECT_EQ(e.ProviderErrors()[0].NativeError, 1062);
    EXPECT_EQ(e.ProviderErrors()[0].Description.rfind("Duplicate entry '1'", 0), 0u)
        << e.ProviderErrors()[0].Description;
  }
}

TEST_F(OdbcCoreTest, PreparedStatementsRunAgainWithNewValues) {
  auto insert = pool->prepare("insert into t values (?, ?)");
  auto reading = pool->query("select id from t");  // keeps the first connection busy
  insert->execute({Variant::fromInt(10), Variant::fromText("ten")});
  insert->execute({Variant::fromInt(11), Variant::null()});
  reading.reset();
  // With the reader gone, the same prepared statement must still run, now that the pool's first
  // connection is idle again. Together with 10 and 11 this gives the three rows counted below.
  insert->execute({Variant::fromInt(12), Variant::fromText("twelve")});
  EXPECT_EQ(readAll(*pool->query("select id from t where id >= 10")).size(), 3u);
  EXPECT_THROW(insert->execute({Variant::fromInt(12), Variant::fromText("again")}), ado::Error);
}

TEST_F(OdbcCoreTest, AConnectionWhoseSnapshotCannotBeEndedIsNotGivenBack) {
  auto id = pool->query("select connection_id()");
  std::vector<Variant> row;
  ASSERT_TRUE(id->fetch(row));
  // Remembers the server's number for the pool's connection. Releasing the result gives that
  // connection back, so the scan that follows picks it up and the KILL hits the right one.
  const std::string scanned = row[0].toText();
  id.reset();

  auto scan = odbc::scanMySqlTable(pool, {"t", {}});
  ASSERT_NE(scan, nullptr);
  // Fetching a row makes sure that the scan has really begun on its connection before that is
  // killed.
  ASSERT_TRUE(scan->fetch(row));
  // The scan's connection goes away under it, so its COMMIT fails.
  auto killer =
      odbc::ConnectionPool::connect(std::make_shared<odbc::Environment>(), backend, backend->connectionString({}));
  // Sent through a pool of its own, since the statement must not travel over the connection it
  // ends.
  killer->run("KILL CONNECTION " + scanned);
  scan.reset();

  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(readAll(*pool->query("select id from t")).size(), 3u) << "no dead connection is used";
}

// Connector/ODBC puts "no timeout" in place of a query timeout: a statement that relies on one must
// not run without it.
TEST_F(OdbcCoreTest, AQueryTimeoutTheDriverDoesNotKeepFailsTheStatement) {
  // Takes effect on the next statement, as the pool asks the shared backend for it.
  backend->queryTimeout = 30;
  try {
    pool->run("insert into t values (5, 'five')");
    FAIL() << "the statement ran without its timeout";
  } catch (const ado::Error& e) {
    ASSERT_FALSE(e.ProviderErrors().empty());
    // 01S02 is the ODBC state for an option value that the driver changed.
    EXPECT_EQ(e.ProviderErrors()[0].SQLState, "01S02") << e.ProviderErrors()[0].Description;
  }
  // Must be cleared first, or the check below would fail for the same reason as the insert. Zero
  // rows show that the statement was refused before it ran, not after.
  backend->queryTimeout.reset();
  EXPECT_EQ(readAll(*pool->query("select id from t where id = 5")).size(), 0u);
}

}  // namespace

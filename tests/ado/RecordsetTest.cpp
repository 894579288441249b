/*
 * Reads scripted results through a record set: forward movement, several results in one answer,
 * filters, binary chunks and a read that breaks off. Rows come from the fake server, whose
 * delivery counter shows when they are really fetched. Most tests get the record set from
 * Connection::Execute, which leaves it on the first row. The last test brings its own provider,
 * because the shared fake cannot fail in the middle of a result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/ado/FakeProvider.h"

namespace {

using ado::Variant;
using testing::ElementsAre;

// Each row holds the text and its position, since the size is taken before the row is added: "a",
// "b", "c" become ("a", 0), ("b", 1), ("c", 2). Results that declare a single field simply leave
// the number without a name.
std::vector<std::vector<Variant>> textRows(std::initializer_list<const char*> values) {
  std::vector<std::vector<Variant>> rows;
  for (const char* v : values) rows.push_back({Variant::fromText(v), Variant::fromInt(static_cast<int>(rows.size()))});
  return rows;
}

class RecordsetTest : public testing::Test {
 protected:
  // The members are initialized before this body runs, so the provider is already registered when
  // the connection opens.
  RecordsetTest() {
    connection.setConnectionString("Provider=Fake Provider");
    connection.Open();
  }

  // Starts at the current row, not at the first, and leaves the record set at its end.
  std::vector<std::string> readColumn(ado::Recordset& rs, const char* name) {
    std::vector<std::string> values;
    for (; !rs.IsEOF(); rs.MoveNext()) values.push_back(rs.Fields()[name].Value().toText());
    return values;
  }

  std::shared_ptr<fake::Server> server = std::make_shared<fake::Server>();
  ado::provider::ScopedProvider provider{"Fake Provider", std::make_shared<fake::Provider>(server)};
  ado::Connection connection;
};

TEST_F(RecordsetTest, ReadsForwardOneRowAtATime) {
  server->results["select * from t"] = {
      fake::Result{{fake::field("Name"), fake::field("Id", ado::adInteger, 4)}, textRows({"a", "b", "c"})}};
  ado::Recordset rs;
  rs.Open("select * from t", connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdUnspecified);
  EXPECT_EQ(server->rowsDelivered, 1) << "only the current row is read";

  ado::FieldList& fields = rs.Fields();
  ASSERT_EQ(fields.Count(), 2);
  EXPECT_EQ(fields[1].Name(), "Id");
  EXPECT_EQ(fields[1].Type(), ado::adInteger);
  // Comparing addresses shows that name and ordinal lead to the same Field object, not to equal
  // copies.
  EXPECT_EQ(&fields["nAmE"], &fields[0]);
  EXPECT_EQ(readColumn(rs, "name"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(server->rowsDelivered, 3);

  // The unary plus turns each lambda into a function pointer, giving both the one type that the
  // list needs. readColumn has left the record set past its last row, so moving on and reading a
  // value must both fail.
  for (auto attempt : {+[](ado::Recordset& r) { r.MoveNext(); }, +[](ado::Recordset& r) { r.Fields()[0].Value(); }}) {
    try {
      attempt(rs);
      FAIL();
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::NoCurrentRecord);
    }
  }
  // Field lookup does not depend on a current row: at the end it still reports a missing item.
  // With two fields, ordinal 2 is the first one out of range.
  for (auto missing : {+[](ado::Recordset& r) { r.Fields()["nothing"]; }, +[](ado::Recordset& r) { r.Fields()[2]; }}) {
    try {
      missing(rs);
      FAIL();
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::ItemNotFound);
    }
  }
}

// Neither of the first two results is read to its end, so moving on has to drop the unread rows.
TEST_F(RecordsetTest, MovesToTheNextResultSetAndClosesAfterTheLast) {
  server->results["sp_help t"] = {fake::Result{{fake::field("Name")}, textRows({"t"})},
                                  fake::Result{{fake::field("Column_name")}, textRows({"a", "b"})},
                                  fake::Result{{fake::field("Identity")}, textRows({"No identity column defined."})}};
  ado::Recordset rs = connection.Execute("sp_help t");
  EXPECT_TRUE(rs.NextRecordset());
  EXPECT_EQ(rs.Fields()[0].Name(), "Column_name");
  EXPECT_TRUE(rs.NextRecordset());
  EXPECT_EQ(rs.Fields()["identity"].Value().toText(), "No identity column defined.");
  EXPECT_FALSE(rs.NextRecordset());
  EXPECT_FALSE(rs.IsOpen());
}

TEST_F(RecordsetTest, FilterShowsTheMatchingRowsOfTheCurrentResult) {
  server->results["show columns from `t`"] = {
      fake::Result{{fake::field("Field"), fake::field("n", ado::adInteger, 4)},
                   textRows({"Id", "it's", "Unit Price", "unit_cost", "price"})},
      fake::Result{{fake::field("After")}, textRows({"x"})}};
  ado::Recordset rs = connection.Execute("show columns from `t`");

  struct Case {
    const char* criteria;
    std::vector<std::string> shown;
  };
  // The filters are set one after another on the same record set, each time with the reader at the
  // end. Each must therefore start over from all five rows, not from those its predecessor left.
  // 'UNIT*' finds "Unit Price" and "unit_cost" because case is ignored, and '%' works as a
  // wildcard just as '*' does.
  for (const Case& c :
       {Case{"Field like 'unit price'", {"Unit Price"}}, Case{"Field like 'it''s'", {"it's"}},
        Case{"[Field] like 'UNIT*'", {"Unit Price", "unit_cost"}}, Case{"Field like '%price'", {"Unit Price", "price"}},
        Case{"Field like '*I*'", {"Id", "it's", "Unit Price", "unit_cost", "price"}}, Case{"Field like 'none'", {}}}) {
    rs.setFilter(c.criteria);
    EXPECT_EQ(readColumn(rs, "Field"), c.shown) << c.criteria;
  }
  rs.setFilter(ado::adFilterNone);
  EXPECT_EQ(rs.Fields()["Field"].Value().toText(), "Id") << "every row again, the first current";
  EXPECT_EQ(readColumn(rs, "n").size(), 5u);

  // In turn: an operator other than like, a wildcard in the middle of the text, a text without its
  // closing quote, and words after the condition.
  for (const char* unreadable : {"Field = 'x'", "Field like 'a*b'", "Field like 'x", "Field like 'x' and y"}) {
    try {
      rs.setFilter(unreadable);
      ADD_FAILURE() << unreadable;
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::BadArguments) << unreadable;
    }
  }
  // Filtering and the refused criteria have not used up the result that follows.
  EXPECT_TRUE(rs.NextRecordset());
  EXPECT_EQ(rs.Fields()[0].Value().toText(), "x");
}

TEST_F(RecordsetTest, ReadsBinaryValuesInConsecutiveChunks) {
  ado::Bytes blob(2500);
  // The pattern repeats every 251 bytes, which does not divide the chunk size: the second chunk
  // starts with 1000 % 251 = 247, not 0. A chunk delivered twice or out of place would therefore
  // show in the comparison.
  for (std::size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<std::uint8_t>(i % 251);
  server->results["select b"] = {
      fake::Result{{fake::field("b", ado::adLongVarBinary, 2147483647)},
                   {{Variant::fromBytes(blob)}, {Variant::fromBytes({1, 0, 2})}, {Variant::null()}}}};
  ado::Recordset rs = connection.Execute("select b");
  // This reference is kept across MoveNext below and gives the value of whichever row is current.
  ado::Field& b = rs.Fields()[0];
  EXPECT_EQ(b.ActualSize(), 2500);
  ado::Bytes joined;
  // 2500 bytes in requests of 1000 come as 1000, 1000 and the remaining 500.
  for (std::size_t size : {1000u, 1000u, 500u}) {
    const ado::Bytes chunk = b.GetChunk(1000);
    EXPECT_EQ(chunk.size(), size);
    joined.insert(joined.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(joined, blob);
  // Past the last byte the answer is an empty chunk, not an error, so a reading loop can stop on
  // it.
  EXPECT_TRUE(b.GetChunk(1000).empty());

  rs.MoveNext();
  EXPECT_EQ(b.ActualSize(), 3);
  EXPECT_EQ(b.GetChunk(1000), (ado::Bytes{1, 0, 2})) << "a new row starts at its first byte";
  rs.MoveNext();
  EXPECT_TRUE(b.Value().isNull());
  EXPECT_EQ(b.ActualSize(), 0);
}

TEST_F(RecordsetTest, AFailedReadEndsTheResultAndBecomesTheConnectionsErrors) {
  // Delivers one row and then throws at every further fetch. Execute uses up the good call for the
  // first row, so the failure falls on MoveNext.
  class Failing : public fake::Results {
   public:
    using fake::Results::Results;
    bool fetch(std::vector<Variant>& row) override {
      if (++calls > 1) throw fake::providerError(ado::errc::Unspecified, 2013, "Lost connection");
      return fake::Results::fetch(row);
    }
    int calls = 0;
  };
  class Session : public fake::Session {
   public:
    using fake::Session::Session;
    std::unique_ptr<ado::provider::ResultStream> execute(const std::string&, ado::CommandTypeEnum) override {
      // The statement text is ignored and the rows are given directly; the new server is there
      // just to take the delivery count.
      return std::make_unique<Failing>(
          std::make_shared<fake::Server>(),
          std::vector<fake::Result>{fake::Result{{fake::field("a")}, textRows({"1", "2"})}});
    }
  };
  class Provider : public ado::provider::Provider {
   public:
    std::unique_ptr<ado::provider::Session> open(const ado::ConnectionProperties&) override {
      return std::make_unique<Session>(std::make_shared<fake::Server>());
    }
  };
  // Registered under its own name, so the fixture's provider stays in place beside it.
  ado::provider::ScopedProvider failing("Failing", std::make_shared<Provider>());
  ado::Connection c;
  c.setConnectionString("Provider=Failing");
  c.Open();
  ado::Recordset rs = c.Execute("select a");
  EXPECT_THROW(rs.MoveNext(), ado::Error);
  EXPECT_TRUE(rs.IsEOF()) << "no reader loops on a result that cannot go on";
  // The failure arose in the record set, yet it is reported in the list of the connection that
  // produced it.
  ASSERT_EQ(c.Errors().size(), 1u);
  EXPECT_EQ(c.Errors()[0].NativeError, 2013);
}

}  // namespace

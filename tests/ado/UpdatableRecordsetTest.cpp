/*
 * Exercises adding rows through a table opened for update, with a fake provider standing behind
 * the connection. The fixture describes three fields and opens the connection and the table; the
 * tests that add rows then follow one cycle, in which AddNew starts a row, setValue or AppendChunk
 * fills it, and Update sends it or CancelUpdate drops it. What reached the provider is read from
 * the shared fake server, while refusals show up as a thrown ado::Error and, where checked, in the
 * connection's Errors list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/ado/FakeProvider.h"

namespace {

using ado::Variant;
using testing::ElementsAre;

class UpdatableRecordsetTest : public testing::Test {
 protected:
  UpdatableRecordsetTest() {
    server->tableFields = {fake::field("id", ado::adInteger, 4), fake::field("name", ado::adVarChar, 5),
                           fake::field("photo", ado::adLongVarBinary, 2500)};
    connection.setConnectionString("Provider=Fake Provider");
    connection.Open();
    table.Open("`people`", connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
  }

  // The order of these members matters: the provider is built from server, so server comes first,
  // and the connection and table are destroyed before the scoped provider they were opened
  // through.
  std::shared_ptr<fake::Server> server = std::make_shared<fake::Server>();
  ado::provider::ScopedProvider provider{"Fake Provider", std::make_shared<fake::Provider>(server)};
  ado::Connection connection;
  ado::Recordset table;
};

TEST_F(UpdatableRecordsetTest, WritesOnlyTheAssignedFieldsAndReadsNoRows) {
  EXPECT_THAT(server->received, ElementsAre("open table `people`"));
  EXPECT_TRUE(table.IsEOF());
  EXPECT_EQ(table.Fields().Count(), 3);

  table.AddNew();
  // The lookup ignores case, and a field of a new row reads as empty, which is not the same as
  // null, until it is assigned.
  EXPECT_TRUE(table.Fields()["NAME"].Value().isEmpty());
  table.Fields()["name"].setValue(Variant::fromText("Ann"));
  table.Fields()["photo"].setValue(Variant::null());
  EXPECT_EQ(table.Fields()["name"].Value(), Variant::fromText("Ann"));
  table.Update();
  ASSERT_EQ(server->inserted.size(), 1u);
  // The unassigned id arrives as nullopt, whereas photo, which was assigned null, arrives as a
  // null value.
  EXPECT_THAT(server->inserted[0], ElementsAre(std::nullopt, Variant::fromText("Ann"), Variant::null()));

  table.AddNew();
  table.Fields()["id"].setValue(Variant::fromInt(2));
  table.CancelUpdate();
  // With the row cancelled there is nothing pending, so this Update must neither insert nor throw.
  table.Update();
  EXPECT_EQ(server->inserted.size(), 1u) << "a cancelled row is dropped";
}

TEST_F(UpdatableRecordsetTest, ARefusedAssignmentFailsAtOnceAndBecomesTheErrorsList) {
  table.AddNew();
  table.Fields()["name"].setValue(Variant::fromText("Bo"));
  try {
    // The field holds 5 characters and this text has 8, so the assignment itself throws, without
    // waiting for Update.
    table.Fields()["name"].setValue(Variant::fromText("too long"));
    FAIL();
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), ado::errc::ErrorsOccurred);
  }
  ASSERT_EQ(connection.Errors().size(), 1u);
  EXPECT_EQ(connection.Errors()[0].Number, ado::errc::ErrorsOccurred);
  EXPECT_EQ(table.Fields()["name"].Value(), Variant::fromText("Bo")) << "the value before stays";
  table.CancelUpdate();
  EXPECT_TRUE(server->inserted.empty());
}

TEST_F(UpdatableRecordsetTest, AppendedChunksMakeOneValueCheckedAgainstTheFieldsSize) {
  ado::Bytes whole;
  table.AddNew();
  for (std::uint8_t chunk = 0; chunk < 3; ++chunk) {
    // The chunks are 1000, 1000 and 500 bytes, which fill the 2500 bytes of photo exactly; one
    // byte more must be refused and leave the value as it was.
    const ado::Bytes bytes(chunk == 2 ? 500 : 1000, chunk);
    table.Fields()["photo"].AppendChunk(bytes);
    whole.insert(whole.end(), bytes.begin(), bytes.end());
  }
  try {
    table.Fields()["photo"].AppendChunk({1});
    FAIL() << "2501 bytes do not fit";
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), ado::errc::ErrorsOccurred);
  }
  EXPECT_EQ(connection.Errors()[0].Description, "Multiple-step operation generated errors. Check each status value.");
  EXPECT_EQ(table.Fields()["photo"].ActualSize(), 2500);
  table.Update();
  ASSERT_EQ(server->inserted.size(), 1u);
  EXPECT_EQ(server->inserted[0][2], Variant::fromBytes(whole));
}

TEST_F(UpdatableRecordsetTest, AFailedUpdateKeepsTheRowUntilCancelled) {
  server->insertFailure =
      fake::providerError(ado::errc::ErrorsInCommand, 1062, "Duplicate entry '1' for key 'PRIMARY'");
  table.AddNew();
  table.Fields()["id"].setValue(Variant::fromInt(1));
  EXPECT_THROW(table.Update(), ado::Error);
  EXPECT_EQ(connection.Errors().at(0).NativeError, 1062);
  // The failed row is still pending here and has to be dropped before a new one is begun. The
  // second Update succeeds because the failure set above applies to one insert.
  table.CancelUpdate();
  table.AddNew();
  table.Fields()["id"].setValue(Variant::fromInt(2));
  table.Update();
  ASSERT_EQ(server->inserted.size(), 1u);
  EXPECT_EQ(server->inserted[0][0], Variant::fromInt(2));
}

TEST_F(UpdatableRecordsetTest, ReadOnlyRecordSetsRefuseAssignments) {
  server->results["select 1"] = {fake::Result{{fake::field("a")}, {{Variant::fromText("x")}}}};
  ado::Recordset rs = connection.Execute("select 1");
  try {
    rs.Fields()[0].setValue(Variant::fromText("y"));
    FAIL();
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), ado::errc::NotSupported);
  }
}

}  // namespace

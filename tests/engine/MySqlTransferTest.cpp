// The events of whole runs and the failure rules of the MySQL to MS SQL transfer.
#include <gmock/gmock.h>

#include "platform/ui/Program.h"
#include "tests/engine/MySqlTransferFixture.h"
#include "tests/support/MsSqlInsertBatch.h"

namespace testsupport {
namespace {

using testing::ElementsAre;
using Strings = std::vector<std::string>;

// Table a has a key, a nullable column and a Null value; table b has neither key nor rows.
// Together they show which statements and events drop out when there is nothing to do.
const char* twoTables =
    "CREATE TABLE `a` (`id` int NOT NULL PRIMARY KEY, `v` varchar(5));"
    "INSERT INTO `a` VALUES (1, 'x'), (2, NULL);"
    "CREATE TABLE `b` (`id` int);";

// Pins the order of a whole run: each table is created, keyed and filled before the next one
// starts, and relationships follow in a second pass over the list once every table is there.
// folded() writes a run of equal events as one with a count, as in x 2.
TEST_F(MySqlTransfer, AllTablesGood) {
  const ScratchDatabase db("good", twoTables);
  source.setCopyTableContent(true);
  source.setConvertRelationships(true);
  transfer(db, {"a", "b"});
  EXPECT_EQ(events.folded(),
            (Strings{"ConversionStarted(2, true)", "TableConversionStarted(a)", "TableContentTransferStarted(a, 2)",
                     "TableRecordConverted() x 2", "TableConversionSuccessed(a)", "TableConversionStarted(b)",
                     "TableContentTransferStarted(b, 0)", "TableConversionSuccessed(b)",
                     "TableRelationsConversionStarted(a)", "TableRelationsConversionStarted(b)", "ConversionEnded()"}));
  // The two rows of a travel as one batch. Table b has no rows, so it gets no insert, and as
  // neither table has a foreign key the second pass sends nothing. Column v grows from 5 to 10
  // because one MySQL character may take two UTF-16 units.
  EXPECT_EQ(server.statements(), (Strings{"Create Table [a]([id] BigInt NOT NULL, [v] nvarchar(10) NULL)",
                                          "alter table [a] add primary key ([id])",
                                          msSqlInsertBatch({"INSERT INTO [a] ([id], [v])  VALUES(1, N'x')",
                                                            "INSERT INTO [a] ([id], [v])  VALUES(2, NULL)"}),
                                          "Create Table [b]([id] BigInt NULL)"}));
  EXPECT_EQ(server.openConnections(), 0);
  EXPECT_TRUE(host.messages.empty());
}

// With copying of content left off, the content event is missing altogether, rather than sent with
// a count of 0 as it is for an empty table. Table b exists in the source but is not listed, so it
// does not appear.
TEST_F(MySqlTransfer, WithoutRowsTheKeysAreFollowedBySuccess) {
  const ScratchDatabase db("norows", twoTables);
  transfer(db, {"a"});
  EXPECT_EQ(events.events, (Strings{"ConversionStarted(1, false)", "TableConversionStarted(a)",
                                    "TableConversionSuccessed(a)", "ConversionEnded()"}));
  EXPECT_EQ(server.statements(), (Strings{"Create Table [a]([id] BigInt NOT NULL, [v] nvarchar(10) NULL)",
                                          "alter table [a] add primary key ([id])"}));
}

// The missing table gets neither a success nor a failure event, only the report. In the second
// pass the report takes the place of its relations event, and b is still handled in both passes.
TEST_F(MySqlTransfer, AMissingSourceTableIsReportedInBothPasses) {
  const ScratchDatabase db("missing", twoTables);
  source.setConvertRelationships(true);
  transfer(db, {"gone", "b"});
  EXPECT_EQ(events.events, (Strings{"ConversionStarted(2, true)", "TableConversionStarted(gone)", missing("gone", db),
                                    "TableConversionStarted(b)", "TableConversionSuccessed(b)", missing("gone", db),
                                    "TableRelationsConversionStarted(b)", "ConversionEnded()"}));
}

// In merge mode, the default, too: only a table that exists already is passed over.
TEST_F(MySqlTransfer, ATableTheDestinationRefusesFailsAndTheRunGoesOn) {
  const ScratchDatabase db("refused", twoTables);
  // Arms the test server to refuse the statement that holds this text. The native number is not
  // the one for an object that exists already (2714), so merge mode must not swallow it.
  server.fail({.pattern = "Create Table [a]",
               .nativeError = 2715,
               .description = "Column, parameter, or variable #2: Cannot find data type nvarchar."});
  transfer(db, {"a", "b"});
  // The refusal is reported once, a is marked as failed, and b is then converted as usual.
  EXPECT_EQ(events.events,
            (Strings{"ConversionStarted(2, false)", "TableConversionStarted(a)",
                     ("ErrorOccured(Unknown error 2715 - Column, parameter, or variable #2: Cannot find data type "
                      "nvarchar. | 16 | MySQL Server)"),
                     "TableConversionFailed(a)", "TableConversionStarted(b)", "TableConversionSuccessed(b)",
                     "ConversionEnded()"}));
}

TEST_F(MySqlTransfer, ADropRefusedBecauseOfRelationshipsFailsThatTable) {
  const ScratchDatabase db("drop", "CREATE TABLE `parent` (`id` int NOT NULL PRIMARY KEY);");
  // The destination already has parent, held by a child table that is not in the list, so no order
  // of drops can free it.
  server.database("Dest")
      .table("parent")
      .column("id", "int not null")
      .primaryKey("PK_parent", {"id"})
      .table("child")
      .column("pid", "int")
      .foreignKey("FK_child_parent", {"pid"}, "parent", {"id"});
  source.setConvertMode(engine::ConvertModeOverwrite);
  transfer(db, {"parent"});
  // The report comes before TableConversionStarted because all drops are done before the first
  // table is converted. The table then fails without a second report, as the cause has been told
  // already.
  EXPECT_EQ(events.events,
            (Strings{"ConversionStarted(1, false)",
                     ("ErrorOccured(Could not drop table 'parent' due to relationship(s) with other table(s) | 16 | MS "
                      "SQL Server)"),
                     "TableConversionStarted(parent)", "TableConversionFailed(parent)", "ConversionEnded()"}));
}

// What a scheduled run does every day: the same overwrite, relationships and all, into the same
// database. A table referenced by another listed table is dropped after it; one referenced from
// outside the list is not, and said so.
TEST_F(MySqlTransfer, OverwriteWithRelationshipsCanBeRepeated) {
  // A chain of three, listed parents first. Dropped in list order, parent would be refused because
  // of child, and child because of grandchild, so the second run only succeeds if the drops go the
  // other way round.
  const ScratchDatabase db("again",
                           "CREATE TABLE `parent` (`id` int NOT NULL PRIMARY KEY);"
                           "CREATE TABLE `child` (`id` int NOT NULL PRIMARY KEY, `pid` int,"
                           "  CONSTRAINT `fk_child` FOREIGN KEY (`pid`) REFERENCES `parent` (`id`)"
                           "  ON DELETE CASCADE ON UPDATE CASCADE);"
                           "CREATE TABLE `grandchild` (`cid` int,"
                           "  CONSTRAINT `fk_grandchild` FOREIGN KEY (`cid`) REFERENCES `child` (`id`)"
                           "  ON DELETE CASCADE ON UPDATE CASCADE);"
                           "INSERT INTO `parent` VALUES (1), (2); INSERT INTO `child` VALUES (10, 1), (20, 2);"
                           "INSERT INTO `grandchild` VALUES (10);");
  source.setConvertMode(engine::ConvertModeOverwrite);
  source.setCopyTableContent(true);
  source.setConvertRelationships(true);
  const engine::NameList tables{"parent", "child", "grandchild"};
  transfer(db, tables);
  // Events of both runs gather in one list; this marks where the second run begins.
  const std::size_t firstRunEvents = events.events.size();
  // Gives two numbers for each table, its rows and its foreign keys, so that two runs can be
  // compared with one check.
  const auto snapshot = [&] {
    std::vector<std::size_t> shape;
    for (const char* table : {"parent", "child", "grandchild"})
      shape.insert(shape.end(), {received(table).rows.size(), received(table).foreignKeys.size()});
    return shape;
  };
  const std::vector<std::size_t> first = snapshot();
  // Read in pairs: parent has 2 rows and no foreign key, child 2 rows and 1, grandchild 1 row and
  // 1.
  EXPECT_EQ(first, (std::vector<std::size_t>{2, 0, 2, 1, 1, 1}));

  transfer(db, tables);
  EXPECT_EQ(Strings(events.events.begin() + static_cast<std::ptrdiff_t>(firstRunEvents), events.events.end()),
            Strings(events.events.begin(), events.events.begin() + static_cast<std::ptrdiff_t>(firstRunEvents)))
      << "the second run goes as the first";
  // Equal counts show that rows were not added twice and that relationships dropped with their
  // tables came back.
  EXPECT_EQ(snapshot(), first);

  // A table outside the list still holds on to its parent.
  events.events.clear();
  // Now grandchild is left out. It keeps child from being dropped, and child, still there, keeps
  // parent. Both are reported, in list order, right after ConversionStarted at index 0.
  transfer(db, {"parent", "child"});
  EXPECT_EQ(events.events.at(1),
            "ErrorOccured(Could not drop table 'parent' due to relationship(s) with other table(s) | 16 | MS SQL "
            "Server)");
  EXPECT_EQ(events.events.at(2),
            "ErrorOccured(Could not drop table 'child' due to relationship(s) with other table(s) | 16 | MS SQL "
            "Server)");
  // A table that could not be dropped keeps its contents.
  EXPECT_EQ(received("parent").rows.size(), 2u);
}

// The old table a has a different column, so its new definition can only take hold after a real
// drop. Table b is not in the destination; its drop is sent all the same, and the server's
// complaint gives no event.
TEST_F(MySqlTransfer, OverwriteDropsEachListedTableFirstAndPassesOverMissingOnes) {
  const ScratchDatabase db("overwrite", twoTables);
  server.database("Dest").table("a").column("old", "int");
  source.setConvertMode(engine::ConvertModeOverwrite);
  transfer(db, {"a", "b"});
  EXPECT_EQ(events.events,
            (Strings{"ConversionStarted(2, false)", "TableConversionStarted(a)", "TableConversionSuccessed(a)",
                     "TableConversionStarted(b)", "TableConversionSuccessed(b)", "ConversionEnded()"}));
  // Both drops come before the first Create Table, not each before its own table.
  EXPECT_EQ(
      server.statements(),
      (Strings{"drop table  [a]", "drop table  [b]", "Create Table [a]([id] BigInt NOT NULL, [v] nvarchar(10) NULL)",
               "alter table [a] add primary key ([id])", "Create Table [b]([id] BigInt NULL)"}));
}

// The failure to connect goes to the host as a message, not to the events, and ConversionEnded is
// not sent. No connection to the destination is made, which shows that the source is opened first.
TEST_F(MySqlTransfer, ASourceThatCannotBeOpenedEndsTheRunAtOnce) {
  const ScratchDatabase db("nosource", twoTables);
  source.setPassword("wrong");
  transfer(db, {"a"});
  EXPECT_EQ(events.events, Strings{"ConversionStarted(1, false)"});
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(server.connectionsOpened(), 0);
}

TEST_F(MySqlTransfer, ADestinationThatCannotBeOpenedEndsTheRunAtOnce) {
  const ScratchDatabase db("nodest", twoTables);
  // The test server does not answer at this port, so the source opens and the destination does
  // not.
  destination.setPortNo(1434);
  transfer(db, {"a"});
  EXPECT_EQ(events.events, Strings{"ConversionStarted(1, false)"});
  ASSERT_EQ(host.messages.size(), 1u);
  // The title tells the user which of the two sides failed.
  EXPECT_EQ(host.messages[0].title, "MS SQL Server");
  EXPECT_TRUE(server.statements().empty());
}

// Both passes have nothing to go through, yet the destination is still opened once and closed
// again, and the closing event is sent.
TEST_F(MySqlTransfer, AnEmptyListOpensAndClosesOnly) {
  const ScratchDatabase db("empty", twoTables);
  source.setConvertRelationships(true);
  transfer(db, {});
  EXPECT_EQ(events.events, (Strings{"ConversionStarted(0, true)", "ConversionEnded()"}));
  EXPECT_TRUE(server.statements().empty());
  EXPECT_EQ(server.connectionsOpened(), 1);
  EXPECT_EQ(server.openConnections(), 0);
}

// Two rows with no Null, so that a refusal in the tests below comes from the key or from an armed
// failure and not from the data.
const char* oneKeyedTable =
    "CREATE TABLE `a` (`id` int NOT NULL PRIMARY KEY, `v` varchar(5));"
    "INSERT INTO `a` VALUES (1, 'x'), (2, 'y');";

// The batch fails as a whole on key 1, so the rows are sent again one at a time to find out which
// of them is refused. Row 1 is passed over as a duplicate and row 2 goes in. The skipped row still
// counts as converted, hence x 2.
TEST_F(MySqlTransfer, MergeFillsAnExistingTableAndPassesOverDuplicateKeysOnly) {
  const ScratchDatabase db("merge", oneKeyedTable);
  // Key 1 is taken and has another value in v, so an overwritten row could be told from one left
  // alone.
  server.database("Dest")
      .table("a")
      .column("id", "int not null")
      .column("v", "nvarchar(10)")
      .primaryKey("PK_a", {"id"})
      .row({1, "old"});
  source.setCopyTableContent(true);
  transfer(db, {"a"});
  EXPECT_EQ(events.folded(),
            (Strings{"ConversionStarted(1, false)", "TableConversionStarted(a)", "TableContentTransferStarted(a, 2)",
                     "TableRecordConverted() x 2", "TableConversionSuccessed(a)", "ConversionEnded()"}));
  // The table keeps its definition: no key is added to it.
  EXPECT_EQ(server.statements(), (Strings{"Create Table [a]([id] BigInt NOT NULL, [v] nvarchar(10) NULL)",
                                          msSqlInsertBatch({"INSERT INTO [a] ([id], [v])  VALUES(1, N'x')",
                                                            "INSERT INTO [a] ([id], [v])  VALUES(2, N'y')"}),
                                          msSqlAfterFailedBatch, "INSERT INTO [a] ([id], [v])  VALUES(1, N'x')",
                                          "INSERT INTO [a] ([id], [v])  VALUES(2, N'y')"}));
  // Row 1 keeps "old": merging adds missing rows but does not update those that are there.
  EXPECT_EQ(received("a").rows,
            (std::vector<std::vector<ado::Variant>>{{ado::Variant::fromInt(1), ado::Variant::fromText("old")},
                                                    {ado::Variant::fromInt(2), ado::Variant::fromText("y")}}));
}

// A Null in a column that refuses it raises the same error number, -2147217873, as a duplicate key
// does. Merge mode therefore has to look further than that number to decide what it may pass over.
TEST_F(MySqlTransfer, MergeReportsARowRefusedForAnotherReasonAndEndsTheCopy) {
  const ScratchDatabase db("mergenull",
                           "CREATE TABLE `a` (`id` int NOT NULL PRIMARY KEY, `v` varchar(5));"
                           "INSERT INTO `a` VALUES (1, NULL), (2, 'y');");
  server.database("Dest").table("a").column("id", "int not null").column("v", "nvarchar(10) not null");
  source.setCopyTableContent(true);
  transfer(db, {"a"});
  // The first refused row ends the copy, but the table itself still counts as a success.
  EXPECT_EQ(
      events.folded(),
      (Strings{"ConversionStarted(1, false)", "TableConversionStarted(a)", "TableContentTransferStarted(a, 2)",
               ("ErrorOccured(Unexpected error while transfering data of table [a] - -2147217873 - Cannot insert "
                "the value NULL into column 'v', table 'Dest.dbo.a'; column does not allow nulls. INSERT fails. | "
                "16 | MS SQL Server)"),
               "TableConversionSuccessed(a)", "ConversionEnded()"}));
  // Row 2 would have been accepted; it is missing because the copy stopped at row 1.
  EXPECT_TRUE(received("a").rows.empty());
}

// Both keys are auto-increment and become Identity columns, for which the server takes explicit
// values only while identity insertion is on. It can be on for just one table of a session at a
// time.
const char* identityTables =
    "CREATE TABLE `t` (`id` int NOT NULL AUTO_INCREMENT PRIMARY KEY, `v` varchar(5));"
    "INSERT INTO `t` VALUES (1, 'x'), (2, 'y'), (3, 'z');"
    "CREATE TABLE `u` (`id` int NOT NULL AUTO_INCREMENT PRIMARY KEY);"
    "INSERT INTO `u` VALUES (7);";

// In the row-by-row copy, switching on travels in the same statement as the insert, while
// switching off is a statement of its own. When row 1 is refused the switch has already been
// turned on, so Off must follow a skipped row as well as an inserted one.
TEST_F(MySqlTransfer, IdentityInsertionIsSwitchedOffAfterARowSkippedInMergeMode) {
  const ScratchDatabase db("identity", identityTables);
  server.database("Dest")
      .table("t")
      .column("id", "int identity")
      .column("v", "nvarchar(10)")
      .primaryKey("PK_t", {"id"})
      .row({1, "old"});
  source.setCopyTableContent(true);
  transfer(db, {"t"});
  EXPECT_EQ(
      server.statements(),
      (Strings{
          "Create Table [t]([id] BigInt NOT NULL Identity, [v] nvarchar(10) NULL)",
          msSqlInsertBatch(
              {"INSERT INTO [t] ([id], [v])  VALUES(1, N'x')", "INSERT INTO [t] ([id], [v])  VALUES(2, N'y')",
               "INSERT INTO [t] ([id], [v])  VALUES(3, N'z')"},
              "[t]"),
          msSqlAfterFailedBatch, "set identity_insert [t] On;INSERT INTO [t] ([id], [v])  VALUES(1, N'x')",
          "set identity_insert [t] Off;", "set identity_insert [t] On;INSERT INTO [t] ([id], [v])  VALUES(2, N'y')",
          "set identity_insert [t] Off;", "set identity_insert [t] On;INSERT INTO [t] ([id], [v])  VALUES(3, N'z')",
          "set identity_insert [t] Off;"}));
  // The old row 1 and the new rows 2 and 3.
  EXPECT_EQ(received("t").rows.size(), 3u);
}

// With identity insertion left on for [t], the server would refuse the rows of [u] (8107).
TEST_F(MySqlTransfer, ARefusedRowEndsTheCopyAndStillSwitchesIdentityInsertionOff) {
  // In overwrite mode a duplicate key is not passed over, so the refusal ends the copy of t, and
  // then u has to be filled over the same connection.
  const ScratchDatabase db("identityfail", identityTables);
  // The text matches the batch as well as the single insert of row 2. The batch fails first, row 1
  // then goes in alone, row 2 is refused and row 3 is not tried. The row of u, VALUES(7), does not
  // match.
  server.fail({.pattern = "VALUES(2,",
               .number = ado::errc::IntegrityViolation,
               .nativeError = 2627,
               .description = "Violation of PRIMARY KEY constraint 'PK_t'.",
               .sqlState = "23000"});
  source.setConvertMode(engine::ConvertModeOverwrite);
  source.setCopyTableContent(true);
  transfer(db, {"t", "u"});
  // One TableRecordConverted for t stands for row 1 alone. The table still ends with success, as
  // an incomplete copy does in merge mode.
  EXPECT_EQ(events.folded(),
            (Strings{"ConversionStarted(2, false)", "TableConversionStarted(t)", "TableContentTransferStarted(t, 3)",
                     "TableRecordConverted()",
                     ("ErrorOccured(Unexpected error while transfering data of table [t] - -2147217873 - Violation of "
                      "PRIMARY KEY constraint 'PK_t'. | 16 | MS SQL Server)"),
                     "TableConversionSuccessed(t)", "TableConversionStarted(u)", "TableContentTransferStarted(u, 1)",
                     "TableRecordConverted()", "TableConversionSuccessed(u)", "ConversionEnded()"}));
  const Strings statements = server.statements();
  EXPECT_THAT(statements,
              testing::IsSupersetOf({"set identity_insert [t] On;INSERT INTO [t] ([id], [v])  VALUES(2, N'y')",
                                     "set identity_insert [u] On;INSERT INTO [u] ([id])  VALUES(7)"}));
  // Once after row 1 and once after the refused row 2. The comparison is with the whole statement,
  // so a switch inside the batch is not counted.
  EXPECT_EQ(std::count(statements.begin(), statements.end(), "set identity_insert [t] Off;"), 2);
  EXPECT_EQ(received("u").rows.size(), 1u);
}

// The table before leaves the destination's Errors list holding its "already there"; the failure
// of the next table's definition is its own and is reported as such.
TEST_F(MySqlTransfer, AFailureIsReportedWithItsOwnErrorsNeverAnOlderListOfTheOtherConnection) {
  // The default of b is a time beyond a day, which the engine itself cannot convert, so error 13
  // arises before the server sees a definition of b.
  const ScratchDatabase db("ownerrors",
                           "CREATE TABLE `a` (`id` int);"
                           "CREATE TABLE `b` (`t` time DEFAULT '838:59:59');");
  // Makes the creation of a fail with "already there", which merge mode passes over without a
  // report.
  server.database("Dest").table("a").column("id", "int");
  transfer(db, {"a", "b"});
  // If the old list were read, b would be taken for a table that exists already and its failure
  // would go unseen. Here b gets the report but no TableConversionFailed.
  EXPECT_EQ(events.events,
            (Strings{"ConversionStarted(2, false)", "TableConversionStarted(a)", "TableConversionSuccessed(a)",
                     "TableConversionStarted(b)", "ErrorOccured(Unknown error 13 - Type mismatch | 16 | MySQL Server)",
                     "ConversionEnded()"}));
}

// Two plain indexes after the primary key, so that a failure of the first shows whether the second
// is still tried.
const char* keyedTable =
    "CREATE TABLE `k` (`id` int NOT NULL PRIMARY KEY, `x` int, `y` int, KEY `by_x` (`x`), KEY `by_y` (`y`));"
    "INSERT INTO `k` VALUES (1, 2, 3);";

// A failure among the keys and indexes ends that step, but the rows are copied all the same and
// the table counts as converted.
TEST_F(MySqlTransfer, AKeyOrIndexFailureIsReportedOnceAndTheTableStillCounts) {
  const ScratchDatabase db("keys", keyedTable);
  server.fail({.pattern = "create index [by_x]", .nativeError = 1919, .description = "Refused."});
  source.setCopyTableContent(true);
  transfer(db, {"k"});
  // The report names the table and not the index, and it comes before the content event because
  // keys are created before rows are copied.
  EXPECT_EQ(
      events.folded(),
      (Strings{"ConversionStarted(1, false)", "TableConversionStarted(k)",
               ("ErrorOccured(An error occured while creating primary keys and indexes for table 'k' | 16 | MySQL "
                "Server)"),
               "TableContentTransferStarted(k, 1)", "TableRecordConverted()", "TableConversionSuccessed(k)",
               "ConversionEnded()"}));
  // No statement for by_y follows the refused by_x. A single row is sent as a plain insert, not
  // wrapped as a batch.
  EXPECT_EQ(server.statements(), (Strings{"Create Table [k]([id] BigInt NOT NULL, [x] BigInt NULL, [y] BigInt NULL)",
                                          "alter table [k] add primary key ([id])", "create index [by_x] on [k] ([x])",
                                          "INSERT INTO [k] ([id], [x], [y])  VALUES(1, 2, 3)"}));
}

// The foreign keys cover a rule for both actions, no rules at all, and two columns with one rule.
// The unique key ab is what the two-column reference needs, and the CHECK constraint is there to
// show that it is not taken for a relationship.
const char* relatedTables =
    "CREATE TABLE `parent` (`id` int NOT NULL PRIMARY KEY, `a` int NOT NULL, `b` int NOT NULL,"
    "  UNIQUE KEY `ab` (`a`, `b`));"
    "CREATE TABLE `child` (`id` int NOT NULL PRIMARY KEY, `pid` int, `pa` int, `pb` int, `t` int,"
    "  CONSTRAINT `fk_cascade` FOREIGN KEY (`pid`) REFERENCES `parent` (`id`) ON DELETE CASCADE ON UPDATE SET NULL,"
    "  CONSTRAINT `fk_plain` FOREIGN KEY (`t`) REFERENCES `parent` (`id`),"
    "  CONSTRAINT `fk_two` FOREIGN KEY (`pa`, `pb`) REFERENCES `parent` (`a`, `b`) ON UPDATE CASCADE,"
    "  CONSTRAINT `chk` CHECK (`t` > 0));";

// The capitals matter: relationships are sent as "Alter Table" and primary keys as "alter table",
// so this prefix picks out the relationships only.
Strings relationshipStatements(const Strings& statements) {
  Strings out;
  std::copy_if(statements.begin(), statements.end(), std::back_inserter(out),
               [](const std::string& s) { return s.starts_with("Alter Table "); });
  return out;
}

// CASCADE is carried over, while SET NULL on update and rules that are not given both become No
// Action. The CHECK constraint gives no statement, so three are expected.
TEST_F(MySqlTransfer, RelationshipsWithAndWithoutRulesAndOverSeveralColumns) {
  const ScratchDatabase db("relations", relatedTables);
  source.setConvertRelationships(true);
  transfer(db, {"parent", "child"});
  EXPECT_EQ(
      relationshipStatements(server.statements()),
      (Strings{"Alter Table [child] add CONSTRAINT [fk_cascade] Foreign Key ([pid]) References [parent] ([id]) On "
               "Delete CASCADE On Update No Action",
               "Alter Table [child] add CONSTRAINT [fk_plain] Foreign Key ([t]) References [parent] ([id]) On "
               "Delete No Action On Update No Action",
               "Alter Table [child] add CONSTRAINT [fk_two] Foreign Key ([pa], [pb]) References [parent] ([a], "
               "[b]) On Delete No Action On Update CASCADE"}));
  // SQL Server accepts a reference to two columns only if a unique key or index covers them, so
  // this index must exist before the second pass creates fk_two.
  EXPECT_THAT(server.statements(), testing::Contains("create unique index [ab] on [parent] ([a],[b])"));
  EXPECT_EQ(events.events.back(), "ConversionEnded()");
  EXPECT_EQ(std::count_if(events.events.begin(), events.events.end(),
                          [](const std::string& e) { return e.starts_with("ErrorOccured"); }),
            0);
}

// The parameter is the convert mode, so one body runs for both modes and only the expected report
// differs.
class ExistingRelationship : public MySqlTransfer, public testing::WithParamInterface<std::int16_t> {};

// The middle one of three relationships is refused as existing already. In either mode the others
// must still be created; the mode only decides whether the refusal is reported.
TEST_P(ExistingRelationship, IsPassedOverInMergeModeOnly) {
  const ScratchDatabase db("exists", relatedTables);
  // 2714 is the server's number for an object name that is taken, the same one a table that exists
  // already gives.
  server.fail({.pattern = "CONSTRAINT [fk_plain]",
               .nativeError = 2714,
               .description = "There is already an object named 'fk_plain' in the database."});
  source.setConvertMode(GetParam());
  source.setConvertRelationships(true);
  transfer(db, {"parent", "child"});
  Strings reports;
  std::copy_if(events.events.begin(), events.events.end(), std::back_inserter(reports),
               [](const std::string& e) { return e.starts_with("ErrorOccured"); });
  if (GetParam() == engine::ConvertModeMerge)
    EXPECT_TRUE(reports.empty());
  else
    EXPECT_EQ(reports, Strings{"ErrorOccured(Could not create relationship between [child]([t]) and [parent] ([id]). "
                               "Error -2147217900 | 16 | Creating Relationship Error)"});
  EXPECT_EQ(relationshipStatements(server.statements()).size(), 3u);  // the next constraint still follows
}

// The lambda names the two cases after their modes, so a failure shows the mode and not an index.
INSTANTIATE_TEST_SUITE_P(Modes, ExistingRelationship,
                         testing::Values(engine::ConvertModeMerge, engine::ConvertModeOverwrite), [](const auto& test) {
                           return test.param == engine::ConvertModeMerge ? "merge" : "overwrite";
                         });

// Unlike a name that is taken, a conflict with the data ends the relationships of that table, in
// merge mode too.
TEST_F(MySqlTransfer, AnotherRelationshipFailureEndsThatTablesRelationships) {
  const ScratchDatabase db("relfail", relatedTables);
  server.fail({.pattern = "CONSTRAINT [fk_cascade]",
               .number = ado::errc::IntegrityViolation,
               .nativeError = 547,
               .description = "The ALTER TABLE statement conflicted.",
               .sqlState = "23000"});
  source.setConvertRelationships(true);
  // The child comes first here, so that the pass over parent shows the run going on after the
  // failure.
  transfer(db, {"child", "parent"});
  // Only fk_cascade was sent; fk_plain and fk_two were given up with it.
  EXPECT_EQ(relationshipStatements(server.statements()).size(), 1u);
  EXPECT_THAT(events.events,
              testing::IsSupersetOf({"ErrorOccured(Unexpected error -2147217873 - The ALTER TABLE statement "
                                     "conflicted. | 16 | Creating Relationship Error)",
                                     "TableRelationsConversionStarted(parent)", "ConversionEnded()"}));
}

// Table, column and index names get underscores wherever a statement uses them, including the
// referenced table and column. The constraint name keeps its blanks, and so do the names in the
// events, which are those of the source.
TEST_F(MySqlTransfer, BlankReplacementNamesEveryTableAndColumnAsCreated) {
  const ScratchDatabase db("blanks",
                           "CREATE TABLE `order heads` (`head id` int NOT NULL PRIMARY KEY);"
                           "CREATE TABLE `order items` (`id` int NOT NULL PRIMARY KEY, `head id` int,"
                           "  `unit price` decimal(10,2), KEY `by head` (`head id`),"
                           "  CONSTRAINT `items of head` FOREIGN KEY (`head id`) REFERENCES `order heads` (`head id`));"
                           "INSERT INTO `order heads` VALUES (1); INSERT INTO `order items` VALUES (5, 1, 2.50);");
  // The old table has the replaced name, so a drop that used the source name "order items" would
  // miss it and the creation would then fail.
  server.database("Dest").table("order_items").column("old", "int");
  source.setConvertMode(engine::ConvertModeOverwrite);
  source.setReplaceSpaceWithUnderscore(true);
  source.setCopyTableContent(true);
  source.setConvertRelationships(true);
  transfer(db, {"order heads", "order items"});
  EXPECT_EQ(
      server.statements(),
      (Strings{
          "drop table  [order_heads]", "drop table  [order_items]",
          "Create Table [order_heads]([head_id] BigInt NOT NULL)",
          "alter table [order_heads] add primary key ([head_id])", "INSERT INTO [order_heads] ([head_id])  VALUES(1)",
          ("Create Table [order_items]([id] BigInt NOT NULL, [head_id] BigInt NULL, [unit_price] "
           "numeric(10,2) NULL)"),
          "alter table [order_items] add primary key ([id])", "create index [by_head] on [order_items] ([head_id])",
          "INSERT INTO [order_items] ([id], [head_id], [unit_price])  VALUES(5, 1,  2.5)",
          ("Alter Table [order_items] add CONSTRAINT [items of head] Foreign Key ([head_id]) References "
           "[order_heads] ([head_id]) On Delete No Action On Update No Action")}));
  EXPECT_THAT(events.events, testing::IsSupersetOf({"TableConversionStarted(order items)",
                                                    "TableContentTransferStarted(order items, 1)",
                                                    "TableRelationsConversionStarted(order items)"}));
  // The three columns of the new definition; the old table had a single one.
  EXPECT_EQ(received("order_items").columns.size(), 3u);
}

// A mode that is neither merge nor overwrite drops nothing and merges nothing.
TEST_F(MySqlTransfer, AnotherModeReportsATableThatExistsAlready) {
  const ScratchDatabase db("mode3", oneKeyedTable);
  server.database("Dest").table("a").column("id", "int");
  // 3 is neither of the two modes the engine knows by name, so the table is not dropped beforehand
  // and 2714 is not passed over.
  source.setConvertMode(3);
  transfer(db, {"a"});
  // The same refusal that merge mode keeps quiet about is reported here and fails the table.
  EXPECT_EQ(events.events,
            (Strings{"ConversionStarted(1, false)", "TableConversionStarted(a)",
                     ("ErrorOccured(Unknown error 2714 - There is already an object named 'a' in the database. | 16 | "
                      "MySQL Server)"),
                     "TableConversionFailed(a)", "ConversionEnded()"}));
  // After the refused creation nothing more is sent for the table, neither key nor rows.
  EXPECT_EQ(server.statements(), Strings{"Create Table [a]([id] BigInt NOT NULL, [v] nvarchar(10) NULL)"});
}

// The program ends in the middle of a row copy (Cancel answered with Yes): the end passes every
// trap and the run's connections close on the way out.
TEST_F(MySqlTransfer, EndingTheProgramMidwayClosesTheConnections) {
  // Stands in for the recording events. Apart from throwing at the first converted row, it only
  // notes what must not happen afterwards: an error report or the closing event.
  struct EndingAtFirstRow final : engine::TransferEvents {
    void ErrorOccured(const std::string&, std::int32_t, const std::string&) override { ++reports; }
    void ConversionStarted(std::int32_t, bool) override {}
    void ConversionEnded() override { ended = true; }
    void TableConversionSuccessed(const std::string&) override {}
    void TableConversionFailed(const std::string&) override {}
    void TableContentTransferStarted(const std::string&, std::int32_t) override {}
    // Thrown out of a callback, so it passes through the row copy and every handler of the engine
    // that is active at that moment.
    void TableRecordConverted() override { throw ui::ProgramEnd{}; }
    void TableConversionStarted(const std::string&) override {}
    void TableRelationsConversionStarted(const std::string&) override {}
    int reports = 0;
    bool ended = false;
  } ending;
  const ScratchDatabase db("ending", oneKeyedTable);
  source.setEvents(&ending);
  source.setCopyTableContent(true);
  source.setDbName(db.name());
  // The exception has to reach the caller with its own type, not turned into an engine error on
  // the way.
  EXPECT_THROW(source.TransferToDest(destination, {"a"}), ui::ProgramEnd);
  // ConversionEnded was not reached, so the connections can only have been closed by the unwinding
  // of the stack.
  EXPECT_EQ(server.openConnections(), 0);
  // A report would mean that a handler for failed rows had caught the end of the program and taken
  // it for a data error.
  EXPECT_EQ(ending.reports, 0);
  EXPECT_FALSE(ending.ended);
}

}  // namespace
}  // namespace testsupport

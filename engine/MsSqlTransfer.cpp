/*
 * Converts a list of MS SQL tables into another database: structure first, then rows, then
 * relationships. The entry function opens both connections and gives them to a Transfer object,
 * which reads the source's catalogue and treats one table at a time. For each table it drops the
 * old one if asked, creates the new one, adds keys and copies rows. A failure in one table is
 * turned into events and the loop goes on with the next. What creating a table learns about its
 * columns is kept for copying its rows, so those steps must stay in this order.
 */
#include "engine/MsSqlTransfer.h"

#include "engine/ClosedAtEnd.h"
#include "engine/ErrorEntries.h"
#include "engine/Identifiers.h"
#include "engine/MsSqlColumnDefinition.h"
#include "engine/MsSqlFailureRules.h"
#include "engine/MsSqlKeys.h"
#include "engine/MsSqlRowCopy.h"
#include "engine/Trap.h"
#include "platform/ado/Catalog.h"

namespace engine::mssql {

namespace {

// The identity column of the table, "" when it has none: the third result of sp_help.
std::string identityColumn(ado::Connection& SourceConnection, const std::string& listedName) {
  // sp_help returns several results in a fixed order, so the two NextRecordset calls below must
  // both stay: they pass over the first two.
  ado::Recordset help = SourceConnection.Execute("sp_help " + msSqlName(listedName));
  help.NextRecordset();
  help.NextRecordset();
  const std::string identity = help.Fields()[0].Value().toText();
  help.Close();
  // A table without an identity column yields this sentence in place of a name; it becomes "" so
  // that callers can simply test for empty.
  return identity == "No identity column defined." ? std::string() : identity;
}

// One conversion run. It holds references only, so the databases, connections, events and host
// must outlive it; the catalogue and the column list are its own.
class Transfer {
 public:
  Transfer(IDatabase& source, ado::Connection& sourceConnection, ado::Connection& destinationConnection,
           TransferEvents& events, Host& host)
      : source_(source),
        SourceConnection(sourceConnection),
        DestinationConnection(destinationConnection),
        events_(events),
        host_(host) {}

  void run(const NameList& colSrcTables) {
    if (const auto failure = trapped([&] { catalog_.setActiveConnection(SourceConnection); })) {
      // Without the source's catalogue no table can be converted: one report, and the run ends.
      const ado::ErrorEntry first = errorEntry(*failure);
      raise(events_, {"Error no. " + std::to_string(first.Number) + " - " + first.Description, 16, "Unexpected error"});
      return;
    }
    for (const std::string& name : colSrcTables) convertTable(name);
    // Relationships wait until all tables have been treated, because a foreign key may refer to a
    // table that stands later in the list.
    if (source_.ConvertRelationships())
      for (const std::string& name : colSrcTables) convertRelations(name);
  }

 private:
  bool replaceSpaces() const { return source_.ReplaceSpaceWithUnderscore(); }

  void convertTable(const std::string& name) {
    events_.TableConversionStarted(name);
    const ado::Table* table = nullptr;
    std::string D;
    // Tells which server a caught error came from. The lambda sets Destination before executing
    // and goes back to Source only on success, so when Execute throws, the value stays at
    // Destination for tableFailure.
    FailedOn side = FailedOn::Source;
    const auto onDestination = [&](const std::string& statement) {
      side = FailedOn::Destination;
      DestinationConnection.Execute(statement);
      side = FailedOn::Source;
    };
    const auto failure = trapped([&] {
      // Points into catalog_, which lives as long as this object. It stays null when the lookup
      // itself fails, and the report below then uses the listed name.
      table = &catalog_.Tables().Item(name);
      // D is the name at the destination, such as Order_Items for "Order Items"; the source is
      // still asked by its own name.
      D = blanksReplaced(table->Name(), replaceSpaces());
      if (source_.ConvertMode() == ConvertModeOverwrite) onDestination("Drop Table If Exists " + mySqlName(D));
      const std::string strIdentityColumn = identityColumn(SourceConnection, name);
      // The statement is built in full before it is sent, so ColumnInfoList is filled even when
      // the destination refuses the table.
      onDestination(createTableStatement(*table, D, strIdentityColumn));
      AddPrimaryKeyConstraint(*table, DestinationConnection, strIdentityColumn, replaceSpaces(), events_);
    });
    if (failure) {
      const TableFailure outcome = tableFailure(*failure, side, source_.ConvertMode(), D, table ? table->Name() : name);
      if (outcome.report) raise(events_, *outcome.report);
      if (outcome.then == TableFailure::Then::Failed) events_.TableConversionFailed(name);
      // CopyRows is the one outcome that goes on after a failure, to the row copy below; any other
      // leaves this table without the success event.
      if (outcome.then != TableFailure::Then::CopyRows) return;
    }
    if (source_.CopyTableContent())
      CopyTableContent(*table, SourceConnection, DestinationConnection, ColumnInfoList, source_.ConvertMode(),
                       replaceSpaces(), events_);
    events_.TableConversionSuccessed(name);
  }

  std::string createTableStatement(const ado::Table& table, const std::string& D,
                                   const std::string& strIdentityColumn) {
    const std::vector<ado::Column>& columns = table.Columns();
    // Starts afresh for each table, so nothing of the previous one remains. Entry i belongs to
    // column i, and one entry more than there are columns is kept.
    ColumnInfoList.assign(columns.size() + 1, ColumnInfo{});
    std::string statement = "Create Table " + mySqlName(D) + "(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) statement += ",";
      statement +=
          mySqlName(blanksReplaced(columns[i].Name, replaceSpaces())) + " " +
          GetColumnType(SourceConnection, host_, columns[i], table.Name(), strIdentityColumn, ColumnInfoList, i);
    }
    return statement + ")";
  }

  // Looks the table up again by its listed name, since the table loop keeps no pointers.
  void convertRelations(const std::string& name) {
    events_.TableRelationsConversionStarted(name);
    const ado::Table* table = nullptr;
    // A table missing from the catalogue has been reported in the table loop already.
    if (trapped([&] { table = &catalog_.Tables().Item(name); })) return;
    AddRelationships(*table, DestinationConnection, source_.ConvertMode(), replaceSpaces(), events_);
  }

  IDatabase& source_;
  ado::Connection& SourceConnection;
  ado::Connection& DestinationConnection;
  TransferEvents& events_;
  Host& host_;
  ado::Catalog catalog_;
  // Written while the table is created and read while its rows are copied. The type is qualified
  // because the member bears the same name.
  engine::ColumnInfoList ColumnInfoList;
};

}  // namespace

// ConversionStarted is raised before either connection is opened. When one cannot be had, the
// function returns without ConversionEnded; when only the catalogue fails, run returns normally
// and ConversionEnded still follows.
void TransferToDest(IDatabase& source, IDatabase& Dest, const NameList& colSrcTables, TransferEvents& events,
                    Host& host) {
  events.ConversionStarted(static_cast<std::int32_t>(colSrcTables.size()), source.ConvertRelationships());
  auto SourceConnection = source.OpenConnection(true);
  if (!SourceConnection) return;
  ClosedAtEnd sourceClosed(*SourceConnection);
  auto DestinationConnection = Dest.OpenConnection(true);
  if (!DestinationConnection) return;
  ClosedAtEnd destinationClosed(*DestinationConnection);
  Transfer(source, *SourceConnection, *DestinationConnection, events, host).run(colSrcTables);
  // Closed here, ahead of the last event, so that a listener told of the end finds both
  // connections closed already.
  SourceConnection->Close();
  DestinationConnection->Close();
  events.ConversionEnded();
}

}  // namespace engine::mssql

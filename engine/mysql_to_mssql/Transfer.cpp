#include "engine/mysql_to_mssql/Transfer.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/ErrorEntries.h"
#include "engine/Identifiers.h"
#include "engine/TransferRun.h"
#include "engine/Trap.h"
#include "engine/mysql_to_mssql/ColumnDefinition.h"
#include "engine/mysql_to_mssql/Keys.h"
#include "engine/mysql_to_mssql/RowCopy.h"
#include "platform/ado/Catalog.h"

namespace engine::mysql_to_mssql {

namespace {

constexpr std::int32_t errorIcon = 16;
// MS SQL Server's own numbers that decide how a refused statement is taken.
constexpr std::int32_t objectExists = 2714;
constexpr std::int32_t cannotDropMissing = 3701;
constexpr std::int32_t referencedByForeignKey = 3726;

// "Unknown error", the native number and the description: the report of a failure no rule knows.
std::string unknownError(const ado::ErrorEntry& entry) {
  return "Unknown error " + std::to_string(entry.NativeError) + " - " + entry.Description;
}

// The drop pass, the table pass and the relationships pass of one run, on its open connections.
class Transfer {
 public:
  Transfer(IDatabase& source, ado::Connection& sourceConnection, ado::Connection& destinationConnection,
           TransferEvents& events)
      : source_(source),
        SourceConnection(sourceConnection),
        DestinationConnection(destinationConnection),
        events_(events) {}

  void run(const NameList& colSrcTables) {
    if (source_.ConvertMode() == ConvertModeOverwrite) dropPass(colSrcTables);
    if (const std::optional<ado::Error> failure = trapped([&] { catalog_.setActiveConnection(SourceConnection); })) {
      // Without the source's table list no table can be converted.
      events_.ErrorOccured(unknownError(errorEntry(*failure)), errorIcon, "MySQL Server");
      return;
    }
    tablePass(colSrcTables);
    if (source_.ConvertRelationships()) relationshipsPass(colSrcTables);
  }

 private:
  enum class Next { NextTable, SkipStep, RowStep };

  bool replaceSpaces() const { return source_.ReplaceSpaceWithUnderscore(); }

  void dropPass(const NameList& colSrcTables) {
    // A table that another listed table references can be dropped once that one is gone: such drops
    // are tried again while any drop succeeds. What still refers to a table then is outside the list
    // (or a ring of references), and is reported.
    std::vector<std::pair<std::string, ado::Error>> referenced;
    const auto dropped = [&](const std::string& name) {
      // The table that the table pass will create, blanks replaced as there.
      const std::string drop = "drop table  " + msSqlName(blanksReplaced(name, replaceSpaces()));
      const std::optional<ado::Error> failure = trapped([&] { DestinationConnection.Execute(drop); });
      if (!failure) return true;
      const ado::ErrorList& entries = failure->ProviderErrors();
      if (!entries.empty() && entries.front().NativeError == referencedByForeignKey)
        referenced.emplace_back(name, *failure);
      else
        transferFailure(*failure, true, false, name);
      return false;
    };
    bool anyDropped = false;
    for (const std::string& name : colSrcTables) anyDropped = dropped(name) || anyDropped;
    while (anyDropped && !referenced.empty()) {
      anyDropped = false;
      std::vector<std::pair<std::string, ado::Error>> again = std::move(referenced);
      referenced.clear();
      for (const auto& [name, failure] : again) anyDropped = dropped(name) || anyDropped;
    }
    for (const auto& [name, failure] : referenced) transferFailure(failure, true, false, name);
  }

  void tablePass(const NameList& colSrcTables) {
    for (const std::string& name : colSrcTables) {
      events_.TableConversionStarted(name);
      const ado::Table* tabSrc = sourceTable(name);
      if (tabSrc == nullptr) continue;
      bool blnHasIdentityColumn = false;
      const auto failed = [&](bool onDestination, const auto& step) -> std::optional<Next> {
        const std::optional<ado::Error> failure = trapped(step);
        if (!failure) return std::nullopt;
        return transferFailure(*failure, onDestination, true, name);
      };
      std::string statement;
      if (failed(false, [&] { statement = createTableStatement(*tabSrc, blnHasIdentityColumn); })) continue;
      const std::optional<Next> created = failed(true, [&] { DestinationConnection.Execute(statement); });
      if (created == Next::NextTable) continue;
      // A table that exists already in merge mode keeps its definition, keys and indexes.
      if (created != Next::RowStep)
        AddPrimaryKeyConstraint(*tabSrc, SourceConnection, DestinationConnection, replaceSpaces(), events_);
      if (source_.CopyTableContent())
        CopyTableContent(*tabSrc, SourceConnection, DestinationConnection, blnHasIdentityColumn, ColumnInfoList,
                         source_.ConvertMode(), replaceSpaces(), events_);
      events_.TableConversionSuccessed(name);
    }
  }

  void relationshipsPass(const NameList& colSrcTables) {
    for (const std::string& name : colSrcTables) {
      if (const ado::Table* tabSrc = sourceTable(name))
        AddRelationships(SourceConnection, *tabSrc, DestinationConnection, source_.ConvertMode(), replaceSpaces(),
                         events_);
    }
  }

  // The catalogue's table of a listed name; reports a missing one and gives nullptr.
  const ado::Table* sourceTable(const std::string& name) {
    const ado::Table* table = nullptr;
    const std::optional<ado::Error> failure = trapped([&] { table = &catalog_.Tables().Item(name); });
    if (!failure) return table;
    if (failure->Number() == ado::errc::ItemNotFound)
      events_.ErrorOccured("Table " + name + " does not exist in the source database  '" + source_.DbName() + "'",
                           errorIcon, "MS SQL Server");
    else
      events_.ErrorOccured(unknownError(errorEntry(*failure)), errorIcon, "MySQL Server");
    return nullptr;
  }

  // What a failure inside the drop or table pass is reported as, and where the pass goes on.
  Next transferFailure(const ado::Error& failure, bool onDestination, bool inTablePass, const std::string& name) {
    // Read from the failure's own entries: those of the connection that refused, never an older list
    // of the other one.
    const ado::ErrorList& entries = failure.ProviderErrors();
    if (entries.empty()) {
      events_.ErrorOccured(unknownError(errorEntry(failure)), errorIcon, "MySQL Server");
      return Next::NextTable;
    }
    const ado::ErrorEntry& first = entries.front();
    if (onDestination) {
      if (inTablePass && source_.ConvertMode() == ConvertModeMerge && first.NativeError == objectExists)
        return Next::RowStep;
      if (first.NativeError == cannotDropMissing) return Next::SkipStep;
      if (first.NativeError == referencedByForeignKey) {
        events_.ErrorOccured("Could not drop table '" + name + "' due to relationship(s) with other table(s)",
                             errorIcon, "MS SQL Server");
        return Next::SkipStep;
      }
      if (first.NativeError == objectExists && source_.ConvertMode() == ConvertModeOverwrite) {
        events_.TableConversionFailed(name);
        return Next::NextTable;
      }
    }
    events_.ErrorOccured(unknownError(first), errorIcon, "MySQL Server");
    events_.TableConversionFailed(name);
    return Next::NextTable;
  }

  // The "Create Table" statement of a table, filling ColumnInfoList on the way.
  std::string createTableStatement(const ado::Table& tabSrc, bool& blnHasIdentityColumn) {
    const std::vector<ado::Column>& columns = tabSrc.Columns();
    ColumnInfoList.assign(columns.size() + 1, ColumnInfo{});
    const std::vector<ShowColumnsRow> rows = showColumns(SourceConnection, tabSrc.Name());
    const bool replace = replaceSpaces();
    std::string statement = "Create Table " + msSqlName(blanksReplaced(tabSrc.Name(), replace)) + "(";
    std::vector<std::string> leftOut;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const ado::Column& col = columns[i];
      const ShowColumnsRow& row = rowOf(rows, col.Name);
      statement += (i == 0 ? "" : ", ") + msSqlName(blanksReplaced(col.Name, replace)) + " " +
                   GetColumnType(col, row, blnHasIdentityColumn, ColumnInfoList[i]);
      if (row.Default && row.DefaultIsExpression && !expressionDefault(col, *row.Default))
        leftOut.push_back("The default " + *row.Default + " of column " + col.Name + " of table " + tabSrc.Name() +
                          " has no equal in MS SQL Server and is left out");
    }
    for (const std::string& message : leftOut) events_.ErrorOccured(message, 64, "Column Definition");
    return statement + ")";
  }

  IDatabase& source_;
  ado::Connection& SourceConnection;
  ado::Connection& DestinationConnection;
  TransferEvents& events_;
  ado::Catalog catalog_;
  engine::ColumnInfoList ColumnInfoList;
};

}  // namespace

void TransferToDest(IDatabase& source, IDatabase& Dest, const NameList& colSrcTables, TransferEvents& events) {
  runTransfer(source, Dest, colSrcTables, events,
              [&](ado::Connection& SourceConnection, ado::Connection& DestinationConnection) {
                Transfer(source, SourceConnection, DestinationConnection, events).run(colSrcTables);
              });
}

}  // namespace engine::mysql_to_mssql

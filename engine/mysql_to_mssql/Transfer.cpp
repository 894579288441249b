// The MySQL to MS SQL Server transfer: drop pass, table pass, relationships pass.
#include "engine/ClosedAtEnd.h"
#include "engine/ErrorEntries.h"
#include "engine/Identifiers.h"
#include "engine/Trap.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"

namespace engine {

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

}  // namespace

void MySqlDatabase::TransferToDest(IDatabase& Dest, const NameList& colSrcTables) {
  events().ConversionStarted(static_cast<std::int32_t>(colSrcTables.size()), ConvertRelationships());
  std::optional<ado::Connection> source = OpenConnection(true);
  if (!source) return;
  const ClosedAtEnd sourceClosed(*source);
  std::optional<ado::Connection> destination = Dest.OpenConnection(true);
  if (!destination) return;
  const ClosedAtEnd destinationClosed(*destination);

  if (ConvertMode() == ConvertModeOverwrite) dropPass(*destination, colSrcTables);
  ado::Catalog catalog;
  if (const std::optional<ado::Error> failure = trapped([&] { catalog.setActiveConnection(*source); })) {
    // Without the source's table list no table can be converted.
    events().ErrorOccured(unknownError(errorEntry(*failure)), errorIcon, "MySQL Server");
  } else {
    tablePass(catalog, *source, *destination, colSrcTables);
    if (ConvertRelationships()) relationshipsPass(catalog, *source, *destination, colSrcTables);
  }
  source->Close();
  destination->Close();
  events().ConversionEnded();
}

void MySqlDatabase::dropPass(ado::Connection& conDest, const NameList& colSrcTables) {
  // A table that another listed table references can be dropped once that one is gone: such drops
  // are tried again while any drop succeeds. What still refers to a table then is outside the list
  // (or a ring of references), and is reported.
  std::vector<std::pair<std::string, ado::Error>> referenced;
  const auto dropped = [&](const std::string& name) {
    // The table that the table pass will create, blanks replaced as there.
    const std::string drop = "drop table  " + msSqlName(blanksReplaced(name, ReplaceSpaceWithUnderscore()));
    const std::optional<ado::Error> failure = trapped([&] { conDest.Execute(drop); });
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

void MySqlDatabase::tablePass(const ado::Catalog& catalog, ado::Connection& conSrc, ado::Connection& conDest,
                              const NameList& colSrcTables) {
  for (const std::string& name : colSrcTables) {
    events().TableConversionStarted(name);
    const ado::Table* tabSrc = sourceTable(catalog, name);
    if (tabSrc == nullptr) continue;
    bool blnHasIdentityColumn = false;
    const auto failed = [&](bool onDestination, const auto& step) -> std::optional<Next> {
      const std::optional<ado::Error> failure = trapped(step);
      if (!failure) return std::nullopt;
      return transferFailure(*failure, onDestination, true, name);
    };
    std::string statement;
    if (failed(false, [&] { statement = createTableStatement(*tabSrc, conSrc, blnHasIdentityColumn); })) continue;
    const std::optional<Next> created = failed(true, [&] { conDest.Execute(statement); });
    if (created == Next::NextTable) continue;
    // A table that exists already in merge mode keeps its definition, keys and indexes.
    if (created != Next::RowStep) AddPrimaryKeyConstraint(*tabSrc, conSrc, conDest);
    if (CopyTableContent()) CopyTableContent(*tabSrc, conSrc, conDest, blnHasIdentityColumn);
    events().TableConversionSuccessed(name);
  }
}

void MySqlDatabase::relationshipsPass(const ado::Catalog& catalog, ado::Connection& conSrc, ado::Connection& conDest,
                                      const NameList& colSrcTables) {
  for (const std::string& name : colSrcTables) {
    if (const ado::Table* tabSrc = sourceTable(catalog, name)) AddRelationships(conSrc, *tabSrc, conDest);
  }
}

const ado::Table* MySqlDatabase::sourceTable(const ado::Catalog& catalog, const std::string& name) {
  const ado::Table* table = nullptr;
  const std::optional<ado::Error> failure = trapped([&] { table = &catalog.Tables().Item(name); });
  if (!failure) return table;
  if (failure->Number() == ado::errc::ItemNotFound)
    events().ErrorOccured("Table " + name + " does not exist in the source database  '" + DbName() + "'", errorIcon,
                          "MS SQL Server");
  else
    events().ErrorOccured(unknownError(errorEntry(*failure)), errorIcon, "MySQL Server");
  return nullptr;
}

MySqlDatabase::Next MySqlDatabase::transferFailure(const ado::Error& failure, bool onDestination, bool inTablePass,
                                                   const std::string& name) {
  // Read from the failure's own entries: those of the connection that refused, never an older list
  // of the other one.
  const ado::ErrorList& entries = failure.ProviderErrors();
  if (entries.empty()) {
    events().ErrorOccured(unknownError(errorEntry(failure)), errorIcon, "MySQL Server");
    return Next::NextTable;
  }
  const ado::ErrorEntry& first = entries.front();
  if (onDestination) {
    if (inTablePass && ConvertMode() == ConvertModeMerge && first.NativeError == objectExists) return Next::RowStep;
    if (first.NativeError == cannotDropMissing) return Next::SkipStep;
    if (first.NativeError == referencedByForeignKey) {
      events().ErrorOccured("Could not drop table '" + name + "' due to relationship(s) with other table(s)", errorIcon,
                            "MS SQL Server");
      return Next::SkipStep;
    }
    if (first.NativeError == objectExists && ConvertMode() == ConvertModeOverwrite) {
      events().TableConversionFailed(name);
      return Next::NextTable;
    }
  }
  events().ErrorOccured(unknownError(first), errorIcon, "MySQL Server");
  events().TableConversionFailed(name);
  return Next::NextTable;
}

}  // namespace engine

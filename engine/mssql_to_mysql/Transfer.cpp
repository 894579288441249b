#include "engine/mssql_to_mysql/Transfer.h"

#include <charconv>
#include <set>

#include "engine/ErrorEntries.h"
#include "engine/Identifiers.h"
#include "engine/TransferRun.h"
#include "engine/Trap.h"
#include "engine/mssql_to_mysql/ColumnDefinition.h"
#include "engine/mssql_to_mysql/FailureRules.h"
#include "engine/mssql_to_mysql/KeyStatements.h"
#include "engine/mssql_to_mysql/Keys.h"
#include "engine/mssql_to_mysql/RowCopy.h"
#include "engine/mssql_to_mysql/TextCollation.h"
#include "platform/ado/Catalog.h"

namespace engine::mssql_to_mysql {

namespace {

// The identity column of the table, "" when it has none: the third result of sp_help. The name
// goes as a string holding the bracketed name: the server reads a bare dotted name as schema and
// object.
std::string identityColumn(ado::Connection& SourceConnection, const std::string& listedName) {
  std::string literal;
  for (const char c : msSqlName(listedName)) literal += c == '\'' ? std::string("''") : std::string(1, c);
  ado::Recordset help = SourceConnection.Execute("sp_help N'" + literal + "'");
  help.NextRecordset();
  help.NextRecordset();
  const std::string identity = help.Fields()[0].Value().toText();
  help.Close();
  return identity == "No identity column defined." ? std::string() : identity;
}

// Does every value of the column fit BIGINT? Read for an identity column of decimal(p,0) with
// more than 18 digits.
bool fitsBigInt(ado::Connection& SourceConnection, const std::string& table, const std::string& column) {
  ado::Recordset values = SourceConnection.Execute("select " + msSqlName(column) + " from " + msSqlName(table));
  bool fits = true;
  while (fits && !values.IsEOF()) {
    const ado::Variant& value = values.Fields()[0].Value();
    if (!value.isNull()) {
      const std::string text = value.toText();
      const std::string whole = text.substr(0, text.find('.'));
      std::int64_t number = 0;
      const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), number);
      fits = error == std::errc() && end == whole.data() + whole.size();
    }
    values.MoveNext();
  }
  values.Close();
  return fits;
}

// MySQL's refusals to drop a table that a foreign key references (ER_ROW_IS_REFERENCED and
// ER_ROW_IS_REFERENCED_2).
constexpr std::int32_t rowIsReferenced = 1217;
constexpr std::int32_t parentRowIsReferenced = 1451;

// What the table's keys make of its columns' definitions.
struct TableKeys {
  std::set<std::string> keyed;
  std::string identity;  // the identity column that auto-increments, "" for none
  ColumnRole::Identity kind = ColumnRole::Identity::None;

  ColumnRole role(const ado::Column& column) const {
    return {column.Name == identity && !identity.empty() ? kind : ColumnRole::Identity::None,
            keyed.count(column.Name) != 0};
  }
  // The identity column whose definition declares the primary key, "" when none does.
  std::string primaryKeyIdentity() const { return kind == ColumnRole::Identity::PrimaryKey ? identity : ""; }
};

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
    // A destination that cannot tell keeps the distinct values apart with utf8mb4_bin.
    (void)trapped([&] { accentSensitiveCollation_ = accentSensitiveCollation(DestinationConnection); });
    if (source_.ConvertMode() == ConvertModeOverwrite) dropRelationshipsBetween(colSrcTables);
    for (const std::string& name : colSrcTables) convertTable(name);
    if (source_.ConvertRelationships())
      for (const std::string& name : colSrcTables) convertRelations(name);
  }

 private:
  bool replaceSpaces() const { return source_.ReplaceSpaceWithUnderscore(); }

  // MySQL refuses to drop a table another table's foreign key references. Where both tables are
  // overwritten, the key goes first, so that a repeated run can drop and make them again; a key
  // from a table outside the list still keeps its table from being dropped.
  void dropRelationshipsBetween(const NameList& colSrcTables) {
    std::set<std::string> listed;
    for (const std::string& name : colSrcTables)
      (void)trapped([&] { listed.insert(blanksReplaced(catalog_.Tables().Item(name).Name(), replaceSpaces())); });
    std::vector<std::string> statements;
    // Without the destination's catalogue the drops report what stands in their way.
    (void)trapped([&] {
      ado::Recordset keys = DestinationConnection.Execute(
          "select table_name, constraint_name, referenced_table_name from information_schema.referential_constraints "
          "where constraint_schema = database()");
      while (!keys.IsEOF()) {
        const std::string table = keys.Fields()[0].Value().toText();
        if (listed.count(table) != 0 && listed.count(keys.Fields()[2].Value().toText()) != 0)
          statements.push_back("ALTER TABLE " + mySqlName(table) + " DROP FOREIGN KEY " +
                               mySqlName(keys.Fields()[1].Value().toText()));
        keys.MoveNext();
      }
      keys.Close();
    });
    for (const std::string& statement : statements) (void)trapped([&] { DestinationConnection.Execute(statement); });
  }

  void convertTable(const std::string& name) {
    events_.TableConversionStarted(name);
    const ado::Table* table = nullptr;
    std::string D;
    FailedOn side = FailedOn::Source;
    const auto onDestination = [&](const std::string& statement) {
      side = FailedOn::Destination;
      DestinationConnection.Execute(statement);
      side = FailedOn::Source;
    };
    bool keptByRelationships = false;
    const auto failure = trapped([&] {
      table = &catalog_.Tables().Item(name);
      D = blanksReplaced(table->Name(), replaceSpaces());
      if (source_.ConvertMode() == ConvertModeOverwrite) {
        side = FailedOn::Destination;
        keptByRelationships = !dropTable(D);
        side = FailedOn::Source;
        if (keptByRelationships) return;
      }
      const std::string strIdentityColumn = identityColumn(SourceConnection, name);
      const TableKeys keys = tableKeys(*table, strIdentityColumn);
      onDestination(createTableStatement(*table, D, keys));
      AddPrimaryKeyConstraint(*table, DestinationConnection, keys.primaryKeyIdentity(), replaceSpaces(), events_);
    });
    if (keptByRelationships) {
      raise(events_, {"Could not drop table '" + D + "' due to relationship(s) with other table(s)", 16, "MySQL"});
      events_.TableConversionFailed(name);
      return;
    }
    if (failure) {
      const TableFailure outcome = tableFailure(*failure, side, source_.ConvertMode(), D, table ? table->Name() : name);
      if (outcome.report) raise(events_, *outcome.report);
      if (outcome.then == TableFailure::Then::Failed) events_.TableConversionFailed(name);
      if (outcome.then != TableFailure::Then::CopyRows) return;
    }
    if (source_.CopyTableContent())
      CopyTableContent(*table, SourceConnection, DestinationConnection, ColumnInfoList, source_.ConvertMode(),
                       replaceSpaces(), events_);
    events_.TableConversionSuccessed(name);
  }

  // A table that a foreign key of an unlisted table references stays: the rows that key points
  // at must not be replaced.
  // at must not be replaced: false then. Any other refusal is thrown.
  bool dropTable(const std::string& D) {
    const auto refused = trapped([&] { DestinationConnection.Execute("Drop Table If Exists " + mySqlName(D)); });
    if (!refused) return true;
    const ado::ErrorEntry first = errorEntry(*refused);
    if (first.NativeError == rowIsReferenced || first.NativeError == parentRowIsReferenced) return false;
    throw *refused;
  }

  TableKeys tableKeys(const ado::Table& table, const std::string& strIdentityColumn) {
    TableKeys keys;
    bool identityIsPrimaryKey = true;
    // A catalogue that cannot tell the keys leaves the definitions as they were; the index step
    // reports the failure.
    (void)trapped([&] {
      keys.keyed = keyedColumns(table.Indexes(), table.Keys());
      identityIsPrimaryKey = mssql_to_mysql::identityIsPrimaryKey(table.Indexes(), strIdentityColumn);
    });
    if (strIdentityColumn.empty()) return keys;
    keys.identity = strIdentityColumn;
    keys.kind = identityIsPrimaryKey ? ColumnRole::Identity::PrimaryKey : ColumnRole::Identity::OwnKey;
    for (const ado::Column& column : table.Columns()) {
      if (column.Name != strIdentityColumn || column.Type != ado::adNumeric || column.Precision <= 18) continue;
      if (fitsBigInt(SourceConnection, table.Name(), column.Name)) continue;
      keys.kind = ColumnRole::Identity::None;
      raise(events_, {"The identity column " + column.Name + " of table " + table.Name() +
                          " holds values beyond BIGINT: it is made DECIMAL(" + std::to_string(column.Precision) +
                          ",0) without auto_increment",
                      64, "Column Definition"});
    }
    return keys;
  }

  std::string createTableStatement(const ado::Table& table, const std::string& D, const TableKeys& keys) {
    const std::vector<ado::Column>& columns = table.Columns();
    ColumnInfoList.assign(columns.size() + 1, ColumnInfo{});
    std::string statement = "Create Table " + mySqlName(D) + "(";
    std::vector<std::string> leftOut;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) statement += ",";
      const ColumnDefinition definition =
          GetColumnType(SourceConnection, host_, columns[i], table.Name(), keys.role(columns[i]),
                        accentSensitiveCollation_, ColumnInfoList, i);
      statement += mySqlName(blanksReplaced(columns[i].Name, replaceSpaces())) + " " + definition.text;
      if (definition.leftOutDefault)
        leftOut.push_back("The default " + *definition.leftOutDefault + " of column " + columns[i].Name + " of table " +
                          table.Name() + " has no equal in MySQL and is left out");
    }
    // MySQL wants an auto_increment column to lead a key as the table is made.
    if (keys.kind == ColumnRole::Identity::OwnKey)
      statement += ",KEY(" + mySqlName(blanksReplaced(keys.identity, replaceSpaces())) + ")";
    for (const std::string& message : leftOut) raise(events_, {message, 64, "Column Definition"});
    return statement + ")";
  }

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
  std::string accentSensitiveCollation_ = "utf8mb4_bin";
  engine::ColumnInfoList ColumnInfoList;
};

}  // namespace

void TransferToDest(IDatabase& source, IDatabase& Dest, const NameList& colSrcTables, TransferEvents& events,
                    Host& host) {
  runTransfer(source, Dest, colSrcTables, events,
              [&](ado::Connection& SourceConnection, ado::Connection& DestinationConnection) {
                Transfer(source, SourceConnection, DestinationConnection, events, host).run(colSrcTables);
              });
}

}  // namespace engine::mssql_to_mysql

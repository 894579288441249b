/*
 * Rebuilds a MySQL table's keys on MS SQL Server by reading their definitions from the source
 * connection and executing T-SQL on the destination one. Indexes come from result rows that are
 * grouped first, while foreign keys are parsed out of the table's creation text. Both functions
 * hold no state between calls and turn an ado::Error into an event, so the caller goes on with its
 * next table. Foreign keys must come last: MS SQL Server accepts one only if the referenced table
 * exists and has a primary key or unique index on the referenced columns.
 */
#include "engine/mysql_to_mssql/Keys.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/ErrorEntries.h"
#include "engine/IDatabase.h"
#include "engine/Identifiers.h"
#include "engine/Trap.h"
#include "engine/Util.h"
#include "engine/mysql_to_mssql/ForeignKeys.h"
#include "engine/mysql_to_mssql/Indexes.h"

namespace engine::mysql_to_mssql {

namespace {
constexpr std::int32_t errorIcon = 16;
constexpr std::int32_t objectExists = 2714;  // MS SQL Server: there is already an object of that name
const std::string relationshipTitle = "Creating Relationship Error";
}  // namespace

void AddPrimaryKeyConstraint(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest,
                             bool replaceSpaces, TransferEvents& events) {
  const std::optional<ado::Error> failure = trapped([&] {
    ado::Recordset list = conSrc.Execute("show index from " + mySqlName(tabSrc.Name()));
    std::vector<ShowIndexRow> rows;
    for (; !list.IsEOF(); list.MoveNext()) {
      ado::FieldList& fields = list.Fields();
      // MySQL lists one row per indexed column, so a key over two columns arrives as two rows with
      // Seq_in_index 1 and 2. They are all gathered before grouping, since a single row doesn't
      // describe a whole index.
      rows.push_back({fields["key_name"].Value().toText(), fields["column_name"].Value().toText(),
                      fields["Non_Unique"].Value().toInt64(), fields["Seq_in_index"].Value().toInt64(),
                      fields["Null"].Value().toText() == "YES"});
    }
    list.Close();
    for (const IndexDefinition& index : groupIndexes(rows))
      conDest.Execute(indexStatement(index, tabSrc.Name(), replaceSpaces));
  });
  if (failure)
    events.ErrorOccured("An error occured while creating primary keys and indexes for table '" + tabSrc.Name() + "'",
                        16, "MySQL Server");
}

void AddRelationships(ado::Connection& conSrc, const ado::Table& tabSrc, ado::Connection& conDest,
                      std::int16_t convertMode, bool replaceSpaces, TransferEvents& events) {
  const Util TextUtil;
  events.TableRelationsConversionStarted(tabSrc.Name());
  const std::string tableRef = msSqlName(blanksReplaced(tabSrc.Name(), replaceSpaces));
  // The names of the key's columns and of the table it refers to as the table pass created them.
  const auto destinationNames = [&](const std::string& text) {
    // Blanks are replaced before dashes, and only if the option is on; dashes are handled either
    // way. The result must match the names of the created tables, or the destination can't resolve
    // the reference.
    return TextUtil.ReplaceDashes(replaceSpaces ? namesBlankReplaced(text) : text);
  };
  const std::optional<ado::Error> failure = trapped([&] {
    ado::Recordset created = conSrc.Execute("show create table  " + mySqlName(tabSrc.Name()));
    // Column 0 of this result is the table name and column 1 the creation statement.
    const std::string definition = created.Fields()[1].Value().toText();
    created.Close();
    for (const ForeignKeyDefinition& key : foreignKeysOf(definition)) {
      const std::string keyColumns = destinationNames(key.Columns);
      const std::string referenced = destinationNames(key.Referenced);
      std::string between = "Could not create relationship between ";
      between.append(tableRef).append("(").append(keyColumns).append(") and ").append(referenced).append(".");
      const std::optional<std::string> onDelete = mappedRule(key.DeleteRule);
      const std::optional<std::string> onUpdate = mappedRule(key.UpdateRule);
      // A rule without a mapping gives nullopt, and the key is skipped before any SQL is built. If
      // both rules are unmapped, the message names the delete rule only.
      if (!onDelete || !onUpdate) {
        events.ErrorOccured(between + " Unsupported rule " + (onDelete ? key.UpdateRule : key.DeleteRule), errorIcon,
                            relationshipTitle);
        continue;
      }
      try {
        std::string statement = "Alter Table ";
        statement.append(tableRef).append(" add CONSTRAINT ").append(TextUtil.ReplaceDashes(key.Name));
        statement.append(" Foreign Key (").append(keyColumns).append(") References ").append(referenced);
        statement.append(" On Delete ").append(*onDelete).append(" On Update ").append(*onUpdate);
        conDest.Execute(statement);
      } catch (const ado::Error& refused) {
        const ado::ErrorList& entries = refused.ProviderErrors();
        // Emptiness is tested first because front() needs an entry. The rethrow leaves the loop
        // for the enclosing trapped call, so the remaining keys are not tried and the failure is
        // reported below.
        if (entries.empty() || entries.front().Number != ado::errc::ErrorsInCommand) throw;
        // In merge mode a relationship that is there already is passed over.
        if (!(convertMode == ConvertModeMerge && entries.front().NativeError == objectExists))
          events.ErrorOccured(between + " Error " + std::to_string(entries.front().Number), errorIcon,
                              relationshipTitle);
      }
    }
  });
  if (!failure) return;
  const ado::ErrorEntry entry = errorEntry(*failure);
  events.ErrorOccured("Unexpected error " + std::to_string(entry.Number) + " - " + entry.Description, errorIcon,
                      relationshipTitle);
}

}  // namespace engine::mysql_to_mssql

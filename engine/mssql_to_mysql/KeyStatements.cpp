/*
 * Builds the MySQL text for indexes and foreign keys from catalogue objects and judges a foreign
 * key the server refused. Nothing is executed here: the caller runs the statements and passes a
 * failure back to relationshipFailure. Table, column and index names pass through blanksReplaced
 * before they are quoted, so replaceSpaces must have the value used when the tables were created,
 * or the statements name tables and columns that do not exist.
 */
#include "engine/mssql_to_mysql/KeyStatements.h"

#include "engine/IDatabase.h"
#include "engine/Identifiers.h"

namespace engine::mssql_to_mysql {

namespace {

constexpr std::int32_t duplicateForeignKeyName = 1826;  // MySQL's ER_FK_DUP_NAME

// Back-quoted names separated by "," without blanks.
template <typename Columns, typename NameOf>
std::string nameList(const Columns& columns, bool replaceSpaces, NameOf nameOf) {
  std::string out;
  for (const auto& column : columns) {
    // A quoted name is never empty, so an empty string here means the first column. An empty list
    // gives "".
    if (!out.empty()) out += ",";
    out += mySqlName(blanksReplaced(nameOf(column), replaceSpaces));
  }
  return out;
}

}  // namespace

// The first index marked PrimaryKey decides. With identity column Id, a key on (Id) gives true and
// a key on (Id, Line) gives false; no identity column or no primary key gives false too.
bool identityIsPrimaryKey(const std::vector<ado::Index>& indexes, std::string_view strIdentityColumn) {
  for (const ado::Index& index : indexes)
    if (index.PrimaryKey)
      return !strIdentityColumn.empty() && index.Columns.size() == 1 && index.Columns.front().Name == strIdentityColumn;
  return false;
}

std::set<std::string> keyedColumns(const std::vector<ado::Index>& indexes, const std::vector<ado::Key>& keys) {
  std::set<std::string> names;
  for (const ado::Index& index : indexes)
    for (const ado::IndexColumn& column : index.Columns) names.insert(column.Name);
  // Keys of every type count, not foreign keys alone. A column that is in an index and a key
  // appears once in the set.
  for (const ado::Key& key : keys)
    for (const ado::KeyColumn& column : key.Columns) names.insert(column.Name);
  return names;
}

std::optional<std::string> indexStatement(const ado::Index& index, std::string_view t,
                                          std::string_view strIdentityColumn, bool replaceSpaces) {
  const std::string columns =
      nameList(index.Columns, replaceSpaces, [](const ado::IndexColumn& c) -> const std::string& { return c.Name; });
  const std::string x = mySqlName(blanksReplaced(index.Name, replaceSpaces));
  if (index.PrimaryKey) {
    // Asks about this index alone, by the same rule that lets the column definition declare the
    // key. MySQL takes one primary key per table, so adding it again would be refused.
    if (identityIsPrimaryKey({index}, strIdentityColumn)) return std::nullopt;
    return "ALTER TABLE " + mySqlName(t) + " add constraint " + x + " Primary key(" + columns + ")";
  }
  return std::string(index.Unique ? "Create unique index " : "Create index ") + x + " on " + mySqlName(t) + "(" +
         columns + ")";
}

std::string ruleText(ado::RuleEnum rule) {
  switch (rule) {
    case ado::adRINone:
      return "NO ACTION";
    case ado::adRICascade:
      return "CASCADE";
    case ado::adRISetNull:
      return "SET NULL";
    default:
      return "";
  }
}

std::string foreignKeyStatement(const ado::Key& key, std::string_view t, bool replaceSpaces) {
  const std::string columns =
      nameList(key.Columns, replaceSpaces, [](const ado::KeyColumn& c) -> const std::string& { return c.Name; });
  // Both lists walk key.Columns in the same order, so each column stands at the position of the
  // one it refers to, which is how MySQL pairs them.
  const std::string references = nameList(
      key.Columns, replaceSpaces, [](const ado::KeyColumn& c) -> const std::string& { return c.RelatedColumn; });
  return "ALTER TABLE " + mySqlName(t) + " ADD CONSTRAINT  " + mySqlName(key.Name) + " FOREIGN KEY (" + columns +
         ") REFERENCES " + mySqlName(blanksReplaced(key.RelatedTable, replaceSpaces)) + "(" + references +
         ") ON DELETE " + ruleText(key.DeleteRule) + " ON UPDATE " + ruleText(key.UpdateRule);
}

RelationshipFailure relationshipFailure(const ado::Error& failure, std::string_view tableName,
                                        std::string_view relatedTable, std::int16_t convertMode) {
  const ado::ErrorList& errors = failure.ProviderErrors();
  // Without entries there is no text to search for an errno, so the failure itself is reported and
  // the table's remaining keys are given up.
  if (errors.empty())
    return {Report{"Unexpected error " + std::to_string(failure.Number()) + " - " + failure.Description(), 16,
                   "Creating Relationship Error"},
            false};
  const ado::ErrorEntry& first = errors.front();
  // The storage engine's own error number stands in the text as "errno: 150"; digits elsewhere
  // (a database or table name, a temporary table's) say nothing.
  const auto engineError = [&](std::string_view number) {
    return first.Description.find("errno: " + std::string(number)) != std::string::npos;
  };
  // Tested ahead of the merge rule, so it is reported in every mode. Its style is 64 where the
  // other reports use 16, and the next key is still tried.
  if (engineError("150"))
    return {Report{"Could not create relationship between table " + std::string(tableName) + " and table " +
                       std::string(relatedTable) + ". Error " + std::to_string(first.Number),
                   64, "Creating Relationship Error"},
            true};
  // A key of that name exists already: 121 from InnoDB, 1826 from servers that check names first.
  const bool exists = engineError("121") || first.NativeError == duplicateForeignKeyName;
  // Outside merge mode an existing key falls through to the last return: it is reported and ends
  // the table's keys.
  if (exists && convertMode == ConvertModeMerge) return {std::nullopt, true};
  return {Report{"Unexpected error " + std::to_string(first.Number) + " - " + first.Description, 16,
                 "Creating Relationship Error"},
          false};
}

}  // namespace engine::mssql_to_mysql

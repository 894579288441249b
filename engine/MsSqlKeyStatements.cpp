/*
 * Builds the MySQL statements that recreate the indexes and foreign keys of an MS SQL table, and
 * sorts out what a refused foreign key means. The statement builders only return text and touch no
 * connection; both assemble their column lists through one helper, so names are quoted and blanks
 * replaced alike. The table name t is quoted as it comes, so the caller must pass it as it is
 * called at the destination.
 */
#include "engine/MsSqlKeyStatements.h"

#include "engine/IDatabase.h"
#include "engine/Identifiers.h"

namespace engine::mssql {

namespace {

// Back-quoted names separated by "," without blanks.
template <typename Columns, typename NameOf>
std::string nameList(const Columns& columns, bool replaceSpaces, NameOf nameOf) {
  std::string out;
  for (const auto& column : columns) {
    // An empty result marks the first column. That holds because a quoted name is never empty, so
    // the second column always gets its comma.
    if (!out.empty()) out += ",";
    // Blanks are replaced before quoting: with replaceSpaces, "First Name" and "Id" give
    // `First_Name`,`Id`.
    out += mySqlName(blanksReplaced(nameOf(column), replaceSpaces));
  }
  return out;
}

}  // namespace

std::optional<std::string> indexStatement(const ado::Index& index, std::string_view t,
                                          std::string_view strIdentityColumn, bool replaceSpaces) {
  const std::string columns =
      nameList(index.Columns, replaceSpaces, [](const ado::IndexColumn& c) -> const std::string& { return c.Name; });
  const std::string x = mySqlName(blanksReplaced(index.Name, replaceSpaces));
  if (index.PrimaryKey) {
    // The column definition of an identity column already carries "primary key auto_increment",
    // and a second primary key would be refused. The comparison uses the source's name, before
    // blanks are replaced.
    if (!strIdentityColumn.empty() && !index.Columns.empty() && index.Columns.front().Name == strIdentityColumn)
      return std::nullopt;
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
  const std::string references = nameList(
      key.Columns, replaceSpaces, [](const ado::KeyColumn& c) -> const std::string& { return c.RelatedColumn; });
  // The related table gets its blanks replaced here, as it comes straight from the source's key,
  // while t is used unchanged.
  return "ALTER TABLE " + mySqlName(t) + " ADD CONSTRAINT  " + mySqlName(key.Name) + " FOREIGN KEY (" + columns +
         ") REFERENCES " + mySqlName(blanksReplaced(key.RelatedTable, replaceSpaces)) + "(" + references +
         ") ON DELETE " + ruleText(key.DeleteRule) + " ON UPDATE " + ruleText(key.UpdateRule);
}

RelationshipFailure relationshipFailure(const ado::Error& failure, std::string_view tableName,
                                        std::string_view relatedTable, std::int16_t convertMode) {
  const ado::ErrorList& errors = failure.ProviderErrors();
  // Without provider entries the error's own number and description are all there is to report.
  if (errors.empty())
    return {Report{"Unexpected error " + std::to_string(failure.Number()) + " - " + failure.Description(), 16,
                   "Creating Relationship Error"},
            false};
  const ado::ErrorEntry& first = errors.front();
  // The provider's number does not tell the cases apart here; the digits are looked for in the
  // text of the first entry.
  const auto holds = [&](std::string_view digits) { return first.Description.find(digits) != std::string::npos; };
  if (holds("150"))
    return {Report{"Could not create relationship between table " + std::string(tableName) + " and table " +
                       std::string(relatedTable) + ". Error " + std::to_string(first.Number),
                   64, "Creating Relationship Error"},
            true};
  // In merge mode this failure passes without a report. Since "150" is tested first, a description
  // holding both numbers is still reported.
  if (holds("121") && convertMode == ConvertModeMerge) return {std::nullopt, true};
  return {Report{"Unexpected error " + std::to_string(first.Number) + " - " + first.Description, 16,
                 "Creating Relationship Error"},
          false};
}

}  // namespace engine::mssql

#pragma once
// The MySQL statements for the indexes and foreign keys of an MS SQL table, and the rule for a
// refused foreign key.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/mssql_to_mysql/Report.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Error.h"

namespace engine::mssql_to_mysql {

// Is the table's primary key the identity column alone? Only then does the identity column's
// definition declare the primary key.
bool identityIsPrimaryKey(const std::vector<ado::Index>& indexes, std::string_view strIdentityColumn);

// The catalogue names of the columns that take part in an index or a foreign key of the table.
std::set<std::string> keyedColumns(const std::vector<ado::Index>& indexes, const std::vector<ado::Key>& keys);

// The statement for one index of the table whose destination name is `t`; nullopt for a primary
// key that is the identity column alone (its definition declares the key already).
std::optional<std::string> indexStatement(const ado::Index& index, std::string_view t,
                                          std::string_view strIdentityColumn, bool replaceSpaces);

// "NO ACTION", "CASCADE", "SET NULL", or "" for any other rule.
std::string ruleText(ado::RuleEnum rule);

// The ALTER TABLE statement for one foreign key of the table whose destination name is `t`. The
// key keeps its name; the referenced table and both column lists name the destination's.
std::string foreignKeyStatement(const ado::Key& key, std::string_view t, bool replaceSpaces);

// What a refused foreign key leads to: a report (or none), and whether the table's next foreign
// key is still tried. A key the server cannot form (errno 150) is reported and the next one tried;
// one that exists already (errno 121) passes in merge mode; anything else ends the table's keys.
struct RelationshipFailure {
  std::optional<Report> report;
  bool nextKey = false;
};
RelationshipFailure relationshipFailure(const ado::Error& failure, std::string_view tableName,
                                        std::string_view relatedTable, std::int16_t convertMode);

}  // namespace engine::mssql_to_mysql

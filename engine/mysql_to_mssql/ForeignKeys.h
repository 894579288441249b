#pragma once
// The foreign keys of a MySQL table, read from its "show create table" text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::mysql_to_mssql {

// The pieces of one FOREIGN KEY constraint, as the server wrote them (back-quoted names).
struct ForeignKeyDefinition {
  std::string Name;        // "`child_ibfk_1`"
  std::string Columns;     // "`a`, `b`"
  std::string Referenced;  // "`parent` (`x`, `y`)"
  std::string DeleteRule;  // "CASCADE", "SET NULL", ...; "" when the definition has no ON DELETE
  std::string UpdateRule;  // likewise for ON UPDATE
  bool operator==(const ForeignKeyDefinition&) const = default;
};

// The FOREIGN KEY constraints of a CREATE TABLE text, in their order. Commas, parentheses and
// keywords inside quoted names, strings and comments count for nothing; other constraints (CHECK)
// and the column and key definitions are passed over.
std::vector<ForeignKeyDefinition> foreignKeysOf(std::string_view createTable);

// A referential rule in MS SQL's words: RESTRICT, SET NULL and a rule left out (MySQL's default)
// become "No Action"; CASCADE, NO ACTION and SET DEFAULT stay as written; nullopt for any other
// text, which must not reach a statement.
std::optional<std::string> mappedRule(std::string_view rule);

// Every blank inside the back-quoted names of the text becomes "_"; the rest stays.
std::string namesBlankReplaced(std::string_view text);

}  // namespace engine::mysql_to_mssql

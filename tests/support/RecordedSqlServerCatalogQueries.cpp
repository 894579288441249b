/*
 * Answers selects over the sys catalogue views from the recorded tables, without a general SQL
 * parser. catalogQuery brings the statement into one spelling, splits it at UNION ALL and has
 * selectPart cut each select into its clauses. sourceRows turns the first view after FROM into
 * Context rows that already carry what the joins would supply, and the select items, filters and
 * sort keys are looked up by their exact text in a fixed map of expressions, each a function of a
 * Context. The string_views passed between these steps point into the respelled query, which has
 * to outlive them. Statements that do not read a sys view come back as nullopt.
 */
#include "tests/support/RecordedSqlServerCatalogQueries.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

#include "platform/ado/AsciiCase.h"
#include "tests/support/RecordedSqlServerValues.h"

namespace testsupport::recorded {

namespace {

// The dot counts as part of a word, so "o.type" is one word and a keyword is not found inside a
// qualified name: "from" does not match in "x.from". The cast is needed because std::isalnum is
// undefined for a negative char.
bool isWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' || c == '$' || c == '.';
}

// The query in one spelling: lower case outside quotes, blanks only between two words, so that
// an expression matches however it was spaced.
std::string canonical(std::string_view text) {
  // Works in one pass with a pending blank that is written only when the next character shows it
  // is needed. "O.Name  =  N'Ab'" becomes "o.name=n'Ab'", while "select o.name" keeps its blank
  // because both sides are words.
  std::string result;
  bool blank = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // Quoted text and bracketed names are copied with their case and inner blanks, since these
    // belong to the value.
    if (c == '\'' || c == '[' || c == '"') {
      const char close = c == '[' ? ']' : c;
      std::size_t end = i + 1;
      for (; end < text.size(); ++end) {
        if (text[end] == close) {
          // A doubled closing character is an escaped one and does not end the quote: in [a]]b]
          // the scan goes on to the last bracket.
          if (end + 1 < text.size() && text[end + 1] == close) {
            ++end;
            continue;
          }
          break;
        }
      }
      // Only the character before the quote decides here. A blank after a quote is dropped later,
      // as a quote is no word character: "when 'PK' then" becomes "when 'PK'then".
      if (blank && !result.empty() && isWordCharacter(result.back())) result += ' ';
      blank = false;
      // For a quote that is never closed, end stands at the end of the text. The min keeps the
      // length in range, so the rest is copied as it is and the loop ends.
      result.append(text.substr(i, std::min(end + 1, text.size()) - i));
      i = end + 1;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      blank = true;
      ++i;
    } else {
      if (blank && !result.empty() && isWordCharacter(result.back()) && isWordCharacter(c)) result += ' ';
      blank = false;
      result += ado::lowerAscii(c);
      ++i;
    }
  }
  return result;
}

// Where `word` stands in `text` outside quotes and parentheses, from `from` on; npos when nowhere.
std::size_t findKeyword(std::string_view text, std::string_view word, std::size_t from = 0) {
  // Depth is counted from the starting position, so a search has to start outside parentheses.
  // That is how the "as" within a cast(... as ...) is passed over and the one before the alias is
  // found.
  int depth = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'' || c == '[' || c == '"') {
      const char close = c == '[' ? ']' : c;
      // Jumps to the closing character. A doubled one needs no special case: in 'a''b' the first
      // half ends at the second quote, and the next step opens a new quoted piece with the third.
      // An unclosed quote hides everything after it, so the result is npos.
      i = text.find(close, i + 1);
      if (i == std::string_view::npos) return i;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth != 0 || text.compare(i, word.size(), word) != 0) continue;
    // The character before is checked even when it lies before the starting position, so a search
    // resumed in the middle of a word does not match the word's tail.
    const bool startsWord = i == 0 || !isWordCharacter(text[i - 1]);
    const bool endsWord = i + word.size() >= text.size() || !isWordCharacter(text[i + word.size()]);
    if (startsWord && endsWord) return i;
  }
  return std::string_view::npos;
}

// Blanks are the only white space left after canonical, so no other kind is looked for.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The pieces of `text` between the separators (a keyword, or "," when `separator` is ","), outside
// quotes and parentheses.
std::vector<std::string_view> splitTopLevel(std::string_view text, std::string_view separator) {
  // There is one piece more than there are separators, so even an empty text gives one empty
  // piece. The pieces are views into the text passed in.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Commas need their own scan because findKeyword asks for word boundaries: in "o.name,o.type"
  // the comma stands directly between word characters and would not be found.
  if (separator == ",") {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\'' || c == '[' || c == '"') {
        i = text.find(c == '[' ? ']' : c, i + 1);
        if (i == std::string_view::npos) break;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      } else if (c == ',' && depth == 0) {
        pieces.push_back(trimmed(text.substr(start, i - start)));
        start = i + 1;
      }
    }
  } else {
    for (std::size_t at = findKeyword(text, separator); at != std::string_view::npos;
         at = findKeyword(text, separator, start)) {
      pieces.push_back(trimmed(text.substr(start, at - start)));
      start = at + separator.size();
    }
  }
  pieces.push_back(trimmed(text.substr(start)));
  return pieces;
}

// What one row of a catalogue select stands for: a table, and one of its columns, index columns
// or key columns.
struct Context {
  // The pointers lead into the RecordedDatabase being read, so a Context is good only while its
  // tables stay unchanged. The table is set in every row; the other pointers stay null unless the
  // source view supplies them.
  const RecordedTable* table = nullptr;
  // In rows of indexes and keys this is the column they name, or null when the table has no such
  // column.
  const RecordedColumn* column = nullptr;  // "c"
  // Counted from 1 in rows of sys.columns; it stays 0 in rows of the other views.
  int columnId = 0;
  const RecordedIndex* index = nullptr;  // "i", or the index of a key constraint
  int keyOrdinal = 0;                    // ic.key_ordinal, fc.constraint_column_id
  const RecordedForeignKey* foreignKey = nullptr;
  const RecordedColumn* relatedColumn = nullptr;  // "rc"
  std::string database;
};

// Pairs the declared type of a result column with the function that computes its value for one
// row. The type is known without a row, so an empty result still has typed columns.
struct Expression {
  std::string type;  // of the result column, as in a definition
  std::function<ado::Variant(const Context&)> value;
  bool untyped = false;  // NULL, whose column takes its type from the other selects of a union
};

ado::Variant text(std::string value) {
  return ado::Variant::fromText(std::move(value));
}

ado::Variant number(std::int64_t value) {
  return ado::Variant::fromInt(value);
}

int indexType(const RecordedIndex& index) {
  return index.primaryKey ? 1 : 2;  // clustered, nonclustered
}

// Guards the column expressions against rows that have no column, such as "c.name" over
// sys.objects, and reports them as an unknown column.
const RecordedColumn& columnOf(const Context& row) {
  if (row.column == nullptr) throw serverError(207, "Invalid column name 'c'.");
  return *row.column;
}

// The expressions of the catalogue views, in their canonical spelling.
const std::map<std::string, Expression>& expressions() {
  // Built once, at the first call. A select item, filter or sort key has to equal a key of this
  // map in full, so a new spelling of an expression needs its own entry even when it means the
  // same, as the three type_name forms show. Referential actions are returned as the plain number
  // of the RuleEnum value, so that enum has to keep the numbering of the catalogue.
  static const std::map<std::string, Expression> all = [] {
    const std::pair<const char*, Expression> list[] = {
        {"db_name()", {"nvarchar(128)", [](const Context& r) { return text(r.database); }}},
        {"schema_name(o.schema_id)", {"nvarchar(128)", [](const Context&) { return text("dbo"); }}},
        {"schema_name()", {"nvarchar(128)", [](const Context&) { return text("dbo"); }}},
        {"o.name", {"nvarchar(128)", [](const Context& r) { return text(r.table->name); }}},
        {"o.type", {"char(2)", [](const Context& r) { return text(r.table->type == "VIEW" ? "V " : "U "); }}},
        {"o.type_desc",
         {"nvarchar(60)", [](const Context& r) { return text(r.table->type == "VIEW" ? "VIEW" : "USER_TABLE"); }}},
        {"o.is_ms_shipped", {"bit", [](const Context&) { return ado::Variant::fromBool(false); }}},
        {"case when o.type = 'V' then 'VIEW' when o.is_ms_shipped = 1 then 'SYSTEM TABLE' else 'TABLE' end",
         {"varchar(12)", [](const Context& r) { return text(r.table->type == "VIEW" ? "VIEW" : "TABLE"); }}},
        {"c.name", {"nvarchar(128)", [](const Context& r) { return text(columnOf(r).name()); }}},
        {"pc.name", {"nvarchar(128)", [](const Context& r) { return text(columnOf(r).name()); }}},
        {"rc.name",
         {"nvarchar(128)",
          [](const Context& r) { return r.relatedColumn ? text(r.relatedColumn->name()) : ado::Variant::null(); }}},
        {"c.column_id", {"int", [](const Context& r) { return number(r.columnId); }}},
        {"type_name(c.system_type_id)",
         {"nvarchar(128)", [](const Context& r) { return text(columnOf(r).system.typeName); }}},
        {"type_name(c.user_type_id)",
         {"nvarchar(128)", [](const Context& r) { return text(columnOf(r).system.typeName); }}},
        {"coalesce(type_name(c.system_type_id), type_name(c.user_type_id))",
         {"nvarchar(128)", [](const Context& r) { return text(columnOf(r).system.typeName); }}},
        {"c.max_length", {"smallint", [](const Context& r) { return number(columnOf(r).system.maxLength); }}},
        {"c.precision", {"tinyint", [](const Context& r) { return number(columnOf(r).system.precision); }}},
        {"c.scale", {"tinyint", [](const Context& r) { return number(columnOf(r).system.scale); }}},
        {"c.is_nullable",
         {"bit", [](const Context& r) { return ado::Variant::fromBool(columnOf(r).system.nullable); }}},
        {"c.is_identity", {"bit", [](const Context& r) { return ado::Variant::fromBool(columnOf(r).identity); }}},
        {"c.is_computed", {"bit", [](const Context&) { return ado::Variant::fromBool(false); }}},
        {"c.is_hidden", {"bit", [](const Context& r) { return ado::Variant::fromBool(columnOf(r).hidden); }}},
        {"c.collation_name",
         {"nvarchar(128)",
          [](const Context& r) {
            // An empty collation stands for a column that is not of a character type, for which
            // the catalogue gives NULL.
            const std::string collation = columnOf(r).collationName();
            return collation.empty() ? ado::Variant::null() : text(collation);
          }}},
        {"object_definition(c.default_object_id)",
         {"nvarchar(max)",
          [](const Context& r) {
            const RecordedColumn& column = columnOf(r);
            return column.defaultText ? text(*column.defaultText) : ado::Variant::null();
          }}},
        {"i.name", {"nvarchar(128)", [](const Context& r) { return text(r.index->name); }}},
        {"i.is_primary_key", {"bit", [](const Context& r) { return ado::Variant::fromBool(r.index->primaryKey); }}},
        {"i.is_unique", {"bit", [](const Context& r) { return ado::Variant::fromBool(r.index->unique); }}},
        {"i.is_unique_constraint",
         {"bit", [](const Context& r) { return ado::Variant::fromBool(r.index->constraint && !r.index->primaryKey); }}},
        {"i.type", {"tinyint", [](const Context& r) { return number(indexType(*r.index)); }}},
        {"i.has_filter", {"bit", [](const Context& r) { return ado::Variant::fromBool(!r.index->filter.empty()); }}},
        {"i.filter_definition",
         {"nvarchar(max)",
          [](const Context& r) { return r.index->filter.empty() ? ado::Variant::null() : text(r.index->filter); }}},
        {"case when i.is_primary_key = 1 then 0 when i.is_unique = 1 then 1 else 2 end",
         {"int", [](const Context& r) { return number(r.index->primaryKey ? 0
                                                      : r.index->unique   ? 1
                                                                          : 2); }}},
        {"ic.key_ordinal", {"tinyint", [](const Context& r) { return number(r.keyOrdinal); }}},
        {"ic.is_included_column", {"bit", [](const Context&) { return ado::Variant::fromBool(false); }}},
        {"ic.is_descending_key", {"bit", [](const Context&) { return ado::Variant::fromBool(false); }}},
        {"k.name", {"nvarchar(128)", [](const Context& r) { return text(r.index->name); }}},
        {"k.type", {"char(2)", [](const Context& r) { return text(r.index->primaryKey ? "PK" : "UQ"); }}},
        {"case k.type when 'PK' then 1 else 3 end",
         {"int", [](const Context& r) { return number(r.index->primaryKey ? 1 : 3); }}},
        {"f.name", {"nvarchar(128)", [](const Context& r) { return text(r.foreignKey->name); }}},
        {"r.name", {"nvarchar(128)", [](const Context& r) { return text(r.foreignKey->relatedTable); }}},
        {"f.delete_referential_action",
         {"tinyint", [](const Context& r) { return number(static_cast<int>(r.foreignKey->deleteRule)); }}},
        {"f.update_referential_action",
         {"tinyint", [](const Context& r) { return number(static_cast<int>(r.foreignKey->updateRule)); }}},
        {"fc.constraint_column_id", {"int", [](const Context& r) { return number(r.keyOrdinal); }}},
    };
    std::map<std::string, Expression> result;
    // The keys go through the same respelling as the query, so entries can be written readably
    // above. "case k.type when 'PK' then 1 else 3 end" is stored as "case k.type when 'PK'then 1
    // else 3 end", which is what a query yields.
    for (const auto& [name, expression] : list) result.emplace(canonical(name), expression);
    return result;
  }();
  return all;
}

// A constant select item: a number or NULL.
std::optional<Expression> constant(std::string_view item) {
  // The int is only a fallback: the untyped mark lets catalogQuery take the type from another
  // select of the union. For the types of the result a number counts as typed.
  if (item == "null") return Expression{"int", [](const Context&) { return ado::Variant::null(); }, true};
  if (!item.empty() &&
      std::all_of(item.begin(), item.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    const std::int64_t value = std::stoll(std::string(item));
    return Expression{"int", [value](const Context&) { return number(value); }};
  }
  return std::nullopt;
}

Expression expressionOf(std::string_view item) {
  // Constants come first because the map has no entries for them. The lookup happens once per
  // select item, before its rows are evaluated, so an unknown name in the select list fails even
  // when no row would be returned.
  if (auto value = constant(item)) return *value;
  const auto found = expressions().find(std::string(item));
  if (found == expressions().end()) throw serverError(207, "Invalid column name '" + std::string(item) + "'.", "42S22");
  return found->second;
}

// The name is the caption of the result column and also what ORDER BY can refer to.
struct Item {
  std::string name;
  Expression expression;
};

Item selectItem(std::string_view item) {
  std::string name;
  // With an alias, the text before "as" is the expression and the text after it the name. An alias
  // without brackets arrives in lower case, as canonical leaves it; a bracketed one keeps its
  // case.
  const std::size_t as = findKeyword(item, "as");
  if (as != std::string_view::npos) {
    name = std::string(trimmed(item.substr(as + 2)));
    item = trimmed(item.substr(0, as));
  } else {
    // Without an alias a plain column is named by what follows its last dot, "o.name" giving
    // "name". Constants and items with a function call get an empty name.
    const std::size_t dot = item.rfind('.');
    if (constant(item) == std::nullopt && item.find('(') == std::string_view::npos)
      name = std::string(dot == std::string_view::npos ? item : item.substr(dot + 1));
  }
  if (name.size() >= 2 && name.front() == '[') name = name.substr(1, name.size() - 2);
  return {name, expressionOf(item)};
}

// Expects a literal that starts with a quote, or with n and a quote. The loop leaves out the outer
// quotes and writes each doubled quote once: n'it''s' gives it's.
std::string unquoted(std::string_view literal) {
  if (!literal.empty() && literal.front() == 'n') literal.remove_prefix(1);
  std::string value;
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    value += literal[i];
    if (literal[i] == '\'') ++i;
  }
  return value;
}

// The rows one select's views give, before its filters.
std::vector<Context> sourceRows(const RecordedDatabase& db, std::string_view from) {
  std::vector<Context> rows;
  // Only the view at the start of the FROM text decides which rows are made. Joined views and
  // their ON conditions are not evaluated, because each Context already links the table, index or
  // key with its columns.
  const auto starts = [&](std::string_view view) { return from.compare(0, view.size(), view) == 0; };
  for (const RecordedTable& table : db.tables) {
    Context base;
    base.table = &table;
    base.database = db.name;
    if (starts("sys.objects")) {
      rows.push_back(base);
    } else if (starts("sys.columns")) {
      // Column numbers follow the order of the columns in the table, starting at 1.
      int id = 0;
      for (const RecordedColumn& column : table.columns) {
        Context row = base;
        row.column = &column;
        row.columnId = ++id;
        rows.push_back(row);
      }
    } else if (starts("sys.indexes") || starts("sys.key_constraints")) {
      const bool constraintsOnly = starts("sys.key_constraints");
      for (const RecordedIndex& index : table.indexes) {
        // The same list of indexes serves both views: sys.key_constraints shows only those made by
        // a constraint, sys.indexes shows them all.
        if (constraintsOnly && !index.constraint) continue;
        // One row per indexed column, with the ordinal starting again at 1 for each index. An
        // index on {"a", "b"} gives two rows with ordinals 1 and 2.
        int ordinal = 0;
        for (const std::string& name : index.columns) {
          Context row = base;
          row.index = &index;
          row.column = table.findColumn(name);
          row.keyOrdinal = ++ordinal;
          rows.push_back(row);
        }
      }
    } else if (starts("sys.foreign_keys")) {
      const RecordedTable* related = nullptr;
      for (const RecordedForeignKey& key : table.foreignKeys) {
        // Cleared for each key, so that a key whose referenced table is missing does not take over
        // the table of the key before it.
        related = nullptr;
        for (const RecordedTable& other : db.tables) {
          if (sameName(other.name, key.relatedTable)) related = &other;
        }
        for (std::size_t i = 0; i < key.columns.size(); ++i) {
          Context row = base;
          row.foreignKey = &key;
          row.column = table.findColumn(key.columns[i]);
          // Columns are paired by position, the second with the second referenced one. Where the
          // table or the partner is missing, relatedColumn stays null and "rc.name" reads as NULL.
          if (related && i < key.relatedColumns.size()) row.relatedColumn = related->findColumn(key.relatedColumns[i]);
          row.keyOrdinal = static_cast<int>(i) + 1;
          rows.push_back(row);
        }
      }
    } else {
      const std::string view(from.substr(0, from.find(' ')));
      throw serverError(208, "Invalid object name '" + view + "'.", "42S02");
    }
  }
  return rows;
}

// The query is in lower case here, so one spelling of the schema prefix is enough.
bool isCatalogueSource(std::string_view from) {
  return from.compare(0, 4, "sys.") == 0;
}

// Returns a negative, zero or positive number. NULL sorts before any value, as on the server, and
// two NULLs are equal: for NULL against 5 the result is 0 - 1 = -1. If either side is text both
// are compared as names, otherwise both as doubles.
int compareValues(const ado::Variant& a, const ado::Variant& b) {
  if (a.isNull() || b.isNull()) return static_cast<int>(!a.isNull()) - static_cast<int>(!b.isNull());
  if (a.kind() == ado::Variant::Kind::Text || b.kind() == ado::Variant::Kind::Text) {
    const std::string x = a.toText();
    const std::string y = b.toText();
    return nameLess(x, y) ? -1 : nameLess(y, x) ? 1 : 0;
  }
  const double x = a.toDouble();
  const double y = b.toDouble();
  return x < y ? -1 : x > y ? 1 : 0;
}

// One select of a union: what to compute, and the rows left after its filters. The values
// themselves are computed later, in catalogQuery.
struct Part {
  std::vector<Item> items;
  std::vector<Context> rows;
};

// Sets orderBy only when this select has an ORDER BY and otherwise leaves it alone, so the clause
// after the last select of a union reaches the caller.
Part selectPart(const RecordedDatabase& db, std::string_view select, std::string_view& orderBy) {
  if (select.compare(0, 6, "select") != 0) throw syntaxError(select.substr(0, select.find(' ')));
  select = trimmed(select.substr(6));
  // The search skips parentheses, so the FROM of a subquery in the select list is not taken for
  // this one.
  const std::size_t from = findKeyword(select, "from");
  if (from == std::string_view::npos) throw syntaxError("select");
  std::string_view rest = trimmed(select.substr(from + 4));
  // The clauses are cut off from the back: first ORDER BY, then WHERE, so that what remains is the
  // FROM text alone. In the other order the WHERE text would still contain the sort keys.
  if (const std::size_t order = findKeyword(rest, "order"); order != std::string_view::npos) {
    orderBy = trimmed(rest.substr(order + 5));
    if (orderBy.compare(0, 2, "by") == 0) orderBy = trimmed(orderBy.substr(2));
    rest = trimmed(rest.substr(0, order));
  }
  std::string_view where;
  if (const std::size_t at = findKeyword(rest, "where"); at != std::string_view::npos) {
    where = trimmed(rest.substr(at + 5));
    rest = trimmed(rest.substr(0, at));
  }
  Part part;
  part.rows = sourceRows(db, rest);
  for (const std::string_view item : splitTopLevel(trimmed(select.substr(0, from)), ","))
    part.items.push_back(selectItem(item));
  if (where.empty()) return part;
  // Each condition removes rows on its own, so together they act as AND.
  for (const std::string_view condition : splitTopLevel(where, "and")) {
    const std::size_t equals = condition.find('=');
    // Only a comparison with a text literal filters. The others are passed over before their left
    // side is looked up, because a join condition such as "c.object_id=o.object_id" names columns
    // the expression map does not have and would raise 207.
    if (equals == std::string_view::npos) continue;
    const std::string_view value = trimmed(condition.substr(equals + 1));
    if (value.empty() || (value.front() != '\'' && value.compare(0, 2, "n'") != 0)) continue;
    const Expression left = expressionOf(trimmed(condition.substr(0, equals)));
    const std::string wanted = unquoted(value);
    std::erase_if(part.rows, [&](const Context& row) {
      const ado::Variant have = left.value(row);
      // NULL equals nothing in SQL, so such a row goes whatever the literal is. Both sides pass
      // through comparisonKey, which makes the comparison follow the same rules as elsewhere in
      // the recorded server.
      return have.isNull() || comparisonKey(have) != comparisonKey(text(wanted));
    });
  }
  return part;
}

}  // namespace

// An empty optional means the statement is not a catalogue select, or the connection's database
// does not exist, and the caller can treat it otherwise. Once a statement is accepted, its errors
// are thrown as server errors.
std::optional<std::vector<ResultSet>> catalogQuery(State& state, const ConnectionContext& connection,
                                                   std::string_view statement) {
  // Has to stay alive to the end of the function: the selects, orderBy and the sort keys are views
  // into it.
  const std::string query = canonical(statement);
  if (query.compare(0, 7, "select ") != 0) return std::nullopt;
  const std::size_t from = findKeyword(query, "from");
  if (from == std::string::npos || !isCatalogueSource(trimmed(std::string_view(query).substr(from + 4))))
    return std::nullopt;
  const RecordedDatabase* db = state.findDatabase(connection.database);
  if (db == nullptr) return std::nullopt;

  std::string_view orderBy;
  std::vector<Part> parts;
  for (const std::string_view select : splitTopLevel(query, "union all"))
    parts.push_back(selectPart(*db, select, orderBy));
  ResultSet result;
  const std::vector<Item>& first = parts.front().items;
  // Names and types come from the first select, as in any union. Where it has a bare NULL, the
  // first other select with a typed item supplies the type: NULL joined with "i.name" becomes
  // nvarchar(128). When all of them are NULL the column stays int.
  for (std::size_t i = 0; i < first.size(); ++i) {
    std::string type = first[i].expression.type;
    for (const Part& part : parts) {
      // The size is checked here because the selects are not yet known to have equally many items;
      // that test follows below.
      if (first[i].expression.untyped && i < part.items.size() && !part.items[i].expression.untyped) {
        type = part.items[i].expression.type;
        break;
      }
    }
    result.columns.push_back(resultColumn(first[i].name, type));
  }
  // Sort keys are kept apart from the row because ORDER BY may use an expression that is not
  // selected and must not show up in the result.
  struct Sorted {
    std::vector<ado::Variant> row;
    std::vector<ado::Variant> keys;
  };
  std::vector<Sorted> rows;
  const std::vector<std::string_view> order =
      orderBy.empty() ? std::vector<std::string_view>{} : splitTopLevel(orderBy, ",");
  for (const Part& part : parts) {
    // Tested for each select, even one without rows. It also keeps the positions taken from the
    // first select valid for the rows of the others.
    if (part.items.size() != first.size()) {
      throw serverError(205,
                        "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number "
                        "of expressions in their target lists.");
    }
    for (const Context& context : part.rows) {
      Sorted entry;
      for (const Item& item : part.items) entry.row.push_back(item.expression.value(context));
      for (std::string_view key : order) {
        // Ascending is the default, so the word is simply cut off. Without it findKeyword gives
        // npos and substr keeps the whole key.
        key = trimmed(key.substr(0, findKeyword(key, "asc")));
        const auto byName = std::find_if(first.begin(), first.end(), [&](const Item& i) { return i.name == key; });
        // A key is taken as a position first, then as a result column's name, and last as a
        // catalogue expression computed from the row's Context.
        if (auto position = constant(key)) {
          // Positions count from 1, so "order by 2" reads index 1. Position 0 wraps round to the
          // largest size_t and is caught by the same range test as one that is too high.
          const auto index = static_cast<std::size_t>(position->value(context).toInt64()) - 1;
          if (index >= entry.row.size()) throw serverError(108, "The ORDER BY position number is out of range.");
          entry.keys.push_back(entry.row[index]);
        } else if (byName != first.end()) {
          entry.keys.push_back(entry.row[static_cast<std::size_t>(byName - first.begin())]);
        } else {
          entry.keys.push_back(expressionOf(key).value(context));
        }
      }
      rows.push_back(std::move(entry));
    }
  }
  // Stable, so rows with equal keys stay in the order of the selects and of the recorded tables.
  // Without ORDER BY there are no keys, the comparison is false for every pair and the order does
  // not change.
  std::stable_sort(rows.begin(), rows.end(), [](const Sorted& a, const Sorted& b) {
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
      if (const int c = compareValues(a.keys[i], b.keys[i]); c != 0) return c < 0;
    }
    return false;
  });
  for (Sorted& entry : rows) result.rows.push_back(std::move(entry.row));
  return std::vector<ResultSet>{std::move(result)};
}

}  // namespace testsupport::recorded

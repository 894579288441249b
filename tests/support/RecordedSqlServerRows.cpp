// The recorded SQL Server's row statements: inserts with their constraint checks, the two
// selects the engine sends, identity insertion and the connection's database.
#include <algorithm>

#include "tests/support/RecordedSqlServerExecutor.h"
#include "tests/support/RecordedSqlServerValues.h"

namespace testsupport::recorded {

namespace {

// Returns the number of columns when the name is not found, one past the last valid index.
// isInIndex tests for that; keyOf, shownKey and checkKeys use the result directly, so the columns
// they are given must exist in the table.
std::size_t position(const RecordedTable& table, std::string_view column) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (sameName(table.columns[i].name(), column)) return i;
  }
  return table.columns.size();
}

// Writes the key's values for the text of a duplicate-key error, such as "1, 2". It is meant for
// display; comparisons go through keyOf.
std::string shownKey(const RecordedTable& table, const std::vector<std::string>& columns,
                     const std::vector<ado::Variant>& row) {
  std::string shown;
  for (const std::string& column : columns)
    shown += (shown.empty() ? "" : ", ") + messageText(row[position(table, column)]);
  return shown;
}

// Uses the conversion itself as the test: toInt64 reports a value it cannot convert by throwing
// ado::Error, which here becomes a plain false.
bool fitsInt64(const ado::Variant& value) {
  try {
    value.toInt64();
    return true;
  } catch (const ado::Error&) {
    return false;
  }
}

// The value of a stored default, "((0))" or "(getdate())", for a row that names no value.
ado::Variant defaultValue(const RecordedColumn& column) {
  // No recorded default means null, which insertRow then refuses if the column is not nullable.
  if (!column.defaultText) return ado::Variant::null();
  return columnValue(column, literalValue(parseStoredDefault(*column.defaultText)));
}

}  // namespace

// Builds one string per row that can be compared with ==. The columns' order matters, so both
// sides of a comparison must list them in matching order.
std::string keyOf(const RecordedTable& table, const std::vector<std::string>& columns,
                  const std::vector<ado::Variant>& row) {
  std::string key;
  for (const std::string& column : columns) {
    const std::size_t at = position(table, column);
    // The zero byte ends each part, so ("ab", "c") and ("a", "bc") do not run together into the
    // same key. Each part is made with its own column's collation.
    key += comparisonKey(row[at], table.columns[at].system.collation) + '\0';
  }
  return key;
}

// Reads the filter one bracketed name at a time and stops at the first condition the row fails. An
// empty filter has no bracket, so each row belongs to the index. With the filter "([a] IS NOT NULL
// AND [b] IS NULL)", a row with a = 1 and b = 2 passes the first condition and fails the second.
bool isInIndex(const RecordedTable& table, const RecordedIndex& index, const std::vector<ado::Variant>& row) {
  // The filter is "([a] IS NOT NULL AND [b] IS NULL)", as a filtered index's definition is kept.
  const std::string& filter = index.filter;
  // The search goes on from the closing bracket where the inner loop stopped, so it finds the next
  // column's name.
  for (std::size_t at = filter.find('['); at != std::string::npos; at = filter.find('[', at)) {
    std::string column;
    for (++at; at < filter.size(); ++at) {
      if (filter[at] == ']') {
        // A doubled bracket stands for one bracket inside the name: "[a]]b]" names the column a]b.
        // A single one ends the name and leaves the position on it.
        if (filter.compare(at, 2, "]]") != 0) break;
        ++at;
      }
      column += filter[at];
    }
    // The 13 characters compared start at the closing bracket. Anything else after the name is
    // taken as IS NULL.
    const bool wantsValue = filter.compare(at, 13, "] IS NOT NULL") == 0;
    const std::size_t i = position(table, column);
    // A value is wrong when it is null and one was wanted, or the reverse, hence the single
    // comparison. A name the table does not have is passed over.
    if (i < row.size() && row[i].isNull() == wantsValue) return false;
  }
  return true;
}

std::vector<ResultSet> Executor::execute(const UseDatabase& statement) {
  const RecordedDatabase* db = state_.findDatabase(statement.name);
  if (db == nullptr) {
    throw serverError(
        911, "Database '" + statement.name + "' does not exist. Make sure that the name is entered correctly.");
  }
  // Stores the name as recorded, not as the statement spelled it; later lookups and error texts
  // use this spelling.
  connection_.database = db->name;
  return {};
}

// The setting belongs to the connection and holds one table's full name at most. Table and
// identity column are checked before the setting is touched, so a failed statement leaves it
// unchanged.
std::vector<ResultSet> Executor::execute(const SetIdentityInsert& statement) {
  const RecordedTable* table = findTable(statement.table);
  if (table == nullptr) {
    throw serverError(1088, "Cannot find the object \"" + statement.table +
                                "\" because it does not exist or you do not have permissions.");
  }
  if (std::none_of(table->columns.begin(), table->columns.end(), [](const auto& c) { return c.identity; })) {
    throw serverError(8106,
                      "Table '" + table->name + "' does not have the identity property. Cannot perform SET operation.");
  }
  const std::string name = fullName(table->name);
  if (!statement.on) {
    // Turning it off for a table that does not hold the setting succeeds and changes nothing.
    if (connection_.identityInsertTable == name) connection_.identityInsertTable.reset();
    return {};
  }
  // Another table must be switched off first. Switching on the table that already holds the
  // setting is accepted.
  if (connection_.identityInsertTable && *connection_.identityInsertTable != name) {
    throw serverError(8107, "IDENTITY_INSERT is already ON for table '" + *connection_.identityInsertTable +
                                "'. Cannot perform SET operation for table '" + table->name + "'.");
  }
  connection_.identityInsertTable = name;
  return {};
}

// Works in two stages: it settles which columns the statement fills, with the identity rules
// applied to the statement as a whole, and then adds the rows through insertRow. Errors of the
// first stage arise before a row is touched.
std::vector<ResultSet> Executor::execute(const Insert& statement) {
  RecordedTable* table = findTable(statement.table);
  if (table == nullptr) throw serverError(208, "Invalid object name '" + statement.table + "'.", "42S02");
  const bool identityInsert = connection_.identityInsertTable == fullName(table->name);

  // Holds pointers into the table's own columns. insertRow finds a column's value by comparing
  // these addresses, so the table's column list must not change while the statement runs.
  std::vector<const RecordedColumn*> columns;
  if (statement.columns.empty()) {
    for (const RecordedColumn& column : table->columns) {
      if (column.identity && identityInsert) {
        throw serverError(8101, "An explicit value for the identity column in table '" + table->name +
                                    "' can only be specified when a column list is used and IDENTITY_INSERT is ON.");
      }
      // Without a column list, the values are matched to the columns that remain after identity
      // and timestamp are left out, in table order.
      if (!column.identity && column.system.typeName != "timestamp") columns.push_back(&column);
    }
  }
  for (const std::string& name : statement.columns) {
    const RecordedColumn* column = table->findColumn(name);
    if (column == nullptr) throw serverError(207, "Invalid column name '" + name + "'.", "42S22");
    // Compares the resolved columns, not the spelled names, so two spellings that lead to the same
    // column count as a duplicate.
    if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
      throw serverError(264,
                        "The column name '" + name +
                            "' is specified more than once in the SET clause or column list of an INSERT. A column "
                            "cannot be assigned more than one value in the same clause. Modify the clause to make "
                            "sure that a column is updated only once. If this statement updates or inserts columns "
                            "into a view, column aliasing can conceal the duplication in your code.");
    }
    columns.push_back(column);
  }
  const bool namesIdentity = std::any_of(columns.begin(), columns.end(), [](const auto* c) { return c->identity; });
  // This check and the next tie the setting to the statement: off forbids naming the identity
  // column, on requires it.
  if (namesIdentity && !identityInsert) {
    throw serverError(544,
                      "Cannot insert explicit value for identity column in table '" + table->name +
                          "' when IDENTITY_INSERT is set to OFF.",
                      "23000");
  }
  const bool hasIdentity =
      std::any_of(table->columns.begin(), table->columns.end(), [](const auto& c) { return c.identity; });
  if (identityInsert && hasIdentity && !namesIdentity) {
    throw serverError(545,
                      "Explicit value must be specified for identity column in table '" + table->name +
                          "' either when IDENTITY_INSERT is set to ON or when a replication user is inserting "
                          "into a NOT FOR REPLICATION identity column.",
                      "23000");
  }

  // Remembers how many rows the table had, so that a failure in a later row can take back the
  // earlier ones. If the third of three rows fails on a table of 10, the table has 12 rows at that
  // moment and is cut back to 10. Identity values already handed out are not returned.
  const std::size_t before = table->rows.size();
  try {
    for (const std::vector<Expression>& values : statement.rows) {
      if (values.size() < columns.size()) {
        throw serverError(109,
                          "There are more columns in the INSERT statement than values specified in the VALUES "
                          "clause. The number of values in the VALUES clause must match the number of columns "
                          "specified in the INSERT statement.",
                          "21S01");
      }
      if (values.size() > columns.size()) {
        throw serverError(110,
                          "There are fewer columns in the INSERT statement than values specified in the VALUES "
                          "clause. The number of values in the VALUES clause must match the number of columns "
                          "specified in the INSERT statement.",
                          "21S01");
      }
      insertRow(*table, columns, values);
    }
  } catch (const ServerError&) {
    table->rows.resize(before);  // a statement's rows go in together or not at all
    throw;
  }
  return {};
}

// Builds the full row in table order, whatever order the statement used, because position and the
// selects rely on a value having the same index as its column. The row is appended last, after the
// null and key checks.
void Executor::insertRow(RecordedTable& table, const std::vector<const RecordedColumn*>& columns,
                         const std::vector<Expression>& values) {
  std::vector<ado::Variant> row;
  for (const RecordedColumn& column : table.columns) {
    const auto listed = std::find(columns.begin(), columns.end(), &column);
    // The value stands at the same index as its column in the statement's list; the caller has
    // already made sure both lists have the same length. A column that is not listed has no value
    // and is treated like DEFAULT.
    const Expression* value =
        listed == columns.end() ? nullptr : &values[static_cast<std::size_t>(listed - columns.begin())];
    const bool isDefault = value == nullptr || value->kind == Expression::Kind::Default;
    if (column.system.typeName == "timestamp") {
      if (!isDefault) {
        throw serverError(273,
                          "Cannot insert an explicit value into a timestamp column. Use INSERT with a column list "
                          "to exclude the timestamp column, or insert a DEFAULT into the timestamp column.");
      }
      row.push_back(ado::Variant::fromBytes(state_.nextRowVersion()));
    } else if (column.identity && isDefault) {
      // Takes the current value and then advances, so nextIdentity is the value the next row will
      // get.
      row.push_back(ado::Variant::fromInt(table.nextIdentity));
      table.nextIdentity += column.identityIncrement;
    } else if (isDefault) {
      row.push_back(defaultValue(column));
    } else {
      // A NULL in the statement is handled here and does not go through literalValue and
      // columnValue.
      row.push_back(value->kind == Expression::Kind::Null ? ado::Variant::null()
                                                          : columnValue(column, literalValue(*value)));
      // A numeric(20,0) identity holds values beyond bigint (Microsoft's "IDENTITY (Property)");
      // the next generated value follows only those that bigint can count.
      if (column.identity && !row.back().isNull() && fitsInt64(row.back())) {
        const std::int64_t given = row.back().toInt64();
        // Ahead depends on the direction of counting. With increment 1 and next value 5, a given
        // 10 moves the next to 11, while a given 3 leaves it at 5. With increment -1 and next
        // value -1, a given -5 moves it to -6.
        const bool ahead = column.identityIncrement > 0 ? given >= table.nextIdentity : given <= table.nextIdentity;
        if (ahead) table.nextIdentity = given + column.identityIncrement;
      }
    }
    // Tested after all branches, so a missing default on a required column fails in the same way
    // as an explicit NULL.
    if (row.back().isNull() && !column.system.nullable) {
      throw serverError(515,
                        "Cannot insert the value NULL into column '" + column.name() + "', table '" +
                            fullName(table.name) + "'; column does not allow nulls. INSERT fails.",
                        "23000", true);
    }
  }
  // The check must come before the row is appended; otherwise the row would find its own key among
  // the table's rows.
  checkKeys(table, row);
  table.rows.push_back(std::move(row));
}

// Tests unique indexes first and foreign keys second, and throws at the first conflict, so a row
// that breaks several rules reports only one. It changes nothing itself.
void Executor::checkKeys(const RecordedTable& table, const std::vector<ado::Variant>& row) const {
  for (const RecordedIndex& index : table.indexes) {
    // A row outside a filtered index cannot conflict in it, and existing rows outside it are
    // passed over in the same way below.
    if (!index.unique || !isInIndex(table, index, row)) continue;
    const std::string key = keyOf(table, index.columns, row);
    const bool taken = std::any_of(table.rows.begin(), table.rows.end(), [&](const auto& other) {
      return isInIndex(table, index, other) && keyOf(table, index.columns, other) == key;
    });
    if (!taken) continue;
    const std::string value = shownKey(table, index.columns, row);
    // A plain unique index and a constraint report the same conflict with different numbers, 2601
    // and 2627.
    if (!index.constraint) {
      throw serverError(2601,
                        "Cannot insert duplicate key row in object 'dbo." + table.name + "' with unique index '" +
                            index.name + "'. The duplicate key value is (" + value + ").",
                        "23000", true);
    }
    throw serverError(2627,
                      std::string("Violation of ") + (index.primaryKey ? "PRIMARY KEY" : "UNIQUE KEY") +
                          " constraint '" + index.name + "'. Cannot insert duplicate key in object 'dbo." + table.name +
                          "'. The duplicate key value is (" + value + ").",
                      "23000", true);
  }
  for (const RecordedForeignKey& key : table.foreignKeys) {
    // One null among the key's columns is enough to make the foreign key hold without a lookup.
    const bool complete = std::none_of(key.columns.begin(), key.columns.end(),
                                       [&](const auto& c) { return row[position(table, c)].isNull(); });
    if (!complete) continue;
    const RecordedTable* related = state_.findTable(connection_.database, key.relatedTable);
    // Both keys are compared as strings, so the foreign key's columns and relatedColumns must pair
    // up by position. A related table that is not found counts as no match.
    const std::string wanted = keyOf(table, key.columns, row);
    const bool found =
        related != nullptr && std::any_of(related->rows.begin(), related->rows.end(), [&](const auto& other) {
          return keyOf(*related, key.relatedColumns, other) == wanted;
        });
    if (found) continue;
    throw serverError(547,
                      "The INSERT statement conflicted with the FOREIGN KEY constraint \"" + key.name +
                          "\". The conflict occurred in database \"" + connection_.database + "\", table \"dbo." +
                          key.relatedTable + "\", column '" + key.relatedColumns.front() + "'.",
                      "23000", true);
  }
}

// Works out column positions once and then picks those values from each row, in the recorded order
// of the rows. A column named twice in the list is returned twice.
std::vector<ResultSet> Executor::execute(const SelectAll& statement) {
  const RecordedTable* table = findTable(statement.table);
  if (table == nullptr) throw serverError(208, "Invalid object name '" + statement.table + "'.", "42S02");
  ResultSet result;
  // select * leaves out hidden columns; a column list names any column, in its own order.
  std::vector<std::size_t> positions;
  if (statement.columns.empty()) {
    for (std::size_t i = 0; i < table->columns.size(); ++i)
      if (!table->columns[i].hidden) positions.push_back(i);
  }
  for (const std::string& name : statement.columns) {
    const auto found = std::find_if(table->columns.begin(), table->columns.end(),
                                    [&](const RecordedColumn& c) { return sameName(c.name(), name); });
    if (found == table->columns.end()) throw serverError(207, "Invalid column name '" + name + "'.", "42S22");
    positions.push_back(static_cast<std::size_t>(found - table->columns.begin()));
  }
  for (const std::size_t i : positions) result.columns.push_back(table->columns[i].system);
  for (const auto& row : table->rows) {
    std::vector<ado::Variant> values;
    for (const std::size_t i : positions) values.push_back(row[i]);
    result.rows.push_back(std::move(values));
  }
  return {result};
}

std::vector<ResultSet> Executor::execute(const SelectCount& statement) {
  const RecordedTable* table = findTable(statement.table);
  if (table == nullptr) throw serverError(208, "Invalid object name '" + statement.table + "'.", "42S02");
  ResultSet result;
  result.columns.push_back(resultColumn(statement.alias, "int"));
  // A count is never null, so the nullability that resultColumn set is overridden.
  result.columns.back().nullable = false;
  result.rows.push_back({ado::Variant::fromInt(static_cast<std::int64_t>(table->rows.size()))});
  return {result};
}

// The visit selects the execute overload for the statement's type, so a new statement type does
// not compile until it has one.
std::vector<ResultSet> Executor::run(const Statement& statement) {
  return std::visit([this](const auto& s) { return execute(s); }, statement);
}

}  // namespace testsupport::recorded

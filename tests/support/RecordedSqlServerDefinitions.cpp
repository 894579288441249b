// The recorded SQL Server's definition statements: databases, tables, indexes and constraints.
#include <algorithm>
#include <set>

#include "platform/ado/AsciiCase.h"
#include "tests/support/RecordedSqlServerExecutor.h"
#include "tests/support/RecordedSqlServerValues.h"

namespace testsupport::recorded {

namespace {

// Compares against lower-case names, so it needs the resolved system type, not the spelling used
// in the statement. A decimal or numeric qualifies by scale alone: decimal(10,0) passes,
// decimal(10,2) does not.
bool isIdentityType(const odbc::MsSqlSystemColumn& column) {
  const std::string& type = column.typeName;
  if (type == "decimal" || type == "numeric") return column.scale == 0;
  return type == "tinyint" || type == "smallint" || type == "int" || type == "bigint";
}

// Called once the type lookup has refused a definition, to pick the error that explains why. It
// throws on every path, and the order of the tests decides the number: varchar(9000) gives 131,
// nvarchar(5000) gives 2717, decimal(40,2) gives 2750, char(0) gives 1001, and int(4) falls
// through to 2716.
[[noreturn]] void badType(const ColumnDefinition& definition, int position) {
  const std::string type = ado::lowerCase(definition.typeName);
  const std::string number = std::to_string(position);
  // Looking the name up again without its arguments separates an unknown type from a known type
  // with bad arguments.
  if (!odbc::msSqlSystemType(type)) {
    throw serverError(
        2715, "Column, parameter, or variable #" + number + ": Cannot find data type " + definition.typeName + ".");
  }
  const std::string& arguments = definition.typeArguments;
  // Only the part before the comma matters here, so "40,2" yields "40". With no comma, find
  // returns npos and the whole text is taken.
  const std::string first = arguments.substr(0, arguments.find(','));
  const bool sized = type == "char" || type == "varchar" || type == "binary" || type == "varbinary";
  const bool wide = type == "nchar" || type == "nvarchar";
  // A length of 0 is left out so that it reaches error 1001 below instead of being reported as too
  // large.
  if ((sized || wide) && first != "0" && first.find_first_not_of("0123456789") == std::string::npos) {
    if (sized) {
      throw serverError(131, "The size (" + first + ") given to the column '" + definition.name +
                                 "' exceeds the maximum allowed for any data type (8000).");
    }
    throw serverError(2717, "The size (" + first + ") given to the column '" + definition.name +
                                "' exceeds the maximum allowed (4000).");
  }
  // The digit test comes first so that words are not handed to std::stoi. A precision of 0 is not
  // above 38 and so goes on to error 1001.
  if ((type == "decimal" || type == "numeric") && first.find_first_not_of("0123456789") == std::string::npos &&
      std::stoi(first) > 38) {
    throw serverError(2750, "Column or parameter #" + number + ": Specified column precision " + first +
                                " is greater than the maximum precision of 38.");
  }
  if (first == "0") throw serverError(1001, "Line 1: Length or precision 0 is invalid.");
  throw serverError(2716, "Column, parameter, or variable #" + number +
                              ": Cannot specify a column width on data type " + definition.typeName + ".");
}

// The key value, as messages show it, of a row of the index whose key another row has too.
std::optional<std::string> duplicateKey(const RecordedTable& table, const RecordedIndex& index) {
  // Positions are gathered in the order of the index's columns, not the table's, so the message
  // lists the key parts as the index does.
  std::vector<std::size_t> positions;
  for (const std::string& name : index.columns) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      if (sameName(table.columns[i].name(), name)) positions.push_back(i);
    }
  }
  std::set<std::string> seen;
  for (const auto& row : table.rows) {
    // A row outside the index cannot collide with another, which lets a filtered unique index
    // accept repeated values among the rows it leaves out.
    if (!isInIndex(table, index, row)) continue;
    std::string shown;
    for (const std::size_t i : positions) shown += (shown.empty() ? "" : ", ") + messageText(row[i]);
    // The insert fails when an earlier row had the same key. Rows are compared by keyOf, while the
    // returned text comes from messageText. For keys 1, 2, 2, 1 the scan stops at the third row
    // and reports 2; later duplicates are not looked for.
    if (!seen.insert(keyOf(table, index.columns, row)).second) return shown;
  }
  return std::nullopt;
}

}  // namespace

// Splits a type as written in SQL into name and arguments. For "varchar(20)" the parenthesis is at
// 7 and the size is 11, so the arguments are the 2 characters from position 8, "20". The closing
// parenthesis must therefore be the last character.
odbc::MsSqlSystemColumn resultColumn(std::string name, std::string_view type) {
  const std::size_t open = type.find('(');
  const std::string_view arguments =
      open == std::string_view::npos ? std::string_view() : type.substr(open + 1, type.size() - open - 2);
  // With no parenthesis, substr(0, npos) takes the whole text as the name. A type the lookup
  // refuses makes value() throw std::bad_optional_access, not a ServerError, so callers must pass
  // types it accepts.
  odbc::MsSqlSystemColumn column = odbc::msSqlSystemType(type.substr(0, open), arguments).value();
  column.name = std::move(name);
  return column;
}

// Checks one column definition on its own and turns it into a stored column. The position counts
// from 1 and serves only the messages of badType, and the table name likewise serves only
// messages. Rules that span several columns, such as unique names or a single identity, are left
// to CREATE TABLE.
RecordedColumn makeColumn(const ColumnDefinition& definition, int position, std::string_view table) {
  if (definition.typeName.empty()) {
    throw serverError(173, "The definition for column '" + definition.name + "' must include a data type.");
  }
  auto system = odbc::msSqlSystemType(definition.typeName, definition.typeArguments);
  // badType does not return, so the optional holds a value from here on.
  if (!system) badType(definition, position);
  RecordedColumn column;
  // This assignment replaces the whole system description, so the name, collation and nullability
  // must be set after it.
  column.system = *system;
  column.system.name = definition.name;
  column.identity = definition.identity;
  column.identitySeed = definition.identitySeed;
  column.identityIncrement = definition.identityIncrement;
  column.system.collation = definition.collation;
  if (definition.identity && !isIdentityType(column.system)) {
    throw serverError(2749, "Identity column '" + definition.name +
                                "' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a "
                                "scale of 0, and constrained to be nonnullable.");
  }
  // The nullability is optional: only an explicit NULL is refused here, while leaving it out is
  // accepted and resolved to NOT NULL below.
  if (definition.identity && definition.nullable.value_or(false)) {
    throw serverError(8147, "Could not create IDENTITY attribute on nullable column '" + definition.name +
                                "', table '" + std::string(table) + "'.");
  }
  if (definition.primaryKey && definition.nullable.value_or(false)) {
    throw definitionError(
        8111, "Cannot define PRIMARY KEY constraint on nullable column in table '" + std::string(table) + "'.");
  }
  // These columns become NOT NULL when the statement says nothing; others become nullable. A plain
  // "int" column is thus nullable, and the same column with a primary key is not. An explicit
  // choice wins, which is why the contradictory ones were refused above.
  const bool notNullByDefault = definition.identity || definition.primaryKey || column.system.typeName == "timestamp";
  column.system.nullable = definition.nullable.value_or(!notNullByDefault);
  if (definition.defaultValue) {
    if (definition.identity) {
      throw definitionError(1754, "Defaults cannot be created on columns with an identity data type. Table '" +
                                      std::string(table) + "', column '" + definition.name + "'.");
    }
    column.defaultText = definition.defaultValue->storedText();
  }
  return column;
}

// Tells whether a column may be part of an index key. A maxLength of -1 is how SQL Server's
// catalogue marks the (max) types, such as varchar(max); text, ntext, image and xml are refused by
// name.
bool isIndexable(const RecordedColumn& column) {
  const std::string& type = column.system.typeName;
  if (type == "text" || type == "ntext" || type == "image" || type == "xml") return false;
  return column.system.maxLength != -1;
}

std::vector<ResultSet> Executor::execute(const CreateDatabase& statement) {
  const std::string& name = statement.name;
  // An existing name is reported before the permission is looked at, so a login without the right
  // still gets 1801 for a database that is already there.
  if (state_.findDatabase(name) != nullptr) {
    throw serverError(1801, "Database '" + name + "' already exists. Choose a different database name.");
  }
  if (!connection_.login.mayCreateDatabases) {
    throw serverError(262, "CREATE DATABASE permission denied in database 'master'.");
  }
  // The database name becomes part of a Windows file name, where these characters are not allowed.
  // A name such as "a:b" is refused for that reason.
  if (name.find_first_of("\\/:*?\"<>|") != std::string::npos) {
    ServerError error =
        serverError(5105, "A file activation error occurred. The physical file name 'C:\\Data\\" + name +
                              ".mdf' may be incorrect. Diagnose and correct additional errors, and "
                              "retry the operation.");
    // The failure carries two messages in order: the file error first, then the general 1802 that
    // refers back to it.
    error.records.push_back(diagnostic(
        "42000", 1802, "CREATE DATABASE failed. Some file names listed could not be created. Check related errors."));
    throw error;
  }
  // The new database starts without tables, and the connection stays in the database it was using.
  state_.databases.push_back({name, {}});
  return {};
}

// Builds the table in a local variable in two passes, columns first and then their keys, and adds
// it to the database as the last step. An error anywhere before that leaves the database without
// the table.
std::vector<ResultSet> Executor::execute(const CreateTable& statement) {
  RecordedDatabase& db = database();
  const std::string& name = statement.table;
  if (objectExists(db, name))
    throw serverError(2714, "There is already an object named '" + name + "' in the database.");

  RecordedTable table;
  table.name = name;
  int position = 0;
  for (const ColumnDefinition& definition : statement.columns) {
    RecordedColumn column = makeColumn(definition, ++position, name);
    if (table.findColumn(column.name()) != nullptr) {
      throw serverError(2705, "Column names in each table must be unique. Column name '" + column.name() +
                                  "' in table '" + name + "' is specified more than once.");
    }
    // The current column is not in the table yet, so this test sees only the earlier ones. Adding
    // the column before the checks would make it clash with itself.
    const auto has = [&](auto test) { return std::any_of(table.columns.begin(), table.columns.end(), test); };
    if (column.identity && has([](const RecordedColumn& c) { return c.identity; })) {
      throw serverError(2744, "Multiple identity columns specified for table '" + name +
                                  "'. Only one identity column per table is allowed.");
    }
    if (column.system.typeName == "timestamp" &&
        has([](const RecordedColumn& c) { return c.system.typeName == "timestamp"; })) {
      throw serverError(2738, "A table can only have one timestamp column. Because table '" + name +
                                  "' already has one, the column '" + column.name() + "' cannot be added.");
    }
    // The counter starts at the seed itself, so for a seed of 100 it holds 100 before any row
    // exists.
    if (column.identity) table.nextIdentity = column.identitySeed;
    table.columns.push_back(std::move(column));
  }
  // Keys declared on columns wait until all columns have passed their checks. A bad type in the
  // last column is therefore reported ahead of a key problem in the first.
  for (const ColumnDefinition& definition : statement.columns) {
    if (!definition.primaryKey && !definition.unique) continue;
    // The lookup cannot fail, since the first pass added a column for each definition or threw.
    const RecordedColumn& column = *table.findColumn(definition.name);
    if (!isIndexable(column)) {
      throw definitionError(1919, "Column '" + column.name() + "' in table '" + name +
                                      "' is of a type that is invalid for use as a key column in an index.");
    }
    if (definition.primaryKey) {
      if (std::any_of(table.indexes.begin(), table.indexes.end(), [](const auto& i) { return i.primaryKey; })) {
        throw definitionError(8110, "Cannot add multiple PRIMARY KEY constraints to table '" + name + "'.");
      }
      // The flags are positional: primary key, unique, then one that is true for indexes made by a
      // constraint and false for those made by CREATE INDEX. Swapping them would still compile.
      table.indexes.push_back({state_.generatedName("PK", name), true, true, true, {column.name()}, {}});
    } else {
      table.indexes.push_back({state_.generatedName("UQ", name), false, true, true, {column.name()}, {}});
    }
  }
  db.tables.push_back(std::move(table));
  return {};
}

// Handles the tables one by one and gathers the errors instead of stopping at the first, so the
// tables that can go are dropped even when the statement fails in the end. Order matters: with a
// child that references a parent, "child, parent" drops both, while "parent, child" reports 3726
// for the parent and drops only the child.
std::vector<ResultSet> Executor::execute(const DropTable& statement) {
  RecordedDatabase& db = database();
  ServerError errors;
  for (const std::string& name : statement.tables) {
    const auto found =
        std::find_if(db.tables.begin(), db.tables.end(), [&](const auto& t) { return sameName(t.name, name); });
    if (found == db.tables.end()) {
      // IF EXISTS silences only a missing table. A view or a referenced table is still an error.
      if (!statement.ifExists) {
        const auto more = serverError(
            3701, "Cannot drop the table '" + name + "', because it does not exist or you do not have permission.");
        errors.records.insert(errors.records.end(), more.records.begin(), more.records.end());
      }
      continue;
    }
    if (found->type == "VIEW") {
      const auto more = serverError(
          3705, "Cannot use DROP TABLE with '" + name + "' because '" + name + "' is a view. Use DROP VIEW.");
      errors.records.insert(errors.records.end(), more.records.begin(), more.records.end());
      continue;
    }
    // A table's foreign key to itself does not count, otherwise a self-referencing table could not
    // be dropped.
    const bool referenced = std::any_of(db.tables.begin(), db.tables.end(), [&](const RecordedTable& other) {
      return &other != &*found && std::any_of(other.foreignKeys.begin(), other.foreignKeys.end(),
                                              [&](const auto& key) { return sameName(key.relatedTable, found->name); });
    });
    if (referenced) {
      const auto more = serverError(
          3726, "Could not drop object '" + name + "' because it is referenced by a FOREIGN KEY constraint.");
      errors.records.insert(errors.records.end(), more.records.begin(), more.records.end());
      continue;
    }
    // Must come before the erase, because it reads the name through the iterator. Without the
    // reset the connection would go on naming a table that is gone.
    if (connection_.identityInsertTable == fullName(found->name)) connection_.identityInsertTable.reset();
    db.tables.erase(found);
  }
  // Thrown only after the loop, with one set of records for each table that failed, in statement
  // order.
  if (!errors.records.empty()) throw errors;
  return {};
}

// Checks the table, the index name, the columns and finally the rows, and stores the index only
// when all of them pass.
std::vector<ResultSet> Executor::execute(const CreateIndex& statement) {
  RecordedTable* table = findTable(statement.table);
  if (table == nullptr) {
    throw serverError(1088, "Cannot find the object \"" + statement.table +
                                "\" because it does not exist or you do not have permissions.");
  }
  if (table->type == "VIEW") {
    throw serverError(1939, "Cannot create index on view '" + table->name + "' because the view is not schema bound.");
  }
  // Only this table's indexes are compared, so two tables may have indexes of the same name.
  if (std::any_of(table->indexes.begin(), table->indexes.end(),
                  [&](const auto& i) { return sameName(i.name, statement.name); })) {
    throw serverError(1913, "The operation failed because an index or statistics with name '" + statement.name +
                                "' already exists on table 'dbo." + table->name + "'.");
  }
  std::vector<std::string> columns;
  for (const std::string& name : statement.columns) {
    const RecordedColumn* column = table->findColumn(name);
    if (column == nullptr)
      throw serverError(1911, "Column name '" + name + "' does not exist in the target table or view.");
    if (!isIndexable(*column)) {
      throw serverError(1919, "Column '" + column->name() + "' in table 'dbo." + table->name +
                                  "' is of a type that is invalid for use as a key column in an index.");
    }
    if (std::any_of(columns.begin(), columns.end(), [&](const auto& c) { return sameName(c, name); })) {
      throw serverError(
          1909, "Cannot use duplicate column names in index. Column name '" + name + "' listed more than once.");
    }
    // The table's own spelling of the name is kept, whatever case the statement used.
    columns.push_back(column->name());
  }
  // The index is built before it is stored so that duplicateKey can test the existing rows with
  // its columns and filter.
  const RecordedIndex index{statement.name, false, statement.unique, false, columns, statement.filter};
  if (statement.unique) {
    if (const auto duplicate = duplicateKey(*table, index)) {
      throw serverError(
          1505,
          "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name 'dbo." +
              table->name + "' and the index name '" + statement.name + "'. The duplicate key value is (" + *duplicate +
              ").",
          "23000", true);
    }
  }
  table->indexes.push_back(index);
  return {};
}

std::vector<ResultSet> Executor::execute(const AddConstraint& statement) {
  RecordedTable* table = findTable(statement.table);
  if (table == nullptr) {
    throw serverError(4902, "Cannot find the object \"" + statement.table +
                                "\" because it does not exist or you do not have permissions.");
  }
  // Done before the kinds part ways, so it covers foreign keys too. An omitted name is empty and
  // skips the check; one is generated later.
  if (!statement.name.empty() && objectExists(database(), statement.name)) {
    throw definitionError(2714, "There is already an object named '" + statement.name + "' in the database.");
  }
  if (statement.kind == AddConstraint::Kind::ForeignKey) {
    addForeignKey(*table, statement);
    return {};
  }
  const bool primary = statement.kind == AddConstraint::Kind::PrimaryKey;
  if (primary &&
      std::any_of(table->indexes.begin(), table->indexes.end(), [](const auto& i) { return i.primaryKey; })) {
    throw definitionError(1779, "Table '" + table->name + "' already has a primary key defined on it.");
  }
  std::vector<std::string> columns;
  for (const std::string& name : statement.columns) {
    const RecordedColumn* column = table->findColumn(name);
    if (column == nullptr)
      throw definitionError(1911, "Column name '" + name + "' does not exist in the target table or view.");
    // Only a primary key demands NOT NULL columns; a unique constraint accepts nullable ones.
    if (primary && column->system.nullable) {
      throw definitionError(8111,
                            "Cannot define PRIMARY KEY constraint on nullable column in table '" + table->name + "'.");
    }
    if (!isIndexable(*column)) {
      throw definitionError(1919, "Column '" + column->name() + "' in table '" + table->name +
                                      "' is of a type that is invalid for use as a key column in an index.");
    }
    columns.push_back(column->name());
  }
  // The name has to be settled before the rows are checked, since the duplicate key message quotes
  // it.
  const std::string name =
      statement.name.empty() ? state_.generatedName(primary ? "PK" : "UQ", table->name) : statement.name;
  // A temporary index without a filter is enough for the check, so the table is still untouched if
  // a duplicate turns up.
  if (const auto duplicate = duplicateKey(*table, {name, primary, true, true, columns, {}})) {
    ServerError error = definitionError(
        1505,
        "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name 'dbo." +
            table->name + "' and the index name '" + name + "'. The duplicate key value is (" + *duplicate + ").");
    // Only the first record's state changes to 23000, the class for integrity violations. The
    // records definitionError added stay as they are, and the 3621 notice goes last.
    error.records.front().sqlState = "23000";
    error.records.push_back(diagnostic("01000", 3621, "The statement has been terminated."));
    throw error;
  }
  table->indexes.push_back({name, primary, true, true, columns, {}});
  return {};
}

// Resolves both column lists, checks that the referenced side is a key, then checks the existing
// rows, and stores the key only at the end. The name is settled first because most of the messages
// quote it. Both tables may be the same one, for a self-referencing key.
void Executor::addForeignKey(RecordedTable& table, const AddConstraint& statement) {
  const std::string name = statement.name.empty() ? state_.generatedName("FK", table.name) : statement.name;
  RecordedTable* related = findTable(statement.relatedTable);
  if (related == nullptr || related->type == "VIEW") {
    throw definitionError(1767,
                          "Foreign key '" + name + "' references invalid table '" + statement.relatedTable + "'.");
  }
  std::vector<std::string> columns;
  for (const std::string& column : statement.columns) {
    const RecordedColumn* found = table.findColumn(column);
    if (found == nullptr) {
      throw definitionError(1769, "Foreign key '" + name + "' references invalid column '" + column +
                                      "' in referencing table '" + table.name + "'.");
    }
    columns.push_back(found->name());
  }
  std::vector<std::string> relatedColumns;
  // Without a column list the key refers to the primary key's columns. If there is no primary key
  // the list stays empty and the count check below refuses the statement. When a list is given,
  // the loop that follows fills it instead.
  if (statement.relatedColumns.empty()) {
    const auto primary =
        std::find_if(related->indexes.begin(), related->indexes.end(), [](const auto& i) { return i.primaryKey; });
    if (primary != related->indexes.end()) relatedColumns = primary->columns;
  }
  for (const std::string& column : statement.relatedColumns) {
    const RecordedColumn* found = related->findColumn(column);
    if (found == nullptr) {
      throw definitionError(1770, "Foreign key '" + name + "' references invalid column '" + column +
                                      "' in referenced table '" + related->name + "'.");
    }
    relatedColumns.push_back(found->name());
  }
  if (relatedColumns.size() != columns.size()) {
    throw definitionError(
        8139, "Number of referencing columns in foreign key differs from number of referenced columns, table '" +
                  table.name + "'.");
  }
  // The referenced columns must be those of the primary key or of a unique constraint or index.
  const auto sameColumns = [&](const RecordedIndex& index) {
    // Order does not matter: a reference to (a, b) matches a unique index on (b, a). The sizes are
    // compared first because this form of std::is_permutation expects the second range to be at
    // least as long as the first.
    return index.unique && index.columns.size() == relatedColumns.size() &&
           std::is_permutation(index.columns.begin(), index.columns.end(), relatedColumns.begin(),
                               [](const auto& a, const auto& b) { return sameName(a, b); });
  };
  if (std::none_of(related->indexes.begin(), related->indexes.end(), sameColumns)) {
    throw definitionError(1776, "There are no primary or candidate keys in the referenced table '" + related->name +
                                    "' that match the referencing column list in the foreign key '" + name + "'.");
  }
  // Microsoft's "ALTER TABLE (Transact-SQL)": WITH CHECK, the default for a new constraint,
  // checks the rows already there, so a row whose parent is missing refuses the key (547).
  for (const auto& row : table.rows) {
    // A row with a null in any of the key's columns is not checked, so (7, NULL) passes even if no
    // parent has 7.
    const bool complete = std::none_of(columns.begin(), columns.end(), [&](const std::string& column) {
      // findColumn returns a pointer into the table's columns, so subtracting the start of the
      // array gives the index of the value in the row.
      return row[static_cast<std::size_t>(table.findColumn(column) - table.columns.data())].isNull();
    });
    if (!complete) continue;
    const std::string wanted = keyOf(table, columns, row);
    const bool found = std::any_of(related->rows.begin(), related->rows.end(), [&](const auto& parent) {
      // The two lists pair up by position, so each side builds its key in its own list's order. In
      // a self-referencing table a row can be its own parent, as both scans read the same rows.
      return keyOf(*related, relatedColumns, parent) == wanted;
    });
    if (!found) {
      throw serverError(547,
                        "The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"" + name +
                            "\". The conflict occurred in database \"" + connection_.database + "\", table \"dbo." +
                            related->name + "\", column '" + relatedColumns.front() + "'.",
                        "23000");
    }
  }
  // Stores the related table's own spelling of its name, which DROP TABLE later searches for to
  // find references.
  RecordedForeignKey key{name, columns, related->name, relatedColumns, statement.deleteRule, statement.updateRule};
  table.foreignKeys.push_back(std::move(key));
}

// Gives the form in which the table for IDENTITY_INSERT is compared, for example
// "Sales.dbo.Orders" for Orders in the database Sales.
std::string Executor::fullName(std::string_view table) const {
  return connection_.database + ".dbo." + std::string(table);
}

// Looks the connection's database up by name on each call, so one that no longer exists surfaces
// as error 911 instead of a null pointer.
RecordedDatabase& Executor::database() {
  RecordedDatabase* db = state_.findDatabase(connection_.database);
  if (db == nullptr) {
    throw serverError(
        911, "Database '" + connection_.database + "' does not exist. Make sure that the name is entered correctly.");
  }
  return *db;
}

// A missing table comes back as null for the caller to report, since each statement has its own
// error number for it. A missing database throws 911 from database().
RecordedTable* Executor::findTable(std::string_view name) {
  return state_.findTable(database().name, name);
}

}  // namespace testsupport::recorded

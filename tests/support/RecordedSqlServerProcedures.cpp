// The recorded SQL Server's stored procedures: sp_databases and sp_help with the result sets the
// server returns.
#include <algorithm>

#include "tests/support/RecordedSqlServerExecutor.h"

namespace testsupport::recorded {

namespace {

ado::Variant text(std::string value) {
  return ado::Variant::fromText(std::move(value));
}

// Puts the separator in only once the result holds something, so {"a", "b"} gives "a, b" and an
// empty list gives an empty string. Index keys, constraint keys and referenced columns are all
// written through here.
std::string joined(const std::vector<std::string>& names) {
  std::string result;
  for (const std::string& name : names) result += (result.empty() ? "" : ", ") + name;
  return result;
}

// A rule without a case of its own reads as "No Action", so an enumerator that needs another
// wording must get a case here.
std::string ruleText(ado::RuleEnum rule) {
  switch (rule) {
    case ado::adRICascade:
      return "Cascade";
    case ado::adRISetNull:
      return "Set Null";
    case ado::adRISetDefault:
      return "Set Default";
    default:
      return "No Action";
  }
}

// sp_help writes precision and scale as char(5) columns.
ado::Variant fiveWide(std::optional<int> value) {
  // A missing value becomes five blanks, not a null, because the string is padded whether or not
  // there is a number.
  std::string result = value ? std::to_string(*value) : std::string();
  // Pads on the right to the column's width, so 18 becomes "18" and three blanks; a text longer
  // than five characters would be cut.
  result.resize(5, ' ');
  return text(result);
}

// Builds one row per column in the table's own order. Each row lists its values in the order of
// the result columns declared first, so a change to one list must be made in the other at the same
// place.
ResultSet columnsResult(const RecordedTable& table) {
  ResultSet result{{resultColumn("Column_name", "nvarchar(128)"), resultColumn("Type", "nvarchar(128)"),
                    resultColumn("Computed", "varchar(35)"), resultColumn("Length", "int"),
                    resultColumn("Prec", "char(5)"), resultColumn("Scale", "char(5)"),
                    resultColumn("Nullable", "varchar(35)"), resultColumn("TrimTrailingBlanks", "varchar(35)"),
                    resultColumn("FixedLenNullInSource", "varchar(35)"), resultColumn("Collation", "nvarchar(128)")},
                   {}};
  for (const RecordedColumn& column : table.columns) {
    const auto& system = column.system;
    const ado::Column catalog = odbc::msSqlCatalogColumn(system);
    // The catalog's precision decides whether Prec and Scale are filled: zero there means the type
    // counts as not numeric, and both cells stay blank.
    const bool numeric = catalog.Precision != 0;
    // The type's name must contain "char" as well, which keeps out types that also carry text
    // values but are named otherwise. Only columns that pass this test report a collation.
    const bool character = odbc::msSqlValueKind(system.typeName) == ado::Variant::Kind::Text && !numeric &&
                           system.typeName.find("char") != std::string::npos;
    // The fixed types are listed by name because binary is no character type, yet needs the same
    // yes or no in the two trailing-blank columns instead of "(n/a)".
    const bool fixed = system.typeName == "char" || system.typeName == "nchar" || system.typeName == "binary";
    result.rows.push_back({text(system.name), text(system.typeName), text("no"),
                           ado::Variant::fromInt(system.maxLength),
                           fiveWide(numeric ? std::optional(system.precision) : std::nullopt),
                           fiveWide(numeric ? std::optional(system.scale) : std::nullopt),
                           text(system.nullable ? "yes" : "no"), text(character || fixed ? "no" : "(n/a)"),
                           text(character || fixed ? (system.nullable ? "yes" : "no") : "(n/a)"),
                           character ? text(column.collationName()) : ado::Variant::null()});
  }
  return result;
}

// Returns exactly one row in either case, so the caller can add this result without a test.
ResultSet identityResult(const RecordedTable& table) {
  ResultSet result{{resultColumn("Identity", "nvarchar(128)"), resultColumn("Seed", "numeric(38,0)"),
                    resultColumn("Increment", "numeric(38,0)"), resultColumn("Not For Replication", "int")},
                   {}};
  const auto identity =
      std::find_if(table.columns.begin(), table.columns.end(), [](const auto& c) { return c.identity; });
  // Without an identity column the message takes the place of the name, and the other three cells
  // are null.
  if (identity == table.columns.end()) {
    result.rows.push_back(
        {text("No identity column defined."), ado::Variant::null(), ado::Variant::null(), ado::Variant::null()});
  } else {
    // Seed and increment go through text into decimals because their columns are declared
    // numeric(38,0). The first identity column found is the one described.
    result.rows.push_back({text(identity->name()), ado::Variant::fromDecimal(std::to_string(identity->identitySeed)),
                           ado::Variant::fromDecimal(std::to_string(identity->identityIncrement)),
                           ado::Variant::fromInt(0)});
  }
  return result;
}

// Derives the wording from the index's flags alone. A unique primary key gives "clustered, unique,
// primary key located on PRIMARY", a unique constraint "nonclustered, unique, unique key located
// on PRIMARY". Clustering is not recorded separately here: it follows from being the primary key.
std::string indexDescription(const RecordedIndex& index) {
  std::string description = index.primaryKey ? "clustered" : "nonclustered";
  if (index.unique) description += ", unique";
  if (index.primaryKey) description += ", primary key";
  if (index.constraint && !index.primaryKey) description += ", unique key";
  return description + " located on PRIMARY";
}

// A table without indexes gives no result at all rather than an empty one, and helpResults then
// leaves the set out.
std::optional<ResultSet> indexesResult(const RecordedTable& table) {
  if (table.indexes.empty()) return std::nullopt;
  ResultSet result{{resultColumn("index_name", "nvarchar(128)"), resultColumn("index_description", "varchar(210)"),
                    resultColumn("index_keys", "nvarchar(2078)")},
                   {}};
  for (const RecordedIndex& index : table.indexes) {
    result.rows.push_back({text(index.name), text(indexDescription(index)), text(joined(index.columns))});
  }
  return result;
}

// Collects keys first, then foreign keys, then column defaults, all in one result whose last
// column changes its meaning: key columns, a REFERENCES text or the default's expression. The
// database name is needed only for the REFERENCES text.
std::optional<ResultSet> constraintsResult(const RecordedTable& table, const std::string& database) {
  ResultSet result{{resultColumn("constraint_type", "nvarchar(146)"), resultColumn("constraint_name", "nvarchar(128)"),
                    resultColumn("delete_action", "nvarchar(9)"), resultColumn("update_action", "nvarchar(9)"),
                    resultColumn("status_enabled", "varchar(8)"), resultColumn("status_for_replication", "varchar(19)"),
                    resultColumn("constraint_keys", "nvarchar(2078)")},
                   {}};
  const ado::Variant na = text("(n/a)");
  for (const RecordedIndex& index : table.indexes) {
    // An index that was created as a plain index belongs in the index result only.
    if (!index.constraint) continue;
    result.rows.push_back({text(index.primaryKey ? "PRIMARY KEY (clustered)" : "UNIQUE (non-clustered)"),
                           text(index.name), na, na, na, na, text(joined(index.columns))});
  }
  for (const RecordedForeignKey& key : table.foreignKeys) {
    result.rows.push_back({text("FOREIGN KEY"), text(key.name), text(ruleText(key.deleteRule)),
                           text(ruleText(key.updateRule)), text("Enabled"), text("Is_For_Replication"),
                           text(joined(key.columns))});
    // A foreign key takes two rows. The second has a single space in each cell but the last, which
    // reads like "REFERENCES Shop.dbo.Customers (Id)", so it must directly follow the first.
    const ado::Variant blank = text(" ");
    result.rows.push_back(
        {blank, blank, blank, blank, blank, blank,
         text("REFERENCES " + database + ".dbo." + key.relatedTable + " (" + joined(key.relatedColumns) + ")")});
  }
  for (const RecordedColumn& column : table.columns) {
    if (!column.defaultText) continue;
    // The constraint name is composed from at most nine characters of the table's name and the
    // whole column name: table OrderDetails with column Quantity gives "DF__OrderDeta__Quantity".
    result.rows.push_back({text("DEFAULT on column " + column.name()),
                           text("DF__" + table.name.substr(0, 9) + "__" + column.name()), na, na, na, na,
                           text(*column.defaultText)});
  }
  if (result.rows.empty()) return std::nullopt;
  return result;
}

}  // namespace

// Picks the procedure by name and fails with error 2812 for a name it does not know.
std::vector<ResultSet> Executor::execute(const ExecuteProcedure& statement) {
  if (sameName(statement.name, "sp_databases")) return databases();
  if (sameName(statement.name, "sp_help")) {
    // Only the first argument is looked at. With none, the empty name tells help to list the
    // database's objects.
    return statement.arguments.empty() ? help("") : help(objectNamed(statement.arguments.front()));
  }
  throw serverError(2812, "Could not find stored procedure '" + statement.name + "'.");
}

std::vector<ResultSet> Executor::databases() {
  ResultSet result{{resultColumn("DATABASE_NAME", "nvarchar(128)"), resultColumn("DATABASE_SIZE", "int"),
                    resultColumn("REMARKS", "varchar(254)")},
                   {}};
  // Sorts pointers instead of the databases, which leaves the order in the shared state as it was
  // and copies no recorded rows.
  std::vector<const RecordedDatabase*> sorted;
  for (const RecordedDatabase& db : state_.databases) sorted.push_back(&db);
  std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return nameLess(a->name, b->name); });
  for (const RecordedDatabase* db : sorted) {
    result.rows.push_back({text(db->name), ado::Variant::fromInt(16384), ado::Variant::null()});
  }
  return {result};
}

// Has two forms: an empty name lists the tables and views of the connection's database, and any
// other name describes that one object or fails with error 15009.
std::vector<ResultSet> Executor::help(const std::string& object) {
  RecordedDatabase& db = database();
  if (object.empty()) {
    ResultSet objects{{resultColumn("Name", "nvarchar(128)"), resultColumn("Owner", "nvarchar(128)"),
                       resultColumn("Object_type", "nvarchar(31)")},
                      {}};
    for (const RecordedTable& table : db.tables) {
      objects.rows.push_back({text(table.name), text("dbo"), text(table.type == "VIEW" ? "view" : "user table")});
    }
    return {objects};
  }
  const RecordedTable* table = findTable(object);
  if (table == nullptr) {
    throw serverError(15009, "The object '" + object + "' does not exist in database '" + db.name +
                                 "' or is invalid for this operation.");
  }
  return helpResults(db, *table);
}

// Puts the result sets together in a fixed order: object, columns, identity, rowguidcol,
// filegroup, indexes, constraints, references. The last three appear only when they have rows, so
// a reader of the results must recognise them by their columns and not by their position.
std::vector<ResultSet> helpResults(const RecordedDatabase& db, const RecordedTable& source) {
  const RecordedTable* table = &source;
  const bool view = table->type == "VIEW";
  std::vector<ResultSet> results;
  results.push_back({{resultColumn("Name", "nvarchar(128)"), resultColumn("Owner", "nvarchar(128)"),
                      resultColumn("Type", "nvarchar(31)"), resultColumn("Created_datetime", "datetime")},
                     {{text(table->name), text("dbo"), text(view ? "view" : "user table"),
                       ado::Variant::fromDateTime(ado::DateTime{2020, 1, 1})}}});
  results.push_back(columnsResult(*table));
  results.push_back(identityResult(*table));
  results.push_back({{resultColumn("RowGuidCol", "nvarchar(128)")}, {{text("No rowguidcol column defined.")}}});
  // A view ends after four result sets; what follows describes storage, indexes and constraints of
  // tables.
  if (view) return results;
  results.push_back({{resultColumn("Data_located_on_filegroup", "nvarchar(128)")}, {{text("PRIMARY")}}});
  if (auto indexes = indexesResult(*table)) results.push_back(std::move(*indexes));
  if (auto constraints = constraintsResult(*table, db.name)) results.push_back(std::move(*constraints));
  ResultSet referenced{{resultColumn("Table is referenced by foreign key", "nvarchar(516)")}, {}};
  // Foreign keys are recorded with the table that holds them, so finding those that point here
  // takes a walk through the whole database, this table included. A key CustomerFk in Orders gives
  // "Shop.dbo.Orders: CustomerFk".
  for (const RecordedTable& other : db.tables) {
    for (const RecordedForeignKey& key : other.foreignKeys) {
      if (sameName(key.relatedTable, table->name))
        referenced.rows.push_back({text(db.name + ".dbo." + other.name + ": " + key.name)});
    }
  }
  if (!referenced.rows.empty()) results.push_back(std::move(referenced));
  return results;
}

}  // namespace testsupport::recorded

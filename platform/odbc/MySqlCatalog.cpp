/*
 * Answers catalogue questions by querying information_schema and turning its rows into ADO tables,
 * columns, indexes, keys and a columns rowset. Column queries share one field list and one reader,
 * so a table's columns and the rowset are described from the same facts. The server may match
 * names more loosely than the caller wants, so lookups by name compare them again on the client.
 * Indexes and keys arrive as one row per column and are folded into one object per name, which
 * relies on the order the queries ask for.
 */
#include "platform/odbc/MySqlCatalog.h"

#include <algorithm>
#include <map>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/TypeGroups.h"
#include "platform/odbc/ColumnsRowsetFields.h"
#include "platform/odbc/MappedResults.h"
#include "platform/odbc/MySqlNames.h"
#include "platform/odbc/StatementResults.h"

namespace odbc {

namespace {

using ado::Variant;

std::string text(const Variant& v) {
  return v.isNull() || v.isEmpty() ? std::string() : v.toText();
}
// Keeps a missing figure apart from zero: a NUMERIC_SCALE of 0 gives 0, while NULL gives no value.
std::optional<std::int64_t> number(const Variant& v) {
  if (v.isNull() || v.isEmpty()) return std::nullopt;
  return v.toInt64();
}

// Reads every row of a small catalogue query.
template <typename Row>
void forEachRow(ConnectionPool& pool, const std::string& sql, const std::vector<Variant>& parameters, Row&& onRow) {
  auto results = pool.query(sql, parameters);
  // One vector serves all the rows, so a callback must copy whatever it keeps.
  std::vector<Variant> row;
  while (results->fetch(row)) onRow(row);
}

constexpr const char* columnFields =
    "COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH, NUMERIC_PRECISION, "
    "NUMERIC_SCALE, DATETIME_PRECISION, CHARACTER_SET_NAME, IS_NULLABLE";
// Must equal the number of names in columnFields: queries append their own fields after these, and
// those are read from index 10 on.
constexpr std::size_t columnFieldCount = 10;

// The column of the fields above, starting at `at`.
MySqlColumn columnFrom(const std::vector<Variant>& row, std::size_t at) {
  MySqlColumn c;
  c.name = text(row[at]);
  c.dataType = ado::lowerCase(text(row[at + 1]));
  // Kept in its own case, unlike the type name above, since lowering it would also change the
  // values listed in an enum or set.
  c.columnType = text(row[at + 2]);
  c.characterLength = number(row[at + 3]);
  c.octetLength = number(row[at + 4]);
  c.numericPrecision = number(row[at + 5]);
  c.numericScale = number(row[at + 6]);
  c.datetimePrecision = number(row[at + 7]);
  c.characterSet = text(row[at + 8]);
  c.nullable = text(row[at + 9]) == "YES";
  return c;
}

// Maps a referential rule as information_schema spells it; a text not listed here also ends as
// adRINone.
ado::RuleEnum rule(const std::string& text) {
  if (text == "CASCADE") return ado::adRICascade;
  if (text == "SET NULL") return ado::adRISetNull;
  if (text == "SET DEFAULT") return ado::adRISetDefault;
  return ado::adRINone;  // NO ACTION, RESTRICT
}

class MySqlCatalog : public ado::provider::CatalogSource {
 public:
  MySqlCatalog(std::shared_ptr<ConnectionPool> pool, bool bigIntAsInteger)
      : pool_(std::move(pool)), bigIntAsInteger_(bigIntAsInteger) {}

  std::vector<ado::provider::TableEntry> tables() override {
    std::vector<ado::provider::TableEntry> tables;
    forEachRow(*pool_, "SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()",
               {}, [&](const std::vector<Variant>& row) {
                 // A row matches at most one of the three tests, and a table type outside them
                 // yields no entry.
                 const std::string type = text(row[1]);
                 if (type == "BASE TABLE") tables.push_back({text(row[0]), "TABLE"});
                 if (type == "VIEW") tables.push_back({text(row[0]), "VIEW"});
                 if (type == "SYSTEM VIEW") tables.push_back({text(row[0]), "SYSTEM TABLE"});
               });
    // Orders by the ADO type first and by name within a type, so tables and views are not mixed.
    std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) {
      return a.type != b.type ? a.type < b.type : catalogueNameBefore(a.name, b.name);
    });
    return tables;
  }

  std::vector<ado::Column> columns(const std::string& table) override {
    std::vector<ado::Column> columns;
    for (const MySqlColumn& c : mySqlTableColumns(*pool_, table))
      columns.push_back(mySqlCatalogColumn(c, bigIntAsInteger_));
    return columns;
  }

  std::vector<ado::Index> indexes(const std::string& table) override {
    std::vector<ado::Index> indexes;
    forEachRow(*pool_,
               "SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, COLUMN_NAME FROM information_schema.STATISTICS "
               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY INDEX_NAME, SEQ_IN_INDEX",
               {Variant::fromText(table)}, [&](const std::vector<Variant>& row) {
                 // The collation may let the query return a table whose name differs only in case.
                 // Such rows leave before they touch the list, so they cannot split or extend an
                 // index of the wanted table.
                 if (text(row[0]) != table) return;
                 const std::string name = text(row[1]);
                 // Rows come sorted by index name, so a new name starts a new index and a repeated
                 // one adds a column. An index over (a, b) gives two rows: the first creates it
                 // with a, the second appends b.
                 if (indexes.empty() || indexes.back().Name != name) {
                   ado::Index index;
                   index.Name = name;
                   index.PrimaryKey = name == "PRIMARY";
                   // The server states the opposite, NON_UNIQUE, so 0 means unique.
                   index.Unique = row[2].toInt64() == 0;
                   indexes.push_back(std::move(index));
                 }
                 indexes.back().Columns.push_back({text(row[3])});
               });
    // The primary key comes first, then unique indexes, then the rest. The primary key is tested
    // first because it is unique as well and would otherwise fall in group 1.
    const auto group = [](const ado::Index& i) { return i.PrimaryKey ? 0 : i.Unique ? 1 : 2; };
    // Sorting waits until all rows are folded, since the loop above depends on the server's order.
    std::stable_sort(indexes.begin(), indexes.end(), [&](const ado::Index& a, const ado::Index& b) {
      return group(a) != group(b) ? group(a) < group(b) : catalogueNameBefore(a.Name, b.Name);
    });
    return indexes;
  }

  std::vector<ado::Key> keys(const std::string& table) override {
    std::vector<ado::Key> keys;
    // KEY_COLUMN_USAGE also lists primary and unique keys; the join to REFERENTIAL_CONSTRAINTS is
    // what narrows the rows to foreign keys and brings their rules.
    forEachRow(*pool_,
               "SELECT r.TABLE_NAME, r.CONSTRAINT_NAME, k.CONSTRAINT_NAME, r.REFERENCED_TABLE_NAME, r.DELETE_RULE, "
               "r.UPDATE_RULE, k.COLUMN_NAME, k.REFERENCED_COLUMN_NAME "
               "FROM information_schema.REFERENTIAL_CONSTRAINTS r JOIN information_schema.KEY_COLUMN_USAGE k "
               "ON k.CONSTRAINT_SCHEMA = r.CONSTRAINT_SCHEMA AND k.TABLE_NAME = r.TABLE_NAME "
               "AND k.CONSTRAINT_NAME = r.CONSTRAINT_NAME "
               "WHERE r.CONSTRAINT_SCHEMA = DATABASE() AND r.TABLE_NAME = ? "
               "ORDER BY r.CONSTRAINT_NAME, k.ORDINAL_POSITION",
               {Variant::fromText(table)}, [&](const std::vector<Variant>& row) {
                 // Checks the table name and also the two constraint names, because the join
                 // itself compares them under the server's collation and could pair names that are
                 // not identical.
                 if (text(row[0]) != table || text(row[1]) != text(row[2])) return;
                 const std::string name = text(row[1]);
                 if (keys.empty() || keys.back().Name != name) {
                   ado::Key key;
                   key.Name = name;
                   key.Type = ado::adKeyForeign;
                   key.RelatedTable = text(row[3]);
                   key.DeleteRule = rule(text(row[4]));
                   key.UpdateRule = rule(text(row[5]));
                   keys.push_back(std::move(key));
                 }
                 // Each row adds one pair, the column and the column it refers to;
                 // ORDINAL_POSITION keeps the pairs of a composite key in their declared order.
                 keys.back().Columns.push_back({text(row[6]), text(row[7])});
               });
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ado::Key& a, const ado::Key& b) { return catalogueNameBefore(a.Name, b.Name); });
    return keys;
  }

 private:
  std::shared_ptr<ConnectionPool> pool_;
  bool bigIntAsInteger_;
};

}  // namespace

std::vector<MySqlColumn> mySqlTableColumns(ConnectionPool& pool, const std::string& table) {
  std::vector<MySqlColumn> columns;
  forEachRow(pool,
             std::string("SELECT ") + columnFields +
                 ", TABLE_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                 "ORDER BY ORDINAL_POSITION",
             {Variant::fromText(table)}, [&](const std::vector<Variant>& row) {
               // TABLE_NAME follows the ten shared fields, so it is at index 10. It is selected
               // only for this exact comparison.
               if (text(row[columnFieldCount]) == table) columns.push_back(columnFrom(row, 0));
             });
  return columns;
}

std::shared_ptr<ado::provider::CatalogSource> makeMySqlCatalog(std::shared_ptr<ConnectionPool> pool,
                                                               bool bigIntAsInteger) {
  return std::make_shared<MySqlCatalog>(std::move(pool), bigIntAsInteger);
}

std::unique_ptr<ado::provider::ResultStream> mySqlColumnsSchema(ConnectionPool& pool,
                                                                const std::vector<Variant>& restrictions,
                                                                bool bigIntAsInteger) {
  // A list that is too short, an Empty and a Null all mean no restriction, so callers may pass
  // fewer than four values.
  const auto restriction = [&](std::size_t i) -> std::optional<std::string> {
    if (i >= restrictions.size() || restrictions[i].isEmpty() || restrictions[i].isNull()) return std::nullopt;
    return restrictions[i].toText();
  };
  const auto catalog = restriction(0);
  const auto table = restriction(2);
  const auto column = restriction(3);
  std::string sql = std::string("SELECT ") + columnFields +
                    ", TABLE_SCHEMA, TABLE_NAME, ORDINAL_POSITION, COLUMN_DEFAULT FROM information_schema.COLUMNS "
                    "WHERE TABLE_SCHEMA = COALESCE(?, DATABASE())";
  // Values must be pushed in the order of the question marks. With only a column given, the SQL
  // has two markers and the list is {null, column}; the null makes COALESCE fall back to the
  // connection's database.
  std::vector<Variant> parameters{catalog ? Variant::fromText(*catalog) : Variant::null()};
  if (table) {
    sql += " AND TABLE_NAME = ?";
    parameters.push_back(Variant::fromText(*table));
  }
  if (column) {
    sql += " AND COLUMN_NAME = ?";
    parameters.push_back(Variant::fromText(*column));
  }
  sql += " ORDER BY TABLE_NAME, ORDINAL_POSITION";

  std::vector<ado::provider::FieldInfo> fields = columnsRowsetFields(64, 65535);
  // Captures by value because the map moves into the returned stream and outlives this call;
  // references to the local restrictions would dangle.
  auto map = [=](const std::vector<Variant>& in, std::vector<Variant>& out) {
    // Fields after the shared ten: 10 is the schema, 11 the table, 12 the ordinal position and 13
    // the default.
    const std::size_t at = columnFieldCount;
    const MySqlColumn c = columnFrom(in, 0);
    // Repeats each given restriction as an exact comparison, and returns false for a row that
    // matched only through the collation.
    if ((catalog && text(in[at]) != *catalog) || (table && text(in[at + 1]) != *table) || (column && c.name != *column))
      return false;
    const ado::Column shown = mySqlCatalogColumn(c, bigIntAsInteger);
    // MySQL's database goes out as the catalog; out[1], the schema, is not assigned.
    out[0] = Variant::fromText(text(in[at]));
    out[2] = Variant::fromText(text(in[at + 1]));
    out[3] = Variant::fromText(c.name);
    out[4] = Variant::fromInt(in[at + 2].toInt64());
    // NULL means no default, whereas an empty string is a default: it gives true here and an empty
    // text in the next field.
    out[5] = Variant::fromBool(!in[at + 3].isNull());
    out[6] = in[at + 3].isNull() ? Variant::null() : Variant::fromText(text(in[at + 3]));
    out[7] = Variant::fromBool(c.nullable);
    out[8] = Variant::fromInt(shown.Type);
    // Length, precision and scale are written only for the types they apply to; for others the
    // field stays as it came in.
    if (ado::isCharacterType(shown.Type) || ado::isBinaryType(shown.Type)) out[9] = Variant::fromInt(shown.DefinedSize);
    if (ado::isNumberType(shown.Type)) out[10] = Variant::fromInt(shown.Precision);
    if (shown.Type == ado::adNumeric) out[11] = Variant::fromInt(shown.NumericScale);
    return true;
  };
  return std::make_unique<MappedResults>(pool.query(sql, parameters), std::move(fields), std::move(map));
}

}  // namespace odbc

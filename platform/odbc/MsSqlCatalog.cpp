/*
 * Reads tables, columns, indexes and keys from SQL Server's sys views and turns them into
 * catalogue objects. Each MsSqlCatalog method runs one query through allRows, which takes in the
 * whole result before anything is built from it. Index and key rows come one per column and are
 * grouped by name as they pass, so the order of those queries is part of the logic.
 * msSqlColumnsSchema instead hands back a stream that turns each row as it is fetched. Both ways
 * of reading columns share columnFields and systemColumn, which must agree on their order.
 */
#include "platform/odbc/MsSqlCatalog.h"

#include "platform/ado/AsciiCase.h"
#include "platform/odbc/MappedResults.h"
#include "platform/odbc/MsSqlColumnsRowset.h"
#include "platform/odbc/StatementResults.h"

namespace odbc {

namespace {

using Rows = std::vector<std::vector<ado::Variant>>;

Rows allRows(ConnectionPool& pool, const std::string& text, const std::vector<ado::Variant>& parameters) {
  auto results = pool.query(text, parameters);
  Rows rows;
  // Used again for each fetch; push_back copies it, so rows already kept do not change with the
  // next one.
  std::vector<ado::Variant> row;
  while (results->fetch(row)) rows.push_back(row);
  return rows;
}

// Null becomes empty text. That is how the collation of a column that holds no characters comes
// out, and the referenced table of a primary key.
std::string textOf(const ado::Variant& value) {
  return value.isNull() ? std::string() : value.toText();
}

// The type, sizes, nullability and collation of a column: seven columns of a catalogue query.
constexpr const char* columnFields =
    "c.name, coalesce(type_name(c.system_type_id), type_name(c.user_type_id)), c.max_length, c.precision, c.scale, "
    "c.is_nullable, c.collation_name";

// `first` is the position of c.name in the row, and the other six follow in the order of
// columnFields. A field added or moved there must be moved here as well.
MsSqlSystemColumn systemColumn(const std::vector<ado::Variant>& row, std::size_t first) {
  MsSqlSystemColumn column;
  column.name = textOf(row[first]);
  // The query asks for the system type first, so a column of an alias type shows the built-in type
  // beneath it. CLR types such as geography have no name there and fall back to the user type's.
  column.typeName = ado::lowerCase(textOf(row[first + 1]));
  // sys.columns counts bytes, not characters: nvarchar(50) gives 100, and -1 stands for max.
  column.maxLength = static_cast<std::int32_t>(row[first + 2].toInt64());
  column.precision = static_cast<std::int32_t>(row[first + 3].toInt64());
  column.scale = static_cast<std::int32_t>(row[first + 4].toInt64());
  column.nullable = row[first + 5].toBool();
  column.collation = textOf(row[first + 6]);
  return column;
}

// The table of that name in the login's default schema, as the server's collation finds it
// (the query joins sys.objects as o).
constexpr const char* ofTheTable = " o.name = ? and o.schema_id = schema_id()";

}  // namespace

std::vector<ado::provider::TableEntry> MsSqlCatalog::tables() {
  // Views are tested first, so a view shipped by Microsoft is still a VIEW. Sorting by kind puts
  // system tables first, then tables, then views.
  const Rows rows = allRows(*pool_,
                            "select o.name, case when o.type = 'V' then 'VIEW' when o.is_ms_shipped = 1 "
                            "then 'SYSTEM TABLE' else 'TABLE' end as kind from sys.objects o "
                            "where o.type in ('U', 'V') and o.schema_id = schema_id() order by kind, o.name",
                            {});
  std::vector<ado::provider::TableEntry> tables;
  for (const auto& row : rows) tables.push_back({textOf(row[0]), textOf(row[1])});
  return tables;
}

std::vector<ado::Column> MsSqlCatalog::columns(const std::string& table) {
  // An unknown table gives no rows and so an empty list, not an error; the same goes for indexes
  // and keys.
  const Rows rows = allRows(*pool_,
                            std::string("select ") + columnFields +
                                " from sys.columns c join sys.objects o on o.object_id = c.object_id where" +
                                ofTheTable + " order by c.column_id",
                            {ado::Variant::fromText(table)});
  std::vector<ado::Column> columns;
  for (const auto& row : rows) columns.push_back(msSqlCatalogColumn(systemColumn(row, 0)));
  return columns;
}

std::vector<ado::Index> MsSqlCatalog::indexes(const std::string& table) {
  // Types 1 and 2 are clustered and nonclustered indexes, so the nameless entry of a heap (type 0)
  // stays out, as do included columns, which are not part of the key. The primary key comes first,
  // then unique indexes, then the rest; key_ordinal puts the columns in key order.
  const Rows rows =
      allRows(*pool_,
              std::string("select i.name, i.is_primary_key, i.is_unique, c.name from sys.indexes i"
                          " join sys.objects o on o.object_id = i.object_id"
                          " join sys.index_columns ic on ic.object_id = i.object_id and ic.index_id = i.index_id"
                          " join sys.columns c on c.object_id = ic.object_id and c.column_id = ic.column_id where") +
                  ofTheTable +
                  " and i.type in (1, 2) and i.is_hypothetical = 0 and ic.is_included_column = 0"
                  " order by case when i.is_primary_key = 1 then 0 when i.is_unique = 1 then 1 else 2 end, i.name,"
                  " ic.key_ordinal",
              {ado::Variant::fromText(table)});
  std::vector<ado::Index> indexes;
  for (const auto& row : rows) {
    const std::string name = textOf(row[0]);
    // A changed name starts a new index: rows (PK_a, x), (PK_a, y), (IX_b, z) give two indexes,
    // the first with two columns. This works because index names are unique within a table and the
    // sorting keeps the rows of one index together.
    if (indexes.empty() || indexes.back().Name != name) indexes.push_back({name, row[1].toBool(), row[2].toBool(), {}});
    indexes.back().Columns.push_back({textOf(row[3])});
  }
  return indexes;
}

// Primary keys and unique constraints (ADOX's key types 1 and 3), then foreign keys (2), in one
// list by name; each row one column of a key.
std::vector<ado::Key> MsSqlCatalog::keys(const std::string& table) {
  const ado::Variant name = ado::Variant::fromText(table);
  // Both halves of the union must give the same eight columns, since "order by 1, 8" goes by
  // position: the key's name, then the column's place in the key. Nulls and zeros fill what only a
  // foreign key has. Each half has its own placeholder for the table, so the name is passed twice.
  const Rows rows = allRows(
      *pool_,
      std::string("select k.name, case k.type when 'PK' then 1 else 3 end, null, 0, 0, c.name, null, ic.key_ordinal"
                  " from sys.key_constraints k join sys.objects o on o.object_id = k.parent_object_id"
                  " join sys.index_columns ic on ic.object_id = k.parent_object_id and ic.index_id = k.unique_index_id"
                  " join sys.columns c on c.object_id = ic.object_id and c.column_id = ic.column_id where") +
          ofTheTable +
          " and ic.is_included_column = 0"
          " union all"
          " select f.name, 2, r.name, f.delete_referential_action, f.update_referential_action, pc.name, rc.name,"
          " fc.constraint_column_id from sys.foreign_keys f join sys.objects o on o.object_id = f.parent_object_id"
          " join sys.objects r on r.object_id = f.referenced_object_id"
          " join sys.foreign_key_columns fc on fc.constraint_object_id = f.object_id"
          " join sys.columns pc on pc.object_id = fc.parent_object_id and pc.column_id = fc.parent_column_id"
          " join sys.columns rc on rc.object_id = fc.referenced_object_id and rc.column_id = fc.referenced_column_id"
          " where" +
          ofTheTable + " order by 1, 8",
      {name, name});
  std::vector<ado::Key> keys;
  for (const auto& row : rows) {
    const std::string keyName = textOf(row[0]);
    // Relies on the sorting by name, as in indexes: a foreign key over two columns comes as two
    // neighbouring rows and becomes one key with two columns.
    if (keys.empty() || keys.back().Name != keyName) {
      // The server numbers referential actions 0 no action, 1 cascade, 2 set null and 3 set
      // default, as ADOX numbers its rules, so a cast is enough.
      keys.push_back({keyName,
                      static_cast<ado::KeyTypeEnum>(row[1].toInt64()),
                      textOf(row[2]),
                      static_cast<ado::RuleEnum>(row[3].toInt64()),
                      static_cast<ado::RuleEnum>(row[4].toInt64()),
                      {}});
    }
    keys.back().Columns.push_back({textOf(row[5]), textOf(row[6])});
  }
  return keys;
}

std::unique_ptr<ado::provider::ResultStream> msSqlColumnsSchema(ConnectionPool& pool,
                                                                const std::vector<ado::Variant>& restrictions) {
  // Five columns go before columnFields, at positions 0 to 4, which is why the map below calls
  // systemColumn with 5.
  std::string text =
      "select db_name(), schema_name(o.schema_id), o.name, c.column_id, object_definition(c.default_object_id), " +
      std::string(columnFields) +
      " from sys.columns c join sys.objects o on o.object_id = c.object_id where o.type in ('U', 'V')";
  std::vector<ado::Variant> parameters;
  // A list that ends early counts the same as one filled up with empty or null values.
  const auto given = [&](std::size_t i) {
    return i < restrictions.size() && !restrictions[i].isEmpty() && !restrictions[i].isNull();
  };
  const char* conditions[] = {" and db_name() = ?", " and schema_name(o.schema_id) = ?", " and o.name = ?",
                              " and c.name = ?"};
  // Text and parameters grow together, so placeholders and values keep the same order. With only
  // table Orders and column Id given, this adds " and o.name = ? and c.name = ?" and the values
  // Orders, Id.
  for (std::size_t i = 0; i < 4; ++i) {
    if (!given(i)) continue;
    text += conditions[i];
    parameters.push_back(ado::Variant::fromText(restrictions[i].toText()));
  }
  // Without a schema restriction only the login's default schema is shown, as in the catalogue
  // methods; a given schema takes its place.
  if (!given(1)) text += " and o.schema_id = schema_id()";
  text += " order by o.name, c.column_id";

  // Captures nothing, because it runs at each fetch, after this function and its locals are gone.
  auto map = [](const std::vector<ado::Variant>& in, std::vector<ado::Variant>& out) {
    MsSqlColumnsRowsetEntry entry{textOf(in[0]),       textOf(in[1]),
                                  textOf(in[2]),       static_cast<std::int32_t>(in[3].toInt64()),
                                  systemColumn(in, 5), std::nullopt};
    // A null definition leaves defaultText unset, which keeps a column without a default apart
    // from one whose default is an empty text.
    if (!in[4].isNull()) entry.defaultText = in[4].toText();
    out = msSqlColumnsRowsetRow(entry);
    return true;
  };
  // The stream shows the rowset's fields, not the query's, so the rows made by map must follow the
  // order of msSqlColumnsRowsetFields.
  return std::make_unique<MappedResults>(pool.query(text, parameters), msSqlColumnsRowsetFields(), map);
}

}  // namespace odbc

#pragma once
// ADOX's catalogue: the tables of a connection's database with their columns, indexes and keys.
// A table's columns, indexes and keys are read from the server the first time they are asked for.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/Types.h"

namespace ado {

class Connection;
namespace provider {
class CatalogSource;
}

struct Column {
  std::string Name;
  DataTypeEnum Type = adEmpty;
  std::int64_t DefinedSize = 0;  // characters for text, bytes for binary
  std::int32_t Precision = 0;
  std::uint8_t NumericScale = 0;
  std::int32_t Attributes = 0;  // adColFixed | adColNullable
  std::string Collation{};      // the server's collation of a character column, "" when not known
  bool operator==(const Column&) const = default;
};

struct IndexColumn {
  std::string Name;
  bool operator==(const IndexColumn&) const = default;
};
struct Index {
  std::string Name;
  bool PrimaryKey = false;
  bool Unique = false;
  std::vector<IndexColumn> Columns;  // in index order
  bool operator==(const Index&) const = default;
};

struct KeyColumn {
  std::string Name;
  std::string RelatedColumn;
  bool operator==(const KeyColumn&) const = default;
};
struct Key {
  std::string Name;
  KeyTypeEnum Type = adKeyForeign;
  std::string RelatedTable;
  RuleEnum DeleteRule = adRINone;
  RuleEnum UpdateRule = adRINone;
  std::vector<KeyColumn> Columns;  // in key order
  bool operator==(const Key&) const = default;
};

class Table {
 public:
  Table(std::string name, std::string type, std::shared_ptr<provider::CatalogSource> source);
  const std::string& Name() const noexcept { return name_; }
  const std::string& Type() const noexcept { return type_; }  // "TABLE", "VIEW", "SYSTEM TABLE"
  const std::vector<Column>& Columns() const;                 // in ordinal order, equal to the order of select *
  const std::vector<Index>& Indexes() const;                  // primary key, then unique, then the rest, each by name
  const std::vector<Key>& Keys() const;                       // by name

 private:
  std::string name_;
  std::string type_;
  std::shared_ptr<provider::CatalogSource> source_;
  mutable std::shared_ptr<const std::vector<Column>> columns_;
  mutable std::shared_ptr<const std::vector<Index>> indexes_;
  mutable std::shared_ptr<const std::vector<Key>> keys_;
};

class TableList {
 public:
  int Count() const noexcept { return static_cast<int>(tables_.size()); }
  const Table& Item(int index) const;  // throws 3265 outside 0 .. Count()-1
  // The table of that name: an exact match, else the one match that ignores case. Throws ado::Error
  // 3265 "Item cannot be found in the collection corresponding to the requested name or ordinal."
  const Table& Item(std::string_view name) const;
  auto begin() const noexcept { return tables_.begin(); }
  auto end() const noexcept { return tables_.end(); }

  explicit TableList(std::vector<Table> tables) : tables_(std::move(tables)) {}
  TableList() = default;

 private:
  std::vector<Table> tables_;
};

class Catalog {
 public:
  // Reads the list of tables and views of the connection's database, ordered by type, then name.
  void setActiveConnection(const Connection& connection);
  const TableList& Tables() const;  // throws when no connection was set

 private:
  std::shared_ptr<provider::CatalogSource> source_;
  TableList tables_;
};

}  // namespace ado

#pragma once
// What a backend implements behind platform/ado, and the registry that picks one by the
// "Provider" or "Driver" of a connection string. Backends report every failure by throwing
// ado::Error with its provider entries (Error::ProviderErrors); the connection then makes those
// entries its Errors list.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ado/Catalog.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Types.h"
#include "platform/ado/Variant.h"

namespace ado::provider {

struct FieldInfo {
  std::string name;
  DataTypeEnum type = adEmpty;
  std::int64_t definedSize = 0;
  std::int32_t precision = 0;
  std::int32_t numericScale = 0;
  bool nullable = true;
};

// A field shaped like a catalogue column (type, size, precision, scale).
inline FieldInfo fieldLike(std::string name, const Column& column, bool nullable) {
  return {std::move(name), column.Type, column.DefinedSize, column.Precision, column.NumericScale, nullable};
}

// The results of one statement: zero or more result sets, read forward.
class ResultStream {
 public:
  virtual ~ResultStream() = default;
  // Columns of the current result set; empty when the statement left no result with columns.
  virtual const std::vector<FieldInfo>& fields() const = 0;
  // Reads the next row of the current result set into `row` (one value per field); false at its end.
  virtual bool fetch(std::vector<Variant>& row) = 0;
  // Moves to the next result set that has columns; false when there is none.
  virtual bool nextResult() = 0;
};

// A table opened for adding rows; it never reads the table's rows.
class TableWriter {
 public:
  virtual ~TableWriter() = default;
  virtual const std::vector<FieldInfo>& fields() const = 0;
  // The value as the column will hold it; throws 0x80040E21 when the column cannot hold it.
  virtual Variant coerce(std::size_t field, const Variant& value) const = 0;
  // Takes one row; unassigned fields are nullopt and left out of the statement. A writer may hold
  // rows back and send many at once: a held row's failure is then thrown by a later call (insert
  // or finish), one failure per call and in row order, and the refused row is dropped. A writer
  // destroyed right after such a failure writes none of the rows after the refused one.
  virtual void insert(const std::vector<std::optional<Variant>>& row) = 0;
  // Writes every row still held; throws as insert does (call again to go on past the refused row).
  virtual void finish() {}
  // Rows taken and not yet written or refused.
  virtual std::size_t held() const noexcept { return 0; }
};

struct TableEntry {
  std::string name;
  std::string type;  // "TABLE", "VIEW", "SYSTEM TABLE"
};

class CatalogSource {
 public:
  virtual ~CatalogSource() = default;
  virtual std::vector<TableEntry> tables() = 0;  // ordered by type, then name
  virtual std::vector<Column> columns(const std::string& table) = 0;
  virtual std::vector<Index> indexes(const std::string& table) = 0;
  virtual std::vector<Key> keys(const std::string& table) = 0;
};

// One open connection to a server.
class Session {
 public:
  virtual ~Session() = default;
  virtual std::unique_ptr<ResultStream> execute(const std::string& text, CommandTypeEnum kind) = 0;
  virtual std::unique_ptr<ResultStream> columnsSchema(const std::vector<Variant>& restrictions) = 0;
  // `source` is the table name in the server's identifier quotes.
  virtual std::unique_ptr<TableWriter> openTable(const std::string& source) = 0;
  virtual std::shared_ptr<CatalogSource> catalog() = 0;
};

class Provider {
 public:
  virtual ~Provider() = default;
  virtual std::unique_ptr<Session> open(const ConnectionProperties& properties) = 0;
};

// Program-wide map from provider or driver names (compared without regard to case) to backends.
// A connection string names its backend with "Provider=" or, failing that, "Driver=".
class ProviderRegistry {
 public:
  static ProviderRegistry& instance();
  // Puts `provider` under `name`, in place of one there before; returns the one replaced.
  std::shared_ptr<Provider> add(const std::string& name, std::shared_ptr<Provider> provider);
  void remove(const std::string& name);
  // Throws ado::Error 0x80004005 ("Provider cannot be found. It may not be properly installed.")
  // when no backend has that name.
  std::shared_ptr<Provider> find(const ConnectionProperties& properties) const;

 private:
  std::map<std::string, std::shared_ptr<Provider>> providers_;  // keys in lower case
};

// Puts a provider in place for a scope (tests), restoring what was there before.
class ScopedProvider {
 public:
  ScopedProvider(std::string name, std::shared_ptr<Provider> provider);
  ~ScopedProvider();
  ScopedProvider(const ScopedProvider&) = delete;
  ScopedProvider& operator=(const ScopedProvider&) = delete;

 private:
  std::string name_;
  std::shared_ptr<Provider> previous_;
};

}  // namespace ado::provider

/*
 * Lists a database's tables through an open connection and reads their columns, indexes and keys
 * on demand. setActiveConnection wraps the session's catalogue in a ConnectionCatalog that its
 * tables share, and each table asks it by name once and keeps the answer. That source holds the
 * connection weakly, so a catalogue does not keep a connection open. Details read before a close
 * stay readable; those not yet read throw afterwards.
 */
#include "platform/ado/Catalog.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/AsciiCase.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/Provider.h"

namespace ado {

namespace {

constexpr const char* tablesSource = "ADOX.Tables";

// The lock keeps the connection state alive while the operation runs. A connection that is gone
// and one that is merely closed end in the same error, and neither touches an Errors list.
template <typename Operation>
auto through(const std::weak_ptr<detail::ConnectionState>& weak, Operation&& operation) {
  const auto connection = weak.lock();
  if (!connection || !connection->session) detail::throwConnectionClosed();
  return connection->call(operation);
}

// The provider's catalogue as seen through one connection: its failures become that connection's
// Errors, and it answers nothing once the connection is closed.
class ConnectionCatalog : public provider::CatalogSource {
 public:
  ConnectionCatalog(std::weak_ptr<detail::ConnectionState> connection, std::shared_ptr<provider::CatalogSource> inner)
      : connection_(std::move(connection)), inner_(std::move(inner)) {}

  std::vector<provider::TableEntry> tables() override {
    return through(connection_, [&] { return inner_->tables(); });
  }
  std::vector<Column> columns(const std::string& table) override {
    return through(connection_, [&] { return inner_->columns(table); });
  }
  std::vector<Index> indexes(const std::string& table) override {
    return through(connection_, [&] { return inner_->indexes(table); });
  }
  std::vector<Key> keys(const std::string& table) override {
    return through(connection_, [&] { return inner_->keys(table); });
  }

 private:
  std::weak_ptr<detail::ConnectionState> connection_;
  std::shared_ptr<provider::CatalogSource> inner_;
};

}  // namespace

Table::Table(std::string name, std::string type, std::shared_ptr<provider::CatalogSource> source)
    : name_(std::move(name)), type_(std::move(type)), source_(std::move(source)) {}

const std::vector<Column>& Table::Columns() const {
  // The vector sits behind a shared_ptr, so copies of a Table made after this share it. When the
  // source throws, columns_ stays null and the next call asks the server again.
  if (!columns_) columns_ = std::make_shared<const std::vector<Column>>(source_->columns(name_));
  return *columns_;
}

const std::vector<Index>& Table::Indexes() const {
  if (!indexes_) indexes_ = std::make_shared<const std::vector<Index>>(source_->indexes(name_));
  return *indexes_;
}

const std::vector<Key>& Table::Keys() const {
  if (!keys_) keys_ = std::make_shared<const std::vector<Key>>(source_->keys(name_));
  return *keys_;
}

const Table& TableList::Item(int index) const {
  if (index < 0 || index >= Count()) detail::throwItemNotFound(tablesSource);
  return tables_[static_cast<std::size_t>(index)];
}

// An exact match returns at once, even after other spellings were counted. With tables "Orders"
// and "ORDERS", "ORDERS" finds the second, while "orders" matches both and throws rather than pick
// one.
const Table& TableList::Item(std::string_view name) const {
  const Table* match = nullptr;
  int matches = 0;
  for (const Table& table : tables_) {
    if (table.Name() == name) return table;
    if (equalsIgnoringCase(table.Name(), name)) {
      match = &table;
      ++matches;
    }
  }
  if (matches == 1) return *match;
  detail::throwItemNotFound(tablesSource);
}

void Catalog::setActiveConnection(const Connection& connection) {
  const auto& state = connection.state();
  auto& session = state->openSession();
  // Fetching the catalogue goes through call as well, so its failure also reaches the connection's
  // Errors.
  auto source = std::make_shared<ConnectionCatalog>(state, state->call([&] { return session.catalog(); }));
  std::vector<Table> tables;
  for (auto& entry : source->tables()) tables.emplace_back(std::move(entry.name), std::move(entry.type), source);
  // The members change only after the whole list has been read, so a failure above leaves the
  // previous catalogue in place.
  source_ = std::move(source);
  tables_ = TableList(std::move(tables));
}

const TableList& Catalog::Tables() const {
  // source_ is null only until the first successful setActiveConnection. The list itself is in
  // memory, so it can still be read after the connection closes.
  if (!source_) detail::throwConnectionClosed();
  return tables_;
}

}  // namespace ado

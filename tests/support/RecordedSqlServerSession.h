#pragma once
// Inside the recorded SQL Server: one open connection, and its catalogue.
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"
#include "tests/support/RecordedSqlServerExecutor.h"

namespace testsupport::recorded {

class Session final : public ado::provider::Session {
 public:
  Session(std::shared_ptr<State> state, ConnectionContext connection);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::unique_ptr<ado::provider::ResultStream> execute(const std::string& text, ado::CommandTypeEnum kind) override;
  std::unique_ptr<ado::provider::ResultStream> columnsSchema(const std::vector<ado::Variant>& restrictions) override;
  std::unique_ptr<ado::provider::TableWriter> openTable(const std::string& source) override;
  std::shared_ptr<ado::provider::CatalogSource> catalog() override;

  // What execute gives, with each result's server types; logged. Throws the statement's failure.
  std::vector<ResultSet> results(const std::string& text, ado::CommandTypeEnum kind);
  const ConnectionContext& connection() const noexcept { return connection_; }

 private:
  std::vector<ResultSet> run(const std::string& text, ado::CommandTypeEnum kind);

  std::shared_ptr<State> state_;
  ConnectionContext connection_;
};

// Opens a connection as the server does for these properties; throws its connect failure.
std::unique_ptr<Session> connect(const std::shared_ptr<State>& state, const ado::ConnectionProperties& properties);

class Catalog final : public ado::provider::CatalogSource {
 public:
  Catalog(std::shared_ptr<State> state, std::string database)
      : state_(std::move(state)), database_(std::move(database)) {}

  std::vector<ado::provider::TableEntry> tables() override;
  std::vector<ado::Column> columns(const std::string& table) override;
  std::vector<ado::Index> indexes(const std::string& table) override;
  std::vector<ado::Key> keys(const std::string& table) override;

 private:
  const RecordedTable* find(const std::string& table);

  std::shared_ptr<State> state_;
  std::string database_;
};

}  // namespace testsupport::recorded

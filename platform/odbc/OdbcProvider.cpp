/*
 * Opens sessions on a connection pool and passes their work to it. A session sends stored
 * procedures straight to the pool and leaves other commands, schema queries, table writers and the
 * catalogue to the pool's backend, handing it the shared pool each time.
 */
#include "platform/odbc/OdbcProvider.h"

#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/StatementResults.h"

namespace odbc {

namespace {

class OdbcSession : public ado::provider::Session {
 public:
  explicit OdbcSession(std::shared_ptr<ConnectionPool> pool) : pool_(std::move(pool)) {}
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;
  // The pool is closed outright, since other holders of the shared pointer may keep the object
  // itself alive.
  ~OdbcSession() override { pool_->close(); }

  std::unique_ptr<ado::provider::ResultStream> execute(const std::string& text, ado::CommandTypeEnum kind) override {
    // The ODBC call escape wraps the text as it stands: p(1) becomes {call p(1)}.
    if (kind == ado::adCmdStoredProc) return pool_->query("{call " + text + "}");
    if (kind == ado::adCmdTable) return pool_->backend().execute(pool_, "select * from " + text);
    return pool_->backend().execute(pool_, text);
  }
  std::unique_ptr<ado::provider::ResultStream> columnsSchema(const std::vector<ado::Variant>& restrictions) override {
    return pool_->backend().columnsSchema(pool_, restrictions);
  }
  std::unique_ptr<ado::provider::TableWriter> openTable(const std::string& source) override {
    return pool_->backend().openTable(pool_, source);
  }
  std::shared_ptr<ado::provider::CatalogSource> catalog() override { return pool_->backend().catalog(pool_); }

 private:
  std::shared_ptr<ConnectionPool> pool_;
};

}  // namespace

std::unique_ptr<ado::provider::Session> OdbcProvider::open(const ado::ConnectionProperties& properties) {
  // Later sessions share this environment. If making it throws, the pointer stays empty and the
  // next open tries again.
  if (!environment_) environment_ = std::make_shared<const Environment>();
  return std::make_unique<OdbcSession>(ConnectionPool::connect(
      environment_, backend_, backend_->connectionString(properties), backend_->longConnectionString(properties)));
}

}  // namespace odbc

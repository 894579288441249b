#pragma once
// The physical ODBC connections behind one ADO connection. Drivers such as FreeTDS, and MariaDB
// Connector/ODBC while it streams a result, allow one active statement per connection, so a
// statement that comes while every connection still has an open result runs on a further
// connection to the same server, opened with the same string. Results hold their connection
// until they end; statements without results give theirs back at once. A session setting made by
// a statement ("SET ...") holds on the physical connection it ran on only.
#include <sql.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ado/Variant.h"
#include "platform/odbc/Backend.h"
#include "platform/odbc/OdbcHandles.h"

namespace odbc {

class StatementResults;
class PreparedStatement;

class PhysicalConnection {
 public:
  PhysicalConnection(std::shared_ptr<const Environment> environment, const Backend& backend,
                     const std::string& connectionString, bool longStatements = false);
  SQLHDBC get() const noexcept { return handle_.get(); }
  bool busy = false;
  bool lost = false;             // the driver lost the link to the server: disconnected when given back
  const bool forLongStatements;  // connected with the backend's long connection string

 private:
  ConnectionHandle handle_;
};

class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
 public:
  // Connects the first physical connection; throws the backend's connect failure.
  // `longConnectionString` (when not empty) connects the connections of acquireLong().
  static std::shared_ptr<ConnectionPool> connect(std::shared_ptr<const Environment> environment,
                                                 std::shared_ptr<const Backend> backend, std::string connectionString,
                                                 std::string longConnectionString = {});
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  const Backend& backend() const noexcept { return *backend_; }

  // Runs `text` with its "?" markers bound to `parameters`, in order; the results are read from
  // it forward, row by row.
  std::unique_ptr<StatementResults> query(const std::string& text, const std::vector<ado::Variant>& parameters = {});
  // Runs `text` and reads through every result it gives (so a failure in any of them is thrown).
  void run(const std::string& text, const std::vector<ado::Variant>& parameters = {});
  // A statement prepared once and run many times (the inserts of a table opened for new rows).
  std::unique_ptr<PreparedStatement> prepare(std::string text);

  // Disconnects every connection not in use, the others when their results end. Later calls
  // fail with 3709.
  void close() noexcept;
  std::size_t connectionCount() const noexcept { return links_.size(); }

  // Use of one physical connection, given back when the lease ends.
  class Lease {
   public:
    Lease(std::shared_ptr<ConnectionPool> pool, PhysicalConnection* link) noexcept;
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&& other) noexcept;
    ~Lease();
    SQLHDBC connection() const noexcept { return link_->get(); }
    const PhysicalConnection* link() const noexcept { return link_; }
    const Backend& backend() const noexcept { return pool_->backend(); }
    void release() noexcept;
    // Disconnects the connection instead of giving it back: it is in a state no later statement
    // may inherit (a transaction that could not be ended).
    void discard() noexcept;
    // The link to the server is lost (a statement failed with SQLSTATE 08xxx): the connection is
    // disconnected when the lease ends, so no later statement meets it.
    void markLost() noexcept;
    // The same connection for statements run one after another under this lease, which keeps it.
    Lease share() const noexcept;

   private:
    Lease(std::shared_ptr<ConnectionPool> pool, PhysicalConnection* link, bool owning) noexcept;
    std::shared_ptr<ConnectionPool> pool_;
    PhysicalConnection* link_;
    bool owning_ = true;
  };
  // A connection that no open result uses: `preferred` when it is free, else the first free one,
  // else a new one.
  Lease acquire(const PhysicalConnection* preferred = nullptr);
  // A connection for a statement that rightly runs long, whose waits the long connection string
  // bounds: a free one of those, else a new one.
  Lease acquireLong();

 private:
  ConnectionPool(std::shared_ptr<const Environment> environment, std::shared_ptr<const Backend> backend,
                 std::string connectionString, std::string longConnectionString);
  void giveBack(PhysicalConnection* link) noexcept;
  void drop(PhysicalConnection* link) noexcept;

  std::shared_ptr<const Environment> environment_;
  std::shared_ptr<const Backend> backend_;
  std::string connectionString_;      // holds the password: never logged
  std::string longConnectionString_;  // as well
  std::vector<std::unique_ptr<PhysicalConnection>> links_;
  bool closed_ = false;
};

// Throws the backend's statement failure for `rc` unless it succeeded.
void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const Backend& backend);
// As check, for a statement on `lease`'s connection, which a lost link marks lost.
void check(SQLRETURN rc, SQLHSTMT statement, ConnectionPool::Lease& lease);

}  // namespace odbc

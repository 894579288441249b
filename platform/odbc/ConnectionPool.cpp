/*
 * Lends physical connections to statements, opening another when no suitable one is free. A query
 * takes a Lease, which marks its link busy; the end of the lease leads to giveBack, which frees
 * the link or, when it is lost or the pool is closed, destroys it. Each lease shares ownership of
 * the pool, so close() can leave busy links to finish. Ordinary and long-running statements draw
 * on separate links when their connection strings differ.
 */
#include "platform/odbc/ConnectionPool.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>

#include "platform/odbc/PreparedStatement.h"
#include "platform/odbc/StatementResults.h"
#include "platform/odbc/TextLength.h"
#include "platform/odbc/Utf16.h"

namespace odbc {

namespace {

// ADO's default ConnectionTimeout.
constexpr SQLULEN loginTimeoutSeconds = 15;

}  // namespace

// SQL_SUCCEEDED accepts SQL_SUCCESS and SQL_SUCCESS_WITH_INFO only. SQL_NO_DATA would throw here,
// so a caller that expects it must test for it first.
void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const Backend& backend) {
  if (SQL_SUCCEEDED(rc)) return;
  throw backend.statementFailure(readDiagnostics(handleType, handle));
}

void check(SQLRETURN rc, SQLHSTMT statement, ConnectionPool::Lease& lease) {
  if (SQL_SUCCEEDED(rc)) return;
  const Diagnostics records = readDiagnostics(SQL_HANDLE_STMT, statement);
  // A prefix test on the first record's SQLSTATE: "08S01" marks the link, "42S02" does not. The
  // mark is set before the throw because unwinding may end the lease, and giveBack then reads it.
  if (records.front().sqlState.rfind("08", 0) == 0) lease.markLost();
  throw lease.backend().statementFailure(records);
}

PhysicalConnection::PhysicalConnection(std::shared_ptr<const Environment> environment, const Backend& backend,
                                       const std::string& connectionString, bool longStatements)
    : forLongStatements(longStatements), handle_(std::move(environment)) {
  // A driver that cannot bound the login would let a server that does not answer hold the program.
  if (!SQL_SUCCEEDED(SQLSetConnectAttrW(handle_.get(), SQL_ATTR_LOGIN_TIMEOUT,
                                        reinterpret_cast<SQLPOINTER>(loginTimeoutSeconds), 0)))
    throw backend.connectFailure(readDiagnostics(SQL_HANDLE_DBC, handle_.get()));
  Utf16 text = toUtf16(connectionString);
  const SQLRETURN rc =
      SQLDriverConnectW(handle_.get(), nullptr, text.data(), static_cast<SQLSMALLINT>(textLength(text, backend)),
                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  // Comes before the test of rc so that a failed connect clears the buffer too.
  std::fill(text.begin(), text.end(), SQLWCHAR{0});  // the password leaves no copy behind
  if (!SQL_SUCCEEDED(rc)) throw backend.connectFailure(readDiagnostics(SQL_HANDLE_DBC, handle_.get()));
  handle_.markConnected();
}

std::shared_ptr<ConnectionPool> ConnectionPool::connect(std::shared_ptr<const Environment> environment,
                                                        std::shared_ptr<const Backend> backend,
                                                        std::string connectionString,
                                                        std::string longConnectionString) {
  // The shared_ptr must own the pool before acquire() can call shared_from_this().
  std::shared_ptr<ConnectionPool> pool(new ConnectionPool(
      std::move(environment), std::move(backend), std::move(connectionString), std::move(longConnectionString)));
  // The parameters are moved from by now, so the members are used. The link starts out free, and
  // the first acquire() takes it.
  pool->links_.push_back(
      std::make_unique<PhysicalConnection>(pool->environment_, *pool->backend_, pool->connectionString_));
  return pool;
}

ConnectionPool::ConnectionPool(std::shared_ptr<const Environment> environment, std::shared_ptr<const Backend> backend,
                               std::string connectionString, std::string longConnectionString)
    : environment_(std::move(environment)),
      backend_(std::move(backend)),
      connectionString_(std::move(connectionString)),
      longConnectionString_(std::move(longConnectionString)) {}

// Runs once no lease refers to the pool; the links are destroyed after this body.
ConnectionPool::~ConnectionPool() {
  std::fill(connectionString_.begin(), connectionString_.end(), '\0');
  std::fill(longConnectionString_.begin(), longConnectionString_.end(), '\0');
}

ConnectionPool::Lease ConnectionPool::acquire(const PhysicalConnection* preferred) {
  if (closed_)
    throw ado::Error(ado::errc::ConnectionClosed, "ADODB.Connection",
                     "The connection cannot be used to perform this operation. It is either closed or invalid in this "
                     "context.");
  // The first free link is only a fallback while the search goes on: with A and B free and B
  // preferred, A is chosen first and then replaced by B.
  PhysicalConnection* chosen = nullptr;
  for (const auto& link : links_) {
    if (link->busy || link->forLongStatements) continue;
    if (link.get() == preferred) {
      chosen = link.get();
      break;
    }
    if (!chosen) chosen = link.get();
  }
  if (!chosen) {
    // If connecting throws, links_ is unchanged. The links are held by pointer, so growth of the
    // vector leaves the addresses in open leases valid.
    links_.push_back(std::make_unique<PhysicalConnection>(environment_, *backend_, connectionString_));
    chosen = links_.back().get();
  }
  chosen->busy = true;
  return Lease(shared_from_this(), chosen);
}

ConnectionPool::Lease ConnectionPool::acquireLong() {
  // A closed pool fails in acquire() as every use of it does.
  if (closed_ || longConnectionString_.empty() || longConnectionString_ == connectionString_) return acquire();
  const auto free = std::find_if(links_.begin(), links_.end(),
                                 [](const auto& link) { return link->forLongStatements && !link->busy; });
  PhysicalConnection* chosen = nullptr;
  if (free != links_.end()) {
    chosen = free->get();
  } else {
    links_.push_back(std::make_unique<PhysicalConnection>(environment_, *backend_, longConnectionString_, true));
    chosen = links_.back().get();
  }
  chosen->busy = true;
  return Lease(shared_from_this(), chosen);
}

// May destroy the link, so the caller must not use the pointer afterwards.
void ConnectionPool::giveBack(PhysicalConnection* link) noexcept {
  link->busy = false;
  if (closed_ || link->lost)
    links_.erase(std::remove_if(links_.begin(), links_.end(), [&](const auto& l) { return l.get() == link; }),
                 links_.end());
}

// Unlike giveBack, removes the link whatever its state.
void ConnectionPool::drop(PhysicalConnection* link) noexcept {
  links_.erase(std::remove_if(links_.begin(), links_.end(), [&](const auto& l) { return l.get() == link; }),
               links_.end());
}

// Busy links stay until their leases end; giveBack then sees closed_ and removes them.
void ConnectionPool::close() noexcept {
  closed_ = true;
  links_.erase(std::remove_if(links_.begin(), links_.end(), [](const auto& link) { return !link->busy; }),
               links_.end());
}

std::unique_ptr<StatementResults> ConnectionPool::query(const std::string& text,
                                                        const std::vector<ado::Variant>& parameters) {
  // The lease moves into the results. If acquire() throws, no statement is started.
  return std::make_unique<StatementResults>(acquire(), text, parameters);
}

void ConnectionPool::run(const std::string& text, const std::vector<ado::Variant>& parameters) {
  auto results = query(text, parameters);
  // A batch can fail after its first result, and that error appears only when the later result is
  // reached.
  while (results->nextResult()) {
  }
}

std::unique_ptr<PreparedStatement> ConnectionPool::prepare(std::string text) {
  // No link is leased at this point; the statement gets the pool itself.
  return std::make_unique<PreparedStatement>(shared_from_this(), std::move(text));
}

ConnectionPool::Lease::Lease(std::shared_ptr<ConnectionPool> pool, PhysicalConnection* link) noexcept
    : pool_(std::move(pool)), link_(link) {}

ConnectionPool::Lease::Lease(std::shared_ptr<ConnectionPool> pool, PhysicalConnection* link, bool owning) noexcept
    : pool_(std::move(pool)), link_(link), owning_(owning) {}

ConnectionPool::Lease::Lease(Lease&& other) noexcept
    : pool_(std::move(other.pool_)), link_(other.link_), owning_(other.owning_) {
  // Without this, both leases would give back the same link.
  other.link_ = nullptr;
}

// The copy does not own the link, so its end frees nothing. It must not be used after the owning
// lease ends, when the link may be destroyed or lent again.
ConnectionPool::Lease ConnectionPool::Lease::share() const noexcept {
  return Lease(pool_, link_, false);
}

ConnectionPool::Lease& ConnectionPool::Lease::operator=(Lease&& other) noexcept {
  // Self-assignment would otherwise release the link and lose it.
  if (this != &other) {
    release();
    pool_ = std::move(other.pool_);
    link_ = other.link_;
    owning_ = other.owning_;
    other.link_ = nullptr;
  }
  return *this;
}

ConnectionPool::Lease::~Lease() {
  release();
}

// Can be called repeatedly, since the cleared pointer makes later calls do nothing. connection()
// dereferences that pointer and must not be called after this.
void ConnectionPool::Lease::release() noexcept {
  if (link_ && pool_ && owning_) pool_->giveBack(link_);
  link_ = nullptr;
}

void ConnectionPool::Lease::markLost() noexcept {
  // The flag sits on the link, so a mark made through a shared lease is seen when the owner gives
  // it back.
  if (link_) link_->lost = true;
}

// Clearing the pointer keeps the destructor from giving back a destroyed link. On a shared lease
// this only forgets the link, and the owner still holds it.
void ConnectionPool::Lease::discard() noexcept {
  if (link_ && pool_ && owning_) pool_->drop(link_);
  link_ = nullptr;
}

}  // namespace odbc

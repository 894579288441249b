#pragma once
// RAII owners of ODBC handles. Destructors never throw; a constructor that fails frees what it
// took before it throws ado::Error.
#include <sql.h>
#include <sqlext.h>

#include <memory>

namespace odbc {

// An ODBC 3 environment.
class Environment {
 public:
  Environment();
  ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  SQLHENV get() const noexcept { return handle_; }

 private:
  SQLHENV handle_ = SQL_NULL_HENV;
};

// A connection handle; disconnects, when connected, before it is freed.
class ConnectionHandle {
 public:
  explicit ConnectionHandle(std::shared_ptr<const Environment> environment);
  ~ConnectionHandle();
  ConnectionHandle(const ConnectionHandle&) = delete;
  ConnectionHandle& operator=(const ConnectionHandle&) = delete;
  SQLHDBC get() const noexcept { return handle_; }
  void markConnected() noexcept { connected_ = true; }

 private:
  std::shared_ptr<const Environment> environment_;  // outlives the handle
  SQLHDBC handle_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

class StatementHandle {
 public:
  explicit StatementHandle(SQLHDBC connection);
  ~StatementHandle();
  StatementHandle(const StatementHandle&) = delete;
  StatementHandle& operator=(const StatementHandle&) = delete;
  SQLHSTMT get() const noexcept { return handle_; }

 private:
  SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

}  // namespace odbc

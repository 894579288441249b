/*
 * Allocates ODBC handles in constructors and releases them in destructors. A connection keeps its
 * environment alive through a shared pointer, but a statement keeps nothing but its own handle, so
 * its connection must outlive it.
 */
#include "platform/odbc/OdbcHandles.h"

#include "platform/ado/Error.h"

namespace odbc {

namespace {

[[noreturn]] void allocationFailed(const char* what) {
  const std::string text = std::string("The ODBC driver manager could not allocate ") + what + ".";
  throw ado::Error(ado::errc::Unspecified, "ODBC", text, {ado::ErrorEntry{ado::errc::Unspecified, 0, text, "HY001"}});
}

}  // namespace

Environment::Environment() {
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle_))) allocationFailed("an environment");
  if (!SQL_SUCCEEDED(SQLSetEnvAttr(handle_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
    // The destructor does not run for an object whose constructor throws, so the handle is freed
    // here.
    SQLFreeHandle(SQL_HANDLE_ENV, handle_);
    allocationFailed("an ODBC 3 environment");
  }
}

Environment::~Environment() {
  SQLFreeHandle(SQL_HANDLE_ENV, handle_);
}

ConnectionHandle::ConnectionHandle(std::shared_ptr<const Environment> environment)
    : environment_(std::move(environment)) {
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_->get(), &handle_))) allocationFailed("a connection");
}

ConnectionHandle::~ConnectionHandle() {
  // ODBC refuses to free a handle that is still connected, so markConnected must follow a
  // successful connect.
  if (connected_) SQLDisconnect(handle_);
  SQLFreeHandle(SQL_HANDLE_DBC, handle_);
}

StatementHandle::StatementHandle(SQLHDBC connection) {
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_))) allocationFailed("a statement");
}

StatementHandle::~StatementHandle() {
  SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

}  // namespace odbc

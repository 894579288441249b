#pragma once
// An ADO connection. Copies share one connection, as references to one ADO object do.
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Types.h"
#include "platform/ado/Variant.h"

namespace ado {

namespace detail {
struct ConnectionState;
}

class Connection {
 public:
  Connection();  // a new, closed connection

  // Never logged or traced: it holds the password.
  void setConnectionString(std::string connectionString);
  const std::string& ConnectionString() const;
  void setCursorLocation(CursorLocationEnum location);
  CursorLocationEnum CursorLocation() const;

  // Opens with the provider or driver the string names (see ProviderRegistry). On failure the
  // Errors list holds the provider's entries and ado::Error is thrown.
  void Open();
  bool IsOpen() const noexcept;
  void Close();  // closes the record sets still open on it; a closed connection may be closed again

  // Runs a statement (or, with adCmdStoredProc, a stored procedure by name). The record set is
  // open on the first result that has columns, or closed when the statement returns none.
  Recordset Execute(const std::string& commandText, CommandTypeEnum options = adCmdUnspecified);
  // The columns schema rowset, restricted by (catalog, schema, table, column); an Empty restriction
  // is no restriction. Fields: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME,
  // ORDINAL_POSITION, COLUMN_HASDEFAULT, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE,
  // CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE.
  Recordset OpenSchema(SchemaEnum schema, const std::vector<Variant>& restrictions);

  // Replaced by every failing operation on this connection; not cleared by later successes.
  const ErrorList& Errors() const;

  // For the record sets and catalogues of this connection.
  const std::shared_ptr<detail::ConnectionState>& state() const noexcept { return state_; }

 private:
  std::shared_ptr<detail::ConnectionState> state_;
};

class Command {
 public:
  void setActiveConnection(const Connection& connection) { connection_ = connection; }
  void setCommandText(std::string text) { text_ = std::move(text); }
  void setCommandType(CommandTypeEnum type) { type_ = type; }
  const std::string& CommandText() const noexcept { return text_; }
  CommandTypeEnum CommandType() const noexcept { return type_; }
  Recordset Execute() { return connection_.Execute(text_, type_); }

 private:
  Connection connection_;
  std::string text_;
  CommandTypeEnum type_ = adCmdUnknown;
};

}  // namespace ado

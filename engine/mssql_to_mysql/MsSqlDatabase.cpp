/*
 * Connects to MS SQL Server through ADO with the object's settings, lists its databases and
 * tables, creates a database and starts the transfer into MySQL. The listing and creating methods
 * open a connection of their own through OpenConnection, which has already reported the failure
 * when it returns nullopt, so they just return. Work on the server as a whole connects without a
 * database name; reading the tables needs one.
 */
#include "engine/mssql_to_mysql/MsSqlDatabase.h"

#include "engine/CreateDatabaseFailure.h"
#include "engine/ErrorEntries.h"
#include "engine/Identifiers.h"
#include "engine/Trap.h"
#include "engine/mssql_to_mysql/Transfer.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/ConnectionString.h"

namespace engine {

namespace {

constexpr const char* title = "MS SQL Server";

// One connection failure in two wordings: one for the user, one for the log.
struct ConnectionReport {
  std::string prompt;
  std::string logLine;
};

// `n` is the server's native error number, not the ADO one. Known numbers get a fixed text; only
// the default shows the number and the provider's description.
ConnectionReport connectionReport(std::int32_t n, const std::string& dbName, const std::string& description) {
  switch (n) {
    case 17: {
      const std::string text =
          "MS SQL Server can not be found at that server. Make sure that you entered the correct host name";
      return {text, "Conversion Failed! " + text};
    }
    case 18456:
      return {"Invalid username or password. Access denied for this user.",
              "Conversion Failed! Access denied while trying to connect to MS SQL server"};
    case 4060: {
      const std::string text = "Database " + dbName + " does not exist. Please create it first.";
      return {text, "Conversion Failed! " + text};
    }
    case 18452: {
      const std::string text =
          "the current windows user has no permission to access this server. Please make sure the current user has "
          "permission to access this server ";
      return {text, "Conversion Failed! " + text};
    }
    default:
      return {"Unkown error " + std::to_string(n) + " - " + description,
              "Conversion failed! Unknow error " + std::to_string(n) + " - " + description};
  }
}

}  // namespace

MsSqlDatabase::MsSqlDatabase(Host& host) : DatabaseObject(host) {}

std::string MsSqlDatabase::connectionString(bool WithDbName) const {
  using ado::connectionValue;
  const std::string port = std::to_string(PortNo());
  // Integrated Security=SSPI logs on as the current Windows user, so that form carries no user
  // name or password. Values taken from the settings pass through connectionValue; the port is a
  // number and goes in as it is.
  std::string text =
      WinNTAuthentication()
          ? "Provider=SQLOLEDB.1;Integrated Security=SSPI;Server=" + connectionValue(Server()) + ";port=" + port
          : "Provider=SQLOLEDB.1;Password=" + connectionValue(Password()) + ";User ID=" + connectionValue(UserId()) +
                ";Data Source=" + connectionValue(Server()) + ";port=" + port;
  // Left out when the database may not exist yet or is still to be chosen, because naming one that
  // does not exist makes the logon fail.
  if (WithDbName) text += ";Database=" + connectionValue(DbName());
  return text;
}

std::optional<ado::Connection> MsSqlDatabase::OpenConnection(bool WithDbName) {
  ado::Connection connection;
  connection.setConnectionString(connectionString(WithDbName));
  // Only Open is trapped. A failure is reported here, once, so callers must not report a nullopt
  // again.
  if (const auto failure = trapped([&] { connection.Open(); })) {
    reportConnectionFailure(*failure);
    return std::nullopt;
  }
  return connection;
}

void MsSqlDatabase::reportConnectionFailure(const ado::Error& failure) {
  // The server's own number stands in the second entry; the first is the client library's.
  const ConnectionReport report = connectionReport(errorEntry(failure, 1).NativeError, DbName(), failure.Description());
  reportFailure(report.prompt, report.logLine, title);
}

std::optional<NameList> MsSqlDatabase::GetDatabases() {
  auto connection = OpenConnection(false);
  if (!connection) return std::nullopt;
  NameList names;
  const auto failure = trapped([&] {
    ado::Command command;
    command.setActiveConnection(*connection);
    command.setCommandText("sp_databases");
    command.setCommandType(ado::adCmdStoredProc);
    ado::Recordset databases = command.Execute();
    while (!databases.IsEOF()) {
      names.push_back(databases.Fields()["Database_Name"].Value().toText());
      // Gives the host a turn after each name, while the list is still being read.
      host().DoEvents();
      databases.MoveNext();
    }
    databases.Close();
    // Closing is inside the trap too: if it fails, the names already read are dropped and the
    // caller gets nullopt.
    connection->Close();
  });
  if (failure) {
    const ado::ErrorEntry entry = errorEntry(*failure, 1);
    host().ShowMessage("Unexpected Error No. " + std::to_string(entry.NativeError) + " - " + entry.Description, 16,
                       title);
    return std::nullopt;
  }
  return names;
}

bool MsSqlDatabase::CreateDatabase(const std::string& Name) {
  // Connects without a database name, since the one in the settings may be the very one to be
  // created.
  auto connection = OpenConnection(false);
  if (!connection) return false;
  const auto failure = trapped([&] { connection->Execute("Create Database " + msSqlName(Name)); });
  if (!failure) return true;
  // The three numbers are the server's native errors that get a wording of their own; the last
  // argument is the text for the others.
  const std::string message = createDatabaseFailure(
      *failure, Name, {.exists = 1801, .noPermission = 262, .invalidName = 5105}, "Unexpected Error No. ");
  // Goes out as an event, whereas GetDatabases shows its failure through the host.
  events().ErrorOccured(message, 16, title);
  return false;
}

std::optional<NameList> MsSqlDatabase::GetTablesFromDatabase() {
  auto connection = OpenConnection(true);
  if (!connection) return std::nullopt;
  ado::Catalog catalog;
  catalog.setActiveConnection(*connection);
  NameList names;
  for (const ado::Table& table : catalog.Tables())
    if (table.Type() == "TABLE") names.push_back(table.Name());
  connection->Close();
  return names;
}

// Passes itself as the source, with its own events and host, so progress and errors of the
// transfer reach the same listeners as those of the methods above.
void MsSqlDatabase::TransferToDest(IDatabase& Dest, const NameList& colSrcTables) {
  mssql_to_mysql::TransferToDest(*this, Dest, colSrcTables, events(), host());
}

}  // namespace engine

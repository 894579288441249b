/*
 * Opens MySQL connections over ODBC and uses them to list databases and tables, create a database
 * and start a transfer. Each of the catalogue methods opens a connection of its own through
 * OpenConnection, which has already reported the failure when it gives nullopt, so they just
 * return without a second message. Statement failures in GetDatabases and CreateDatabase are shown
 * through the host instead. The transfer is handed to the driver function together with this
 * object, whose options and events it uses.
 */
#include "engine/mysql_to_mssql/MySqlDatabase.h"

#include "engine/CreateDatabaseFailure.h"
#include "engine/ErrorEntries.h"
#include "engine/Identifiers.h"
#include "engine/Trap.h"
#include "engine/mysql_to_mssql/Transfer.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/ConnectionString.h"

namespace engine {

namespace {

constexpr std::int32_t errorIcon = 16;
const std::string serverTitle = "MySQL Server";

// Marked noreturn so that WinNTAuthentication, which must give a bool, needs no return statement
// after the call.
[[noreturn]] void invalidPropertyAccess() {
  throw ado::Error(ado::errc::InvalidPropertyAccess, "MySql", "Invalid Property Access");
}

}  // namespace

MySqlDatabase::MySqlDatabase(Host& host) : DatabaseObject(host) {}

bool MySqlDatabase::WinNTAuthentication() const {
  invalidPropertyAccess();
}
void MySqlDatabase::setWinNTAuthentication(bool) {
  invalidPropertyAccess();
}

std::optional<ado::Connection> MySqlDatabase::OpenConnection(bool WithDbName) {
  // Every value is quoted as the connection string needs, so none can add a keyword of its own.
  std::string text = "Driver={MySql ODBC 3.51 Driver};Password=" + ado::connectionValue(Password()) +
                     ";User ID=" + ado::connectionValue(UserId()) + ";Server=" + ado::connectionValue(Server()) +
                     ";port=" + std::to_string(PortNo()) + ";option=16387";
  // Left out when the work must not depend on an existing database, as when listing databases or
  // creating one; naming a missing database makes the log-on fail with 1049.
  if (WithDbName) text += ";Database=" + ado::connectionValue(DbName());
  ado::Connection connection;
  connection.setConnectionString(std::move(text));
  connection.setCursorLocation(ado::adUseServer);
  // Only Open is trapped; an exception of another kind than the trapped one still leaves this
  // method.
  const std::optional<ado::Error> failure = trapped([&] { connection.Open(); });
  if (!failure) return connection;
  const ado::ErrorEntry first = errorEntry(*failure);
  std::string prompt;
  std::string line;
  // The choice rests on MySQL's native number, not on the ADO number, which doesn't tell these
  // causes apart. Each case fills two texts: the prompt, and the line that starts with "Conversion
  // Failed!".
  switch (first.NativeError) {
    case 2003:  // cannot connect
    case 2017:  // named pipe
      prompt = "MySQL Server can not be found at that server. Make sure that you entered the correct host name";
      line = "Conversion Failed! " + prompt;
      break;
    case 1045:
      prompt = "Invalid username or password. Access denied for this user.";
      line = "Conversion Failed! Access denied while trying to connect to MySQL server";
      break;
    case 1049:
      prompt = "Database " + DbName() + " does not exist. Please create it first.";
      line = "Conversion Failed! Database " + DbName() + " does not exist in MySQL Server. Please create it first.";
      break;
    default:
      prompt = "Unknown Error No. " + std::to_string(first.NativeError) + " - " + first.Description;
      // This line carries the error's own number, while the prompt carries the native one. With an
      // empty provider list the first description is dropped and only the error's own description
      // is written.
      line = "Conversion Failed! Unkown error " + std::to_string(failure->Number()) + " - " +
             (failure->ProviderErrors().empty() ? std::string() : first.Description) + failure->Description();
  }
  reportFailure(prompt, line, serverTitle);
  return std::nullopt;
}

std::optional<NameList> MySqlDatabase::GetDatabases() {
  std::optional<ado::Connection> connection = OpenConnection(false);
  if (!connection) return std::nullopt;
  NameList names;
  // A failure partway through the rows discards the names read so far: the caller gets the
  // complete list or nullopt. An empty list therefore means that the server returned no databases.
  const std::optional<ado::Error> failure = trapped([&] {
    ado::Command command;
    command.setActiveConnection(*connection);
    command.setCommandText("show databases");
    command.setCommandType(ado::adCmdUnknown);
    ado::Recordset databases = command.Execute();
    for (; !databases.IsEOF(); databases.MoveNext()) names.push_back(databases.Fields()[0].Value().toText());
    connection->Close();
  });
  if (!failure) return names;
  const ado::ErrorEntry entry = errorEntry(*failure, 1);
  host().ShowMessage("Unknown error no. " + std::to_string(entry.NativeError) + " - " + entry.Description, errorIcon,
                     serverTitle);
  return std::nullopt;
}

bool MySqlDatabase::CreateDatabase(const std::string& Name) {
  std::optional<ado::Connection> connection = OpenConnection(false);
  if (!connection) return false;
  const std::optional<ado::Error> failure = trapped([&] { connection->Execute("Create Database " + mySqlName(Name)); });
  if (!failure) return true;
  // The three MySQL numbers tell the shared message builder which failures have a wording of their
  // own: 1007 for an existing database, 1044 for denied access and 1102 for an invalid name. The
  // last argument is the prefix for other numbers.
  const std::string prompt = createDatabaseFailure(
      *failure, Name, {.exists = 1007, .noPermission = 1044, .invalidName = 1102}, "Unknown Error No. ");
  host().ShowMessage(prompt, errorIcon, serverTitle);
  return false;
}

// The catalogue calls are not trapped here, so an ado::Error from them reaches the caller. A
// nullopt result stands for a failed connection only.
std::optional<NameList> MySqlDatabase::GetTablesFromDatabase() {
  std::optional<ado::Connection> connection = OpenConnection(true);
  if (!connection) return std::nullopt;
  ado::Catalog catalog;
  catalog.setActiveConnection(*connection);
  NameList names;
  for (const ado::Table& table : catalog.Tables()) names.push_back(table.Name());
  connection->Close();
  return names;
}

void MySqlDatabase::TransferToDest(IDatabase& Dest, const NameList& colSrcTables) {
  mysql_to_mssql::TransferToDest(*this, Dest, colSrcTables, events());
}

}  // namespace engine

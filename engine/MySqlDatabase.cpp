/*
 * Passes the host to the common base on construction; the operations defined here all end in one
 * helper that throws ado::Error, so none of them returns a value or reaches a server.
 */
#include "engine/MySqlDatabase.h"

#include "platform/ado/Error.h"

namespace engine {

// Placeholder until the MySql side is built.
namespace {
[[noreturn]] void notBuilt() { throw ado::Error(ado::errc::Unspecified, "Tablora", "Not built yet"); }
}  // namespace

MySqlDatabase::MySqlDatabase(Host& host) : DatabaseObject(host) {}
std::optional<ado::Connection> MySqlDatabase::OpenConnection(bool) { notBuilt(); }
std::optional<NameList> MySqlDatabase::GetDatabases() { notBuilt(); }
bool MySqlDatabase::CreateDatabase(const std::string&) { notBuilt(); }
std::optional<NameList> MySqlDatabase::GetTablesFromDatabase() { notBuilt(); }
void MySqlDatabase::TransferToDest(IDatabase&, const NameList&) { notBuilt(); }

}  // namespace engine

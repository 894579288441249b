/*
 * Hands the host to the common base on construction; each database operation then throws
 * ado::Error with the Unspecified number through one shared helper, so a caller gets an exception
 * and no result, never an empty one.
 */
#include "engine/MsSqlDatabase.h"

#include "platform/ado/Error.h"

namespace engine {

// Placeholder until the MsSql side is built.
namespace {
[[noreturn]] void notBuilt() { throw ado::Error(ado::errc::Unspecified, "Tablora", "Not built yet"); }
}  // namespace

MsSqlDatabase::MsSqlDatabase(Host& host) : DatabaseObject(host) {}
std::optional<ado::Connection> MsSqlDatabase::OpenConnection(bool) { notBuilt(); }
std::optional<NameList> MsSqlDatabase::GetDatabases() { notBuilt(); }
bool MsSqlDatabase::CreateDatabase(const std::string&) { notBuilt(); }
std::optional<NameList> MsSqlDatabase::GetTablesFromDatabase() { notBuilt(); }
void MsSqlDatabase::TransferToDest(IDatabase&, const NameList&) { notBuilt(); }

}  // namespace engine

/*
 * Turns a server kind into a database object the caller owns; a kind other than MsSql gives a
 * MySqlDatabase.
 */
#include "wizard/Databases.h"

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"

namespace wizard {

std::unique_ptr<engine::IDatabase> createServerDatabase(ServerKind kind, engine::Host& host) {
  if (kind == ServerKind::MsSql) return std::make_unique<engine::MsSqlDatabase>(host);
  return std::make_unique<engine::MySqlDatabase>(host);
}

}  // namespace wizard

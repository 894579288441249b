#include "wizard/Databases.h"

#include "engine/MsSqlDatabase.h"
#include "engine/MySqlDatabase.h"

namespace wizard {

std::unique_ptr<engine::IDatabase> createServerDatabase(ServerKind kind, engine::Host& host) {
  if (kind == ServerKind::MsSql) return std::make_unique<engine::MsSqlDatabase>(host);
  return std::make_unique<engine::MySqlDatabase>(host);
}

}  // namespace wizard

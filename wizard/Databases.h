#pragma once
// The two kinds of server, the conversion directions, and how the wizard gets its database
// objects: the program makes the real classes, tests put scripted ones in their place.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Host.h"
#include "engine/IDatabase.h"

namespace wizard {

enum class ServerKind { MsSql, MySql };

enum Direction : std::int16_t { DirectionMsSqlToMySql = 1, DirectionMySqlToMsSql = 2 };

inline ServerKind sourceKind(Direction direction) {
  return direction == DirectionMsSqlToMySql ? ServerKind::MsSql : ServerKind::MySql;
}
inline ServerKind destinationKind(Direction direction) {
  return direction == DirectionMsSqlToMySql ? ServerKind::MySql : ServerKind::MsSql;
}

using DatabaseFactory = std::function<std::unique_ptr<engine::IDatabase>(ServerKind, engine::Host&)>;

// A new MsSqlDatabase or MySqlDatabase reporting through `host`.
std::unique_ptr<engine::IDatabase> createServerDatabase(ServerKind kind, engine::Host& host);

}  // namespace wizard

#pragma once
// The MySQL collation for text that MS SQL Server compares ignoring case but not accents, as the
// destination server has one.
#include <string>
#include <vector>

#include "platform/ado/Connection.h"

namespace engine::mssql_to_mysql {

// From the names information_schema.collations lists: utf8mb4_uca1400_as_ci where it lists
// uca1400_as_ci (MariaDB 10.10 and later), utf8mb4_0900_as_ci where it lists that (MySQL 8.0 and
// later), else utf8mb4_bin, which keeps apart what the source keeps apart but also tells case.
std::string accentSensitiveCollationOf(const std::vector<std::string>& listed);

// Asks the destination which of them it has. Failures are thrown.
std::string accentSensitiveCollation(ado::Connection& destination);

}  // namespace engine::mssql_to_mysql

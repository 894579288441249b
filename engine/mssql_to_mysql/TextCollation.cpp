/*
 * Narrows the destination's catalogue to two candidate names with a query, then ranks the names
 * that came back in a function that needs no connection.
 */
#include "engine/mssql_to_mysql/TextCollation.h"

#include <algorithm>

namespace engine::mssql_to_mysql {

std::string accentSensitiveCollationOf(const std::vector<std::string>& listed) {
  const auto has = [&](const char* name) { return std::find(listed.begin(), listed.end(), name) != listed.end(); };
  // MariaDB lists its UCA 14 collations once for every character set.
  if (has("uca1400_as_ci")) return "utf8mb4_uca1400_as_ci";
  if (has("utf8mb4_0900_as_ci")) return "utf8mb4_0900_as_ci";
  // An empty list ends here as well, so a server that lists neither candidate still gets a
  // collation name.
  return "utf8mb4_bin";
}

std::string accentSensitiveCollation(ado::Connection& destination) {
  ado::Recordset names = destination.Execute(
      "select collation_name from information_schema.collations where collation_name in ('uca1400_as_ci', "
      "'utf8mb4_0900_as_ci')");
  std::vector<std::string> listed;
  while (!names.IsEOF()) {
    listed.push_back(names.Fields()[0].Value().toText());
    names.MoveNext();
  }
  names.Close();
  return accentSensitiveCollationOf(listed);
}

}  // namespace engine::mssql_to_mysql

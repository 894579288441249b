#pragma once
// The batch in which the MySQL to MS SQL row copy sends several rows' inserts: under XACT_ABORT,
// in one transaction, with the count of open transactions after the commit.
#include <string>
#include <vector>

namespace testsupport {

// `identityTable` is the bracketed table name when identity insertion is switched on around it.
inline std::string msSqlInsertBatch(const std::vector<std::string>& inserts, const std::string& identityTable = "") {
  std::string batch = "SET XACT_ABORT ON;";
  if (!identityTable.empty()) batch += "set identity_insert " + identityTable + " On;";
  batch += "BEGIN TRANSACTION;";
  for (const std::string& insert : inserts) batch += insert + ";";
  if (!identityTable.empty()) batch += "set identity_insert " + identityTable + " Off;";
  return batch + "SET XACT_ABORT OFF;COMMIT TRANSACTION;SELECT @@TRANCOUNT";
}

// What follows a batch that failed, before its rows are sent again one by one.
inline const std::string msSqlAfterFailedBatch = "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION;SET XACT_ABORT OFF";

}  // namespace testsupport

/*
 * Runs the index and foreign key statements of one table on the destination and raises what goes
 * wrong. The two functions differ in how they stop: a single trap around the whole index loop ends
 * it at the first failure, while each foreign key has its own trap and relationshipFailure decides
 * whether the next is tried.
 */
#include "engine/mssql_to_mysql/Keys.h"

#include "engine/Identifiers.h"
#include "engine/Trap.h"
#include "engine/mssql_to_mysql/KeyStatements.h"

namespace engine::mssql_to_mysql {

void AddPrimaryKeyConstraint(const ado::Table& tabSrc, ado::Connection& conDest, const std::string& strIdentityColumn,
                             bool replaceSpaces, TransferEvents& events) {
  const std::string t = blanksReplaced(tabSrc.Name(), replaceSpaces);
  std::string indexName;
  const auto failure = trapped([&] {
    for (const ado::Index& index : tabSrc.Indexes()) {
      // Kept outside the trap so that the report can name the index being made. It is still empty
      // when reading the index list itself fails.
      indexName = index.Name;
      if (const auto statement = indexStatement(index, t, strIdentityColumn, replaceSpaces))
        conDest.Execute(*statement);
    }
  });
  if (failure)
    raise(events, {"Can not create Primary Key constraint " + indexName + " for table " + t + " _ " +
                       std::to_string(failure->Number()) + " _ " + failure->Description(),
                   16, "Primary Key Constraint"});
}

void AddRelationships(const ado::Table& tabSrc, ado::Connection& conDest, std::int16_t convertMode, bool replaceSpaces,
                      TransferEvents& events) {
  const auto report = [&](const ado::Error& failure, std::string_view relatedTable) {
    const RelationshipFailure outcome = relationshipFailure(failure, tabSrc.Name(), relatedTable, convertMode);
    if (outcome.report) raise(events, *outcome.report);
    return outcome.nextKey;
  };
  const std::vector<ado::Key>* keys = nullptr;
  if (const auto failure = trapped([&] { keys = &tabSrc.Keys(); })) {
    // The answer about a next key is ignored, since there is no list to go on with.
    report(*failure, "");
    return;
  }
  const std::string t = blanksReplaced(tabSrc.Name(), replaceSpaces);
  for (const ado::Key& key : *keys) {
    // Primary and unique keys are skipped here; AddPrimaryKeyConstraint works from the table's
    // indexes.
    if (key.Type != ado::adKeyForeign) continue;
    const auto refused = trapped([&] { conDest.Execute(foreignKeyStatement(key, t, replaceSpaces)); });
    if (refused && !report(*refused, key.RelatedTable)) return;
  }
}

}  // namespace engine::mssql_to_mysql

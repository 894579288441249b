#pragma once
// The MySQL primary keys, indexes and foreign keys of an MS SQL table, made on the destination.
#include <cstdint>
#include <string>

#include "engine/TransferEvents.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"

namespace engine::mssql_to_mysql {

// Every index of tabSrc on the destination, in catalogue order; the first failure is reported and
// leaves the remaining indexes out.
void AddPrimaryKeyConstraint(const ado::Table& tabSrc, ado::Connection& conDest, const std::string& strIdentityColumn,
                             bool replaceSpaces, TransferEvents& events);

// Every foreign key of tabSrc on the destination, reported as relationshipFailure decides.
void AddRelationships(const ado::Table& tabSrc, ado::Connection& conDest, std::int16_t convertMode, bool replaceSpaces,
                      TransferEvents& events);

}  // namespace engine::mssql_to_mysql

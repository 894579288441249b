#pragma once
// The MS SQL primary keys, indexes and foreign keys of a MySQL table, made on the destination.
#include <cstdint>

#include "engine/TransferEvents.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"

namespace engine::mysql_to_mssql {

// The primary key and indexes of tabSrc, as "show index from" lists them, on the destination; the
// first failure is reported and leaves the remaining ones out.
void AddPrimaryKeyConstraint(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest,
                             bool replaceSpaces, TransferEvents& events);

// Raises TableRelationsConversionStarted, then makes every foreign key of tabSrc's "show create
// table" text on the destination. A key the destination refuses is reported (in merge mode one
// that exists already is passed over) and the next one tried; any other failure is reported and
// ends the table's keys.
void AddRelationships(ado::Connection& conSrc, const ado::Table& tabSrc, ado::Connection& conDest,
                      std::int16_t convertMode, bool replaceSpaces, TransferEvents& events);

}  // namespace engine::mysql_to_mssql

#pragma once
// The MySQL catalogue, read from information_schema of the connection's database: tables and
// views, each table's columns (select * order), indexes and foreign keys; and the columns schema
// rowset. Names are passed as parameters and matched exactly, whatever the collation of
// information_schema.
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/Provider.h"
#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/MySqlTypes.h"

namespace odbc {

// The columns of a table of the connection's database, in ordinal order; empty when it has none.
std::vector<MySqlColumn> mySqlTableColumns(ConnectionPool& pool, const std::string& table);

std::shared_ptr<ado::provider::CatalogSource> makeMySqlCatalog(std::shared_ptr<ConnectionPool> pool,
                                                               bool bigIntAsInteger);

// Restrictions: catalog (the database; Empty for the connection's own), schema (not used by
// MySQL), table, column.
std::unique_ptr<ado::provider::ResultStream> mySqlColumnsSchema(ConnectionPool& pool,
                                                                const std::vector<ado::Variant>& restrictions,
                                                                bool bigIntAsInteger);

}  // namespace odbc

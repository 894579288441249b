/*
 * Runs the text with no bound parameters; the results that come back hold a pool connection until
 * they end.
 */
#include "platform/odbc/Backend.h"

#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/StatementResults.h"

namespace odbc {

std::unique_ptr<ado::provider::ResultStream> Backend::execute(const std::shared_ptr<ConnectionPool>& pool,
                                                              const std::string& text) const {
  return pool->query(text);
}

}  // namespace odbc

#pragma once
// The two ODBC backends, registered by registerProviders (Providers.h).
#include <memory>

#include "platform/ado/Provider.h"
#include "platform/odbc/Providers.h"

namespace odbc {

std::shared_ptr<ado::provider::Provider> makeMySqlProvider(const DriverSettings& settings);
std::shared_ptr<ado::provider::Provider> makeMsSqlProvider(const DriverSettings& settings);

}  // namespace odbc

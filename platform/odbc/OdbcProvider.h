#pragma once
// The provider that every ODBC backend is: it opens sessions through the driver that the
// backend's connection string names and runs them on the shared core.
#include <memory>

#include "platform/ado/Provider.h"
#include "platform/odbc/Backend.h"
#include "platform/odbc/OdbcHandles.h"

namespace odbc {

class OdbcProvider : public ado::provider::Provider {
 public:
  explicit OdbcProvider(std::shared_ptr<const Backend> backend) : backend_(std::move(backend)) {}
  std::unique_ptr<ado::provider::Session> open(const ado::ConnectionProperties& properties) override;

 private:
  std::shared_ptr<const Backend> backend_;
  std::shared_ptr<const Environment> environment_;  // made at the first open
};

}  // namespace odbc

/*
 * Keeps the program's map of backends and picks one for a connection string. Names are put in
 * lower case on adding, removing and finding, so all three agree on the key.
 */
#include "platform/ado/Provider.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/AsciiCase.h"

namespace ado::provider {

ProviderRegistry& ProviderRegistry::instance() {
  static ProviderRegistry registry;
  return registry;
}

std::shared_ptr<Provider> ProviderRegistry::add(const std::string& name, std::shared_ptr<Provider> provider) {
  // A new name gets an empty slot here, so a null result means nothing was replaced.
  auto& slot = providers_[lowerCase(name)];
  auto previous = std::move(slot);
  slot = std::move(provider);
  return previous;
}

void ProviderRegistry::remove(const std::string& name) {
  providers_.erase(lowerCase(name));
}

std::shared_ptr<Provider> ProviderRegistry::find(const ConnectionProperties& properties) const {
  auto name = properties.find("Provider");
  // Driver is consulted only when Provider is absent or empty; an unknown Provider throws even
  // beside a known Driver.
  if (!name || name->empty()) name = properties.find("Driver");
  if (name) {
    const auto found = providers_.find(lowerCase(*name));
    if (found != providers_.end() && found->second) return found->second;
  }
  throw detail::providerFailure(errc::Unspecified, "ADODB.Connection",
                                "Provider cannot be found. It may not be properly installed.");
}

ScopedProvider::ScopedProvider(std::string name, std::shared_ptr<Provider> provider)
    : name_(std::move(name)), previous_(ProviderRegistry::instance().add(name_, std::move(provider))) {}

ScopedProvider::~ScopedProvider() {
  // A null previous_ means the name was free, so it is removed. Scopes nested on one name must end
  // in reverse order.
  if (previous_)
    ProviderRegistry::instance().add(name_, std::move(previous_));
  else
    ProviderRegistry::instance().remove(name_);
}

}  // namespace ado::provider

/*
 * Copies the description into the runtime_error base before moving it into its own member, so both
 * carry the text.
 */
#include "platform/ado/Error.h"

namespace ado {

Error::Error(std::int32_t number, std::string source, std::string description, ErrorList providerErrors)
    : std::runtime_error(description),
      number_(number),
      source_(std::move(source)),
      description_(std::move(description)),
      providerErrors_(std::move(providerErrors)) {}

}  // namespace ado

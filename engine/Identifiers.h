#pragma once
// Names written into statements stand in the dialect's identifier quotes, with the closing quote
// inside a name written twice.
#include <string>
#include <string_view>

namespace engine {

std::string mySqlName(std::string_view name);  // `name`
std::string msSqlName(std::string_view name);  // [name]
// Every blank turned into "_" when `replace` is set; the name unchanged otherwise.
std::string blanksReplaced(std::string_view name, bool replace);

}  // namespace engine

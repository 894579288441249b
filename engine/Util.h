#pragma once
// Identifier helper of the MySQL side: MySQL's back-quoted names as MS SQL's bracketed ones.
#include <string>
#include <string_view>

namespace engine {

class Util {
 public:
  // Every back-quoted identifier of the text becomes a bracketed one: "``" inside it stands for one
  // back quote of the name, a "]" of the name is written twice. An identifier still open at the end
  // keeps its "[" alone; everything outside identifiers is copied.
  std::string ReplaceDashes(std::string_view s) const;
};

}  // namespace engine

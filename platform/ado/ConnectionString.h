#pragma once
// Connection strings as ADO takes them: "Key=Value;Key=Value". A value may stand in braces
// ("{a;b}", "}}" for a "}" inside) or in double or single quotes (the quote doubled inside), so
// no value can add a keyword of its own.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ado {

class ConnectionProperties {
 public:
  // Throws ado::Error (0x80004005) for a string that cannot be read (an unclosed brace or quote).
  static ConnectionProperties parse(std::string_view connectionString);

  // Keys compare without regard to case; the last of two equal keys wins, as in ADO.
  std::optional<std::string> find(std::string_view key) const;
  std::string value(std::string_view key) const { return find(key).value_or(std::string()); }
  const std::vector<std::pair<std::string, std::string>>& items() const noexcept { return items_; }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

// A value ready to follow "Key=" in a connection string: unchanged when it is plain, else braced
// with every "}" doubled. Plain means: no ";", "{", "}", "=", quote at its start, nor blank at
// either end.
std::string connectionValue(std::string_view value);

}  // namespace ado

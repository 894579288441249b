#pragma once
// ODBC connection strings built so that no value can add a keyword: every value stands in braces
// with each "}" doubled. Never log or trace one: it holds the password.
#include <string>
#include <string_view>

namespace odbc {

// "{" + value with every "}" doubled + "}".
std::string bracedValue(std::string_view value);

class OdbcConnectionString {
 public:
  // Appends "keyword={value};". The keyword is the backend's own constant, never outside input.
  OdbcConnectionString& add(std::string_view keyword, std::string_view value);
  const std::string& text() const noexcept { return text_; }

 private:
  std::string text_;
};

}  // namespace odbc

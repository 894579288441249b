#include "platform/odbc/MySqlLiterals.h"

#include <charconv>
#include <cmath>

#include "platform/ado/Error.h"

namespace odbc {

namespace {

void appendHex(std::string& statement, const char* data, std::size_t size) {
  constexpr char digits[] = "0123456789ABCDEF";
  statement += "X'";
  const std::size_t at = statement.size();
  statement.resize(at + 2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    statement[at + 2 * i] = digits[byte >> 4];
    statement[at + 2 * i + 1] = digits[byte & 15];
  }
  statement += '\'';
}

void appendText(std::string& statement, const std::string& text) {
  statement += "_utf8mb4 ";
  appendHex(statement, text.data(), text.size());
}

// Decimals and date-times go as the text a parameter sends; made by the value itself, they hold
// only digits and a few signs, and anything else goes as any text does.
void appendPlainText(std::string& statement, const std::string& text) {
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == ':' || c == ' '))
      return appendText(statement, text);
  statement += '\'';
  statement += text;
  statement += '\'';
}

// The shortest digits that read back as the same double, with an exponent so the server reads a
// double and not an exact decimal.
void appendDouble(std::string& statement, double value) {
  if (!std::isfinite(value))
    throw ado::Error(ado::errc::ErrorsOccurred, "Tablora", "A value that is not a number has no literal.");
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  statement.append(digits, end);
  if (std::string_view(digits, static_cast<std::size_t>(end - digits)).find_first_of("eE") == std::string_view::npos)
    statement += "e0";
}

}  // namespace

void appendMySqlLiteral(std::string& statement, const ado::Variant& value) {
  using Kind = ado::Variant::Kind;
  switch (value.kind()) {
    case Kind::Empty:
    case Kind::Null:
      statement += "NULL";
      return;
    case Kind::Int64:
      statement += std::to_string(*value.get<std::int64_t>());
      return;
    case Kind::UInt64:
      statement += std::to_string(*value.get<std::uint64_t>());
      return;
    case Kind::Single:
      return appendDouble(statement, static_cast<double>(*value.get<float>()));
    case Kind::Double:
      return appendDouble(statement, *value.get<double>());
    case Kind::Boolean:
      statement += *value.get<bool>() ? "1" : "0";
      return;
    case Kind::Decimal:
    case Kind::Currency:
    case Kind::DateTime:
      return appendPlainText(statement, value.toText());
    case Kind::Text:
      return appendText(statement, *value.get<std::string>());
    case Kind::Binary: {
      const ado::Bytes& bytes = value.bytes();
      statement += "_binary ";
      return appendHex(statement, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
  }
}

}  // namespace odbc

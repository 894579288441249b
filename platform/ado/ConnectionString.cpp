/*
 * Splits a connection string into key and value pairs, and quotes single values for use in one.
 * parse reads left to right, one item per pass, with i at the start of the next item.
 * connectionValue writes the braced form that parse undoes, so a value holding ";" comes back
 * whole.
 */
#include "platform/ado/ConnectionString.h"

#include <algorithm>
#include <cctype>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/AsciiCase.h"
#include "platform/ado/Enclosed.h"

namespace ado {

namespace {

// Returns a view into the caller's text, not a copy. The casts matter because isspace is undefined
// for negative char values.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

[[noreturn]] void unreadable() {
  throw detail::providerFailure(errc::Unspecified, "ADODB.Connection", "The connection string cannot be read.");
}

}  // namespace

ConnectionProperties ConnectionProperties::parse(std::string_view text) {
  ConnectionProperties result;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t eq = text.find('=', i);
    const std::size_t semicolon = text.find(';', i);
    // An "=" beyond the next ";" belongs to a later item. So ";;A=1" skips two blank items, while
    // "abc;A=1" throws.
    if (eq == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < eq)) {
      // An item without "=": only blanks may stand there.
      const std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon;
      if (!trimmed(text.substr(i, end - i)).empty()) unreadable();
      // At the end of the text this is size + 1, which still stops the loop.
      i = end + 1;
      continue;
    }
    const std::string key(trimmed(text.substr(i, eq - i)));
    if (key.empty()) unreadable();
    std::size_t j = eq + 1;
    while (j < text.size() && text[j] == ' ') ++j;
    std::string value;
    // Quoting counts only when it opens the value; a quote further in is ordinary text.
    if (j < text.size() && (text[j] == '{' || text[j] == '"' || text[j] == '\'')) {
      const char open = text[j];
      const char close = open == '{' ? '}' : open;
      ++j;
      for (;;) {
        if (j >= text.size()) unreadable();
        // A doubled closing character stands for one and a single one ends the value: "{a}}b}"
        // gives "a}b".
        if (text[j] == close) {
          if (j + 1 < text.size() && text[j + 1] == close) {
            value += close;
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        value += text[j++];
      }
      while (j < text.size() && text[j] == ' ') ++j;
      // Only spaces may stand between the closing quote and the ";", so "{a}b" throws.
      if (j < text.size() && text[j] != ';') unreadable();
    } else {
      // An unquoted value runs to the next ";" and may contain "=": "A=b=c" gives "b=c".
      const std::size_t end = text.find(';', j);
      value = std::string(trimmed(text.substr(j, (end == std::string_view::npos ? text.size() : end) - j)));
      j = end == std::string_view::npos ? text.size() : end;
    }
    // Dropping the earlier item keeps keys unique, which lets find stop at its first match.
    // "Server=a;server=b" leaves one item, "server" with "b".
    result.items_.erase(std::remove_if(result.items_.begin(), result.items_.end(),
                                       [&](const auto& item) { return equalsIgnoringCase(item.first, key); }),
                        result.items_.end());
    result.items_.emplace_back(key, std::move(value));
    i = j + 1;
  }
  return result;
}

std::optional<std::string> ConnectionProperties::find(std::string_view key) const {
  for (const auto& [name, value] : items_)
    if (equalsIgnoringCase(name, key)) return value;
  return std::nullopt;
}

std::string connectionValue(std::string_view value) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  // The empty test comes first because front() and back() need at least one character. "a;b"
  // becomes "{a;b}", and an empty value stays empty.
  const bool plain = value.find_first_of(";{}=") == std::string_view::npos &&
                     (value.empty() ||
                      (value.front() != '"' && value.front() != '\'' && !blank(value.front()) && !blank(value.back())));
  return plain ? std::string(value) : enclosed(value, '{', '}');
}

}  // namespace ado

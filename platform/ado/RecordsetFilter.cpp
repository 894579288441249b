/*
 * Parses a criteria string once into a field name, a lower-case pattern and two wildcard flags,
 * then tests values against them. The parser walks the text with a single position and throws on
 * anything it cannot read. matches() picks equality, prefix, suffix or substring comparison from
 * the flags.
 */
#include "platform/ado/RecordsetFilter.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/AsciiCase.h"

namespace ado::detail {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void skipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && blank(text[at])) ++at;
}

bool isWildcard(char c) {
  return c == '*' || c == '%';
}

}  // namespace

std::optional<RecordsetFilter> RecordsetFilter::parse(std::string_view criteria) {
  std::size_t at = 0;
  skipBlanks(criteria, at);
  if (at == criteria.size()) return std::nullopt;

  RecordsetFilter filter;
  // Brackets allow blanks in a field name: [Order Date] like 'x' gives the field Order Date.
  if (criteria[at] == '[') {
    const std::size_t close = criteria.find(']', at);
    if (close == std::string_view::npos) throwBadArguments();
    filter.field_ = std::string(criteria.substr(at + 1, close - at - 1));
    at = close + 1;
  } else {
    const std::size_t start = at;
    while (at < criteria.size() && !blank(criteria[at])) ++at;
    filter.field_ = std::string(criteria.substr(start, at - start));
  }
  skipBlanks(criteria, at);
  // When fewer than four characters remain, substr returns what is left and the comparison fails.
  if (!equalsIgnoringCase(criteria.substr(at, 4), "like")) throwBadArguments();
  at += 4;
  skipBlanks(criteria, at);
  if (at >= criteria.size() || criteria[at] != '\'') throwBadArguments();
  ++at;
  std::string pattern;
  for (;;) {
    if (at >= criteria.size()) throwBadArguments();
    if (criteria[at] == '\'') {
      // A doubled quote is one literal quote, so 'O''Brien' yields O'Brien; a single one ends the
      // pattern.
      if (at + 1 < criteria.size() && criteria[at + 1] == '\'') {
        pattern += '\'';
        at += 2;
        continue;
      }
      ++at;
      break;
    }
    pattern += criteria[at++];
  }
  skipBlanks(criteria, at);
  if (at != criteria.size() || filter.field_.empty()) throwBadArguments();

  // The front goes first, so a lone * sets only anyStart_ and leaves an empty pattern, which every
  // non-null value ends with.
  if (!pattern.empty() && isWildcard(pattern.front())) {
    filter.anyStart_ = true;
    pattern.erase(0, 1);
  }
  if (!pattern.empty() && isWildcard(pattern.back())) {
    filter.anyEnd_ = true;
    pattern.pop_back();
  }
  // ADO takes wildcards at either end only.
  for (char c : pattern)
    if (isWildcard(c)) throwBadArguments();
  filter.pattern_ = lowerCase(pattern);
  return filter;
}

bool RecordsetFilter::matches(const Variant& value) const {
  // Must come first, because toText() throws on Null.
  if (value.isNull()) return false;
  const std::string text = lowerCase(value.toText());
  if (anyStart_ && anyEnd_) return text.find(pattern_) != std::string::npos;
  if (anyStart_)
    return text.size() >= pattern_.size() &&
           text.compare(text.size() - pattern_.size(), pattern_.size(), pattern_) == 0;
  if (anyEnd_) return text.compare(0, pattern_.size(), pattern_) == 0;
  return text == pattern_;
}

}  // namespace ado::detail

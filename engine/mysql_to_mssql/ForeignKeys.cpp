/*
 * Cuts a CREATE TABLE text into its top-level definitions, turns each into tokens and keeps those
 * that read as a named foreign key. Quoted stretches are skipped by one shared routine, so
 * splitting, tokenizing and blank replacement agree on where a name ends. The pieces and tokens
 * are views and offsets into the caller's text, which must stay alive until the results are copied
 * into strings. Two further functions adapt the extracted rules and names for T-SQL.
 */
#include "engine/mysql_to_mssql/ForeignKeys.h"

#include <algorithm>
#include <cctype>

#include "platform/ado/AsciiCase.h"

namespace engine::mysql_to_mssql {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool isQuote(char c) {
  return c == '`' || c == '\'' || c == '"';
}

// The position just after the quoted text that starts at `at`: back-quoted names double their
// back quote inside, strings double their quote or escape with a backslash.
std::size_t afterQuoted(std::string_view text, std::size_t at) {
  const char quote = text[at];
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (quote != '`' && text[i] == '\\') {
      ++i;
    } else if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        ++i;
      } else {
        return i + 1;
      }
    }
  }
  return text.size();
}

// The definitions between the parentheses of CREATE TABLE, each trimmed.
std::vector<std::string_view> bodyItems(std::string_view text) {
  // For "CREATE TABLE `t` (`a` int, KEY `k` (`a`,`b`))" the items are "`a` int" and "KEY `k`
  // (`a`,`b`)": the last comma stands at depth 2 and does not split.
  std::vector<std::string_view> items;
  std::size_t i = 0;
  while (i < text.size() && text[i] != '(') i = isQuote(text[i]) ? afterQuoted(text, i) : i + 1;
  int depth = 0;
  // The scan below starts on the opening parenthesis itself, which raises depth to 1. Without any
  // parenthesis, start lies past the end and no item results.
  std::size_t start = i + 1;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isQuote(c)) {
      // One less than the position after the quote, because the loop adds one.
      i = afterQuoted(text, i) - 1;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    } else if (c == ',' && depth == 1) {
      items.push_back(trimmed(text.substr(start, i - start)));
      start = i + 1;
    }
  }
  // The last definition has no comma after it. If the closing parenthesis is missing, it takes the
  // rest of the text.
  if (start < text.size()) items.push_back(trimmed(text.substr(start, std::min(i, text.size()) - start)));
  return items;
}

// begin and end are offsets into the tokenized text, end exclusive.
struct Token {
  enum class Kind { Word, Quoted, Open, Close, Other } kind;
  std::size_t begin, end;
  int depth;  // of the parentheses around it
};

std::vector<Token> tokens(std::string_view text) {
  std::vector<Token> out;
  int depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (isSpace(c)) {
      ++i;
    } else if (isQuote(c)) {
      const std::size_t end = afterQuoted(text, i);
      out.push_back({Token::Kind::Quoted, i, end, depth});
      i = end;
    } else if (c == '(') {
      // The opening parenthesis takes the depth before the increment and the closing one the depth
      // after the decrement, so both of a pair carry the same number; matchingClose relies on
      // that.
      out.push_back({Token::Kind::Open, i, i + 1, depth++});
      ++i;
    } else if (c == ')') {
      out.push_back({Token::Kind::Close, i, i + 1, --depth});
      // Bytes from 0x80 on count as word characters, which keeps a multi-byte UTF-8 character in
      // one token. The unsigned value is needed because isalnum is undefined for negative
      // arguments.
      ++i;
    } else if (std::isalnum(u) || c == '_' || c == '$' || u >= 0x80) {
      std::size_t end = i;
      while (end < text.size()) {
        const auto e = static_cast<unsigned char>(text[end]);
        if (!(std::isalnum(e) || e == '_' || e == '$' || e >= 0x80)) break;
        ++end;
      }
      out.push_back({Token::Kind::Word, i, end, depth});
      i = end;
    } else {
      out.push_back({Token::Kind::Other, i, i + 1, depth});
      ++i;
    }
  }
  return out;
}

// Reads one definition from left to right by token index. It holds a view of the item, so the
// item's text must outlive the reader.
class ConstraintReader {
 public:
  explicit ConstraintReader(std::string_view item) : text_(item), tokens_(tokens(item)) {}

  // Any departure from the expected order gives nullopt, not an error. In "CONSTRAINT `c` FOREIGN
  // KEY (`a`) REFERENCES `p` (`x`) ON DELETE SET NULL", FOREIGN is token 2, the column list spans
  // tokens 4 to 6, REFERENCES is 7 and ON is 12, so the rule begins at token 14.
  std::optional<ForeignKeyDefinition> read() {
    if (!isWord(0, "CONSTRAINT")) return std::nullopt;
    const auto foreign = findWords(1, "FOREIGN", "KEY");
    // Token 1 must be the name; FOREIGN directly after CONSTRAINT is refused.
    if (!foreign || *foreign < 2) return std::nullopt;
    ForeignKeyDefinition key;
    key.Name = between(tokens_[0].end, tokens_[*foreign].begin);
    std::size_t at = *foreign + 2;
    if (at >= tokens_.size() || tokens_[at].kind != Token::Kind::Open) return std::nullopt;
    const std::size_t close = matchingClose(at);
    if (close >= tokens_.size()) return std::nullopt;
    key.Columns = std::string(text_.substr(tokens_[at].end, tokens_[close].begin - tokens_[at].end));
    at = close + 1;
    if (!isWord(at, "REFERENCES")) return std::nullopt;
    const std::size_t referencedFrom = tokens_[at].end;
    std::size_t next = nextRule(at + 1);
    // Everything up to the first ON rule, or to the end of the item, belongs to the referenced
    // table and its columns.
    key.Referenced = between(referencedFrom, startOf(next));
    while (next < tokens_.size()) {
      const bool onDelete = isWord(next + 1, "DELETE");
      const std::size_t ruleFrom = next + 2;
      // A rule may have several words, as SET NULL has, so it extends to the next ON DELETE or ON
      // UPDATE.
      const std::size_t ruleEnd = nextRule(ruleFrom);
      const std::string rule = ruleFrom < tokens_.size() ? between(tokens_[ruleFrom].begin, startOf(ruleEnd)) : "";
      (onDelete ? key.DeleteRule : key.UpdateRule) = rule;
      next = ruleEnd;
    }
    return key;
  }

 private:
  // Matches case-sensitively and only outside parentheses. A quoted name spelled like a keyword
  // has another kind and never matches.
  bool isWord(std::size_t i, std::string_view word) const {
    return i < tokens_.size() && tokens_[i].kind == Token::Kind::Word && tokens_[i].depth == 0 &&
           text_.substr(tokens_[i].begin, tokens_[i].end - tokens_[i].begin) == word;
  }
  std::optional<std::size_t> findWords(std::size_t from, std::string_view first, std::string_view second) const {
    for (std::size_t i = from; i + 1 < tokens_.size(); ++i)
      if (isWord(i, first) && isWord(i + 1, second)) return i;
    return std::nullopt;
  }
  // The next "ON DELETE" or "ON UPDATE" from `from`, or the end.
  std::size_t nextRule(std::size_t from) const {
    for (std::size_t i = from; i + 1 < tokens_.size(); ++i)
      if (isWord(i, "ON") && (isWord(i + 1, "DELETE") || isWord(i + 1, "UPDATE"))) return i;
    return tokens_.size();
  }
  std::size_t matchingClose(std::size_t open) const {
    for (std::size_t i = open + 1; i < tokens_.size(); ++i)
      if (tokens_[i].kind == Token::Kind::Close && tokens_[i].depth == tokens_[open].depth) return i;
    return tokens_.size();
  }
  // An index past the last token stands for the end of the text, so the results of nextRule can be
  // passed in unchecked.
  std::size_t startOf(std::size_t token) const { return token < tokens_.size() ? tokens_[token].begin : text_.size(); }
  std::string between(std::size_t from, std::size_t to) const {
    return std::string(trimmed(text_.substr(from, to > from ? to - from : 0)));
  }

  std::string_view text_;
  std::vector<Token> tokens_;
};

}  // namespace

std::vector<ForeignKeyDefinition> foreignKeysOf(std::string_view createTable) {
  std::vector<ForeignKeyDefinition> keys;
  for (const std::string_view item : bodyItems(createTable)) {
    if (auto key = ConstraintReader(item).read()) keys.push_back(std::move(*key));
  }
  return keys;
}

std::optional<std::string> mappedRule(std::string_view rule) {
  // Only the comparison ignores letter case; a rule that is kept returns in its own spelling.
  const std::string lower = ado::lowerCase(rule);
  if (lower.empty() || lower == "set null" || lower == "restrict") return "No Action";
  if (lower == "cascade" || lower == "no action" || lower == "set default") return std::string(rule);
  return std::nullopt;
}

std::string namesBlankReplaced(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '`') continue;
    const std::size_t end = afterQuoted(out, i);
    // A one-for-one replacement keeps the length, so `end` remains valid afterwards.
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(end), ' ',
                 '_');
    i = end - 1;
  }
  return out;
}

}  // namespace engine::mysql_to_mssql

/*
 * Turns T-SQL text into the statement, column and expression structures of the header, in two
 * passes. The text is first cut completely into tokens; a Parser then walks that list with a
 * single forward cursor, one method per construct, each choosing its branch from the token ahead
 * and never going back. Nothing is executed or looked up here, so whether a table or column exists
 * plays no part. The first problem found throws a server error, and the caller then gets no
 * statements at all. Stored defaults go through the same expression rules, so what storedText()
 * writes can be read again.
 */
#include "tests/support/RecordedSqlServerParser.h"

#include <cctype>
#include <charconv>

#include "platform/ado/Enclosed.h"
#include "tests/support/RecordedSqlServerState.h"
#include "tests/support/RecordedSqlServerValues.h"

namespace testsupport::recorded {

namespace {

// A bare word and a quoted name are kept apart because keywords match only Word: [select] or
// "select" is a Name and can't start a statement. The text is held without its quotes, and for
// Binary without the 0x. End is not put in the list; peek() hands it out once the tokens are used
// up.
struct Token {
  enum class Kind { Word, Name, String, Number, Binary, Symbol, End };
  Kind kind = Kind::End;
  std::string text;
  bool national = false;
};

// '@' counts as a letter so that @@trancount arrives as one word. The cast matters: isalpha is
// undefined for a negative char, which the bytes of non-ASCII text can be.
bool isWordStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#';
}
bool isWordPart(char c) {
  return isWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}
bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Text up to the closing quote, the quote doubled inside; `i` stands after the opening quote.
std::string quoted(std::string_view text, std::size_t& i, char close) {
  // Starts after the opening quote and leaves `i` just past the closing one, where the caller goes
  // on scanning. Running out of text first is error 105, with what was read so far in its message.
  std::string value;
  while (true) {
    if (i >= text.size()) {
      throw serverError(105, "Unclosed quotation mark after the character string '" + value + "'.");
    }
    // Microsoft's "Backslash (Line Continuation) (Transact-SQL)": a backslash followed by a line
    // break in a string constant is removed together with the line break.
    if (close == '\'' && text[i] == '\\') {
      // The two-character break is tried first. With it, i moves on by 3, with a lone line feed by
      // 2, and a backslash before anything else stays in the text.
      const std::size_t lineBreak = text.compare(i + 1, 2, "\r\n") == 0 ? 2 : text.compare(i + 1, 1, "\n") == 0 ? 1 : 0;
      if (lineBreak > 0) {
        i += 1 + lineBreak;
        continue;
      }
    }
    if (text[i] == close) {
      // For it''s' the first quote is followed by another, so one quote is added and both are
      // skipped; the last one has no partner and ends the value as it's.
      if (i + 1 < text.size() && text[i + 1] == close) {
        value += close;
        i += 2;
        continue;
      }
      ++i;
      return value;
    }
    value += text[i++];
  }
}

// The order of the tests decides the meaning: comments come before single symbols, N' before words
// and 0x before numbers. Tried later, N'a' would become the word N and a narrow text, and 0x1F the
// number 0 and the word x1F.
std::vector<Token> tokens(std::string_view text) {
  std::vector<Token> result;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (text.substr(i, 2) == "--") {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (text.substr(i, 2) == "/*") {
      // A block comment ends at the first closing mark, so comments do not nest; one that is never
      // closed takes the rest of the text.
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (c == '[' || c == '"') {
      ++i;
      result.push_back({Token::Kind::Name, quoted(text, i, c == '[' ? ']' : '"')});
    } else if (c == '\'') {
      ++i;
      result.push_back({Token::Kind::String, quoted(text, i, '\'')});
    } else if ((c == 'N' || c == 'n') && i + 1 < text.size() && text[i + 1] == '\'') {
      i += 2;
      result.push_back({Token::Kind::String, quoted(text, i, '\''), true});
    } else if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
      std::size_t end = i + 2;
      while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
      result.push_back({Token::Kind::Binary, std::string(text.substr(i + 2, end - i - 2))});
      i = end;
    } else if (isDigit(c) || (c == '.' && i + 1 < text.size() && isDigit(text[i + 1]))) {
      // A sign is not part of the number: -5 gives the symbol - and the number 5, which primary()
      // and integer() put together.
      std::size_t end = i;
      while (end < text.size() && (isDigit(text[end]) || text[end] == '.')) ++end;
      if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        // The exponent belongs to the number only when a digit follows: 2e-3 is one token, while
        // 2e is the number 2 and the word e.
        if (exponent < text.size() && isDigit(text[exponent])) {
          end = exponent;
          while (end < text.size() && isDigit(text[end])) ++end;
        }
      }
      result.push_back({Token::Kind::Number, std::string(text.substr(i, end - i))});
      i = end;
    } else if (isWordStart(c)) {
      std::size_t end = i;
      while (end < text.size() && isWordPart(text[end])) ++end;
      result.push_back({Token::Kind::Word, std::string(text.substr(i, end - i))});
      i = end;
    } else {
      // Symbols are one character each, so an operator of two characters arrives as two tokens.
      result.push_back({Token::Kind::Symbol, std::string(1, c)});
      ++i;
    }
  }
  return result;
}

// Walks the tokens by three kinds of helper: peek looks without moving, accept moves only on a
// match and says whether it did, expect moves or throws. A failed accept leaves the cursor in
// place, so alternatives can be tried one after another.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  // Semicolons between statements are optional and may repeat, since each statement ends where its
  // own grammar stops. A batch of blanks, comments or semicolons gives an empty list rather than
  // an error.
  std::vector<Statement> batch() {
    std::vector<Statement> statements;
    while (true) {
      while (acceptSymbol(";")) {
      }
      if (atEnd()) return statements;
      statements.push_back(statement(statements.empty()));
    }
  }

  Expression storedDefault() {
    Expression value = expression();
    if (!atEnd()) fail();
    return value;
  }

  ColumnDefinition singleColumn() {
    ColumnDefinition column = columnDefinition();
    if (!atEnd()) fail();
    return column;
  }

 private:
  Statement statement(bool firstOfBatch) {
    if (acceptWord("set")) {
      if (acceptWord("identity_insert")) return setIdentityInsert();
      return setOption();
    }
    if (acceptWord("create")) {
      if (acceptWord("database")) return CreateDatabase{name()};
      if (acceptWord("table")) return createTable();
      // Whatever else follows CREATE is taken for an index, so CREATE VIEW fails in createIndex()
      // at the word view.
      return createIndex();
    }
    if (acceptWord("drop")) return dropTable();
    if (acceptWord("alter")) return alterTable();
    if (acceptWord("insert")) return insert();
    if (acceptWord("select")) return select();
    if (acceptWord("use")) return UseDatabase{name()};
    if (acceptWord("begin")) {
      if (!acceptWord("tran")) expectWord("transaction");
      transactionName();
      return BeginTransaction{};
    }
    // The word is only peeked at here, because endTransaction() takes it itself to tell a commit
    // from a rollback.
    if (peekWord("commit") || peekWord("rollback")) return endTransaction(false);
    if (acceptWord("if")) {
      expectWord("@@trancount");
      expectSymbol(">");
      if (next().text != "0") fail();
      if (!peekWord("commit") && !peekWord("rollback")) fail();
      return endTransaction(true);
    }
    if (acceptWord("exec") || acceptWord("execute")) return procedure();
    // The first statement of a batch may name a procedure without EXEC.
    if (firstOfBatch && peek().kind == Token::Kind::Word && peekIsProcedureName()) return procedure();
    // fail() is marked noreturn, which is why this path needs no return value.
    fail();
  }

  bool peekIsProcedureName() const {
    const std::string& word = peek().text;
    return word.size() > 3 && (word.compare(0, 3, "sp_") == 0 || word.compare(0, 3, "SP_") == 0);
  }

  SetOption setOption() {
    SetOption result{name(), {}};
    while (acceptSymbol(",")) name();
    const Token value = next();
    // The value is a single token such as ON, 2147483647 or a quoted text; a bracketed name, a
    // symbol or the end of the batch is refused.
    if (value.kind != Token::Kind::Word && value.kind != Token::Kind::Number && value.kind != Token::Kind::String)
      fail();
    result.value = value.text;
    return result;
  }

  EndTransaction endTransaction(bool ifOpen) {
    EndTransaction result{acceptWord("commit"), ifOpen};
    if (!result.commit) expectWord("rollback");
    if (acceptWord("tran") || acceptWord("transaction") || acceptWord("work")) transactionName();
    return result;
  }

  // A transaction's name, which changes nothing here.
  void transactionName() {
    // The name is optional and no separator has to follow, so in BEGIN TRAN INSERT INTO t the word
    // INSERT must be left for the next statement. A quoted name can't be a keyword and is taken at
    // once.
    if (peek().kind == Token::Kind::Name || (peek().kind == Token::Kind::Word && !isStatementStart(peek().text)))
      next();
  }

  // Has to list the first words that statement() knows: a statement whose word is absent here
  // would lose it as a transaction name after BEGIN TRAN or COMMIT.
  static bool isStatementStart(const std::string& word) {
    for (const char* start : {"set", "create", "drop", "alter", "insert", "select", "use", "exec", "execute", "begin",
                              "commit", "rollback", "if"}) {
      if (sameName(word, start)) return true;
    }
    return false;
  }

  SetIdentityInsert setIdentityInsert() {
    SetIdentityInsert result;
    result.table = qualifiedName();
    if (acceptWord("on")) {
      result.on = true;
    } else {
      expectWord("off");
    }
    return result;
  }

  CreateTable createTable() {
    CreateTable result;
    result.table = qualifiedName();
    expectSymbol("(");
    do {
      result.columns.push_back(columnDefinition());
    } while (acceptSymbol(","));
    expectSymbol(")");
    return result;
  }

  ColumnDefinition columnDefinition() {
    ColumnDefinition column;
    column.name = name();
    // The type may be left out, so the word after the name is first checked against the options;
    // in [c] not null the type stays empty.
    if (peek().kind == Token::Kind::Word && !isColumnOption(peek().text)) {
      column.typeName = next().text;
      if (acceptSymbol("(")) {
        while (!acceptSymbol(")")) {
          const Token argument = next();
          if (argument.kind == Token::Kind::End) fail();
          // The tokens are joined without blanks, commas included: decimal(10, 2) gives "10,2" and
          // nvarchar(max) gives "max".
          column.typeArguments += argument.text;
        }
      }
    }
    // Options come in any order, and the first token that starts none of them ends the column.
    // That token is left for the caller, which wants a comma or bracket in CREATE TABLE and the
    // end of the text in singleColumn(). If neither NULL nor NOT NULL is written, `nullable` stays
    // unset, which differs from both.
    while (true) {
      // The constraint's name is read and dropped, and the option it names follows in the same
      // turn of the loop.
      if (acceptWord("constraint")) name();
      if (acceptWord("null")) {
        column.nullable = true;
      } else if (acceptWord("not")) {
        expectWord("null");
        column.nullable = false;
      } else if (acceptWord("identity")) {
        column.identity = true;
        // Plain IDENTITY keeps the structure's seed and increment of 1; in brackets both numbers
        // are required.
        if (acceptSymbol("(")) {
          column.identitySeed = integer();
          expectSymbol(",");
          column.identityIncrement = integer();
          expectSymbol(")");
        }
      } else if (acceptWord("unique")) {
        column.unique = true;
        acceptClustering();
      } else if (acceptWord("primary")) {
        expectWord("key");
        column.primaryKey = true;
        acceptClustering();
      } else if (acceptWord("default")) {
        column.defaultValue = expression();
      } else if (acceptWord("collate")) {
        column.collation = name();
      } else {
        return column;
      }
    }
  }

  // Has to agree with the keywords in columnDefinition(): an option absent here would be read as
  // the type of a column that has none.
  static bool isColumnOption(const std::string& word) {
    for (const char* option : {"null", "not", "identity", "unique", "primary", "default", "constraint", "collate"}) {
      if (sameName(word, option)) return true;
    }
    return false;
  }

  Statement createIndex() {
    CreateIndex result;
    result.unique = acceptWord("unique");
    acceptClustering();
    expectWord("index");
    result.name = name();
    expectWord("on");
    result.table = qualifiedName();
    result.columns = columnList();
    // Microsoft's "CREATE INDEX (Transact-SQL)": a filtered index's WHERE clause, here the
    // comparisons with NULL that the engine writes, joined by AND.
    if (acceptWord("where")) {
      // Rebuilds the condition in one fixed spelling whatever the case and quotes of the source:
      // where a is not null and "b" is null becomes ([a] IS NOT NULL AND [b] IS NULL). A closing
      // bracket inside a column name is doubled so that the name still ends where it should.
      std::string filter;
      do {
        std::string column = name();
        expectWord("is");
        const bool negated = acceptWord("not");
        expectWord("null");
        std::string quotedName = "[";
        for (const char c : column) quotedName += c == ']' ? "]]" : std::string(1, c);
        filter += (filter.empty() ? "" : " AND ") + quotedName + "] IS " + (negated ? "NOT NULL" : "NULL");
      } while (acceptWord("and"));
      result.filter = "(" + filter + ")";
    }
    return result;
  }

  DropTable dropTable() {
    expectWord("table");
    DropTable result;
    if (acceptWord("if")) {
      expectWord("exists");
      result.ifExists = true;
    }
    do {
      result.tables.push_back(qualifiedName());
    } while (acceptSymbol(","));
    return result;
  }

  AddConstraint alterTable() {
    expectWord("table");
    AddConstraint result;
    result.table = qualifiedName();
    expectWord("add");
    // Without CONSTRAINT the name stays empty, which tells the executing side to make one up.
    if (acceptWord("constraint")) result.name = name();
    if (acceptWord("primary")) {
      expectWord("key");
      acceptClustering();
      result.kind = AddConstraint::Kind::PrimaryKey;
      result.columns = columnList();
    } else if (acceptWord("unique")) {
      acceptClustering();
      result.kind = AddConstraint::Kind::Unique;
      result.columns = columnList();
    } else {
      expectWord("foreign");
      expectWord("key");
      result.kind = AddConstraint::Kind::ForeignKey;
      result.columns = columnList();
      expectWord("references");
      result.relatedTable = qualifiedName();
      if (peekSymbol("(")) result.relatedColumns = columnList();
      // The two rules may come in either order, and either may be absent; if one is repeated, the
      // last counts.
      while (acceptWord("on")) {
        if (acceptWord("delete")) {
          result.deleteRule = rule();
        } else {
          expectWord("update");
          result.updateRule = rule();
        }
      }
    }
    return result;
  }

  ado::RuleEnum rule() {
    if (acceptWord("cascade")) return ado::adRICascade;
    if (acceptWord("no")) {
      expectWord("action");
      // The same value AddConstraint starts with, so NO ACTION and no clause at all give the same
      // result.
      return ado::adRINone;
    }
    expectWord("set");
    if (acceptWord("null")) return ado::adRISetNull;
    expectWord("default");
    return ado::adRISetDefault;
  }

  Insert insert() {
    acceptWord("into");
    Insert result;
    result.table = qualifiedName();
    if (peekSymbol("(")) result.columns = columnList();
    expectWord("values");
    // One INSERT may carry several bracketed rows. Their lengths are not compared with the column
    // list or with one another here.
    do {
      expectSymbol("(");
      std::vector<Expression> values;
      do {
        values.push_back(expression());
      } while (acceptSymbol(","));
      expectSymbol(")");
      result.rows.push_back(std::move(values));
    } while (acceptSymbol(","));
    return result;
  }

  Statement select() {
    if (acceptWord("@@trancount")) return SelectTransactionCount{};
    if (acceptSymbol("*")) {
      expectWord("from");
      return SelectAll{qualifiedName(), {}};
    }
    // The word count begins a row count only when an opening bracket follows, so a column called
    // count can still be selected. The position is tested before the token behind it is read.
    if (!(peek().kind == Token::Kind::Word && sameName(peek().text, "count") && position_ + 1 < tokens_.size() &&
          tokens_[position_ + 1].text == "(")) {
      std::vector<std::string> columns;
      do {
        columns.push_back(name());
      } while (acceptSymbol(","));
      expectWord("from");
      return SelectAll{qualifiedName(), std::move(columns)};
    }
    expectWord("count");
    expectSymbol("(");
    expectSymbol("*");
    expectSymbol(")");
    acceptWord("as");
    SelectCount result;
    // The alias is required, with or without AS.
    result.alias = name();
    expectWord("from");
    result.table = qualifiedName();
    return result;
  }

  ExecuteProcedure procedure() {
    ExecuteProcedure result;
    result.name = qualifiedName();
    // A procedure without arguments has to be followed by a semicolon or the end of the batch, as
    // any word standing there would be read as its first argument.
    if (atEnd() || peekSymbol(";")) return result;
    do {
      const Token argument = next();
      if (argument.kind == Token::Kind::End || argument.kind == Token::Kind::Symbol) fail();
      if (argument.kind == Token::Kind::Name) {
        // Kept in its quotes, as a name inside a text argument is written.
        std::string quotedName = "[";
        for (const char c : argument.text) quotedName += c == ']' ? "]]" : std::string(1, c);
        result.arguments.push_back(quotedName + "]");
      } else {
        result.arguments.push_back(argument.text);
      }
    } while (acceptSymbol(","));
    return result;
  }

  // A value; texts joined with "+" are one text, wide when one of them is (Microsoft's
  // "+ (String Concatenation) (Transact-SQL)" and "Data Type Precedence (Transact-SQL)").
  Expression expression() {
    // Joins from left to right and converts narrow text when it first meets wide text: in 'a' +
    // 'b' + N'c' the narrow ab is formed first, then converted as a whole and joined with c. Text
    // that is already wide is not converted again. After a value that is no text the + is left
    // alone, so in VALUES (1+2) the closing bracket is missed and the error names +.
    Expression value = primary();
    while (value.kind == Expression::Kind::String && acceptSymbol("+")) {
      const Expression next = primary();
      if (next.kind != Expression::Kind::String) fail();
      if (value.national != next.national) {
        if (!value.national) value.text = throughWindows1252(value.text);
        value.national = true;
        value.text += next.national ? next.text : throughWindows1252(next.text);
      } else {
        value.text += next.text;
      }
    }
    return value;
  }

  Expression primary() {
    // Brackets add nothing to the value and may nest, so ((0)) and 0 give the same expression.
    if (acceptSymbol("(")) {
      Expression inner = expression();
      expectSymbol(")");
      return inner;
    }
    if (acceptWord("null")) return {Expression::Kind::Null, {}};
    if (acceptWord("default")) return {Expression::Kind::Default, {}};
    if (peekSymbol("-") || peekSymbol("+")) {
      const std::string sign = next().text;
      if (peek().kind != Token::Kind::Number) fail();
      // A minus is put in front of the digits and a plus is dropped: - 5 becomes "-5", + 5 becomes
      // "5".
      return {Expression::Kind::Number, (sign == "-" ? "-" : "") + next().text};
    }
    const Token& token = peek();
    switch (token.kind) {
      case Token::Kind::Number:
        return {Expression::Kind::Number, next().text};
      case Token::Kind::String: {
        const Token string = next();
        return {Expression::Kind::String, string.text, string.national};
      }
      case Token::Kind::Binary:
        return {Expression::Kind::Binary, next().text};
      case Token::Kind::Word: {
        const std::string function = next().text;
        // CAST, CONVERT, NCHAR and CHAR are worked out while reading, and each takes its own
        // closing bracket. Other functions are kept by name and can't have arguments, since the
        // closing bracket must come next.
        if (acceptSymbol("(")) {
          if (sameName(function, "cast")) return cast();
          if (sameName(function, "convert")) return convert();
          if (sameName(function, "nchar") || sameName(function, "char")) return character(sameName(function, "nchar"));
          expectSymbol(")");
          return {Expression::Kind::Function, function + "()"};
        }
        if (!sameName(function, "current_timestamp")) fail();
        // Written as getdate() so that both spellings of the default are stored alike, as
        // (getdate()).
        return {Expression::Kind::Function, "getdate()"};
      }
      default:
        fail();
    }
  }

  // CAST(value AS type): a text cast to a wide type becomes wide text; other values stay as
  // written, for the column to convert.
  Expression cast() {
    Expression value = expression();
    expectWord("as");
    const std::string type = castType();
    expectSymbol(")");
    return converted(std::move(value), type);
  }

  // CONVERT(type, value [, style]).
  Expression convert() {
    const std::string type = castType();
    expectSymbol(",");
    Expression value = expression();
    // The style must be a whole number, but its value is not used.
    if (acceptSymbol(",")) integer();
    expectSymbol(")");
    return converted(std::move(value), type);
  }

  // Gives the type's name only; a length or precision in brackets is passed over.
  std::string castType() {
    std::string type = name();
    if (acceptSymbol("(")) {
      while (!acceptSymbol(")")) {
        if (next().kind == Token::Kind::End) fail();
      }
    }
    return type;
  }

  static Expression converted(Expression value, const std::string& type) {
    const bool wide = sameName(type, "nvarchar") || sameName(type, "nchar") || sameName(type, "ntext");
    if (value.kind == Expression::Kind::String && wide && !value.national) {
      value.text = throughWindows1252(value.text);
      value.national = true;
    }
    return value;
  }

  // NCHAR(n): the character of that UTF-16 code unit; CHAR(n): the Windows-1252 character of that byte.
  Expression character(bool wide) {
    const std::int64_t code = integer();
    expectSymbol(")");
    // A code outside the range gives NULL instead of an error: CHAR(256), NCHAR(65536) and
    // negative codes. The check also makes the narrowing to 16 bits below lossless.
    if (code < 0 || code > (wide ? 0xFFFF : 0xFF)) return {Expression::Kind::Null, {}};
    return {Expression::Kind::String, characterText(static_cast<std::uint16_t>(code), wide), wide};
  }

  std::vector<std::string> columnList() {
    expectSymbol("(");
    std::vector<std::string> columns;
    do {
      columns.push_back(name());
      // The sort direction is accepted but not kept.
      if (!acceptWord("asc")) acceptWord("desc");
    } while (acceptSymbol(","));
    expectSymbol(")");
    return columns;
  }

  void acceptClustering() {
    if (!acceptWord("clustered")) acceptWord("nonclustered");
  }

  // [db].[dbo].[t] → t; the schema and database parts are passed over.
  std::string qualifiedName() {
    std::string last = name();
    while (acceptSymbol(".")) last = name();
    return last;
  }

  // Takes a quoted name or a bare word, and does not refuse keywords, so callers must test for
  // optional keywords before asking for a name. Only a quoted name can be empty, as [] or "",
  // which is error 1038 rather than a syntax error.
  std::string name() {
    const Token& token = peek();
    if (token.kind != Token::Kind::Name && token.kind != Token::Kind::Word) fail();
    if (token.text.empty()) {
      throw serverError(1038,
                        "An object or column name is missing or empty. For SELECT INTO statements, verify each "
                        "column has a name. For other statements, look for empty alias names. Aliases defined "
                        "as \"\" or [] are not allowed. Change the alias to a valid name.");
    }
    return next().text;
  }

  std::int64_t integer() {
    const bool negative = acceptSymbol("-");
    const Token token = next();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
    // The whole token must be used up: 1.5 stops at the point and is refused, as is a number too
    // large for 64 bits.
    if (token.kind != Token::Kind::Number || error != std::errc() || end != token.text.data() + token.text.size()) {
      fail();
    }
    return negative ? -value : value;
  }

  const Token& peek() const {
    // Past the last token an End token is returned, so lookahead needs no bounds check. next()
    // does not move there either, which is why loops that read up to a closing bracket must stop
    // at End themselves or they would run forever.
    static const Token end;
    return position_ < tokens_.size() ? tokens_[position_] : end;
  }
  Token next() {
    Token token = peek();
    if (position_ < tokens_.size()) ++position_;
    return token;
  }
  bool atEnd() const { return position_ >= tokens_.size(); }
  bool peekSymbol(std::string_view symbol) const { return peek().kind == Token::Kind::Symbol && peek().text == symbol; }
  bool acceptSymbol(std::string_view symbol) {
    if (!peekSymbol(symbol)) return false;
    ++position_;
    return true;
  }
  void expectSymbol(std::string_view symbol) {
    if (!acceptSymbol(symbol)) fail();
  }
  bool peekWord(std::string_view word) const { return peek().kind == Token::Kind::Word && sameName(peek().text, word); }
  bool acceptWord(std::string_view word) {
    if (!peekWord(word)) return false;
    ++position_;
    return true;
  }
  void expectWord(std::string_view word) {
    if (!acceptWord(word)) fail();
  }

  // The server names the token where it stopped understanding, or the last one at the end.
  [[noreturn]] void fail() const {
    // Without this test, back() would be called on an empty list, for instance for a column
    // definition made of blanks alone.
    if (tokens_.empty()) throw syntaxError("");
    const Token& at = atEnd() ? tokens_.back() : peek();
    throw syntaxError(at.text);
  }

  std::vector<Token> tokens_;
  std::size_t position_ = 0;
};

}  // namespace

std::string Expression::storedText() const {
  // Numbers and binary values get two pairs of brackets, the other kinds one. Binary gets its 0x
  // back here because the token dropped it.
  switch (kind) {
    case Kind::Null:
      return "(NULL)";
    case Kind::Default:
      return "(DEFAULT)";
    case Kind::Number:
      return "((" + text + "))";
    case Kind::Binary:
      return "((0x" + text + "))";
    case Kind::Function:
      return "(" + text + ")";
    case Kind::String:
      return std::string("(") + (national ? "N" : "") + ado::enclosed(text, '\'', '\'') + ")";
  }
  return {};
}

// The object an sp_help argument names: N'[it''s]' and N'dbo.[t]' name it in the server's
// quotes, inside the text.
std::string objectNamed(std::string_view argument) {
  // Keeps only the part after the last dot outside brackets. For dbo.[it's [odd]]] the dot
  // discards dbo, the inner opening bracket is plain text, the doubled closing bracket gives one,
  // and the last ends the name: it's [odd]. A dot within brackets stays, so [a.b] names a.b while
  // a.b names b.
  std::string name;
  for (std::size_t i = 0; i < argument.size();) {
    if (argument[i] == '.') {
      name.clear();
      ++i;
    } else if (argument[i] == '[') {
      for (++i; i < argument.size(); ++i) {
        if (argument[i] == ']') {
          if (i + 1 < argument.size() && argument[i + 1] == ']') {
            name += ']';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        name += argument[i];
      }
    } else {
      name += argument[i++];
    }
  }
  return name;
}

std::vector<Statement> parseBatch(std::string_view text) {
  // All tokens are cut before any is parsed, so an unclosed quote at the end of the batch is
  // reported as 105 even when a syntax error stands before it.
  return Parser(tokens(text)).batch();
}

Expression parseStoredDefault(std::string_view storedText) {
  // The text must hold exactly one expression; anything after it is a syntax error.
  return Parser(tokens(storedText)).storedDefault();
}

ColumnDefinition parseColumnDefinition(std::string_view text) {
  return Parser(tokens(text)).singleColumn();
}

}  // namespace testsupport::recorded

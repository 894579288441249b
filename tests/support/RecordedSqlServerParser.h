#pragma once
// The T-SQL that the recorded SQL Server understands: what the engine sends to MS SQL Server, read
// into statements before any of them runs (a syntax error anywhere fails the whole batch, as on
// the server).
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ado/Types.h"

namespace testsupport::recorded {

// A value written in a statement.
struct Expression {
  enum class Kind { Null, Default, Number, String, Binary, Function };
  Kind kind = Kind::Null;
  std::string text;       // Number: "-12.5"; String: the text; Binary: the hex digits; Function: "getdate()"
  bool national = false;  // N'...'
  // The default as the server stores it: "((0))", "('abc')", "(getdate())".
  std::string storedText() const;
};

struct ColumnDefinition {
  std::string name;
  std::string typeName;  // "" when the definition names no type
  std::string typeArguments;
  std::optional<bool> nullable;
  bool identity = false;
  std::int64_t identitySeed = 1;
  std::int64_t identityIncrement = 1;
  bool unique = false;
  bool primaryKey = false;
  std::optional<Expression> defaultValue;
  std::string collation;  // COLLATE Latin1_General_100_CS_AS; "" for the database's default
};

struct CreateDatabase {
  std::string name;
};
struct UseDatabase {
  std::string name;
};
struct CreateTable {
  std::string table;
  std::vector<ColumnDefinition> columns;
};
struct DropTable {
  std::vector<std::string> tables;
  bool ifExists = false;
};
struct CreateIndex {
  std::string name;
  std::string table;
  bool unique = false;
  std::vector<std::string> columns;
  std::string filter;  // WHERE [c] IS NOT NULL AND ..., as the server keeps it: "([c] IS NOT NULL)"
};
struct AddConstraint {
  enum class Kind { PrimaryKey, Unique, ForeignKey };
  Kind kind = Kind::PrimaryKey;
  std::string table;
  std::string name;  // "" when the server is to make one up
  std::vector<std::string> columns;
  std::string relatedTable;
  std::vector<std::string> relatedColumns;  // empty: the related table's primary key
  ado::RuleEnum deleteRule = ado::adRINone;
  ado::RuleEnum updateRule = ado::adRINone;
};
// SET NOCOUNT ON, SET TEXTSIZE 2147483647 and the like: taken, with no effect here but for
// SET XACT_ABORT.
struct SetOption {
  std::string name;
  std::string value;  // "ON", "2147483647"
};
// BEGIN TRAN[SACTION], COMMIT and ROLLBACK [TRAN[SACTION] | WORK], each with an optional name;
// `ifOpen` for "IF @@TRANCOUNT > 0 COMMIT" and the like.
struct BeginTransaction {};
struct EndTransaction {
  bool commit = true;
  bool ifOpen = false;
};
// SELECT @@TRANCOUNT.
struct SelectTransactionCount {};
struct SetIdentityInsert {
  std::string table;
  bool on = false;
};
struct Insert {
  std::string table;
  std::vector<std::string> columns;  // empty: every column that takes a value
  std::vector<std::vector<Expression>> rows;
};
// select * from [t], or select [a], [b] from [t].
struct SelectAll {
  std::string table;
  std::vector<std::string> columns;  // empty: every column
};
struct SelectCount {
  std::string table;
  std::string alias;
};
struct ExecuteProcedure {
  std::string name;
  std::vector<std::string> arguments;  // a [name] with its quotes, a 'text' without
};
using Statement = std::variant<CreateDatabase, UseDatabase, CreateTable, DropTable, CreateIndex, AddConstraint,
                               SetIdentityInsert, SetOption, Insert, SelectAll, SelectCount, ExecuteProcedure,
                               BeginTransaction, EndTransaction, SelectTransactionCount>;

// Reads a batch; throws ServerError (102 "Incorrect syntax near ...", 105 for an unclosed quote).
std::vector<Statement> parseBatch(std::string_view text);

// The object a procedure's argument names: "[it's [odd]]]" and "dbo.[t]" in the server's quotes,
// as sp_help takes them in a text.
std::string objectNamed(std::string_view argument);

// Reads one column definition, "[name] int identity not null" for example.
ColumnDefinition parseColumnDefinition(std::string_view text);

// Reads a stored default ("((0))", "('abc')", "(getdate())") back into its expression.
Expression parseStoredDefault(std::string_view storedText);

}  // namespace testsupport::recorded

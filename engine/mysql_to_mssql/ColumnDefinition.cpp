/*
 * Describes a MySQL table's columns by joining two answers of the source server: the defaults from
 * information_schema and the rows of "show full columns", matched by column name. Both forms of a
 * default go to columnDefault together with the server's version, and its result replaces the
 * default in the row. rowOf then finds a single column in the finished list.
 */
#include "engine/mysql_to_mssql/ColumnDefinition.h"

#include <algorithm>
#include <map>
#include <optional>

#include "engine/Identifiers.h"
#include "platform/ado/AsciiCase.h"
#include "platform/ado/Error.h"

namespace engine::mysql_to_mssql {

namespace {

constexpr std::int32_t noCurrentRecord = 3021;  // adErrNoCurrentRecord

// Keeps Null apart from an empty text, which toText alone would not show in its result type.
std::optional<std::string> textOrNull(const ado::Variant& value) {
  if (value.isNull()) return std::nullopt;
  return value.toText();
}

// The table's name as a hexadecimal literal: read alike whatever the server's SQL mode does with
// backslashes.
std::string hexText(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex = "x'";
  for (const char c : text) {
    // The cast matters for bytes above 7F: a signed char would give a negative index. Byte C3 is
    // 195, so the digits taken are 12 and 3, giving "C3".
    hex += digits[static_cast<unsigned char>(c) >> 4];
    hex += digits[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex + "'";
}

}  // namespace

std::vector<ShowColumnsRow> showColumns(ado::Connection& conSrc, const std::string& tabName) {
  ado::Recordset version = conSrc.Execute("select version()");
  const std::string serverVersion = version.Fields()[0].Value().toText();
  version.Close();
  // A column whose default is Null is stored with nullopt, which differs from a column that has no
  // entry at all; the lookup below relies on that.
  std::map<std::string, std::optional<std::string>> catalogueDefaults;
  ado::Recordset defaults = conSrc.Execute(
      "select COLUMN_NAME, COLUMN_DEFAULT from information_schema.COLUMNS where TABLE_SCHEMA = database() and "
      "TABLE_NAME = convert(" +
      hexText(tabName) + " using utf8mb4)");
  for (; !defaults.IsEOF(); defaults.MoveNext())
    catalogueDefaults[defaults.Fields()[0].Value().toText()] = textOrNull(defaults.Fields()[1].Value());
  defaults.Close();

  ado::Recordset list = conSrc.Execute("show full columns from " + mySqlName(tabName));
  std::vector<ShowColumnsRow> rows;
  for (; !list.IsEOF(); list.MoveNext()) {
    ado::FieldList& fields = list.Fields();
    ShowColumnsRow row{fields["Field"].Value().toText(),
                       fields["Type"].Value().toText(),
                       fields["Null"].Value().toText(),
                       fields["Key"].Value().toText(),
                       textOrNull(fields["Default"].Value()),
                       fields["Extra"].Value().toText(),
                       textOrNull(fields["Collation"].Value()).value_or("")};
    // An empty "Default" is no default at all, whatever the catalogue says.
    if (row.Default && !row.Default->empty()) {
      // The name must match exactly, letter case included. Without an entry the text from "show
      // full columns" stands in for the catalogue's; an entry holding nullopt is passed on as
      // nullopt.
      const auto catalogued = catalogueDefaults.find(row.Field);
      const ColumnDefault D =
          columnDefault(serverVersion, catalogued == catalogueDefaults.end() ? row.Default : catalogued->second,
                        row.Default, row.Extra);
      row.Default = D.value;
      row.DefaultIsExpression = D.expression;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

const ShowColumnsRow& rowOf(const std::vector<ShowColumnsRow>& rows, const std::string& column) {
  // The whole list is searched for the exact name first, so an earlier row that differs only in
  // letter case cannot win over it.
  auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.Field == column; });
  if (row == rows.end())
    row =
        std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return ado::equalsIgnoringCase(r.Field, column); });
  if (row == rows.end())
    throw ado::Error(noCurrentRecord, "MySql",
                     "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires "
                     "a current record.");
  // The reference points into the caller's vector, so it holds only while that vector lives and is
  // not reallocated.
  return *row;
}

}  // namespace engine::mysql_to_mssql

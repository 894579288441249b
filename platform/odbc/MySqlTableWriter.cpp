#include "platform/odbc/MySqlTableWriter.h"

#include <algorithm>
#include <map>

#include "platform/odbc/HeldRows.h"
#include "platform/odbc/MySqlAssignment.h"
#include "platform/odbc/MySqlCatalog.h"
#include "platform/odbc/MySqlLiterals.h"
#include "platform/odbc/MySqlNames.h"
#include "platform/odbc/PreparedStatement.h"
#include "platform/odbc/StatementResults.h"

namespace odbc {

namespace {

// How the rows are sent: how many to a statement, and how texts cross to the driver.
struct Sending {
  BatchLimits limits;
  TextEncoding texts = TextEncoding::Utf16;
};

// Many rows go in one INSERT only where that statement is all or nothing and refuses what a
// one-row INSERT refuses: a transactional engine under a strict SQL mode. A non-strict multi-row
// INSERT stores the column's implicit default where a one-row INSERT refuses a NULL, and a
// non-transactional table keeps the rows before a refused one.
Sending sending(ConnectionPool& pool, const std::string& table) {
  auto results = pool.query(
      "SELECT (SELECT e.TRANSACTIONS FROM information_schema.TABLES t JOIN information_schema.ENGINES e "
      "ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = ? LIMIT 1), "
      "@@SESSION.sql_mode, @@SESSION.max_allowed_packet, @@SESSION.character_set_client",
      {ado::Variant::fromText(table)});
  std::vector<ado::Variant> row;
  if (!results->fetch(row)) return {};
  const auto text = [](const ado::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); };
  // The server reads a text parameter in the client character set: where that is utf8mb4, the
  // UTF-8 the driver would make from UTF-16 is the text itself.
  const TextEncoding texts = text(row[3]) == "utf8mb4" ? TextEncoding::Utf8 : TextEncoding::Utf16;
  const std::string mode = text(row[1]);
  const bool strict =
      mode.find("STRICT_TRANS_TABLES") != std::string::npos || mode.find("STRICT_ALL_TABLES") != std::string::npos;
  if (text(row[0]) != "YES" || !strict) return {{}, texts};
  const auto packet = static_cast<std::size_t>(row[2].isNull() ? 0 : row[2].toInt64());
  constexpr std::size_t firstRows = 1000;
  constexpr std::size_t mostRows = 8000;
  constexpr std::size_t mostMarkers = 65535;  // the server's limit for one prepared statement
  constexpr std::size_t mostBytes = std::size_t{4} * 1024 * 1024;
  return {{mostRows, mostMarkers, std::max<std::size_t>(1, std::min(mostBytes, packet / 4)), firstRows}, texts};
}

class MySqlTableWriter : public ado::provider::TableWriter {
 public:
  MySqlTableWriter(std::shared_ptr<ConnectionPool> pool, std::string table, std::vector<MySqlColumn> columns,
                   bool bigIntAsInteger, Sending how)
      : pool_(std::move(pool)),
        table_(std::move(table)),
        columns_(std::move(columns)),
        texts_(how.texts),
        rows_(
            how.limits, [this](const std::vector<const HeldRow*>& rows) { insertMany(rows); },
            [this](const HeldRow& row) { insertOne(row); }) {
    for (const MySqlColumn& c : columns_) {
      const ado::Column shown = mySqlCatalogColumn(c, bigIntAsInteger);
      fields_.push_back(ado::provider::fieldLike(shown.Name, shown, c.nullable));
      assignments_.emplace_back(c);
    }
  }
  ~MySqlTableWriter() override { rows_.finishQuietly(); }
  MySqlTableWriter(const MySqlTableWriter&) = delete;
  MySqlTableWriter& operator=(const MySqlTableWriter&) = delete;

  const std::vector<ado::provider::FieldInfo>& fields() const override { return fields_; }

  ado::Variant coerce(std::size_t field, const ado::Variant& value) const override {
    return assignments_.at(field).assignable(value);
  }

  void insert(const std::vector<std::optional<ado::Variant>>& row) override { rows_.add(row); }
  void finish() override { rows_.flush(); }
  std::size_t held() const noexcept override { return rows_.size(); }

 private:
  static std::vector<bool> assignedOf(const HeldRow& row) {
    std::vector<bool> assigned(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) assigned[i] = row[i].has_value();
    return assigned;
  }
  static void appendValues(const HeldRow& row, std::vector<ado::Variant>& values) {
    for (const auto& value : row)
      if (value) values.push_back(*value);
  }

  void insertOne(const HeldRow& row) {
    const std::vector<bool> assigned = assignedOf(row);
    std::vector<ado::Variant> values;
    appendValues(row, values);
    auto& statement = statements_[assigned];
    if (!statement) statement = pool_->prepare(insertText(assigned));
    statement->execute(values, texts_);
  }

  // One statement, so one transaction under autocommit: all the rows or, on a failure, none. The
  // values go as literals: the server reads a long INSERT of literals faster than it binds as
  // many parameters. A row refused goes again on its own as a prepared INSERT, which reports it.
  void insertMany(const std::vector<const HeldRow*>& rows) {
    const std::vector<bool> assigned = assignedOf(*rows.front());
    if (ParameterArrays::fit(rows)) {
      auto& statement = bulkStatements_[assigned];
      if (!statement) statement = pool_->prepare(insertText(assigned));
      return statement->executeRows(rows, texts_);
    }
    std::string text = insertHead(assigned);
    for (const HeldRow* row : rows) {
      text += row == rows.front() ? "(" : ",(";
      bool first = true;
      for (const auto& value : *row) {
        if (!value) continue;
        if (!first) text += ',';
        first = false;
        appendMySqlLiteral(text, *value);
      }
      text += ')';
    }
    pool_->run(text);
  }

  std::string insertHead(const std::vector<bool>& assigned) const {
    std::string names;
    for (std::size_t i = 0; i < assigned.size(); ++i)
      if (assigned[i]) names += (names.empty() ? "" : ",") + mySqlQuoted(columns_[i].name);
    return "INSERT INTO " + mySqlQuoted(table_) + " (" + names + ") VALUES ";
  }

  std::string insertText(const std::vector<bool>& assigned) const {
    std::string markers;
    for (const bool a : assigned)
      if (a) markers += markers.empty() ? "?" : ",?";
    return insertHead(assigned) + "(" + markers + ")";
  }

  std::shared_ptr<ConnectionPool> pool_;
  std::string table_;
  std::vector<MySqlColumn> columns_;
  std::vector<ado::provider::FieldInfo> fields_;
  std::vector<MySqlAssignment> assignments_;  // one per column
  // one per set of assigned fields, for rows on their own and for rows in bulk
  std::map<std::vector<bool>, std::unique_ptr<PreparedStatement>> statements_;
  std::map<std::vector<bool>, std::unique_ptr<PreparedStatement>> bulkStatements_;
  TextEncoding texts_;
  HeldRows rows_;  // last: its end may still write through the members above
};

}  // namespace

std::unique_ptr<ado::provider::TableWriter> openMySqlTable(std::shared_ptr<ConnectionPool> pool,
                                                           const std::string& source, bool bigIntAsInteger) {
  std::string table = mySqlUnquoted(source);
  std::vector<MySqlColumn> columns = mySqlTableColumns(*pool, table);
  if (columns.empty()) {
    // Let the server say why (no such table, no right to it); it reads no row.
    pool->run("SELECT * FROM " + mySqlQuoted(table) + " LIMIT 0");
    const std::string text = "Table '" + table + "' doesn't exist";
    throw ado::Error(ado::errc::ErrorsInCommand, "MariaDB Connector/ODBC", text,
                     {ado::ErrorEntry{ado::errc::ErrorsInCommand, 1146, text, "42S02"}});
  }
  const Sending how = sending(*pool, table);
  return std::make_unique<MySqlTableWriter>(std::move(pool), std::move(table), std::move(columns), bigIntAsInteger,
                                            how);
}

}  // namespace odbc

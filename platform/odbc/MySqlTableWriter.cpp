#include "platform/odbc/MySqlTableWriter.h"

#include <map>

#include "platform/odbc/MySqlAssignment.h"
#include "platform/odbc/MySqlCatalog.h"
#include "platform/odbc/MySqlNames.h"
#include "platform/odbc/PreparedStatement.h"

namespace odbc {

namespace {

class MySqlTableWriter : public ado::provider::TableWriter {
 public:
  MySqlTableWriter(std::shared_ptr<ConnectionPool> pool, std::string table, std::vector<MySqlColumn> columns,
                   bool bigIntAsInteger)
      : pool_(std::move(pool)), table_(std::move(table)), columns_(std::move(columns)) {
    for (const MySqlColumn& c : columns_) {
      const ado::Column shown = mySqlCatalogColumn(c, bigIntAsInteger);
      fields_.push_back(ado::provider::fieldLike(shown.Name, shown, c.nullable));
    }
  }

  const std::vector<ado::provider::FieldInfo>& fields() const override { return fields_; }

  ado::Variant coerce(std::size_t field, const ado::Variant& value) const override {
    return mySqlAssignable(columns_.at(field), value);
  }

  void insert(const std::vector<std::optional<ado::Variant>>& row) override {
    std::vector<bool> assigned(row.size());
    std::vector<ado::Variant> values;
    for (std::size_t i = 0; i < row.size(); ++i) {
      assigned[i] = row[i].has_value();
      if (row[i]) values.push_back(*row[i]);
    }
    auto& statement = statements_[assigned];
    if (!statement) statement = pool_->prepare(insertText(assigned));
    statement->execute(values);
  }

 private:
  std::string insertText(const std::vector<bool>& assigned) const {
    std::string names, markers;
    for (std::size_t i = 0; i < assigned.size(); ++i) {
      if (!assigned[i]) continue;
      names += (names.empty() ? "" : ",") + mySqlQuoted(columns_[i].name);
      markers += markers.empty() ? "?" : ",?";
    }
    return "INSERT INTO " + mySqlQuoted(table_) + " (" + names + ") VALUES (" + markers + ")";
  }

  std::shared_ptr<ConnectionPool> pool_;
  std::string table_;
  std::vector<MySqlColumn> columns_;
  std::vector<ado::provider::FieldInfo> fields_;
  std::map<std::vector<bool>, std::unique_ptr<PreparedStatement>> statements_;  // one per set of assigned fields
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
  return std::make_unique<MySqlTableWriter>(std::move(pool), std::move(table), std::move(columns), bigIntAsInteger);
}

}  // namespace odbc

#include "platform/odbc/MySqlTableScan.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/ado/AsciiCase.h"
#include "platform/odbc/MySqlNames.h"
#include "platform/odbc/StatementResults.h"

namespace odbc {

namespace {

using ado::Variant;

constexpr std::size_t targetPieceBytes = 4 * 1024 * 1024;
constexpr std::int64_t firstPieceRows = 1000;
constexpr std::int64_t mostPieceRows = 10000;

std::string text(const Variant& v) {
  return v.isNull() || v.isEmpty() ? std::string() : v.toText();
}

std::size_t approximateBytes(const std::vector<Variant>& row) {
  std::size_t bytes = 0;
  for (const Variant& v : row) {
    if (const auto* s = v.get<std::string>())
      bytes += s->size() + 16;
    else if (const auto* b = v.get<ado::Bytes>())
      bytes += b->size() + 16;
    else
      bytes += 16;
  }
  return bytes;
}

// The columns of the first unique key that orders every row: primary first, then the unique keys
// by name; none of its columns nullable, a prefix or floating point (whose equality is unsure).
std::vector<std::string> orderingKey(ConnectionPool& pool, const std::string& table) {
  std::map<std::string, std::vector<std::string>> keys;
  std::map<std::string, bool> usable;
  std::vector<std::string> order;
  auto results = pool.query(
      "SELECT s.TABLE_NAME, s.INDEX_NAME, s.COLUMN_NAME, s.SUB_PART, c.IS_NULLABLE, c.DATA_TYPE "
      "FROM information_schema.STATISTICS s JOIN information_schema.COLUMNS c ON c.TABLE_SCHEMA = s.TABLE_SCHEMA "
      "AND c.TABLE_NAME = s.TABLE_NAME AND c.COLUMN_NAME = s.COLUMN_NAME "
      "WHERE s.TABLE_SCHEMA = DATABASE() AND s.TABLE_NAME = ? AND s.NON_UNIQUE = 0 "
      "ORDER BY s.INDEX_NAME <> 'PRIMARY', s.INDEX_NAME, s.SEQ_IN_INDEX",
      {Variant::fromText(table)});
  std::vector<Variant> row;
  while (results->fetch(row)) {
    if (text(row[0]) != table) continue;
    const std::string index = text(row[1]);
    if (!keys.count(index)) {
      order.push_back(index);
      usable[index] = true;
    }
    keys[index].push_back(text(row[2]));
    const std::string type = text(row[5]);
    if (!row[3].isNull() || text(row[4]) != "NO" || type == "float" || type == "double") usable[index] = false;
  }
  for (const std::string& index : order)
    if (usable[index]) return keys[index];
  return {};
}

class MySqlTableScan : public ado::provider::ResultStream {
 public:
  MySqlTableScan(std::shared_ptr<ConnectionPool> pool, std::string table, std::vector<std::string> key)
      : lease_(pool->acquire()), table_(std::move(table)), key_(std::move(key)) {
    try {
      run("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
      run("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
      inTransaction_ = true;
      readPiece();
    } catch (...) {
      finish();  // the connection goes back to the pool without the snapshot
      throw;
    }
    fields_ = piece_->fields();
    for (const std::string& column : key_) {
      const auto at = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.name == column; });
      keyFields_.push_back(static_cast<std::size_t>(at - fields_.begin()));
    }
  }
  ~MySqlTableScan() override { finish(); }

  const std::vector<ado::provider::FieldInfo>& fields() const override { return fields_; }

  bool fetch(std::vector<Variant>& row) override {
    while (piece_) {
      if (piece_->fetch(row)) {
        ++rowsInPiece_;
        bytesInPiece_ += approximateBytes(row);
        if (key_.empty()) {
          ++offset_;
        } else {
          last_.clear();
          for (std::size_t at : keyFields_) last_.push_back(row[at]);
        }
        return true;
      }
      if (rowsInPiece_ < pieceRows_) {
        finish();  // a short piece was the last
        return false;
      }
      pieceRows_ = std::clamp<std::int64_t>(
          static_cast<std::int64_t>(targetPieceBytes / std::max<std::size_t>(1, bytesInPiece_ / rowsInPiece_)), 16,
          mostPieceRows);
      readPiece();
    }
    return false;
  }

  bool nextResult() override {
    finish();
    return false;
  }

 private:
  void run(const std::string& sql) {
    StatementResults results(lease_.share(), sql, {});
    while (results.nextResult()) {
    }
  }

  void readPiece() {
    std::string sql = "SELECT * FROM " + mySqlQuoted(table_);
    std::vector<Variant> parameters;
    if (key_.empty()) {
      sql += " LIMIT " + std::to_string(pieceRows_) + " OFFSET " + std::to_string(offset_);
    } else {
      if (!last_.empty()) {
        // After the last row read: (k1 > v1) or (k1 = v1 and k2 > v2) or ...
        std::string after;
        for (std::size_t i = 0; i < key_.size(); ++i) {
          after += i ? " OR (" : "(";
          for (std::size_t j = 0; j < i; ++j) {
            after += mySqlQuoted(key_[j]) + " = ? AND ";
            parameters.push_back(last_[j]);
          }
          after += mySqlQuoted(key_[i]) + " > ?)";
          parameters.push_back(last_[i]);
        }
        sql += " WHERE " + after;
      }
      sql += " ORDER BY ";
      for (std::size_t i = 0; i < key_.size(); ++i) sql += (i ? ", " : "") + mySqlQuoted(key_[i]);
      sql += " LIMIT " + std::to_string(pieceRows_);
    }
    piece_.reset();
    piece_ = std::make_unique<StatementResults>(lease_.share(), sql, parameters);
    rowsInPiece_ = 0;
    bytesInPiece_ = 0;
  }

  void finish() noexcept {
    piece_.reset();
    if (inTransaction_) {
      inTransaction_ = false;
      try {
        run("COMMIT");
      } catch (const std::exception&) {
        // A connection that cannot end its read-only snapshot is dropped with it.
        lease_.discard();
      }
    }
    lease_.release();
  }

  ConnectionPool::Lease lease_;
  std::string table_;
  std::vector<std::string> key_;
  std::vector<std::size_t> keyFields_;
  std::vector<ado::provider::FieldInfo> fields_;
  std::unique_ptr<StatementResults> piece_;
  std::vector<Variant> last_;
  std::int64_t pieceRows_ = firstPieceRows;
  std::int64_t rowsInPiece_ = 0;
  std::size_t bytesInPiece_ = 0;
  std::int64_t offset_ = 0;
  bool inTransaction_ = false;
};

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool takeWord(std::string_view& text, std::string_view word) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (ado::lowerAscii(text[i]) != word[i]) return false;
  text.remove_prefix(word.size());
  return true;
}

}  // namespace

std::optional<std::string> tableOfSelectAll(std::string_view statement) {
  std::string_view rest = statement;
  if (!takeWord(rest, "select") || !takeWord(rest, "*") || !takeWord(rest, "from")) return std::nullopt;
  // "from" ends before the name: "select * fromage" is no such statement.
  if (rest.empty() || !(blank(rest.front()) || rest.front() == '`')) return std::nullopt;
  while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && blank(rest.back())) rest.remove_suffix(1);
  if (rest.empty()) return std::nullopt;
  if (rest.front() == '`') {
    // One quoted name: every back quote inside it doubled.
    std::size_t i = 1;
    for (; i < rest.size(); ++i) {
      if (rest[i] != '`') continue;
      if (i + 1 < rest.size() && rest[i + 1] == '`') {
        ++i;
        continue;
      }
      break;
    }
    if (i != rest.size() - 1) return std::nullopt;
    return mySqlUnquoted(rest);
  }
  for (char c : rest)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return std::nullopt;
  return std::string(rest);
}

std::unique_ptr<ado::provider::ResultStream> scanMySqlTable(const std::shared_ptr<ConnectionPool>& pool,
                                                            const std::string& table) {
  bool baseTable = false;
  {
    auto results = pool->query(
        "SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
        "TABLE_NAME = ?",
        {Variant::fromText(table)});
    std::vector<Variant> row;
    while (results->fetch(row))
      if (text(row[0]) == table && text(row[1]) == "BASE TABLE") baseTable = true;
  }
  if (!baseTable) return nullptr;
  return std::make_unique<MySqlTableScan>(pool, table, orderingKey(*pool, table));
}

}  // namespace odbc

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

constexpr std::size_t targetChunkBytes = std::size_t{4} * 1024 * 1024;
constexpr std::int64_t firstChunkRows = 1000;
constexpr std::int64_t mostChunkRows = 10000;

std::string text(const Variant& v) {
  return v.isNull() || v.isEmpty() ? std::string() : v.toText();
}

struct OrderingKey {
  std::vector<std::string> columns;  // none: the table has no key that orders every row
  bool seekable = false;             // each chunk starts after the last key value read
};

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

// Types whose comparison with the text or number of a value read back orders rows exactly as
// ORDER BY does. ENUM and SET sort by member number but compare as text, BIT compares as a
// number against the bytes read back, DECIMAL, TIME and YEAR against text go through a
// conversion, and TIMESTAMP sorts by its UTC value but compares in the session's time zone, where
// an hour repeats when the clocks go back: a key over any of those is read in key order by
// position instead.
bool seeksInOrder(const std::string& type) {
  static const char* const kinds[] = {"tinyint", "smallint", "mediumint", "int",  "bigint",  "char",
                                      "varchar", "binary",   "varbinary", "date", "datetime"};
  return std::find(std::begin(kinds), std::end(kinds), type) != std::end(kinds);
}

// The first unique key that orders every row: primary first, then the unique keys by name; none
// of its columns nullable, a prefix or floating point (whose equality is unsure). Of those, one
// that can be sought by value comes before one that can only be read in order.
OrderingKey orderingKey(ConnectionPool& pool, const std::string& table, const std::vector<std::string>& selected) {
  std::map<std::string, OrderingKey> keys;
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
      keys[index].seekable = true;
    }
    OrderingKey& key = keys[index];
    const std::string column = text(row[2]);
    key.columns.push_back(column);
    const std::string type = ado::lowerCase(text(row[5]));
    if (!row[3].isNull() || text(row[4]) != "NO" || type == "float" || type == "double") usable[index] = false;
    // The value to seek from is read back from the row, so the key column must be one of it.
    const bool read = selected.empty() || std::find(selected.begin(), selected.end(), column) != selected.end();
    if (!seeksInOrder(type) || !read) key.seekable = false;
  }
  for (const bool seekable : {true, false})
    for (const std::string& index : order)
      if (usable[index] && (keys[index].seekable || !seekable)) return keys[index];
  return {};
}

class MySqlTableScan : public ado::provider::ResultStream {
 public:
  MySqlTableScan(const std::shared_ptr<ConnectionPool>& pool, SelectedTable selected, OrderingKey key)
      : lease_(pool->acquire()), selected_(std::move(selected)), key_(std::move(key)) {
    try {
      run("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
      run("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
      inTransaction_ = true;
      readChunk();
    } catch (...) {
      finish();  // the connection goes back to the pool without the snapshot
      throw;
    }
    fields_ = chunk_->fields();
    if (key_.seekable) {
      for (const std::string& column : key_.columns) {
        const auto at = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f.name == column; });
        keyFields_.push_back(static_cast<std::size_t>(at - fields_.begin()));
      }
    }
  }
  MySqlTableScan(const MySqlTableScan&) = delete;
  MySqlTableScan& operator=(const MySqlTableScan&) = delete;
  ~MySqlTableScan() override { finish(); }

  const std::vector<ado::provider::FieldInfo>& fields() const override { return fields_; }

  bool fetch(std::vector<Variant>& row) override {
    while (chunk_) {
      if (chunk_->fetch(row)) {
        ++rowsInChunk_;
        bytesInChunk_ += approximateBytes(row);
        if (key_.seekable) {
          last_.clear();
          for (std::size_t at : keyFields_) last_.push_back(row[at]);
        } else {
          ++offset_;
        }
        return true;
      }
      if (rowsInChunk_ < chunkRows_) {
        finish();  // a short chunk was the last
        return false;
      }
      chunkRows_ = std::clamp<std::int64_t>(
          static_cast<std::int64_t>(targetChunkBytes / std::max<std::size_t>(1, bytesInChunk_ / rowsInChunk_)), 16,
          mostChunkRows);
      readChunk();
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

  std::string selectList() const {
    if (selected_.columns.empty()) return "*";
    std::string list;
    for (const std::string& column : selected_.columns) list += (list.empty() ? "" : ", ") + mySqlQuoted(column);
    return list;
  }

  void readChunk() {
    std::string sql = "SELECT " + selectList() + " FROM " + mySqlQuoted(selected_.table);
    std::vector<Variant> parameters;
    const std::vector<std::string>& key = key_.columns;
    if (key_.seekable && !last_.empty()) {
      // After the last row read: (k1 > v1) or (k1 = v1 and k2 > v2) or ...
      std::string after;
      for (std::size_t i = 0; i < key.size(); ++i) {
        after += i ? " OR (" : "(";
        for (std::size_t j = 0; j < i; ++j) {
          after += mySqlQuoted(key[j]) + " = ? AND ";
          parameters.push_back(last_[j]);
        }
        after += mySqlQuoted(key[i]) + " > ?)";
        parameters.push_back(last_[i]);
      }
      sql += " WHERE " + after;
    }
    if (!key.empty()) {
      sql += " ORDER BY ";
      for (std::size_t i = 0; i < key.size(); ++i) sql += (i ? ", " : "") + mySqlQuoted(key[i]);
    }
    sql += " LIMIT " + std::to_string(chunkRows_);
    if (!key_.seekable) sql += " OFFSET " + std::to_string(offset_);
    chunk_.reset();
    chunk_ = std::make_unique<StatementResults>(lease_.share(), sql, parameters);
    rowsInChunk_ = 0;
    bytesInChunk_ = 0;
  }

  void finish() noexcept {
    chunk_.reset();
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
  SelectedTable selected_;
  OrderingKey key_;
  std::vector<std::size_t> keyFields_;
  std::vector<ado::provider::FieldInfo> fields_;
  std::unique_ptr<StatementResults> chunk_;
  std::vector<Variant> last_;
  std::int64_t chunkRows_ = firstChunkRows;
  std::int64_t rowsInChunk_ = 0;
  std::size_t bytesInChunk_ = 0;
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

// One name at the start of `text`, plain or in back quotes (every back quote inside doubled);
// blanks before it are passed over.
std::optional<std::string> takeName(std::string_view& text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() == '`') {
    std::size_t i = 1;
    for (; i < text.size(); ++i) {
      if (text[i] != '`') continue;
      if (i + 1 < text.size() && text[i + 1] == '`') {
        ++i;
        continue;
      }
      break;
    }
    if (i == text.size()) return std::nullopt;
    std::string name = mySqlUnquoted(text.substr(0, i + 1));
    text.remove_prefix(i + 1);
    return name;
  }
  std::size_t i = 0;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' || text[i] == '$'))
    ++i;
  if (i == 0) return std::nullopt;
  std::string name(text.substr(0, i));
  text.remove_prefix(i);
  return name;
}

}  // namespace

std::optional<SelectedTable> selectedTable(std::string_view statement) {
  std::string_view rest = statement;
  if (!takeWord(rest, "select")) return std::nullopt;
  SelectedTable selected;
  if (!takeWord(rest, "*")) {
    do {
      auto column = takeName(rest);
      if (!column) return std::nullopt;
      selected.columns.push_back(std::move(*column));
    } while (takeWord(rest, ","));
  }
  // "from" ends before the name: "select * fromage" is no such statement.
  if (!takeWord(rest, "from") || rest.empty() || !(blank(rest.front()) || rest.front() == '`')) return std::nullopt;
  auto table = takeName(rest);
  if (!table) return std::nullopt;
  while (!rest.empty() && blank(rest.back())) rest.remove_suffix(1);
  if (!rest.empty()) return std::nullopt;
  selected.table = std::move(*table);
  return selected;
}

std::unique_ptr<ado::provider::ResultStream> scanMySqlTable(const std::shared_ptr<ConnectionPool>& pool,
                                                            const SelectedTable& selected) {
  bool baseTable = false;
  {
    auto results = pool->query(
        "SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
        "TABLE_NAME = ?",
        {Variant::fromText(selected.table)});
    std::vector<Variant> row;
    while (results->fetch(row))
      if (text(row[0]) == selected.table && text(row[1]) == "BASE TABLE") baseTable = true;
  }
  if (!baseTable) return nullptr;
  return std::make_unique<MySqlTableScan>(pool, selected, orderingKey(*pool, selected.table, selected.columns));
}

}  // namespace odbc

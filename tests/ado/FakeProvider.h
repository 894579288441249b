/*
 * Plays the database side from one shared Server, which a test fills beforehand and inspects
 * afterwards. Provider opens a Session, and the session hands out result streams, table writers
 * and catalogues; each of them holds the same Server, so a change a test makes later is seen by
 * objects already open. Result streams are the exception for scripted rows: they work on a copy
 * taken when the statement ran. Opens and statements are recorded before a scripted failure is
 * thrown, so failed attempts show up as well.
 */
#pragma once
// A provider held in memory for the tests of platform/ado: scripted results per statement, a
// table that takes rows, a catalogue, and a record of what reached it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ado/Error.h"
#include "platform/ado/Provider.h"

namespace fake {

using ado::Variant;
using ado::provider::FieldInfo;

// Values in a row follow the order of the fields; nothing here checks that the counts agree.
struct Result {
  std::vector<FieldInfo> fields;
  std::vector<std::vector<Variant>> rows;
};

// Plain data without locking, so the tests and the objects that share it belong on one thread.
struct Server {
  std::map<std::string, std::vector<Result>> results;  // by statement text; unknown statements return nothing
  std::map<std::string, ado::Error> failures;          // by statement text
  // Stays in force for every open until the test resets it, unlike insertFailure.
  std::optional<ado::Error> openFailure;
  std::optional<ado::Error> insertFailure;  // once
  std::vector<std::string> received;
  std::vector<ado::ConnectionProperties> opened;
  // Counts rows over all streams of this server, which lets a test see how far ahead a reader
  // fetches.
  int rowsDelivered = 0;

  std::vector<FieldInfo> tableFields;  // of every table opened for adding rows
  // Rows exactly as handed to insert; an empty optional stays distinct from a null Variant.
  std::vector<std::vector<std::optional<Variant>>> inserted;

  std::vector<ado::provider::TableEntry> tables;
  std::map<std::string, std::vector<ado::Column>> columns;
  std::map<std::string, std::vector<ado::Index>> indexes;
  // A read that fails through catalogFailure is not counted.
  int columnReads = 0;
  // Affects the reading of columns; the lists of tables and indexes are still answered.
  std::optional<ado::Error> catalogFailure;
};

// Puts the same number and text into the error and into its single entry, so a test can compare
// the whole entry. The SQL state is always "HY000".
inline ado::Error providerError(std::int32_t number, std::int32_t native, const std::string& text) {
  return ado::Error(number, "Fake", text, {ado::ErrorEntry{number, native, text, "HY000"}});
}

// Two positions drive the stream: current_ picks the result, next_ the row to deliver from it.
class Results : public ado::provider::ResultStream {
 public:
  Results(std::shared_ptr<Server> server, std::vector<Result> results)
      : server_(std::move(server)), results_(std::move(results)) {}
  const std::vector<FieldInfo>& fields() const override {
    // A reference is returned, so the empty list needs static life. It serves statements without
    // results and the state after the last result.
    static const std::vector<FieldInfo> none;
    return current_ < results_.size() ? results_[current_].fields : none;
  }
  bool fetch(std::vector<Variant>& row) override {
    // At the end the caller's row is left as it was.
    if (current_ >= results_.size() || next_ >= results_[current_].rows.size()) return false;
    row = results_[current_].rows[next_++];
    ++server_->rowsDelivered;
    return true;
  }
  // May be called with rows still unread; they are skipped. After the last result fetch keeps
  // returning false.
  bool nextResult() override {
    ++current_;
    next_ = 0;
    return current_ < results_.size();
  }

 private:
  std::shared_ptr<Server> server_;
  std::vector<Result> results_;
  std::size_t current_ = 0;
  std::size_t next_ = 0;
};

// Text fields hold at most DefinedSize characters; everything else is taken as it comes.
class Writer : public ado::provider::TableWriter {
 public:
  explicit Writer(std::shared_ptr<Server> server) : server_(std::move(server)) {}
  const std::vector<FieldInfo>& fields() const override { return server_->tableFields; }
  Variant coerce(std::size_t field, const Variant& value) const override {
    const auto& info = server_->tableFields.at(field);
    // Null has no length to test, so it passes. With a defined size of 50, a text of size 50 is
    // accepted and one of 51 is refused.
    if (info.type == ado::adVarChar && !value.isNull() &&
        static_cast<std::int64_t>(value.toText().size()) > info.definedSize)
      throw ado::Error(ado::errc::ErrorsOccurred, "Fake", "too long");
    return value;
  }
  void insert(const std::vector<std::optional<Variant>>& row) override {
    if (server_->insertFailure) {
      // Copied out first, because reset destroys the stored error. The refused row is not
      // recorded, and the next insert goes through.
      const auto failure = *server_->insertFailure;
      server_->insertFailure.reset();
      throw failure;
    }
    server_->inserted.push_back(row);
  }

 private:
  std::shared_ptr<Server> server_;
};

class Catalogue : public ado::provider::CatalogSource {
 public:
  explicit Catalogue(std::shared_ptr<Server> server) : server_(std::move(server)) {}
  std::vector<ado::provider::TableEntry> tables() override { return server_->tables; }
  std::vector<ado::Column> columns(const std::string& table) override {
    if (server_->catalogFailure) throw *server_->catalogFailure;
    ++server_->columnReads;
    // A table without scripted columns yields an empty list, not an error.
    return server_->columns[table];
  }
  std::vector<ado::Index> indexes(const std::string& table) override { return server_->indexes[table]; }
  std::vector<ado::Key> keys(const std::string&) override { return {}; }

 private:
  std::shared_ptr<Server> server_;
};

class Session : public ado::provider::Session {
 public:
  explicit Session(std::shared_ptr<Server> server) : server_(std::move(server)) {}
  // The text must match a scripted key exactly, including case and blanks. A scripted failure wins
  // over a result for the same text, and the command type plays no part.
  std::unique_ptr<ado::provider::ResultStream> execute(const std::string& text, ado::CommandTypeEnum) override {
    server_->received.push_back(text);
    if (const auto failure = server_->failures.find(text); failure != server_->failures.end()) throw failure->second;
    const auto found = server_->results.find(text);
    return std::make_unique<Results>(server_, found == server_->results.end() ? std::vector<Result>{} : found->second);
  }
  std::unique_ptr<ado::provider::ResultStream> columnsSchema(const std::vector<Variant>&) override {
    // Scripted and recorded like a statement, under the key "columns schema"; the restrictions are
    // ignored.
    return execute("columns schema", ado::adCmdText);
  }
  // Any source name is accepted, and every table opened this way has the fields in tableFields.
  std::unique_ptr<ado::provider::TableWriter> openTable(const std::string& source) override {
    server_->received.push_back("open table " + source);
    return std::make_unique<Writer>(server_);
  }
  std::shared_ptr<ado::provider::CatalogSource> catalog() override { return std::make_shared<Catalogue>(server_); }

 private:
  std::shared_ptr<Server> server_;
};

class Provider : public ado::provider::Provider {
 public:
  explicit Provider(std::shared_ptr<Server> server) : server_(std::move(server)) {}
  std::unique_ptr<ado::provider::Session> open(const ado::ConnectionProperties& properties) override {
    server_->opened.push_back(properties);
    if (server_->openFailure) throw *server_->openFailure;
    return std::make_unique<Session>(server_);
  }

 private:
  std::shared_ptr<Server> server_;
};

// The defaults give a text field of size 50, which Writer::coerce holds values to.
inline FieldInfo field(std::string name, ado::DataTypeEnum type = ado::adVarChar, std::int64_t size = 50) {
  FieldInfo info;
  info.name = std::move(name);
  info.type = type;
  info.definedSize = size;
  return info;
}

}  // namespace fake

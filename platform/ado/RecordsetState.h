#pragma once
// The state behind a Recordset, its FieldList and its Fields. A record set reads one row at a time
// from the provider's result stream; only a Filter holds the rows of the current result.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ado/Error.h"
#include "platform/ado/Field.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/RecordsetFilter.h"
#include "platform/ado/Variant.h"

namespace ado::detail {

struct ConnectionState;

struct RecordsetState {
  RecordsetState() = default;
  ~RecordsetState() { close(); }
  RecordsetState(const RecordsetState&) = delete;
  RecordsetState& operator=(const RecordsetState&) = delete;

  bool isOpen() const noexcept { return connection != nullptr; }
  // Opens on the first result of `results`; a statement without a result with columns leaves the
  // record set closed.
  void openResults(std::shared_ptr<ConnectionState> owner, std::unique_ptr<provider::ResultStream> results);
  void openWriter(std::shared_ptr<ConnectionState> owner, std::unique_ptr<provider::TableWriter> table);
  void close() noexcept;

  bool isEOF() const;
  void moveNext();
  bool nextRecordset();
  void setFilter(const std::optional<RecordsetFilter>& filter);

  const Variant& value(std::size_t field);
  void setValue(std::size_t field, const Variant& value);
  std::int64_t actualSize(std::size_t field);
  Bytes getChunk(std::size_t field, std::int64_t length);
  void appendChunk(std::size_t field, const Bytes& chunk);

  void addNew();
  void update();
  void cancelUpdate();
  // Writes the rows a table writer still holds; throws the first refusal among them.
  void finishWriting();
  std::size_t heldRows() const noexcept { return writer ? writer->held() : 0; }

  CursorLocationEnum cursorLocation = adUseServer;
  std::vector<Field> fields;
  FieldList fieldList{*this};

 private:
  void requireOpen() const;
  void takeFields(const std::vector<provider::FieldInfo>& infos);
  void fetch();
  void readWholeResult();
  void showFilteredRows();
  const std::vector<Variant>& currentRow() const;
  void fail(const Error& failure) const;  // puts the failure into the connection's Errors list

  std::shared_ptr<ConnectionState> connection;  // set while open
  std::unique_ptr<provider::ResultStream> stream;
  std::unique_ptr<provider::TableWriter> writer;

  std::vector<Variant> row;
  bool eof = true;
  std::vector<std::int64_t> chunkOffsets;  // where each field's next GetChunk starts

  std::optional<RecordsetFilter> filter;
  std::optional<std::vector<std::vector<Variant>>> wholeResult;  // read once a filter is set
  std::vector<std::size_t> shownRows;                            // indexes into wholeResult
  std::size_t shownPosition = 0;

  std::optional<std::vector<std::optional<Variant>>> newRow;
  std::vector<std::optional<Bytes>> appendedBytes;  // binary values built by AppendChunk
};

}  // namespace ado::detail

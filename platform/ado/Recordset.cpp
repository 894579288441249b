/*
 * Reads query results one row at a time and adds rows to tables, behind ADO's Recordset interface.
 * Recordset is a thin shell: its methods forward to a heap-held RecordsetState, which works either
 * as a reader over a provider stream or as a writer that collects one new row. A set connection
 * marks the state as open, and calls that fetch or write rows go through connection->call.
 * Filtering reads the rest of the current result into memory and then steps through indexes into
 * it. For writing, the order is addNew, then values or chunks, then update, with finishWriting for
 * rows the writer still holds.
 */
#include "platform/ado/Recordset.h"

#include <algorithm>
#include <utility>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/AsciiCase.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionState.h"
#include "platform/ado/RecordsetState.h"
#include "platform/ado/Utf8Length.h"

namespace ado {

namespace detail {

namespace {

// value() returns a reference, so an unassigned field needs an empty Variant that outlives the
// call.
const Variant& emptyValue() {
  static const Variant empty;
  return empty;
}

bool isBinary(DataTypeEnum type) {
  return type == adBinary || type == adVarBinary || type == adLongVarBinary;
}
bool isText(DataTypeEnum type) {
  return type == adChar || type == adVarChar || type == adLongVarChar || type == adWChar || type == adVarWChar ||
         type == adLongVarWChar || type == adBSTR;
}

}  // namespace

void RecordsetState::requireOpen() const {
  if (!isOpen()) throwObjectClosed();
}

// Replaces the connection's error list with this failure's provider errors. It does not throw;
// callers do that themselves afterwards.
void RecordsetState::fail(const Error& failure) const {
  if (connection) connection->errors = failure.ProviderErrors();
}

void RecordsetState::openResults(std::shared_ptr<ConnectionState> owner,
                                 std::unique_ptr<provider::ResultStream> results) {
  if (!results || results->fields().empty()) return;  // nothing to read: the record set stays closed
  // From here on the record set counts as open, since isOpen() tests only this pointer.
  connection = std::move(owner);
  connection->openRecordsets.push_back(this);
  stream = std::move(results);
  // Fields come before the first fetch: takeFields clears the row and sizes chunkOffsets, so run
  // afterwards it would throw away the row just read.
  takeFields(stream->fields());
  fetch();
}

void RecordsetState::openWriter(std::shared_ptr<ConnectionState> owner, std::unique_ptr<provider::TableWriter> table) {
  connection = std::move(owner);
  connection->openRecordsets.push_back(this);
  writer = std::move(table);
  takeFields(writer->fields());
  // A writer has no rows to read, so eof stays true; isEOF() goes by the pending new row instead.
  eof = true;
}

// Can run again on a closed state, where only the step on the connection's list is skipped. It
// does not write rows the writer holds: Recordset::Close calls finishWriting first for that.
void RecordsetState::close() noexcept {
  if (connection) {
    auto& list = connection->openRecordsets;
    // The connection keeps a raw pointer to this state, which must be gone before the state is
    // destroyed.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  stream.reset();
  writer.reset();
  fields.clear();
  row.clear();
  chunkOffsets.clear();
  filter.reset();
  wholeResult.reset();
  shownRows.clear();
  newRow.reset();
  appendedBytes.clear();
  eof = true;
  // Let go last, so this share of the connection state outlasts the stream and the writer released
  // above.
  connection.reset();
}

// Rebuilds everything that depends on the shape of the result. The old Field objects are
// destroyed, so references to them end here, and any filter goes too: a new result starts
// unfiltered and is streamed again.
void RecordsetState::takeFields(const std::vector<provider::FieldInfo>& infos) {
  fields.clear();
  fields.reserve(infos.size());
  for (std::size_t i = 0; i < infos.size(); ++i)
    fields.emplace_back(*this, i, infos[i].name, infos[i].type, infos[i].definedSize);
  chunkOffsets.assign(infos.size(), 0);
  row.clear();
  filter.reset();
  wholeResult.reset();
  shownRows.clear();
}

void RecordsetState::fetch() {
  // GetChunk positions belong to one row, so each newly fetched row is read from its first byte.
  std::fill(chunkOffsets.begin(), chunkOffsets.end(), 0);
  try {
    eof = !connection->call([&] { return stream->fetch(row); });
  } catch (...) {
    // A result that failed part way cannot be read on: end it, so no reader loops on the failure.
    eof = true;
    throw;
  }
}

bool RecordsetState::isEOF() const {
  requireOpen();
  // For a writer, EOF is true after opening, false after addNew, and true again after update or
  // cancelUpdate.
  if (writer) return !newRow.has_value();
  return eof;
}

// Callers check eof first, since the indexing is unchecked. With shownRows {2, 5} and
// shownPosition 1, the current row is wholeResult[5].
const std::vector<Variant>& RecordsetState::currentRow() const {
  if (wholeResult) return (*wholeResult)[shownRows[shownPosition]];
  return row;
}

void RecordsetState::moveNext() {
  requireOpen();
  if (writer || eof) throwNoCurrentRecord();
  // Once the result is held in memory the stream has been read to its end, so moving on only steps
  // through shownRows.
  if (wholeResult) {
    ++shownPosition;
    eof = shownPosition >= shownRows.size();
    std::fill(chunkOffsets.begin(), chunkOffsets.end(), 0);
    return;
  }
  fetch();
}

bool RecordsetState::nextRecordset() {
  requireOpen();
  if (writer) {
    close();
    return false;
  }
  const bool more = connection->call([&] { return stream->nextResult(); });
  if (!more) {
    close();
    return false;
  }
  // This also drops the held rows of the previous result; otherwise currentRow() would go on
  // returning them.
  takeFields(stream->fields());
  fetch();
  return true;
}

// Reads the stream to its end, once per result. Rows that moveNext already passed were not kept,
// so the held rows begin with the current one.
void RecordsetState::readWholeResult() {
  if (wholeResult) return;
  std::vector<std::vector<Variant>> rows;
  // The current row has already left the stream, so it goes in first. At EOF there is none to
  // keep.
  if (!eof) rows.push_back(std::move(row));
  std::vector<Variant> next;
  // Each row starts from an empty vector: a moved-from one holds nothing that can be relied on.
  while (connection->call([&] { return stream->fetch(next); })) rows.push_back(std::exchange(next, {}));
  wholeResult = std::move(rows);
}

// Builds the list of visible rows afresh from the held result and makes the first one current.
void RecordsetState::showFilteredRows() {
  shownRows.clear();
  std::size_t column = 0;
  if (filter) {
    const auto named = std::find_if(fields.begin(), fields.end(),
                                    [&](const Field& f) { return equalsIgnoringCase(f.Name(), filter->field()); });
    if (named == fields.end()) throwItemNotFound("ADODB.Fields");
    column = static_cast<std::size_t>(named - fields.begin());
  }
  // For rows A, B, A and a filter matching A, shownRows becomes {0, 2}; without a filter it lists
  // every index.
  for (std::size_t i = 0; i < wholeResult->size(); ++i)
    if (!filter || filter->matches((*wholeResult)[i][column])) shownRows.push_back(i);
  shownPosition = 0;
  eof = shownRows.empty();
  std::fill(chunkOffsets.begin(), chunkOffsets.end(), 0);
}

// Each filter selects from all held rows, so a second one replaces the first and does not narrow
// it. nullopt shows all of them.
void RecordsetState::setFilter(const std::optional<RecordsetFilter>& criteria) {
  requireOpen();
  if (writer) return;  // a table opened for adding rows has none to filter
  readWholeResult();
  filter = criteria;
  showFilteredRows();
}

// Returns a reference into the current row, which holds only until that row changes or is moved
// away from.
const Variant& RecordsetState::value(std::size_t field) {
  requireOpen();
  if (writer) {
    if (!newRow) throwNoCurrentRecord();
    if (auto& bytes = appendedBytes[field]) {
      // Made when read: the bytes move into the row.
      (*newRow)[field] = Variant::fromBytes(std::move(*bytes));
      // A moved-from optional still counts as set. Without the reset, update() would overwrite the
      // row's value with the emptied bytes.
      bytes.reset();
    }
    const auto& assigned = (*newRow)[field];
    return assigned ? *assigned : emptyValue();
  }
  if (eof) throwNoCurrentRecord();
  return currentRow()[field];
}

// Coerces the value to the column at once, so a bad one is reported at the assignment. A refused
// value leaves the earlier one, and any appended bytes, as they were.
void RecordsetState::setValue(std::size_t field, const Variant& value) {
  requireOpen();
  if (!writer) throwNotSupported();
  if (!newRow) throwNoCurrentRecord();
  try {
    (*newRow)[field] = writer->coerce(field, value);
    // Drops bytes gathered by appendChunk, which update() would otherwise write over this newer
    // value.
    appendedBytes[field].reset();
  } catch (const Error& failure) {
    // A failure without provider errors is rebuilt from the same number, source and description,
    // and that rebuilt error is both listed and thrown.
    const Error reported = failure.ProviderErrors().empty()
                               ? providerFailure(failure.Number(), failure.Source(), failure.Description())
                               : failure;
    fail(reported);
    throw reported;
  }
}

// Text counts in characters and binary in bytes: "né" is three bytes of UTF-8 but gives 2. Other
// kinds give the length of their text form, so True gives 4.
std::int64_t RecordsetState::actualSize(std::size_t field) {
  const Variant& v = value(field);
  switch (v.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
      return 0;
    case Variant::Kind::Binary:
      return static_cast<std::int64_t>(v.bytes().size());
    case Variant::Kind::Text:
      return static_cast<std::int64_t>(utf8Length(*v.get<std::string>()));
    default:
      return static_cast<std::int64_t>(v.toText().size());
  }
}

// Returns the next piece of the value and moves the field's offset on. Ten bytes read with length
// 4 come as 4, 4 and 2, then as empty chunks. Null and Empty give an empty chunk. Text is cut by
// bytes, so a piece may end inside a character.
Bytes RecordsetState::getChunk(std::size_t field, std::int64_t length) {
  const Variant& v = value(field);
  if (length < 0) throwBadArguments();
  std::string_view data;
  if (const auto* bytes = v.get<Bytes>())
    data = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  else if (const auto* text = v.get<std::string>())
    data = *text;
  else if (!v.isNull() && !v.isEmpty())
    throwBadArguments();
  auto& offset = chunkOffsets[field];
  // On a new row the value may have been replaced by a shorter one since the last chunk. The clamp
  // keeps the subtraction on the next line from wrapping below zero.
  const auto start = std::min<std::size_t>(static_cast<std::size_t>(offset), data.size());
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(length), data.size() - start);
  offset = static_cast<std::int64_t>(start + count);
  return Bytes(data.begin() + static_cast<std::ptrdiff_t>(start),
               data.begin() + static_cast<std::ptrdiff_t>(start + count));
}

// Binary columns gather their bytes in appendedBytes; other columns rebuild and coerce the value
// on each call through setValue.
void RecordsetState::appendChunk(std::size_t field, const Bytes& chunk) {
  requireOpen();
  if (!writer) throwNotSupported();
  if (!newRow) throwNoCurrentRecord();
  const Field& target = fields[field];
  auto& appended = appendedBytes[field];
  if (isBinary(target.Type())) {
    if (!appended) {
      // The first chunk is checked like an assignment; the value grows in place from then on, so
      // a long value is not copied once per chunk.
      Bytes start;
      const auto& assigned = (*newRow)[field];
      if (assigned && assigned->kind() == Variant::Kind::Binary) start = assigned->bytes();
      start.insert(start.end(), chunk.begin(), chunk.end());
      setValue(field, Variant::fromBytes(std::move(start)));
      // setValue cleared this slot and stored the coerced value in the row. The bytes move back
      // here and the row's slot is emptied, so the value lives in one place only.
      appended = (*newRow)[field]->bytes();
      (*newRow)[field].reset();
      return;
    }
    // Checked before inserting, so a refused chunk leaves the earlier bytes intact. With a defined
    // size of 8 and 6 bytes present, a chunk of 3 makes 9 and is refused.
    const auto size = static_cast<std::int64_t>(appended->size() + chunk.size());
    if (target.DefinedSize() > 0 && size > target.DefinedSize()) {
      const Error failure = multipleStepFailure("ADODB.Field");
      fail(failure);
      throw failure;
    }
    appended->insert(appended->end(), chunk.begin(), chunk.end());
    return;
  }
  std::string text;
  const auto& assigned = (*newRow)[field];
  if (assigned && !assigned->isNull() && !assigned->isEmpty() && isText(target.Type())) text = assigned->toText();
  text.append(chunk.begin(), chunk.end());
  setValue(field, isText(target.Type()) ? Variant::fromText(std::move(text))
                                        : Variant::fromBytes(Bytes(text.begin(), text.end())));
}

void RecordsetState::addNew() {
  requireOpen();
  if (!writer) throwNotSupported();
  // If this write throws, newRow is already empty, so calling addNew again starts a fresh row
  // without sending the old one twice.
  if (newRow) update();  // as ADO does: a pending new row is written first
  // Every field starts unassigned, which is distinct from being assigned Null.
  newRow.emplace(fields.size());
  appendedBytes.assign(fields.size(), std::nullopt);
}

void RecordsetState::update() {
  requireOpen();
  if (!writer) throwNotSupported();
  if (!newRow) return;
  for (std::size_t i = 0; i < appendedBytes.size(); ++i)
    if (appendedBytes[i]) {
      (*newRow)[i] = Variant::fromBytes(std::move(*appendedBytes[i]));
      appendedBytes[i].reset();
    }
  // The writer takes the row even when it throws: a failure it reports may be an earlier row's,
  // and a refused row is dropped, so the row is never handed over twice.
  std::vector<std::optional<Variant>> taken = std::move(*newRow);
  // Moving from newRow leaves the optional set, so it must be reset for isEOF() and addNew() to
  // see that no row is pending.
  newRow.reset();
  connection->call([&] { writer->insert(taken); });
}

// Does nothing for a reader or a closed record set.
void RecordsetState::finishWriting() {
  if (writer) connection->call([&] { writer->finish(); });
}

// Drops only the pending row; rows already handed to the writer stay with it.
void RecordsetState::cancelUpdate() {
  requireOpen();
  newRow.reset();
  appendedBytes.assign(fields.size(), std::nullopt);
}

}  // namespace detail

int FieldList::Count() const {
  return static_cast<int>(owner_->fields.size());
}

Field& FieldList::Item(int index) {
  if (index < 0 || index >= Count()) detail::throwItemNotFound("ADODB.Fields");
  return owner_->fields[static_cast<std::size_t>(index)];
}

// If several columns share a name, the first one is returned.
Field& FieldList::Item(std::string_view name) {
  for (Field& field : owner_->fields)
    if (equalsIgnoringCase(field.Name(), name)) return field;
  detail::throwItemNotFound("ADODB.Fields");
}

Recordset::Recordset() : state_(std::make_unique<detail::RecordsetState>()) {}
Recordset::Recordset(std::unique_ptr<detail::RecordsetState> state) : state_(std::move(state)) {}
// Defined here because the header only declares RecordsetState, and unique_ptr needs the complete
// type to delete it.
Recordset::~Recordset() = default;
// The state stays at its heap address when a Recordset moves, so its Fields and the connection's
// list keep pointing to the right place.
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

namespace {
detail::RecordsetState& stateOf(std::unique_ptr<detail::RecordsetState>& state) {
  if (!state) state = std::make_unique<detail::RecordsetState>();  // a moved-from record set is a closed one
  return *state;
}
}  // namespace

void Recordset::setCursorLocation(CursorLocationEnum location) {
  stateOf(state_).cursorLocation = location;
}
// Const methods cannot create a state, so they handle a moved-from record set themselves; this one
// answers with the default location.
CursorLocationEnum Recordset::CursorLocation() const {
  return state_ ? state_->cursorLocation : adUseServer;
}

// The cursor type is ignored, and the lock type matters only for adCmdTable, where anything but
// read-only opens a writer.
void Recordset::Open(const std::string& source, const Connection& activeConnection, CursorTypeEnum,
                     LockTypeEnum lockType, CommandTypeEnum options) {
  auto& state = stateOf(state_);
  if (state.isOpen()) detail::throwObjectOpen();
  const auto& connection = activeConnection.state();
  auto& session = connection->openSession();
  if (options == adCmdTable && lockType != adLockReadOnly) {
    state.openWriter(connection, connection->call([&] { return session.openTable(source); }));
    return;
  }
  // A read-only table becomes a query and is then sent as text: "Orders" runs as "select * from
  // Orders". The name goes in exactly as given, so the caller does any quoting.
  const std::string text = options == adCmdTable ? "select * from " + source : source;
  const CommandTypeEnum kind = options == adCmdTable ? adCmdText : options;
  state.openResults(connection, connection->call([&] { return session.execute(text, kind); }));
}

bool Recordset::IsOpen() const noexcept {
  return state_ && state_->isOpen();
}
// A new row not yet passed to Update is dropped, since finishWriting covers only rows already
// handed over.
void Recordset::Close() {
  if (!state_) return;
  state_->finishWriting();  // a failure leaves the record set open: Close again goes on past the row
  state_->close();
}
bool Recordset::IsEOF() const {
  if (!state_) detail::throwObjectClosed();
  return state_->isEOF();
}
void Recordset::MoveNext() {
  stateOf(state_).moveNext();
}
bool Recordset::NextRecordset() {
  return stateOf(state_).nextRecordset();
}
void Recordset::setFilter(const std::string& criteria) {
  stateOf(state_).setFilter(detail::RecordsetFilter::parse(criteria));
}
void Recordset::setFilter(FilterGroupEnum) {
  stateOf(state_).setFilter(std::nullopt);
}
FieldList& Recordset::Fields() {
  return stateOf(state_).fieldList;
}
void Recordset::AddNew() {
  stateOf(state_).addNew();
}
void Recordset::Update() {
  stateOf(state_).update();
}
void Recordset::CancelUpdate() {
  stateOf(state_).cancelUpdate();
}
void Recordset::UpdateBatch() {
  stateOf(state_).finishWriting();
}
std::size_t Recordset::HeldRowCount() const noexcept {
  return state_ ? state_->heldRows() : 0;
}

}  // namespace ado

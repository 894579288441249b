#include "engine/mssql_to_mysql/RowCopy.h"

#include <algorithm>

#include "engine/CountedRows.h"
#include "engine/Identifiers.h"
#include "engine/Trap.h"
#include "engine/Windows1252.h"
#include "engine/mssql_to_mysql/FailureRules.h"
#include "engine/mssql_to_mysql/ValueText.h"
#include "platform/ado/TypeGroups.h"

namespace engine::mssql_to_mysql {

namespace {

constexpr std::int64_t chunkSize = 1000;

class RowCopy {
 public:
  RowCopy(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest, const ColumnInfoList& columns,
          std::int16_t convertMode, bool replaceSpaces, TransferEvents& events)
      : tabSrc_(tabSrc),
        conSrc_(conSrc),
        conDest_(conDest),
        columns_(columns),
        convertMode_(convertMode),
        replaceSpaces_(replaceSpaces),
        events_(events),
        DestTableName(blanksReplaced(tabSrc.Name(), replaceSpaces)) {}

  void run() {
    if (const auto failure = trapped([&] { open(); })) return end(*failure);
    for (;;) {
      bool atEnd = false;
      if (const auto failure = trapped([&] { atEnd = SourceRecordset.IsEOF(); }))
        return writeHeldRows() ? end(*failure) : void();
      if (atEnd) break;
      if (!copyRow()) return;
      // A source that cannot move on would repeat its row without end.
      if (const auto failure = trapped([&] { SourceRecordset.MoveNext(); }))
        return writeHeldRows() ? end(*failure) : void();
      ++passed_;
      raiseSettled(DestinationRecordset.HeldRowCount());
    }
    // The rows still held are written at Close: each refusal among them meets the rules it would
    // have met at its row's Update, and Close goes on past a row they drop.
    while (const auto failure = trapped([&] { DestinationRecordset.Close(); }))
      if (destinationRefused(*failure) == RowFailure::Then::EndCopy) return;
    raiseSettled(0);
    if (const auto failure = trapped([&] { SourceRecordset.Close(); })) end(*failure);
  }

 private:
  void open() {
    SourceRecordset.setCursorLocation(ado::adUseClient);
    SourceRecordset.Open(selectStatement(), conSrc_, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdUnspecified);
    fieldCount_ = SourceRecordset.Fields().Count();
    events_.TableContentTransferStarted(tabSrc_.Name(), countedRows(conSrc_, msSqlName(tabSrc_.Name())));
    DestinationRecordset.setCursorLocation(ado::adUseClient);
    DestinationRecordset.Open(mySqlName(DestTableName), conDest_, ado::adOpenKeyset, ado::adLockOptimistic,
                              ado::adCmdTable);
    HasBinaryColumn = false;
  }

  // Every column by name, in the order of the catalogue that made the destination table: select *
  // leaves out hidden period columns, and the values would no longer meet their columns.
  std::string selectStatement() const {
    std::string columns;
    for (const ado::Column& column : tabSrc_.Columns())
      columns += (columns.empty() ? "" : ",") + msSqlName(column.Name);
    return "select " + columns + " from " + msSqlName(tabSrc_.Name());
  }

  // One source row into the destination; false when the copy of the table ends.
  bool copyRow() {
    if (const auto failure = trapped([&] { DestinationRecordset.AddNew(); })) {
      // No new row is pending: whatever the rule, nothing is left to cancel.
      if (!writeHeldRows() || decide(*failure) == RowFailure::Then::EndCopy) return false;
      ++handed_;
      return true;
    }
    for (int i = 0; i < fieldCount_; ++i) {
      const auto failure = trapped([&] { copyField(i); });
      if (!failure) continue;
      if (!writeHeldRows()) return false;
      switch (decide(*failure)) {
        case RowFailure::Then::EndCopy:
          return false;
        case RowFailure::Then::CancelRow:
          DestinationRecordset.CancelUpdate();
          ++handed_;
          return true;
        case RowFailure::Then::RewriteValue:
          rewriteValue();
          break;
      }
    }
    ++handed_;
    if (const auto failure = trapped([&] { DestinationRecordset.Update(); })) {
      if (destinationRefused(*failure) == RowFailure::Then::EndCopy) return false;
      DestinationRecordset.CancelUpdate();
    }
    return true;
  }

  // The destination may hold rows back and write many at once. A row's event waits until the
  // destination has written or refused it, and the held rows are written before another step's
  // failure is judged, so every report comes after the events of the rows before it, as when
  // each row is written at its Update.
  void raiseSettled(std::size_t unsettled) {
    const std::int64_t settledRows = std::min(passed_, handed_ - static_cast<std::int64_t>(unsettled));
    for (; raised_ < settledRows; ++raised_) events_.TableRecordConverted();
  }

  // A held row refused by the destination: the rows before it are settled, the ones after it wait.
  RowFailure::Then destinationRefused(const ado::Error& failure) {
    raiseSettled(DestinationRecordset.HeldRowCount() + 1);
    return decide(failure);
  }

  // Writes the held rows; false when a refusal among them ends the copy.
  bool writeHeldRows() {
    while (const auto failure = trapped([&] { DestinationRecordset.UpdateBatch(); }))
      if (destinationRefused(*failure) == RowFailure::Then::EndCopy) return false;
    raiseSettled(0);
    return true;
  }

  void copyField(int i) {
    ado::Field& source = SourceRecordset.Fields()[i];
    DestFieldName = blanksReplaced(source.Name(), replaceSpaces_);
    ado::Field& target = DestinationRecordset.Fields()[DestFieldName];
    StrValue.clear();
    if (isBinaryType(source.Type())) {
      HasBinaryColumn = true;
      if (source.Value().isNull()) return target.setValue(ado::Variant::null());
      const std::int64_t size = source.ActualSize();
      // An empty value stays empty, not unassigned.
      if (size <= 0) return target.setValue(ado::Variant::fromBytes({}));
      for (std::int64_t chunk = 0; chunk < size / chunkSize; ++chunk) target.AppendChunk(source.GetChunk(chunkSize));
      if (size % chunkSize > 0) target.AppendChunk(source.GetChunk(size % chunkSize));
      return;
    }
    const ado::Variant value = DataValue(source.Value(), source.Type(), columns_, static_cast<std::size_t>(i));
    if (value.isNull() || value.kind() == ado::Variant::Kind::Binary) return target.setValue(value);
    StrValue = fieldText(value);
    target.setValue(ado::Variant::fromText(StrValue));
  }

  // The value once more with "?" for every character the 8-bit code page lacks; when it holds
  // none, the field is left unassigned (the failure has been reported).
  void rewriteValue() {
    const std::string rewritten = throughWindows1252(StrValue);
    if (rewritten.find('?') == std::string::npos) return;
    // A second refusal leaves the field unassigned; the first one has been reported.
    (void)trapped([&] { DestinationRecordset.Fields()[DestFieldName].setValue(ado::Variant::fromText(rewritten)); });
  }

  RowFailure::Then decide(const ado::Error& failure) {
    const RowFailure outcome = rowFailure(failure, HasBinaryColumn, convertMode_, DestTableName);
    if (outcome.report) raise(events_, *outcome.report);
    return outcome.then;
  }

  // The copy ends after a failure outside a row, whatever the rule would do inside one.
  void end(const ado::Error& failure) { decide(failure); }

  const ado::Table& tabSrc_;
  ado::Connection& conSrc_;
  ado::Connection& conDest_;
  const ColumnInfoList& columns_;
  std::int16_t convertMode_;
  bool replaceSpaces_;
  TransferEvents& events_;

  std::string DestTableName;
  int fieldCount_ = 0;
  ado::Recordset SourceRecordset;
  ado::Recordset DestinationRecordset;
  bool HasBinaryColumn = false;
  std::int64_t handed_ = 0;  // rows the destination has taken, refused or dropped
  std::int64_t passed_ = 0;  // rows the source has moved past
  std::int64_t raised_ = 0;  // rows whose TableRecordConverted has been raised
  std::string DestFieldName;
  std::string StrValue;
};

}  // namespace

void CopyTableContent(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest,
                      const ColumnInfoList& ColumnInfoList, std::int16_t convertMode, bool replaceSpaces,
                      TransferEvents& events) {
  RowCopy(tabSrc, conSrc, conDest, ColumnInfoList, convertMode, replaceSpaces, events).run();
}

}  // namespace engine::mssql_to_mysql

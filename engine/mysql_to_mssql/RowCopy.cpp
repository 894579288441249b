#include "engine/mysql_to_mssql/RowCopy.h"

#include <optional>

#include "engine/CountedRows.h"
#include "engine/ErrorEntries.h"
#include "engine/IDatabase.h"
#include "engine/Identifiers.h"
#include "engine/Trap.h"
#include "engine/mysql_to_mssql/BatchedInserts.h"
#include "engine/mysql_to_mssql/ValueLiterals.h"

namespace engine::mysql_to_mssql {

namespace {

// MS SQL Server's numbers of a row refused as a duplicate key.
constexpr std::int32_t duplicateKey = 2627;
constexpr std::int32_t duplicateIndexKey = 2601;

bool isDuplicateKey(const ado::Error& failure) {
  const ado::ErrorList& entries = failure.ProviderErrors();
  return !entries.empty() &&
         (entries.front().NativeError == duplicateKey || entries.front().NativeError == duplicateIndexKey);
}

}  // namespace

void CopyTableContent(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest,
                      bool blnHasIdentityColumn, const ColumnInfoList& ColumnInfoList, std::int16_t convertMode,
                      bool replaceSpaces, TransferEvents& events) {
  const std::string destName = msSqlName(blanksReplaced(tabSrc.Name(), replaceSpaces));
  std::optional<BatchedInserts> inserts;
  std::optional<ado::Error> failure = trapped([&] {
    const std::string source = mySqlName(tabSrc.Name());
    // The columns named, in the order the table was created: "select *" leaves out the columns the
    // server hides (INVISIBLE), and every later value would land in the wrong column.
    std::string named;
    for (const ado::Column& column : tabSrc.Columns()) named += (named.empty() ? "" : ", ") + mySqlName(column.Name);
    ado::Recordset rows;
    rows.Open("select " + named + " from " + source, conSrc, ado::adOpenStatic, ado::adLockOptimistic,
              ado::adCmdUnspecified);
    events.TableContentTransferStarted(tabSrc.Name(), countedRows(conSrc, source));

    ado::FieldList& fields = rows.Fields();
    std::string columns;
    for (int i = 0; i < fields.Count(); ++i)
      columns += (i == 0 ? "" : ", ") + msSqlName(blanksReplaced(fields[i].Name(), replaceSpaces));
    const std::string head = "INSERT INTO " + destName + " (" + columns + ") ";

    inserts.emplace(
        conDest, destName, blnHasIdentityColumn,
        // Merge mode passes over a row whose key is there already, and only that.
        [&](const ado::Error& refused) { return convertMode == ConvertModeMerge && isDuplicateKey(refused); },
        [&] { events.TableRecordConverted(); });
    for (; !rows.IsEOF(); rows.MoveNext()) {
      std::string values;
      for (int i = 0; i < fields.Count(); ++i) {
        const ado::Field& field = fields[i];
        values += (i == 0 ? "" : ", ") +
                  DataValue(field.Type(), field.Value(), ColumnInfoList.at(static_cast<std::size_t>(i)));
      }
      std::string insert = head;
      inserts->add(std::move(insert.append(" VALUES(").append(values).append(")")));
    }
    inserts->flush();
    rows.Close();
  });
  if (!failure) return;
  // The rows before a failure of the source or of a value are written (and meet their rules)
  // first: a refusal among them ends the copy at its own, earlier row.
  if (inserts) {
    if (auto earlier = trapped([&] { inserts->flush(); })) failure = std::move(earlier);
  }
  const ado::ErrorEntry entry = errorEntry(*failure);
  events.ErrorOccured("Unexpected error while transfering data of table " + destName + " - " +
                          std::to_string(entry.Number) + " - " + entry.Description,
                      16, "MS SQL Server");
}

}  // namespace engine::mysql_to_mssql

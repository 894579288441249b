// The rows of a MySQL table into MS SQL Server: one insert statement per row.
#include <limits>

#include "engine/ErrorEntries.h"
#include "engine/Identifiers.h"
#include "engine/MySqlDatabase.h"
#include "engine/MySqlValueLiterals.h"
#include "engine/Trap.h"

namespace engine {

namespace {

// MS SQL Server's numbers of a row refused as a duplicate key.
constexpr std::int32_t duplicateKey = 2627;
constexpr std::int32_t duplicateIndexKey = 2601;

bool isDuplicateKey(const ado::Error& failure) {
  const ado::ErrorList& entries = failure.ProviderErrors();
  return !entries.empty() &&
         (entries.front().NativeError == duplicateKey || entries.front().NativeError == duplicateIndexKey);
}

std::int32_t rowCount(ado::Connection& conSrc, const std::string& source) {
  ado::Recordset count = conSrc.Execute("select count(*) as Rows_No from " + source);
  const std::int64_t rows = count.Fields()["Rows_No"].Value().toInt64();
  if (rows > std::numeric_limits<std::int32_t>::max()) throw ado::Error(ado::errc::Overflow, "MySql", "Overflow");
  return static_cast<std::int32_t>(rows);
}

// One row. Identity insertion, once switched on, is always switched off again: it stays on for
// the session otherwise, and the next table's rows would be refused.
void insertRow(ado::Connection& conDest, const std::string& insert, const std::string& destName, bool identity) {
  if (!identity) {
    conDest.Execute(insert);
    return;
  }
  const std::string off = "set identity_insert " + destName + " Off;";
  try {
    conDest.Execute("set identity_insert " + destName + " On;" + insert);
  } catch (const ado::Error&) {
    try {
      conDest.Execute(off);
    } catch (const ado::Error&) {
      // The row's own failure is the one to report.
    }
    throw;
  }
  conDest.Execute(off);
}

}  // namespace

void MySqlDatabase::CopyTableContent(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest,
                                     bool blnHasIdentityColumn) {
  const bool replace = ReplaceSpaceWithUnderscore();
  const std::string destName = msSqlName(blanksReplaced(tabSrc.Name(), replace));
  const std::optional<ado::Error> failure = trapped([&] {
    const std::string source = mySqlName(tabSrc.Name());
    // The columns named, in the order the table was created: "select *" leaves out the columns the
    // server hides (INVISIBLE), and every later value would land in the wrong column.
    std::string named;
    for (const ado::Column& column : tabSrc.Columns()) named += (named.empty() ? "" : ", ") + mySqlName(column.Name);
    ado::Recordset rows;
    rows.Open("select " + named + " from " + source, conSrc, ado::adOpenStatic, ado::adLockOptimistic,
              ado::adCmdUnspecified);
    events().TableContentTransferStarted(tabSrc.Name(), rowCount(conSrc, source));

    ado::FieldList& fields = rows.Fields();
    std::string columns;
    for (int i = 0; i < fields.Count(); ++i)
      columns += (i == 0 ? "" : ", ") + msSqlName(blanksReplaced(fields[i].Name(), replace));
    const std::string head = "INSERT INTO " + destName + " (" + columns + ") ";

    for (; !rows.IsEOF(); rows.MoveNext()) {
      std::string values;
      for (int i = 0; i < fields.Count(); ++i) {
        const ado::Field& field = fields[i];
        values += (i == 0 ? "" : ", ") +
                  mysql::DataValue(field.Type(), field.Value(), columnInfoList_.at(static_cast<std::size_t>(i)));
      }
      try {
        insertRow(conDest, head + " VALUES(" + values + ")", destName, blnHasIdentityColumn);
      } catch (const ado::Error& refused) {
        // Merge mode passes over a row whose key is there already, and only that.
        if (!(ConvertMode() == ConvertModeMerge && isDuplicateKey(refused))) throw;
      }
      events().TableRecordConverted();
    }
    rows.Close();
  });
  if (!failure) return;
  const ado::ErrorEntry entry = errorEntry(*failure);
  events().ErrorOccured("Unexpected error while transfering data of table " + destName + " - " +
                            std::to_string(entry.Number) + " - " + entry.Description,
                        16, "MS SQL Server");
}

}  // namespace engine

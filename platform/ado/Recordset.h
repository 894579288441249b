#pragma once
// Record sets stream their rows: none holds a whole table. Only Filter, which must see every row
// of the current result, reads that result into memory (it serves small results such as a
// table's column list).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ado/Field.h"
#include "platform/ado/Types.h"

namespace ado {

class Connection;
namespace detail {
struct RecordsetState;
struct ConnectionState;
}  // namespace detail

class FieldList {
 public:
  int Count() const;
  Field& Item(int index);              // throws 3265 outside 0 .. Count()-1
  Field& Item(std::string_view name);  // the name compared without regard to case; throws 3265
  Field& operator[](int index) { return Item(index); }
  Field& operator[](std::string_view name) { return Item(name); }

  explicit FieldList(detail::RecordsetState& owner) : owner_(&owner) {}

 private:
  detail::RecordsetState* owner_;
};

class Recordset {
 public:
  Recordset();  // closed
  ~Recordset();
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  void setCursorLocation(CursorLocationEnum location);
  CursorLocationEnum CursorLocation() const;

  // Opens `source` on the connection: a statement (adCmdText, adCmdUnknown, adCmdUnspecified) or,
  // with adCmdTable, a table name in the connection's own identifier quotes. A table opened with a
  // lock type other than read-only is updatable: it reads no rows (EOF at once) and takes new rows
  // through AddNew, field assignment and Update.
  void Open(const std::string& source, const Connection& activeConnection, CursorTypeEnum cursorType,
            LockTypeEnum lockType, CommandTypeEnum options);
  bool IsOpen() const noexcept;
  // A closed record set may be closed again. A table opened for adding rows first writes the rows
  // it holds; a refused one is thrown and leaves it open, and Close again goes on past that row.
  void Close();

  bool IsEOF() const;  // ADO's EOF
  void MoveNext();
  // Moves to the statement's next result set; false when there is none (the record set is then
  // closed). Results that carry only a row count are passed over, as ADO's NextRecordset does
  // with SET NOCOUNT ON.
  bool NextRecordset();

  // "Field like 'text'" (ADO's filter syntax: * or % as wildcards at either end, the quote doubled
  // inside, case ignored) shows only the matching rows, the first of them current.
  void setFilter(const std::string& criteria);
  void setFilter(FilterGroupEnum none);  // adFilterNone: every row again, the first current

  FieldList& Fields();

  void AddNew();
  // Hands the new row over to be written; only the assigned fields are sent. A table may hold rows
  // back and write many at once: a refusal of a held row is then thrown by a later Update,
  // UpdateBatch or Close, one per call, in the order of the rows, and that row is dropped. A record
  // set dropped right after such a refusal writes none of the rows after the refused one.
  void Update();
  void CancelUpdate();  // drops the new row
  // Writes the rows held back; throws as Update does (call again to go on past the refused row).
  void UpdateBatch();
  std::size_t HeldRowCount() const noexcept;  // rows handed over and not yet written or refused

  // Used by Connection::Execute and OpenSchema.
  explicit Recordset(std::unique_ptr<detail::RecordsetState> state);

 private:
  std::unique_ptr<detail::RecordsetState> state_;
};

}  // namespace ado

#pragma once
// How the MS SQL to MySQL transfer goes on after a failure: what is reported, and where the work
// resumes. Every rule reads the Errors list of the failure itself, so a report never shows an
// older list of the other connection.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/mssql_to_mysql/Report.h"
#include "platform/ado/Error.h"

namespace engine::mssql_to_mysql {

// A failure while a table is dropped, looked up or created.
struct TableFailure {
  enum class Then {
    CopyRows,   // merge mode, the table exists: its rows are copied into it and it counts as converted
    Failed,     // TableConversionFailed, then the next table
    NextTable,  // the next table, without TableConversionFailed
  };
  std::optional<Report> report;
  Then then = Then::Failed;
};
// Where a failing step ran: the rules of a refused drop or CREATE TABLE speak of the destination,
// so a source failure with the same number is not taken for one.
enum class FailedOn { Source, Destination };
// `D` is the destination name of the table, `catalogueName` its name in the source catalogue.
TableFailure tableFailure(const ado::Error& failure, FailedOn side, std::int16_t convertMode, std::string_view D,
                          std::string_view catalogueName);

// A failure while the rows of a table are copied.
struct RowFailure {
  enum class Then {
    RewriteValue,  // the value goes again with "?" for what the 8-bit code page lacks; the row goes on
    CancelRow,     // the pending row is dropped; the next source row follows
    EndCopy,       // the copy of this table ends
  };
  std::optional<Report> report;
  Then then = Then::EndCopy;
};
RowFailure rowFailure(const ado::Error& failure, bool HasBinaryColumn, std::int16_t convertMode,
                      std::string_view DestTableName);

}  // namespace engine::mssql_to_mysql

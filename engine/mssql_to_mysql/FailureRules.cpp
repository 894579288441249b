/*
 * Turns a provider failure into two answers: the report to raise, if there is one, and the step
 * that follows. Both functions judge by error numbers together with the convert mode. They raise
 * nothing and touch no connection, so the caller has to act on both answers.
 */
#include "engine/mssql_to_mysql/FailureRules.h"

#include <string>

#include "engine/ErrorEntries.h"
#include "engine/IDatabase.h"

namespace engine::mssql_to_mysql {

namespace {

constexpr std::int32_t tableExists = 1050;   // MySQL's ER_TABLE_EXISTS_ERROR
constexpr std::int32_t duplicateKey = 1062;  // MySQL's ER_DUP_ENTRY

}  // namespace

TableFailure tableFailure(const ado::Error& failure, FailedOn side, std::int16_t convertMode, std::string_view D,
                          std::string_view catalogueName) {
  const ado::ErrorList& errors = failure.ProviderErrors();
  // With no provider entry there is no native number to judge by and no first entry to take, so
  // this case has to return before the rules below.
  if (errors.empty())
    return {Report{"Failed to convert table " + std::string(catalogueName) + " " + std::to_string(failure.Number()) +
                       ": " + failure.Description(),
                   16, "Table Conversion"},
            TableFailure::Then::NextTable};
  const ado::ErrorEntry& first = errors.front();
  const bool onDestination = side == FailedOn::Destination;
  // In merge mode an existing table (1050) is no failure. In any other mode the same entry goes on
  // to the returns below and fails the table.
  if (onDestination && convertMode == ConvertModeMerge && first.Number == ado::errc::ErrorsInCommand &&
      first.NativeError == tableExists)
    return {std::nullopt, TableFailure::Then::CopyRows};
  const std::string error = "Error no. " + std::to_string(first.Number) + " - " + first.Description;
  if (onDestination && first.Number == ado::errc::AbortLimitReached)
    return {Report{"Can not drop table " + std::string(D) + " - " + error, 16, "MySQL"}, TableFailure::Then::Failed};
  return {Report{error, 16, "Unexpected error"}, TableFailure::Then::Failed};
}

RowFailure rowFailure(const ado::Error& failure, bool HasBinaryColumn, std::int16_t convertMode,
                      std::string_view DestTableName) {
  const ado::ErrorEntry first = errorEntry(failure);
  // Tested before the report is built, so a row with a duplicate key is dropped silently in merge
  // mode. Otherwise 1062 is reported and ends the copy.
  if (convertMode == ConvertModeMerge && first.Number == ado::errc::ErrorsInCommand &&
      first.NativeError == duplicateKey)
    return {std::nullopt, RowFailure::Then::CancelRow};
  const Report report{"Unexpected error while transfering data of table " + std::string(DestTableName) + " - " +
                          std::to_string(first.Number) + " - " + first.Description,
                      16, "Insertion Error"};
  // The row can go on only while no binary column has been met; after that the whole row is
  // dropped.
  if (first.Number == ado::errc::ErrorsOccurred)
    return {report, HasBinaryColumn ? RowFailure::Then::CancelRow : RowFailure::Then::RewriteValue};
  return {report, RowFailure::Then::EndCopy};
}

}  // namespace engine::mssql_to_mysql

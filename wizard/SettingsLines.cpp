/*
 * Converts between the text lines of a conversion settings file and typed values.
 * readSettingsLines fetches a fixed number of raw lines from an open file, and the functions below
 * it each interpret one of them. A line that does not fit ends in an ado::Error naming its line
 * number, except in readDirection, which returns nothing instead. booleanLine and joinTables write
 * the forms that readBoolean and splitTables read. No state is kept between calls.
 */
#include "wizard/SettingsLines.h"

#include <cmath>
#include <limits>

#include "platform/ado/Error.h"
#include "platform/system/Printable.h"

namespace wizard {

namespace {

const std::string ErrorSource = "Tablora";
const QString TableSeparator = QStringLiteral(":<:");

// Being noreturn, it lets callers go on as if the check had passed, and lets readConvertMode end
// without a return.
[[noreturn]] void failOnLine(std::int32_t number, const char* description, int lineNumber) {
  throw ado::Error(number, ErrorSource,
                   QStringLiteral("%1 (line %2 of the settings file)").arg(description).arg(lineNumber).toStdString());
}

// The whole number of a line, rounded half to even, within [low, high].
long long readWhole(const QString& line, int lineNumber, long long low, long long high) {
  bool isNumber = false;
  const double value = line.trimmed().toDouble(&isNumber);
  // "inf" and "nan" parse as numbers but have no whole value, so they are refused along with plain
  // text.
  if (!isNumber || !std::isfinite(value)) failOnLine(ado::errc::TypeMismatch, "Type mismatch", lineNumber);
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested on the rounded
  // value: for a limit of 32767, 32767.4 passes and 32767.5 overflows.
  const double whole = std::nearbyint(value);
  if (whole < static_cast<double>(low) || whole > static_cast<double>(high))
    failOnLine(ado::errc::Overflow, "Overflow", lineNumber);
  // Only reached within the range; casting a double that does not fit would be undefined
  // behaviour.
  return static_cast<long long>(whole);
}

}  // namespace

SettingsLines readSettingsLines(sys::TextFile& file) {
  SettingsLines lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    try {
      lines[i] = file.ReadLine();
    } catch (const ado::Error& error) {
      if (error.Number() != ado::errc::InputPastEndOfFile) throw;
      throw ado::Error(error.Number(), ErrorSource,
                       error.Description() + ": the settings file ends before line " + std::to_string(i + 1));
    }
  }
  return lines;
}

std::optional<Direction> readDirection(const QString& line) {
  // Compared exactly and untrimmed, unlike the numeric lines: " 1" gives no direction.
  if (line == QLatin1String("1")) return DirectionMsSqlToMySql;
  if (line == QLatin1String("2")) return DirectionMySqlToMsSql;
  return std::nullopt;
}

QString booleanLine(bool value) {
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool readBoolean(const QString& line, int lineNumber) {
  const QString word = line.trimmed();
  if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool isNumber = false;
  const double value = word.toDouble(&isNumber);
  // NaN must be stopped here, because it compares unequal to zero and would count as true.
  if (!isNumber || std::isnan(value)) failOnLine(ado::errc::TypeMismatch, "Type mismatch", lineNumber);
  return value != 0;
}

std::int16_t readInteger16(const QString& line, int lineNumber) {
  return static_cast<std::int16_t>(
      readWhole(line, lineNumber, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

std::uint16_t readPort(const QString& line, int lineNumber) {
  return static_cast<std::uint16_t>(readWhole(line, lineNumber, 0, std::numeric_limits<std::uint16_t>::max()));
}

std::int16_t readConvertMode(const QString& line) {
  constexpr int lineNumber = 17;
  bool isNumber = false;
  const double value = line.trimmed().toDouble(&isNumber);
  if (!isNumber || std::isnan(value)) failOnLine(ado::errc::TypeMismatch, "Type mismatch", lineNumber);
  // Compared without rounding, so "1.0" is accepted as 1.
  if (value == static_cast<double>(engine::ConvertModeMerge)) return engine::ConvertModeMerge;
  if (value == static_cast<double>(engine::ConvertModeOverwrite)) return engine::ConvertModeOverwrite;
  failOnLine(RefusedValue, "Invalid procedure call or argument: the convert mode is 1 or 2", lineNumber);
}

QString readLogPath(const QString& line) {
  if (sys::holdsControlCharacter(line))
    failOnLine(sys::fileerr::BadFileName, "Bad file name or number: the log's path holds a control character", 19);
  return line;
}

QString joinTables(const engine::NameList& names) {
  QStringList pieces;
  for (const std::string& name : names) pieces << QString::fromStdString(name);
  return pieces.join(TableSeparator);
}

engine::NameList splitTables(const QString& line) {
  engine::NameList names;
  // Splitting an empty string yields one empty piece, which would become a table without a name.
  if (line.isEmpty()) return names;
  for (const QString& piece : line.split(TableSeparator)) names.push_back(piece.toStdString());
  return names;
}

}  // namespace wizard

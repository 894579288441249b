#pragma once
// The lines of a conversion settings file as text: how values are written and read back.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "engine/IDatabase.h"
#include "platform/system/TextFile.h"
#include "wizard/Databases.h"

namespace wizard {

inline constexpr std::size_t SettingsLineCount = 19;
using SettingsLines = std::array<QString, SettingsLineCount>;

// The error of a value that a settings file could not give back unchanged.
inline constexpr std::int32_t RefusedValue = 5;

// Lines 1 to 19 of `file`, from where it stands; the lines after them are not read. Error 62
// when the file ends before.
SettingsLines readSettingsLines(sys::TextFile& file);

// "1" or "2"; nothing for any other line.
std::optional<Direction> readDirection(const QString& line);

// "True" or "False".
QString booleanLine(bool value);
// "True" or "False" in any letter case, or a number: zero is false, any other true. Error 13
// otherwise. `lineNumber` goes into the error's description.
bool readBoolean(const QString& line, int lineNumber);
// A decimal number, a fraction taken to the nearest whole one (half to even): error 13 when the
// line holds none, 6 when it lies outside the 16-bit signed range.
std::int16_t readInteger16(const QString& line, int lineNumber);
// As readInteger16, within 0 to 65535.
std::uint16_t readPort(const QString& line, int lineNumber);
// Line 17: a decimal number that is 1 (merge) or 2 (overwrite). Error 13 when the line holds no
// number, 5 for any other number (a fraction too: 1.5 is no mode).
std::int16_t readConvertMode(const QString& line);
// Line 19: the log's path. Error 52 when it holds a control character: a NUL would cut the name
// short and name another file.
QString readLogPath(const QString& line);

// The names joined by ":<:", and split at every ":<:" again (an empty line: no table).
QString joinTables(const engine::NameList& names);
engine::NameList splitTables(const QString& line);

}  // namespace wizard

#pragma once
// Writing a conversion settings file: the 19 lines that replay one conversion unattended.
#include <QString>

#include "engine/IDatabase.h"
#include "platform/system/TextFile.h"
#include "wizard/Databases.h"

namespace wizard {

// Writes lines 1 to 19 into `SettingsStream`, which it neither opens nor closes: the direction,
// host, port, user, scrambled password, Windows authentication (MS SQL side only) and database
// of `SrcDb` and of `Dest`, the table names joined by ":<:", the four options of `SrcDb` and
// `LogFilePath`. A value that the file could not give back unchanged (a line break anywhere,
// table names that would split otherwise, a password the scrambling does not give back) is
// refused with error 5 before any line is written; the description names the value, never a
// password.
void WriteSettingsFile(sys::TextFile& SettingsStream, Direction direction, const engine::IDatabase& SrcDb,
                       const engine::IDatabase& Dest, const engine::NameList& colSrcTables, const QString& LogFilePath);

}  // namespace wizard

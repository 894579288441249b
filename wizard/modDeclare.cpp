/*
 * Builds a settings file in memory and then writes it out. Each value passes through a helper that
 * either returns the text for its line or throws, and the results collect in one array of lines.
 * The stream is touched only after the array is complete, so a refused value leaves it as it was.
 */
#include "wizard/modDeclare.h"

#include "platform/ado/Error.h"
#include "wizard/Encryptor.h"
#include "wizard/SettingsLines.h"

namespace wizard {

namespace {

[[noreturn]] void refuse(const QString& description) {
  throw ado::Error(RefusedValue, "Tablora", description.toStdString());
}

// A line break inside a value would move the values after it to other line numbers, so such text
// is refused rather than altered.
QString storable(const std::string& value, const QString& what) {
  QString text = QString::fromStdString(value);
  if (sys::TextFile::holdsLineBreak(text))
    refuse(QStringLiteral("The %1 cannot be stored in a settings file: it holds a line break.").arg(what));
  return text;
}

QString scrambled(const Encryptor& encryptor, const std::string& password, const QString& side) {
  const QString text = QString::fromStdString(password);
  if (sys::TextFile::holdsLineBreak(text) || !encryptor.RoundTrips(text))
    refuse(QStringLiteral("The %1 password cannot be stored in a settings file: it holds a character that the file "
                          "would not give back unchanged.")
               .arg(side));
  return encryptor.Encrypt(text);
}

QString tableLine(const engine::NameList& names) {
  for (const std::string& name : names) {
    const QString text = QString::fromStdString(name);
    if (sys::TextFile::holdsLineBreak(text))
      refuse(QStringLiteral("A table name holds a line break: it cannot be stored in a settings file."));
    if (text.contains(QLatin1String(":<:")))
      refuse(QStringLiteral("The table name \"%1\" cannot be stored in a settings file: it holds \":<:\", which "
                            "separates the names there.")
                 .arg(text));
  }
  QString line = joinTables(names);
  // Names that pass one by one can still clash once joined: "a:<" and "b" become "a:<:<:b", which
  // splits from the left into "a" and "<:b". Comparing the split result with the input catches
  // this.
  if (splitTables(line) != names)
    refuse(
        QStringLiteral("The table names cannot be stored in a settings file: joined by \":<:\" they would read "
                       "back as other names."));
  return line;
}

// Lines 2 to 7 or 8 to 13: a connection. Windows authentication is the MS SQL side's alone; a
// MySQL side gets an empty line and is never asked for it.
void addConnection(SettingsLines& lines, std::size_t first, const engine::IDatabase& db, bool isMsSql,
                   const Encryptor& encryptor, const QString& side) {
  lines[first] = storable(db.Server(), side + " host");
  lines[first + 1] = QString::number(db.PortNo());
  lines[first + 2] = storable(db.UserId(), side + " user name");
  lines[first + 3] = scrambled(encryptor, db.Password(), side);
  lines[first + 4] = isMsSql ? booleanLine(db.WinNTAuthentication()) : QString();
  lines[first + 5] = storable(db.DbName(), side + " database name");
}

}  // namespace

void WriteSettingsFile(sys::TextFile& SettingsStream, Direction direction, const engine::IDatabase& SrcDb,
                       const engine::IDatabase& Dest, const engine::NameList& colSrcTables,
                       const QString& LogFilePath) {
  const Encryptor encryptor;
  const bool sourceIsMsSql = direction == DirectionMsSqlToMySql;
  SettingsLines lines;
  lines[0] = sourceIsMsSql ? QStringLiteral("1") : QStringLiteral("2");
  addConnection(lines, 1, SrcDb, sourceIsMsSql, encryptor, QStringLiteral("source"));
  // Exactly one side is treated as MS SQL, so the flag is the reverse of the source's.
  addConnection(lines, 7, Dest, !sourceIsMsSql, encryptor, QStringLiteral("destination"));
  lines[13] = tableLine(colSrcTables);
  lines[14] = booleanLine(SrcDb.ReplaceSpaceWithUnderscore());
  lines[15] = booleanLine(SrcDb.CopyTableContent());
  lines[16] = QString::number(SrcDb.ConvertMode());
  lines[17] = booleanLine(SrcDb.ConvertRelationships());
  lines[18] = storable(LogFilePath.toStdString(), QStringLiteral("log file path"));
  // Empty entries are written too, since skipping one would shift those after it.
  for (const QString& line : lines) SettingsStream.WriteLine(line);
}

}  // namespace wizard

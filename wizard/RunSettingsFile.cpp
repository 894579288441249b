// The batch run: one conversion replayed from a settings file, its progress appended to its log.
#include <QTextStream>

#include "dialogs/MessageBox.h"
#include "platform/ado/Error.h"
#include "platform/system/Printable.h"
#include "platform/ui/Program.h"
#include "wizard/Encryptor.h"
#include "wizard/SettingsLines.h"
#include "wizard/WizardHost.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

// Lines 2 to 7 or 8 to 13 into `db`. Windows authentication is set on the MS SQL side alone, and
// only from a line that holds something: a MySQL object is never asked for it.
void readConnection(engine::IDatabase& db, const SettingsLines& lines, std::size_t first, bool isMsSql,
                    const Encryptor& encryptor) {
  const int lineNumber = static_cast<int>(first) + 1;
  db.setServer(lines[first].toStdString());
  db.setPortNo(readPort(lines[first + 1], lineNumber + 1));
  db.setUserId(lines[first + 2].toStdString());
  db.setPassword(encryptor.Decrypt(lines[first + 3]).toStdString());
  if (isMsSql && !lines[first + 4].isEmpty()) db.setWinNTAuthentication(readBoolean(lines[first + 4], lineNumber + 4));
  db.setDbName(lines[first + 5].toStdString());
}

// The log, for appending; created when missing.
void openLog(std::optional<sys::TextFile>& log, const QString& path) {
  try {
    log = sys::TextFile::openForAppending(path, true);
  } catch (const ado::Error& error) {
    throw ado::Error(error.Number(), error.Source(),
                     error.Description() + ": the log file \"" + path.toStdString() + "\"");
  }
}

// A failed run: in a batch run the line goes to the log when it is open and always to standard
// error, and the program ends; in the wizard the prompt is shown.
void failRun(std::optional<sys::TextFile>& log, const QString& batchLine, const QString& prompt) {
  if (!ui::Program::instance().isBatchMode()) return dialogs::ShowMessage(prompt, 16);
  QTextStream(stderr) << "Tablora: " << sys::printable(batchLine) << Qt::endl;
  appendToLog(log, batchLine);
  ui::Program::instance().end(1);
}

void failRun(std::optional<sys::TextFile>& log, std::int32_t number, const QString& description) {
  const QString reason = QString::number(number) + " - " + description;
  failRun(log, "conversion failed! unkown error " + reason, "Unknown error no. " + reason);
}

}  // namespace

void frmWizard::RunSettingsFile(sys::TextFile& SettingsStream) {
  transferOutcome = TransferOutcome{};
  try {
    const Encryptor encryptor;
    const SettingsLines lines = readSettingsLines(SettingsStream);
    // Opened before the values are read, so that a value that cannot be read reaches the log too.
    openLog(tsLog, readLogPath(lines[18]));
    const std::optional<Direction> direction = readDirection(lines[0]);
    if (!direction) {
      const QString message = QStringLiteral("Conversion Failed - unexpected conversion direction value.");
      return failRun(tsLog, message, message);
    }
    createPair(*direction);
    const bool sourceIsMsSql = *direction == DirectionMsSqlToMySql;
    readConnection(*dbSrc, lines, 1, sourceIsMsSql, encryptor);
    readConnection(*dbDest, lines, 7, !sourceIsMsSql, encryptor);
    const engine::NameList tables = splitTables(lines[13]);
    dbSrc->setReplaceSpaceWithUnderscore(readBoolean(lines[14], 15));
    dbSrc->setCopyTableContent(readBoolean(lines[15], 16));
    dbSrc->setConvertMode(readConvertMode(lines[16]));
    dbSrc->setConvertRelationships(readBoolean(lines[17], 18));
    dbSrc->TransferToDest(*dbDest, tables);
  } catch (const ado::Error& error) {
    failRun(tsLog, error.Number(), QString::fromStdString(error.Description()));
  } catch (const std::exception& error) {
    failRun(tsLog, ado::errc::Unspecified, QString::fromUtf8(error.what()));
  }
}

}  // namespace wizard

// The last-used settings file `config`: ten lines, written by Finish, read at start-up.
#include "platform/ado/Error.h"
#include "platform/system/TextFile.h"
#include "wizard/Encryptor.h"
#include "wizard/ReportedErrors.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

const std::array<QString, 10> BuiltInConfig = {"mssql", "false", "1433",      "localhost", "sa",
                                               "",      "3306",  "localhost", "root",      ""};

// A value that would break the file's lines is left out: its line stays empty.
QString asLine(const std::string& value) {
  const QString text = QString::fromStdString(value);
  return sys::TextFile::holdsLineBreak(text) ? QString() : text;
}

// A password the scrambling would not give back unchanged is left out too.
QString asPasswordLine(const Encryptor& encryptor, const std::string& password) {
  const QString text = asLine(password);
  return encryptor.RoundTrips(text) ? encryptor.Encrypt(text) : QString();
}

}  // namespace

void frmWizard::SaveConfig() {
  const Encryptor encryptor;
  const engine::IDatabase& msSql = sourceIsMsSql() ? *dbSrc : *dbDest;
  const std::array<QString, 10> lines = {
      sourceIsMsSql() ? QStringLiteral("mssql") : QStringLiteral("mysql"),
      msSql.WinNTAuthentication() ? QStringLiteral("true") : QStringLiteral("false"),
      QString::number(dbSrc->PortNo()),
      asLine(dbSrc->Server()),
      asLine(dbSrc->UserId()),
      asPasswordLine(encryptor, dbSrc->Password()),
      QString::number(dbDest->PortNo()),
      asLine(dbDest->Server()),
      asLine(dbDest->UserId()),
      asPasswordLine(encryptor, dbDest->Password()),
  };
  // Written whole or not at all: a failure leaves the file of the last run as it was.
  runReported([&] {
    sys::TextFile file = sys::TextFile::createReplacing(configPath());
    for (const QString& line : lines) file.WriteLine(line);
    file.Close();
  });
}

void frmWizard::LoadConfig() {
  try {
    sys::TextFile file = sys::TextFile::openForReading(configPath());
    for (QString& value : ConfigValues) value = file.ReadLine();
    file.Close();
  } catch (const ado::Error& error) {
    if (error.Number() == ado::errc::FileNotFound || error.Number() == sys::fileerr::PathNotFound) {
      ConfigValues = BuiltInConfig;
      return;
    }
    // The lines read before the failure are kept.
    reportUnknownError(error.Number(), QString::fromStdString(error.Description()));
  } catch (const std::exception& error) {
    reportUnknownError(ado::errc::Unspecified, QString::fromUtf8(error.what()));
  }
}

}  // namespace wizard

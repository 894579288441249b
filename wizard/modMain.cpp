#include "wizard/modMain.h"

#include <QApplication>

#include "platform/odbc/Providers.h"
#include "platform/system/Settings.h"
#include "platform/ui/Program.h"
#include "wizard/BatchRun.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

// A bound of the settings store: a whole number of seconds, 1 or more; its default otherwise.
int seconds(const sys::Setting& setting) {
  bool isNumber = false;
  const int value = sys::readSetting(setting).toInt(&isNumber);
  return isNumber && value > 0 ? value : QString::fromLatin1(setting.defaultValue).toInt();
}

// The servers are reached through the ODBC drivers the settings store names.
void registerServers() {
  odbc::DriverSettings drivers;
  drivers.mySqlDriver = sys::readSetting(sys::settings::MySqlDriver).toStdString();
  drivers.msSqlDriver = sys::readSetting(sys::settings::MsSqlDriver).toStdString();
  drivers.tdsVersion = sys::readSetting(sys::settings::TdsVersion).toStdString();
  drivers.mySqlLoginTimeout = seconds(sys::settings::MySqlLoginTimeout);
  drivers.mySqlCommandTimeout = seconds(sys::settings::MySqlCommandTimeout);
  drivers.mySqlLongCommandTimeout = seconds(sys::settings::MySqlLongCommandTimeout);
  odbc::registerProviders(drivers);
}

}  // namespace

int Main() {
  ui::Program& program = ui::Program::instance();
  registerServers();
  frmWizard wizard;
  wizard.Form_Load();
  // The wizard is loaded, but never shown, in a batch run.
  if (program.isBatchMode()) return RunBatch(wizard, program.commandLine());
  // A failed load has ended the program before its event loop runs.
  if (program.isEnding()) return program.exitCode();
  wizard.show();
  const int status = QApplication::exec();
  return program.isEnding() ? program.exitCode() : status;
}

}  // namespace wizard

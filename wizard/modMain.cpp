#include "wizard/modMain.h"

#include <QApplication>

#include "platform/odbc/Providers.h"
#include "platform/system/Settings.h"
#include "platform/ui/Program.h"
#include "wizard/BatchRun.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

// The servers are reached through the ODBC drivers the settings store names.
void registerServers() {
  odbc::DriverSettings drivers;
  drivers.mySqlDriver = sys::readSetting(sys::settings::MySqlDriver).toStdString();
  drivers.msSqlDriver = sys::readSetting(sys::settings::MsSqlDriver).toStdString();
  drivers.tdsVersion = sys::readSetting(sys::settings::TdsVersion).toStdString();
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

#include "wizard/modMain.h"

#include <QApplication>
#include <QTextStream>

#include "platform/ui/Program.h"
#include "wizard/frmWizard.h"

namespace wizard {

int Main() {
  ui::Program& program = ui::Program::instance();
  frmWizard wizard;
  wizard.Form_Load();
  if (program.isBatchMode()) {
    QTextStream(stderr) << "Tablora: running a conversion settings file is not available in this build." << Qt::endl;
    return 1;
  }
  // A failed load has ended the program before its event loop runs.
  if (program.isEnding()) return program.exitCode();
  wizard.show();
  const int status = QApplication::exec();
  return program.isEnding() ? program.exitCode() : status;
}

}  // namespace wizard

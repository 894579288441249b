#include <QApplication>
#include <QStringList>

#include "platform/ui/Program.h"
#include "wizard/modMain.h"

int main(int argc, char** argv) {
  // Empty for the wizard; the name of a conversion settings file for a batch run.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const QString commandLine = arguments.join(' ');
  // A batch run needs no display.
  if (!commandLine.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::Program::instance().setCommandLine(commandLine);
  return wizard::Main();
}

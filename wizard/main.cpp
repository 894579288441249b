#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "platform/ui/Program.h"
#include "wizard/modMain.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// A scheduled run has no runtime folder, and Qt's note about that would reach the user after
// every run: it is the one message a batch run leaves out.
void withoutRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (qtHandler != nullptr)
    qtHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
  // Empty for the wizard; the name of a conversion settings file for a batch run.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const QString commandLine = arguments.join(' ');
  if (!commandLine.isEmpty()) {
    // A batch run needs no display, and shows no window on one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(withoutRuntimeFolderNote);
  }
  QApplication app(argc, argv);
  ui::Program::instance().setCommandLine(commandLine);
  return wizard::Main();
}

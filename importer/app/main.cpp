// carrydown: converts a data set of the previous major version. It runs only
// when started with the argument "clearrun" (first-time setup passes it);
// with "--no-window" it converts at once and reports on the terminal.
#include <QCoreApplication>
#include <QStringList>
#include <iostream>

#include "common/src/stop_signals.h"
#include "importer/src/carrydown/command_line.h"
#include "importer/ui/carrydown/data_import_form.h"
#include "shell/ui/lark_application.h"
#include "shell/ui/window/keyboard_help.h"
#include "shell/ui/window/stop_signal_watch.h"

int main(int argc, char** argv) {
  // A stop signal ends the import with nothing made, and the window as
  // closing it would.
  lark::InstallStopSignals();
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QString error;
  const std::optional<lark::importer::CarrydownArgs> a = lark::importer::ParseCarrydownArgs(args, &error);
  if (!a) {
    if (!error.isEmpty()) std::cerr << "carrydown: " << error.toStdString() << '\n';
    return error.isEmpty() ? 0 : 2;
  }
  if (a->noWindow) {
    QCoreApplication app(argc, argv);
    return lark::importer::RunWithoutWindow(*a, std::cout, std::cerr);
  }
  lark::LarkApplication app(argc, argv);
  // F1 opens the help at this window's section, as in Ledgerlark itself.
  lark::KeyboardHelp keyboard(QCoreApplication::applicationDirPath() + "/");
  app.installEventFilter(&keyboard);
  lark::TDataImportForm w(*a);
  lark::StopSignalWatch stopWatch(w);
  w.show();
  return app.exec();
}

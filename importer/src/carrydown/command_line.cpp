/*
 * Reads carrydown's arguments into CarrydownArgs and runs the import without a window.
 * RunWithoutWindow fills empty folders from the recorded and default ones. It routes status lines
 * and the stop signal through an ImportObserver, then turns DataImport's outcome into printed
 * lines and an exit code.
 */
#include "importer/src/carrydown/command_line.h"

#include "common/qt/secrets.h"
#include "common/src/stop_signals.h"
#include "importer/src/carrydown/data_import_form.h"

namespace lark::importer {

std::optional<CarrydownArgs> ParseCarrydownArgs(const QStringList& args, QString* error) {
  // A wrong first argument returns nothing and leaves error untouched, so the caller can tell it
  // apart from a bad later argument.
  if (args.isEmpty() || args.front() != "clearrun") return std::nullopt;
  CarrydownArgs a;
  for (int i = 1; i < args.size(); ++i) {
    const QString& s = args[i];
    if (s == "--no-window") {
      a.noWindow = true;
    } else if ((s == "--from" || s == "--to") && i + 1 < args.size() && !args[i + 1].isEmpty()) {
      (s == "--from" ? a.from : a.to) = args[++i];
    } else {
      if (error) *error = "Unknown or incomplete argument: " + s;
      return std::nullopt;
    }
  }
  return a;
}

int RunWithoutWindow(const CarrydownArgs& args, std::ostream& out, std::ostream& err) {
  const QString from = args.from.isEmpty() ? RecordedV5Folder() : args.from;
  const QString to = args.to.isEmpty() ? DefaultImportTarget() : args.to;
  ImportObserver o;
  // Each stage line is flushed at once, so a script watching the terminal sees progress while the
  // import runs.
  o.status = [&](const QString& s) { out << s.toStdString() << '\n' << std::flush; };
  o.stopRequested = StopRequested;
  DataImport im(from, to, V5Password());
  const ImportOutcome r = im.Run(o);
  for (const QString& line : r.errors) out << line.toStdString() << '\n';
  for (const QString& line : r.notes) out << line.toStdString() << '\n';
  if (!r.ok) {
    err << "carrydown: " << r.message.toStdString() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace lark::importer

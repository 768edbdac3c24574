// carrydown's command line: "clearrun" is required; "--from V5DIR" and
// "--to DATADIR" replace the recorded old folder and the default data
// folder; "--no-window" runs the import at once without the window, for
// scripts and tests.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

namespace lark::importer {

struct CarrydownArgs {
  QString from, to;  // empty: the recorded and default folders
  bool noWindow = false;
};

// Nothing when the first argument is not exactly "clearrun", or the rest
// cannot be read (error then says why, unless the first argument was wrong).
std::optional<CarrydownArgs> ParseCarrydownArgs(const QStringList& args, QString* error);

// The import without a window: prints each stage and the collected error
// lines to out, and on failure one line to err. A stop signal
// (common/src/stop_signals.h) ends it as a failure with nothing made.
// Returns the exit code.
int RunWithoutWindow(const CarrydownArgs& args, std::ostream& out, std::ostream& err);

}  // namespace lark::importer

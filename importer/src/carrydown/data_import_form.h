// The rules of the "Data Import" window of carrydown: the conversion of a
// version-5 installation (its Paradox tables) into a new data set in the
// version-6.0 layout, stage by stage, as the window's worker thread and the
// command line run it. The data set is built aside and moved into place only
// when whole; an existing data set at the target is refused and left alone.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

namespace lark::importer {

// What the worker reports as it goes; every callback may be empty. They are
// called on the worker's thread.
struct ImportObserver {
  std::function<void(const QString&)> status;      // the status line's text
  std::function<void(int)> tableProgress;          // the upper bar, 0..100
  std::function<void(int)> tableMaximum;           // the upper bar's maximum
  std::function<void(int)> overallMaximum;         // the lower bar's maximum
  std::function<void()> overallStep;               // the lower bar, one step
  std::function<void(const QString&)> errorLines;  // a stage's collected error lines, for a box
  // Asked at every stage and every few hundred records: true ends the
  // import as a failure ("The import was stopped"), nothing made.
  std::function<bool()> stopRequested;
};

struct ImportOutcome {
  bool ok = false;
  QString message;       // why it could not finish (one line); empty when ok
  QStringList errors;    // the collected error lines of every stage
  QStringList notes;     // what the checks did with rows they could not match
};

// The stage status texts, in order (each also steps the lower bar).
const QStringList& ImportStageTexts();

// The data set's default folder: the documents folder + "Marrowfen
// Software/Ledgerlark/".
QString DefaultImportTarget();
// The folder of the version-5 tables as recorded for the old installation
// (HKLM "Ledgerlark" "DataPath"); empty when none is recorded.
QString RecordedV5Folder();

class DataImport {
 public:
  // v5Dir holds the old tables; targetDir is where the data set goes (both
  // ending in "/" or not, relative ones taken from the working directory
  // now); v5Password opens encrypted old tables.
  DataImport(QString v5Dir, QString targetDir, QString v5Password);

  // Runs every stage; on success records targetDir as HKCU "Ledgerlark6"
  // "DataPath". Never throws.
  ImportOutcome Run(const ImportObserver& observer = {});

 private:
  QString v5Dir_, targetDir_, v5Password_;
};

}  // namespace lark::importer

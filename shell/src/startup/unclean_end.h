// Noticing a run that did not end cleanly. While the program writes a data
// set, a small marker file lies beside it; a clean end removes it. A start
// that finds it left over runs the data set check before anything else is
// posted and, when the books disagree with the rows, says what it found and
// offers to rebuild them. The marker lies with the data rather than in the
// machine's settings, so it follows the data set to another machine and
// tells nothing about other data sets. A copy that opened the data set
// read-only must neither set nor clear it.
#pragma once

#include <QString>

namespace lark::data {
class TDM;
}  // namespace lark::data

namespace lark::shell {

inline constexpr const char* kRunMarkerFile = ".ledgerlark-running";

class RunMarker {
 public:
  explicit RunMarker(const QString& dataDir);  // ending in "/"
  // Marks the data set as in use, durably; true when an earlier run had
  // left its mark, that is, did not end cleanly. A marker that cannot be
  // written is not an error: the run goes on without it.
  bool Begin();
  // The run ended cleanly.
  void End();
  const QString& Path() const { return path_; }

 private:
  QString path_;
};

enum class RecoveryResult {
  Sound,     // the check found nothing
  Rebuilt,   // the user had balances and cost code totals rebuilt
  Declined,  // the user carried on without a rebuild
  Failed,    // the check or the rebuild could not finish (reported)
};

// Runs the data set check; when it finds problems, shows the first few and
// their count and asks whether to rebuild balances and cost code totals from
// the rows. Reports through the prompter of dialogutils.
RecoveryResult CheckAfterUncleanEnd(data::TDM& dm);

}  // namespace lark::shell

/*
 * Keeps a marker file in the data directory while a run writes the data set, and checks the data
 * set when a start finds one left over. RunMarker::Begin notes whether the file already existed,
 * then writes the process id into it and flushes it, and for a new file its folder, to disk; End
 * deletes it. CheckAfterUncleanEnd runs the check, asks whether to rebuild when problems turn up,
 * rebuilds, checks again and reports what is left; an exception from the check or the rebuild
 * becomes Failed after a box.
 */
#include "shell/src/startup/unclean_end.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

#include "common/qt/dialogutils.h"
#include "common/qt/text_qt.h"
#include "ledger/src/check/dataset_check.h"

namespace lark::shell {
namespace {

// Lines shown in a box; the rest are counted.
constexpr size_t kShownLines = 5;

// At most five lines are listed, each after a newline and a dash; with eight lines, five are
// listed and "... and 3 more." follows.
QString Listed(const std::vector<QString>& lines) {
  QString text;
  for (size_t i = 0; i < lines.size() && i < kShownLines; ++i) text += "\n- " + lines[i];
  if (lines.size() > kShownLines) text += "\n... and " + QString::number(lines.size() - kShownLines) + " more.";
  return text;
}

// Singular only for exactly one: 1 gives "1 problem", 0 gives "0 problems".
QString Problems(size_t n) { return QString::number(n) + (n == 1 ? " problem" : " problems"); }

// Flushes the directory that holds the file so that a newly created entry survives a power loss; a
// path with no slash, or whose only slash is its first character, uses "." instead, and a folder
// that cannot be opened is passed over.
void SyncFolderOf(const QByteArray& file) {
  const int slash = file.lastIndexOf('/');
  const QByteArray dir = slash <= 0 ? QByteArray(".") : file.left(slash);
  const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

RunMarker::RunMarker(const QString& dataDir) : path_(dataDir + kRunMarkerFile) {}

bool RunMarker::Begin() {
  const QByteArray path = QFile::encodeName(path_);
  // Existence is tested before the open, because the O_CREAT open below makes the file exist
  // either way.
  const bool left = ::access(path.constData(), F_OK) == 0;
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Durable before the first posting: a power loss must not lose the mark
    // of a run whose postings it may have torn.
    if (::write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size())) ::fsync(fd);
    ::close(fd);
    // Only a newly created entry needs its folder flushed; a left-over file's entry is already on
    // disk.
    if (!left) SyncFolderOf(path);
  }
  return left;
}

void RunMarker::End() { ::unlink(QFile::encodeName(path_).constData()); }

RecoveryResult CheckAfterUncleanEnd(data::TDM& dm) {
  ledger::DataSetCheck check(dm);
  ledger::DataSetFindings found;
  try {
    found = check.Run();
  } catch (const std::exception& e) {
    WarningBox("Ledgerlark did not end normally when it last ran with this data set, and the check of the data "
               "set could not finish: " +
               FailureText(e.what()));
    return RecoveryResult::Failed;
  }
  if (found.Sound()) return RecoveryResult::Sound;
  const Answer answer = ConfirmYesNo(
      "Ledgerlark did not end normally when it last ran with this data set. The check of the data set found " +
      Problems(found.problems.size()) + ":\n" + Listed(found.problems) +
      "\n\nThe transactions are the record. Rebuild the account balances and cost code totals from them now?"
      "\n\nTransfers with one leg, occurrences posted twice and transactions without an account are not "
      "changed by a rebuild; correct them in the windows.");
  if (answer != Answer::Yes) return RecoveryResult::Declined;
  try {
    const ledger::RebuildSummary done = check.Rebuild();
    // The check runs again after the rebuild so that the box names only the problems the rebuild
    // did not mend.
    const std::vector<QString> left = check.Run().problems;
    QString text = "The balances of " + QString::number(done.accounts) + " accounts and the totals of " +
                   QString::number(done.costCodeRows) + " cost code rows have been rebuilt from the transactions.";
    if (!left.empty())
      text += "\n\n" + Problems(left.size()) + " remain, which a rebuild cannot mend:\n" + Listed(left);
    InfoBox(text);
  } catch (const std::exception& e) {
    ErrorBox("The balances and cost code totals could not be rebuilt: " + FailureText(e.what()) +
             "\n\nThe data set check runs again at the next start.");
    return RecoveryResult::Failed;
  }
  return RecoveryResult::Rebuilt;
}

}  // namespace lark::shell

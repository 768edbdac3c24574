// First-time setup: the rules behind the wizard TNewInstallForm and its
// directory chooser, and the work of its steps (data location, making the
// data set, the first user, starting the import program). Messages are
// returned, not shown.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "common/qt/run_context.h"

namespace lark::shell {

// Added below the folder the user picks.
inline constexpr const char* kDataFolder = "Marrowfen Software/Ledgerlark/";

// The documents folder (ending in "/") followed by the data folder.
QString DefaultDataPath(const QString& documents);
// The directory chooser's rule: the folder is added below the picked
// directory, directly after it when that is the root "/".
QString DirectoryWithFolder(const QString& directory, const QString& folder);

// What the message label says while a password is typed: "Password too
// short", "Passwords dont match", or nothing.
QString PasswordHint(const QString& password, const QString& confirmation);

enum class FirstUserField { UserName, Password, Confirmation, Question, Answer };
struct FirstUserProblem {
  QString message;
  FirstUserField field;
};
// The first user's checks, in order; nothing when all pass.
// A blank user name is refused first: nobody could log in as that user.
std::optional<FirstUserProblem> CheckFirstUser(const QString& userName, const QString& password, const QString& confirmation,
                                               const QString& question, const QString& answer);

// The month list of the financial-year panel.
const QStringList& MonthNames();

struct StepResult {
  bool ok = true;
  QString error;  // shown as an error box when not empty
};

// Whether directory (ending in "/") holds all eight files of a data set: a
// reinstalled machine, a second one or a restored backup, which setup
// offers to adopt instead of making a new one.
bool HoldsWholeDataSet(const QString& directory);
// The question that offers it.
QString AdoptQuestion(const QString& directory);

// Makes the directory (with its parents); directory gets its final "/".
StepResult MakeDataFolder(QString& directory);
// Records the directory, once its data set is made, as the data directory:
// in the run's context and in the registry ("DataPath"). A failed registry
// write is reported in error with ok still true: setup goes on.
StepResult SetDataLocation(RunContext& run, const QString& directory);
// Creates the eight database files with their first rows and the start month
// in directory. status receives the texts of the creating-files panel.
// Nothing is overwritten: files in the way are refused with a message.
StepResult CreateDataSet(const QString& directory, const QString& month,
                         const std::function<void(const QString&)>& status);
// Stores the first user, level "admin", in the data set of directory.
StepResult StoreFirstUser(const QString& directory, const QString& userName, const QString& password,
                          const QString& question, const QString& answer);
// Starts the import program "carrydown" of programDir with "clearrun".
bool StartImport(const QString& programDir);

}  // namespace lark::shell

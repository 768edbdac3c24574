/*
 * Holds the setup wizard's checks and steps, which return their messages for the caller to show.
 * Directory texts reach the data layer through QStringToWin1252. The first user's checks stop at
 * the first one that fails. A StepResult's ok flag says whether setup can go on; an error text
 * alone does not mean the step failed.
 */
#include "shell/src/setup/new_install.h"

#include <QDir>
#include <QStringList>

#include <exception>

#include "common/qt/dialogutils.h"
#include "common/qt/run_context.h"
#include "common/qt/klv_file_utils.h"
#include "common/qt/klv_reg_utils.h"
#include "common/qt/text_qt.h"
#include "data/src/data_module.h"
#include "data/src/new_dataset.h"
#include "data/src/secure_table.h"
#include "shell/src/window/support.h"

namespace lark::shell {

QString DefaultDataPath(const QString& documents) { return documents + kDataFolder; }

QString DirectoryWithFolder(const QString& directory, const QString& folder) {
  // For example, "/" with "Data/" gives "/Data/", while "/home/u" gives "/home/u/Data/".
  if (directory.endsWith('/')) return directory + folder;
  return directory + "/" + folder;
}

QString PasswordHint(const QString& password, const QString& confirmation) {
  // Length counts characters before any trimming, so five spaces pass. The confirmation is
  // compared only once the length is enough.
  if (password.size() < 5) return "Password too short";
  if (password != confirmation) return "Passwords dont match";
  return {};
}

std::optional<FirstUserProblem> CheckFirstUser(const QString& userName, const QString& password,
                                               const QString& confirmation, const QString& question,
                                               const QString& answer) {
  // Only the user name is trimmed before the test. The question and the answer just need to be
  // non-empty, so a single space passes.
  if (userName.trimmed().isEmpty()) return FirstUserProblem{"User Name not set", FirstUserField::UserName};
  if (password.size() < 5) return FirstUserProblem{"Password too short", FirstUserField::Password};
  if (password != confirmation) return FirstUserProblem{"Passwords dont match", FirstUserField::Confirmation};
  if (question.isEmpty()) return FirstUserProblem{"Security Question not set", FirstUserField::Question};
  if (answer.isEmpty()) return FirstUserProblem{"Security Answer not set", FirstUserField::Answer};
  return std::nullopt;
}

const QStringList& MonthNames() {
  static const QStringList names = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  return names;
}

bool HoldsWholeDataSet(const QString& directory) {
  // The result is empty when MissingDataSetFiles names no file, meaning the folder holds every
  // file.
  return data::MissingDataSetFiles(QStringToWin1252(directory)).empty();
}

QString AdoptQuestion(const QString& directory) {
  return "The folder " + directory +
         " already holds a whole data set. Use it as your data set and go on to the login?";
}

StepResult MakeDataFolder(QString& directory) {
  // The slash is added even when mkpath fails, so the caller's path ends in "/" either way.
  if (!directory.endsWith('/')) directory += '/';
  if (!QDir().mkpath(directory))
    return {false, "Cannot create the data directory " + directory +
                       ". Choose a folder you may write to with \"Change Location\"."};
  return {};
}

StepResult SetDataLocation(RunContext& run, const QString& directory) {
  run.dataDir = directory;
  // run.dataDir is set before the write, so this run keeps the directory whether or not the
  // registry write succeeds.
  if (!KLVRegUtils::RegWriteString("HKCU", run.registryKey, "DataPath", true, directory))
    return {true, "Registry Error - Unable to create datapath info"};
  return {};
}

StepResult CreateDataSet(const QString& directory, const QString& month,
                         const std::function<void(const QString&)>& status) {
  // The status texts are sent in a fixed order around the single MakeNewDataset call, so the panel
  // changes only before and after it.
  status("Creating Tables ..");
  status("Creating Tables ....");
  std::string error;
  if (!data::MakeNewDataset(QStringToWin1252(directory), QStringToWin1252(month), &error))
    return {false, QStringFromWin1252(error)};
  status("Creating Tables .......");
  status("Tables Created ok");
  return {};
}

StepResult StoreFirstUser(const QString& directory, const QString& userName, const QString& password,
                          const QString& question, const QString& answer) {
  try {
    data::TDM dm;
    dm.BindDatabases(QStringToWin1252(directory));
    data::AppendUser(dm, {userName, password, "admin", question, answer});
    dm.Session().Close();
  } catch (const std::exception& e) {
    // Any standard exception, from binding or from appending, becomes a failed step carrying
    // FailureText's message.
    return {false, FailureText(e.what())};
  }
  return {};
}

bool StartImport(const QString& programDir) {
  return KLVFileUtils::RunProgram(ProgramPath(programDir, "carrydown"), {"clearrun"}, programDir);
}

}  // namespace lark::shell

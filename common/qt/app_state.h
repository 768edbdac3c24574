// Process-wide state shared by every part of the program: set at start-up,
// read everywhere.
#pragma once

#include <QString>

namespace lark {

inline constexpr int kProgramBuild = 6120;

struct AppState {
  QString registryKey = "Ledgerlark6";
  QString dataDir = "NOT SET";      // always ends in "/" once set
  QString programDir;               // ends in "/"
  QString currentUser;
  bool securityQuestionMissing = false;
  // The data set could only be opened read-only: nothing is written to it.
  bool dataSetReadOnly = false;
  int ProgramBuild = kProgramBuild;
};

AppState& App();
// Back to the start-up values, with the program directory taken from the
// running program (when a QCoreApplication exists).
void ResetAppState();

// Secrets kept out of the code: registry values under the program key in
// HKLM ("DatabasePassword", "V5Password"), overridden by the environment
// variables LEDGERLARK_DB_PASSWORD and LEDGERLARK_V5_PASSWORD. The defaults
// are the values existing data sets were written with.
QString DatabasePassword();
QString V5Password();

}  // namespace lark

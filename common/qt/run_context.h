// The run's context: what one run of the program knows about itself (its
// registry key, data and program directories, the user logged in, the flags
// start-up found). Start-up makes it and hands it to what needs it; first-time
// setup fills in the data directory for the windows after it.
#pragma once

#include <QString>
#include <optional>

#include "common/qt/program_build.h"

namespace lark {

// The key under HKCU and HKLM that holds the program's registry values.
inline constexpr const char* kRegistryKey = "Ledgerlark6";

struct RunContext {
  QString registryKey = kRegistryKey;
  // Unset until start-up reads it or first-time setup makes it; ends in "/".
  std::optional<QString> dataDir;
  QString programDir;           // ends in "/"
  QString currentUser;
  bool securityQuestionMissing = false;
  // The data set could only be opened read-only: nothing is written to it.
  bool dataSetReadOnly = false;
  int programBuild = kProgramBuild;
};

// The start-up values, with the program directory taken from the running
// program (when a QCoreApplication exists).
RunContext NewRunContext();

}  // namespace lark

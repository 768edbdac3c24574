#include "shell/src/window/support.h"

#include <QDir>
#include <QFileInfo>

namespace lark::shell {

namespace {

// A build folder keeps each program in the folder of its subsystem: the main
// program and the help page in shell/, carrydown in importer/.
const char* const kBuildFolders[] = {"../shell/", "../importer/"};

}  // namespace

QString HelpPagePath(const QString& programDir) {
  const QString beside = programDir + kHelpPage;
  if (QFileInfo::exists(beside)) return beside;
  for (const QString& elsewhere : {programDir + "../share/ledgerlark/help/" + kHelpPage,
                                   programDir + kBuildFolders[0] + kHelpPage}) {
    const QString page = QDir::cleanPath(QFileInfo(elsewhere).absoluteFilePath());
    if (QFileInfo::exists(page)) return page;
  }
  return beside;
}

QString ProgramPath(const QString& programDir, const QString& program) {
  const QString beside = programDir + program;
  if (QFileInfo::exists(beside)) return beside;
  for (const char* folder : kBuildFolders) {
    const QFileInfo other(programDir + folder + program);
    if (other.isFile() && other.isExecutable()) return QDir::cleanPath(other.absoluteFilePath());
  }
  return beside;
}

}  // namespace lark::shell

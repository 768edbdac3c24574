#include "shell/src/window/support.h"

#include <QFileInfo>

namespace lark::shell {

QString HelpPagePath(const QString& programDir) {
  const QString beside = programDir + kHelpPage;
  if (QFileInfo::exists(beside)) return beside;
  const QString installed = QFileInfo(programDir + "../share/ledgerlark/help/" + kHelpPage).absoluteFilePath();
  return QFileInfo::exists(installed) ? installed : beside;
}

}  // namespace lark::shell

/*
 * Builds a RunContext with defaults, filling programDir only when a QCoreApplication exists.
 */
#include "common/qt/run_context.h"

#include <QCoreApplication>

namespace lark {

RunContext NewRunContext() {
  RunContext run;
  if (QCoreApplication::instance()) run.programDir = QCoreApplication::applicationDirPath() + '/';
  return run;
}

}  // namespace lark

/*
 * Thin wrappers over QProcess, QStandardPaths and the registry layer. Unlike the KLVRegUtils
 * calls, ReadShellString takes the full key exactly as given, without the maker prefix.
 */
#include "common/qt/klv_file_utils.h"

#include <QProcess>
#include <QStandardPaths>

#include "common/qt/klv_reg_utils.h"
#include "common/qt/registry_store.h"

namespace lark::KLVFileUtils {

bool RunProgram(const QString& program, const QStringList& arguments, const QString& workingDir) {
  // startDetached does not wait for the program; the result only tells whether it could be
  // started.
  return QProcess::startDetached(program, arguments, workingDir);
}

QString ReadShellString(const QString& root, const QString& fullKey, const QString& name) {
  if (!KLVRegUtils::IsKnownRoot(root)) return QString();
  const QString r = root.toLower();
  // IsKnownRoot has already refused other roots, so any known spelling that is not local machine
  // means the current user.
  const auto which = (r == "hklm" || r == "hkey_local_machine") ? registry::Root::LocalMachine
                                                                : registry::Root::CurrentUser;
  const auto v = registry::ReadValue(which, fullKey, name);
  if (!v || v->type != registry::Value::Type::String) return QString();
  return v->text;
}

QString MyDocumentsPath() {
  QString p = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!p.isEmpty() && !p.endsWith('/')) p += '/';
  return p;
}

}  // namespace lark::KLVFileUtils

// Starting programs, the documents folder and reading registry values by
// explicit root and full key path.
#pragma once

#include <QString>
#include <QStringList>

namespace lark::KLVFileUtils {

// Starts program directly (never through a shell) with the argument list and
// working directory; false when it could not be started.
bool RunProgram(const QString& program, const QStringList& arguments, const QString& workingDir);
// A text value below an explicit root and full key path; empty text when the
// root, key or value does not exist.
QString ReadShellString(const QString& root, const QString& fullKey, const QString& name);
// The user's documents folder ending in "/", or empty text when there is none.
QString MyDocumentsPath();

}  // namespace lark::KLVFileUtils

// The files of a folder with their bytes, for tests that require an
// operation to leave a folder exactly as it was.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <map>

namespace lark::fixture {

inline std::map<QString, QByteArray> FolderFiles(const QString& dir) {
  std::map<QString, QByteArray> files;
  for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
    QFile in(f.filePath());
    if (in.open(QIODevice::ReadOnly)) files[f.fileName()] = in.readAll();
  }
  return files;
}

}  // namespace lark::fixture

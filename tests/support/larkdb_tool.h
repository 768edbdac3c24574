// larkdb as the tests run it: the tool beside the test's build folder, run
// with arguments, its exit code and output read back.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>

namespace lark::fixture {

inline QString LarkdbTool() {
  return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
                                "engine" / "larkdb");
}

struct ToolRun {
  int code;
  QString out, err;
  QStringList Lines() const { return out.split('\n', Qt::SkipEmptyParts); }
};

inline ToolRun RunLarkdb(const QStringList& args) {
  QProcess p;
  p.start(LarkdbTool(), args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace lark::fixture

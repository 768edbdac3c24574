#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "common/qt/klv_file_utils.h"

namespace platform_run_program_test {

namespace {

// Arguments reach the program as they are: no shell splits or interprets them.
TEST(RunProgram, PassesArgumentsWithoutAShell) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString odd = "a b; touch injected";
  ASSERT_TRUE(lark::KLVFileUtils::RunProgram("touch", {odd}, dir.path()));
  for (int i = 0; i < 100 && !QFile::exists(dir.filePath(odd)); ++i) QThread::msleep(50);
  EXPECT_TRUE(QFile::exists(dir.filePath(odd)));
  EXPECT_FALSE(QFile::exists(dir.filePath("injected")));
  EXPECT_FALSE(lark::KLVFileUtils::RunProgram(dir.filePath("no-such-program"), {}, dir.path()));
}

}  // namespace

}  // namespace platform_run_program_test

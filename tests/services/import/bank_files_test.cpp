// Real bank files of other projects (../shared/bank-files, described in its
// README; skipped when the folder is absent): each is read into rows with
// real dates and amounts, or refused with a message, within a second.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include "tests/services/import/import_fixture.h"

namespace import_bank_files_test {

using namespace lark;
using namespace lark::services;

namespace {

QString BankFilesDir() {
  for (const QString& d : {QString(LL_SOURCE_DIR) + "/../shared/bank-files", QString(LL_SOURCE_DIR) + "/../../shared/bank-files"})
    if (QDir(d).exists()) return QDir(d).absolutePath();
  return {};
}

struct FileOutcome {
  bool read = false;
  QString message;
  ImportRows rows;
};

FileOutcome ReadBankFile(fixture::ImportData& data, const QString& path) {
  FileOutcome out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  auto form = data.Form();
  const ImportLoad load = form->LoadBytes(f.readAll(), path);
  out.read = load.ok;
  out.message = load.message;
  if (!load.ok) return out;
  const int accounts = std::max<int>(1, form->OfxAccounts().size());
  for (int a = 0; a < accounts; ++a) {
    form->ChooseOfxAccount(a);
    form->Review();
    out.rows.insert(out.rows.end(), form->Rows().begin(), form->Rows().end());
  }
  return out;
}

TEST(BankFiles, EachIsReadOrRefusedWithinASecond) {
  const QString dir = BankFilesDir();
  if (dir.isEmpty()) GTEST_SKIP() << "no shared/bank-files folder";
  fixture::ImportData data;
  int files = 0, read = 0, refused = 0;
  QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.endsWith("README.md")) continue;
    ++files;
    SCOPED_TRACE(path.toStdString());
    QElapsedTimer clock;
    clock.start();
    const FileOutcome o = ReadBankFile(data, path);
    EXPECT_LT(clock.elapsed(), 1000);
    if (!o.read) {
      if (getenv("LL_BANK_FILES_REPORT"))
        printf("%-70s refused %s\n", qPrintable(QFileInfo(path).fileName()), qPrintable(o.message));
      ++refused;
      EXPECT_FALSE(o.message.trimmed().isEmpty());
      continue;
    }
    ++read;
    int good = 0;
    for (const ImportRow& r : o.rows) {
      if (r.IsError()) {
        EXPECT_FALSE(r.reason.isEmpty());
        continue;
      }
      ++good;
      const CivilDate d = DecodeDate(r.date);
      EXPECT_TRUE(d.year >= 1950 && d.year <= 2100 && IsValidDate(d.year, d.month, d.day))
          << "line " << r.line << " " << r.dateText.toStdString();
      EXPECT_LT(std::llabs(r.amount.raw()), 1000000000LL * 10000) << "line " << r.line;
    }
    if (getenv("LL_BANK_FILES_REPORT"))
      printf("%-70s read    %3d rows %3d good\n", qPrintable(QFileInfo(path).fileName()), static_cast<int>(o.rows.size()),
             good);
  }
  EXPECT_GT(files, 0);
  RecordProperty("read", read);
  RecordProperty("refused", refused);
}

}  // namespace

}  // namespace import_bank_files_test

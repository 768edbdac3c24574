// Real bank files of other projects (../shared/bank-files, described in its
// README; skipped when the folder is absent): each is read into rows with
// real dates and amounts, or refused with a message, within a second; and
// each gives the known answer of the source projects' tests.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
  QString asked;  // the questions answered, for the message of a miss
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

// The file read as the window reads it; where the review asks which way
// round the dates are, once with each answer.
std::vector<FileOutcome> ReadEveryWay(fixture::ImportData& data, const QByteArray& bytes, const QString& name) {
  std::vector<FileOutcome> out;
  for (const DateOrder answer : {DateOrder::Unknown, DateOrder::DayFirst, DateOrder::MonthFirst}) {
    auto form = data.Form();
    FileOutcome o;
    const ImportLoad load = form->LoadBytes(bytes, name);
    o.read = load.ok;
    o.message = load.message;
    if (!load.ok) return {o};
    if (answer == DateOrder::Unknown && form->AsksDateOrder()) continue;
    if (answer != DateOrder::Unknown) {
      if (!form->AsksDateOrder()) break;
      form->AnswerDateOrder(answer);
      o.asked = answer == DateOrder::DayFirst ? "day first" : "month first";
    }
    EXPECT_FALSE(form->AsksDirection()) << name.toStdString() << ": " << form->DirectionQuestion().toStdString();
    const int accounts = std::max<int>(1, form->OfxAccounts().size());
    for (int a = 0; a < accounts; ++a) {
      form->ChooseOfxAccount(a);
      form->Review();
      o.rows.insert(o.rows.end(), form->Rows().begin(), form->Rows().end());
    }
    out.push_back(std::move(o));
    if (answer == DateOrder::Unknown) break;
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

// The known answers of the bank files (expected.json and
// expected-camt-mt940.json beside them): every file read through the
// window's own detection, with no option given, gives the rows the source
// projects' tests expect, or is refused with a message. Where the review
// asks a question (which way round the dates are), every answer must give
// an expected reading: the known answers list both dates where a file
// cannot tell.
struct Expected {
  QString key;
  QJsonObject answer;
};

std::vector<Expected> KnownAnswers(const QString& dir) {
  std::vector<Expected> out;
  for (const char* name : {"expected.json", "expected-camt-mt940.json"}) {
    QFile f(dir + "/" + name);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it) out.push_back({it.key(), it.value().toObject()});
  }
  return out;
}

QString Squeezed(const QString& s) { return s.simplified().toLower(); }

QString IsoDate(TDateTime d) {
  const CivilDate c = DecodeDate(d);
  return QString("%1-%2-%3").arg(c.year, 4, 10, QChar('0')).arg(c.month, 2, 10, QChar('0')).arg(c.day, 2, 10, QChar('0'));
}

Money ExpectedMoney(const QString& text) { return ParseBankAmount(text, '.').value_or(Money()).RoundedToCents(); }

QStringList Alternatives(const QJsonValue& v) {
  QStringList out;
  if (v.isArray())
    for (const QJsonValue& e : v.toArray()) out << e.toString();
  else
    out << v.toString();
  return out;
}

// What is wrong with the reading against the answer; empty when right.
QString Mismatch(const FileOutcome& o, const QJsonObject& answer) {
  const bool refuseOk = answer.value("refuse").toBool() || answer.value("refuse_ok").toBool();
  std::vector<const ImportRow*> offered;
  for (const ImportRow& r : o.rows)
    if (!r.IsError() && !r.amount.IsZero()) offered.push_back(&r);
  if (!o.read || offered.empty()) {
    if (refuseOk) return {};
    return "refused: " + (o.read ? QString("nothing to post") : o.message);
  }
  if (answer.value("refuse").toBool()) return QString("read %1 rows, should be refused").arg(offered.size());
  if (answer.value("rows").isDouble() && static_cast<int>(offered.size()) != answer.value("rows").toInt())
    return QString("%1 rows, expected %2").arg(offered.size()).arg(answer.value("rows").toInt());
  const QJsonArray first = answer.value("first").toArray();
  for (int i = 0; i < first.size(); ++i) {
    if (i >= static_cast<int>(offered.size())) return QString("no row %1").arg(i + 1);
    const ImportRow& r = *offered[static_cast<size_t>(i)];
    const QJsonArray want = first[i].toArray();
    const QString where = QString("row %1 (line %2): ").arg(i + 1).arg(r.line);
    if (!Alternatives(want[0]).contains(IsoDate(r.date)))
      return where + "date " + IsoDate(r.date) + ", expected " + Alternatives(want[0]).join(" or ");
    if (r.amount.RoundedToCents() != ExpectedMoney(want[1].toString()))
      return where + "amount " + QString::fromStdString(r.amount.ToFixed2('.')) + ", expected " + want[1].toString();
    const QString text = Squeezed(r.details + " " + r.memo);
    bool found = false;
    for (const QString& piece : Alternatives(want[2])) found = found || text.contains(Squeezed(piece));
    if (!found) return where + "details \"" + r.details + "\" hold none of " + Alternatives(want[2]).join(" | ");
  }
  if (answer.contains("total")) {
    Money total;
    for (const ImportRow* r : offered) total = total + r->amount;
    if (total != ExpectedMoney(answer.value("total").toString()))
      return "total " + QString::fromStdString(total.ToFixed2('.')) + ", expected " + answer.value("total").toString();
  }
  return {};
}

// Formats whose reader is still to come: their answers are reported, not
// yet required (pending: the CAMT and MT940 readers).
const QStringList kPendingFolders = {"camt/", "mt940/"};

TEST(BankFiles, EveryFileGivesItsKnownAnswer) {
  const QString dir = BankFilesDir();
  if (dir.isEmpty()) GTEST_SKIP() << "no shared/bank-files folder";
  const std::vector<Expected> answers = KnownAnswers(dir);
  ASSERT_FALSE(answers.empty()) << "no expected.json in " << dir.toStdString();
  fixture::ImportData data;
  int right = 0;
  QStringList wrong, pendingMisses;
  for (const Expected& e : answers) {
    QFile f(dir + "/" + e.key);
    if (!f.open(QIODevice::ReadOnly)) {
      wrong << e.key + ": file missing";
      continue;
    }
    const QByteArray bytes = f.readAll();
    QString miss;
    for (const FileOutcome& o : ReadEveryWay(data, bytes, e.key)) {
      miss = Mismatch(o, e.answer);
      if (!miss.isEmpty()) {
        if (!o.asked.isEmpty()) miss += " (answered: " + o.asked + ")";
        break;
      }
    }
    const bool pending = std::any_of(kPendingFolders.begin(), kPendingFolders.end(),
                                     [&](const QString& f) { return e.key.startsWith(f); });
    if (miss.isEmpty()) ++right;
    else if (pending) pendingMisses << e.key + ": " + miss;
    else wrong << e.key + ": " + miss;
  }
  RecordProperty("right", right);
  if (!pendingMisses.isEmpty())
    printf("%d known answers wait for their reader:\n  %s\n", static_cast<int>(pendingMisses.size()),
           qPrintable(pendingMisses.join("\n  ")));
  EXPECT_TRUE(wrong.isEmpty()) << right << " of " << answers.size() << " right; wrong:\n  "
                               << wrong.join("\n  ").toStdString();
}

}  // namespace

}  // namespace import_bank_files_test

// The conversion of a version-5 installation: the stages with their status
// texts, the old rows and the rows they become, the error lines of records
// that do not fit, and the refusals that leave everything as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <map>

#include "common/qt/klv_reg_utils.h"
#include "common/qt/text_qt.h"
#include "data/src/new_dataset.h"
#include "data/src/secure_table.h"
#include "data/src/table_handle.h"
#include "importer/src/carrydown/command_line.h"
#include "tests/importer/carrydown/import_fixture.h"

namespace carrydown_data_import_test {

using namespace lark;
using fixture::ImportFixture;

namespace {

// One field of the first row of `object` whose `key` field holds `value`
// (compared exactly), as text; "<no row>" when there is none.
std::string FieldOf(data::TDM& dm, const char* object, const char* key, const std::string& value, const char* field) {
  // The handle is opened afresh on each call, so a lookup always reads what the import left on
  // disk. Only the first row whose key text equals `value` byte for byte counts.
  data::TableHandle t(dm, object);
  // The 6.0 layout lacks some of today's default indexes.
  t->SetIndexName("");
  t->Open();
  for (t->First(); !t->Eof(); t->Next())
    if (t->FieldByName(key).AsString() == value) {
      engine::TTblField& f = t->FieldByName(field);
      // Currency fields are given with two decimals, so an amount compares as "1234.56" and not in
      // the engine's default text form.
      if (f.DataType() == engine::FieldType::ftCurrency) return f.AsMoney().ToFixed2();
      return f.AsString();
    }
  return "<no row>";
}

// Counts every row of the object's table; like FieldOf, it opens it with no named index.
int Rows(data::TDM& dm, const char* object) {
  data::TableHandle t(dm, object);
  t->SetIndexName("");
  t->Open();
  return t->RecordCount();
}

}  // namespace

TEST(DataImport, OldRowsBecomeTheRowsOfTheNewTables) {
  ImportFixture f;
  QStringList statuses;
  importer::ImportObserver o;
  // Records each status text in the order it was sent, so the whole sequence of stages can be
  // compared at once.
  o.status = [&](const QString& s) { statuses << s; };
  int steps = 0, maximum = 0;
  o.overallStep = [&] { ++steps; };
  o.overallMaximum = [&](int m) { maximum = m; };
  const importer::ImportOutcome r = f.Import(o);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
  // The expected sequence is one folder status, then one "Creating Tables - " status for each of
  // the seven databases in this order, then the stage texts that ImportStageTexts gives.
  QStringList expected = {"Creating Data Folders"};
  for (const char* db : {"Lookups", "Accounts", "Costcodes", "Transactions", "Reminders", "Settings", "Archives"})
    expected << QString("Creating Tables - ") + db;
  expected << importer::ImportStageTexts();
  EXPECT_EQ(statuses, expected);
  // The announced maximum and the number of steps taken must agree, so the overall bar ends
  // exactly full at 23 of 23.
  EXPECT_EQ(maximum, 23);
  EXPECT_EQ(steps, 23);
  // A successful import records the target folder as the data location; the refusal and stop tests
  // expect the text "ERROR" here instead.
  EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), f.TargetDir());

  data::TDM dm;
  // The new tables are read through their own data module, bound to the target folder converted to
  // Windows-1252.
  dm.BindDatabases(QStringToWin1252(f.TargetDir()));
  const std::string cafe = fixture::V5Installation::kCafe;
  struct Case {
    const char* object;
    const char* key;
    std::string value;
    const char* field;
    std::string expected;
  } cases[] = {
      // Balances from the balance table, matched without regard to case.
      {"TAccounts", "Name", "Current Account", "Balance", "1234.56"},
      {"TAccounts", "Name", "Euro Savings", "Balance", "-0.10"},
      // No balance row: the account row's own balance stays.
      {"TAccounts", "Name", cafe, "Balance", "7.25"},
      {"TAccounts", "Name", cafe, "Bank", "Caisse"},
      // Home-currency accounts lose their currency type; others keep it.
      {"TAccounts", "Name", "Current Account", "CurrencyType", ""},
      {"TAccounts", "Name", "Euro Savings", "CurrencyType", "Euro"},
      {"TAccounts", "Name", "Current Account", "HomeCurrency", "True"},
      {"TAccounts", "Name", "Current Account", "CreditLimit", "0.00"},
      {"TAccounts", "Name", "Current Account", "StatementDay", "0"},
      {"TAccounts", "Name", "Current Account", "WarnPayDue", "False"},
      {"TAccounts", "Name", "Current Account", "Comment",
       "A memo longer than the part a record keeps, so that it lives in the memo file."},
      {"TAccounts", "Name", "Euro Savings", "Bank", ""},
      // Cost codes: this year's target, "- No -" gone.
      {"TCostCode", "Name", "Food", "Target", "1200.00"},
      {"TCostCode", "Name", "Food", "Amount", "-345.67"},
      {"TCostCode", "Name", "Food", "Feb", "-45.55"},
      {"TCostCode", "Name", "- No -", "Name", "<no row>"},
      {"TCostCodeList", "Name", "Food", "Monthly", "100.00"},
      // Transactions: "- No -" and empty cost codes become "[none]".
      {"TTransact", "Details", "Opening", "CostCode", "[none]"},
      {"TTransact", "Details", "Fee", "CostCode", "[none]"},
      {"TTransact", "Details", "Caf\xe9 lunch", "CostCode", "Food"},
      {"TTransact", "Details", "Caf\xe9 lunch", "AcOut", "300.00"},
      {"TTransact", "Details", "Opening", "TranDate", "10/01/2009"},
      {"TForTransact", "Details", "Hotel", "AcOut", "80.40"},
      {"TAutoCred", "Details", "Salary", "Amount", "2000.50"},
      {"TAutoTran", "Details", "Save", "ToAcCode", "2"},
      // Settings: "Version" 6.0, the rest as the old table held it.
      {"TSystem", "Key", "Version", "Data", "6.0"},
      {"TSystem", "Key", "simwarn", "Data", "Enabled"},
      {"TAcc_Type", "TypeAc", "Savings", "TypeAc", "Savings"},
      {"TCurrency", "Currency", "UK Pound", "System", "True"},
      {"Ttrantype", "TranType", "Direct Debit", "InOut", "Out"},
      {"TFinYear", "FinYear", "2008/2009", "FinYear", "2008/2009"},
      // The guard row keeps its stamp in the clear; it is no secret.
      {"TSecure", "Username", "<Lock>", "Password", "14/12/2008 10:20:30"},
  };
  // Every case runs even when one fails, and the trace names the failing object, key value and
  // field.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " " + c.value + " " + c.field);
    EXPECT_EQ(FieldOf(dm, c.object, c.key, c.value, c.field), c.expected);
  }
  // The old cost-code table's "- No -" row is dropped, so two rows remain.
  EXPECT_EQ(Rows(dm, "TCostCode"), 2);
  EXPECT_EQ(Rows(dm, "TTransact"), 3);
  // Exactly one password-file record, the "Passfile" stamp.
  {
    // Opened with its default index; exactly one row must exist.
    data::TableHandle t(dm, "TTranSecure");
    t->Open();
    ASSERT_EQ(t->RecordCount(), 1);
    t->First();
    // The stamp arrives as a date-time: the day plus the time as a fraction of a day, here 37230
    // seconds / 86400 ≈ 0.43090.
    EXPECT_DOUBLE_EQ(t->FieldByName("Code").AsDateTime(), fixture::Day(2008, 12, 14) + (10 * 3600 + 20 * 60 + 30) / 86400.0);
  }
  // The user's password is stored only as its hash.
  const std::optional<data::UserRow> anna = data::FindUser(dm, "anna");
  ASSERT_TRUE(anna);
  // The stored value differs from the plain password, yet the hash check accepts it and refuses
  // the same word in capitals, so matching is case-sensitive.
  EXPECT_NE(anna->passwordHash, "s3cret");
  EXPECT_TRUE(data::PasswordMatches(*anna, "s3cret"));
  EXPECT_FALSE(data::PasswordMatches(*anna, "S3CRET"));
  // The account without a balance row is named.
  EXPECT_TRUE(r.notes.join('\n').contains(QStringFromWin1252(cafe))) << r.notes.join('\n').toStdString();
}

TEST(DataImport, BalancesAndCostCodeTotalsEqualTheOldTablesToTheCent) {
  // 200 transactions are written into the old installation, enough to spread the records over more
  // than a trivial table.
  ImportFixture f(200);
  ASSERT_TRUE(f.Import().ok);
  // The old figures read straight from the old tables, in whole cents.
  auto cents = [](double d) { return static_cast<int64_t>(std::llround(d * 100)); };
  // The old tables are read with the version-5 password in Windows-1252, as the import reads them.
  const std::string pw = QStringToWin1252(V5Password());
  std::map<QString, int64_t> balances, codes;
  std::map<int64_t, int64_t> moved;
  {
    importer::V5Table b(f.V5Dir(), "balance.DB", pw);
    for (int i = 0; i < b.RecordCount(); ++i) {
      const auto r = b.Record(i);
      // Account names are lowercased here and when looking up below, because balances are matched
      // to accounts without regard to case.
      balances[QStringFromWin1252(r[0].text).toLower()] = cents(r[1].number);
    }
    importer::V5Table c(f.V5Dir(), "CostCode52.DB", pw);
    for (int i = 0; i < c.RecordCount(); ++i) {
      const auto r = c.Record(i);
      // Cost codes are keyed by name and financial year joined with "|"; the "- No -" rows are
      // left out because the import drops them.
      if (r[0].text != "- No -") codes[QStringFromWin1252(r[0].text + "|" + r[1].text)] = cents(r[4].number);
    }
    importer::V5Table t(f.V5Dir(), "transact.DB", pw);
    for (int i = 0; i < t.RecordCount(); ++i) {
      const auto r = t.Record(i);
      // Net movement per account code in cents: the fifth field minus the sixth, summed over all
      // old transactions and compared below with AcIn minus AcOut.
      moved[r[1].integer] += cents(r[4].number) - cents(r[5].number);
    }
  }
  data::TDM dm;
  dm.BindDatabases(QStringToWin1252(f.TargetDir()));
  {
    data::TableHandle a(dm, "TAccounts");
    a->Open();
    int matched = 0;
    for (a->First(); !a->Eof(); a->Next()) {
      const auto it = balances.find(QStringFromWin1252(a->FieldByName("Name").AsString()).toLower());
      if (it == balances.end()) continue;
      ++matched;
      // Raw money is in ten-thousandths, so cents times 100 must match exactly: 1234.56 is 123456
      // cents and raw 12345600.
      EXPECT_EQ(a->FieldByName("Balance").AsMoney().raw(), it->second * 100) << it->first.toStdString();
    }
    // Every old balance row must have found an account by name; a balance with no account would
    // make matched smaller.
    EXPECT_EQ(matched, static_cast<int>(balances.size()));
  }
  {
    data::TableHandle c(dm, "TCostCode");
    c->Open();
    std::map<QString, int64_t> got;
    for (c->First(); !c->Eof(); c->Next())
      got[QStringFromWin1252(c->FieldByName("Name").AsString() + "|" + c->FieldByName("FinYear").AsString())] =
          c->FieldByName("Amount").AsMoney().raw() / 100;
    EXPECT_EQ(got, codes);
  }
  {
    data::TableHandle t(dm, "TTransact");
    t->Open();
    std::map<int64_t, int64_t> got;
    for (t->First(); !t->Eof(); t->Next())
      got[t->FieldByName("AcCode").AsInteger()] +=
          (t->FieldByName("AcIn").AsMoney() - t->FieldByName("AcOut").AsMoney()).raw() / 100;
    EXPECT_EQ(got, moved);
  }
}

// Old amounts are doubles; a fraction of a cent rounds half away from zero,
// as money does everywhere else.
TEST(DataImport, FractionsOfACentRoundHalfAwayFromZero) {
  ImportFixture f;
  const struct {
    double stored;
    int64_t expected;  // ten-thousandths
  } cases[] = {{10.005, 100100}, {-10.005, -100100}, {10.0049, 100000}, {-0.005, -100}, {1234.565, 12345700}};
  std::vector<std::vector<importer::V5Value>> rows;
  // Both fields of a row hold the same double, so a currency field and a number field must round
  // the same way.
  for (const auto& c : cases) rows.push_back({fixture::Real(c.stored), fixture::Real(c.stored)});
  // Replaces the installation's transaction table with this two-field table, whose rows are
  // appended in the order of the cases.
  fixture::WriteParadox(f.V5Dir(), "transact.DB", {fixture::Cur("AcIn"), fixture::Num("AcOut")}, rows);
  ASSERT_TRUE(f.Import().ok);
  data::TDM dm;
  dm.BindDatabases(QStringToWin1252(f.TargetDir()));
  data::TableHandle t(dm, "TTransact");
  // Without a named index the rows come back in the order they were appended, which the loop below
  // relies on.
  t->SetIndexName("");
  t->Open();
  t->First();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Stops the case loop if the new table holds fewer rows than were written.
    ASSERT_FALSE(t->Eof());
    EXPECT_EQ(t->FieldByName("AcIn").AsMoney().raw(), c.expected);
    EXPECT_EQ(t->FieldByName("AcOut").AsMoney().raw(), c.expected);
    t->Next();
  }
}

TEST(DataImport, ARecordThatDoesNotFitIsSkippedWithAnErrorLine) {
  ImportFixture f;
  // "maybe" cannot be read as a logical value, so the first record must fail while the second,
  // holding "True", is added.
  fixture::WriteParadox(f.V5Dir(), "Trantype.DB",
                        {fixture::Alpha("TranType", 15), fixture::Alpha("InOut", 3), fixture::Alpha("System", 5)},
                        {{fixture::Text("Paid In"), fixture::Text("In"), fixture::Text("maybe")},
                         {fixture::Text("Refund"), fixture::Text("In"), fixture::Text("True")}});
  QStringList boxes;
  importer::ImportObserver o;
  // Each error line also reaches the observer once, so the window can show it.
  o.errorLines = [&](const QString& l) { boxes << l; };
  const importer::ImportOutcome r = f.Import(o);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  ASSERT_EQ(r.errors.size(), 1);
  // Only the beginning of the line is fixed; the rest of it may name the cause.
  EXPECT_TRUE(r.errors[0].startsWith("Adding records error, record number = 1 ")) << r.errors[0].toStdString();
  EXPECT_EQ(boxes.size(), 1);
  data::TDM dm;
  dm.BindDatabases(QStringToWin1252(f.TargetDir()));
  EXPECT_EQ(FieldOf(dm, "Ttrantype", "TranType", "Refund", "System"), "True");
  // The failed record is skipped, not added with a blank field.
  EXPECT_EQ(FieldOf(dm, "Ttrantype", "TranType", "Paid In", "System"), "<no row>");
}

namespace {

// Joins the old installation's folder and a file name with "/".
QString OldFile(const ImportFixture& f, const char* name) { return QString::fromStdString(f.V5Dir()) + "/" + name; }

QByteArray Contents(const QString& path) {
  QFile file(path);
  // A file that cannot be opened yields an empty array, so a missing file compares equal to
  // another missing file.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Overwrite(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // ASSERT in a void helper ends only this helper; the test itself goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Sets the little-endian number of `width` bytes at `at` of an old table.
void Patch(const QString& path, int at, uint32_t value, int width) {
  QByteArray b = Contents(path);
  // Lowest byte first: 999 with width 2 writes 0xE7 then 0x03.
  for (int k = 0; k < width; ++k) b[at + k] = static_cast<char>(value >> (8 * k));
  Overwrite(path, b);
}

int HeaderSize(const QString& path) {
  const QByteArray b = Contents(path);
  // Bytes 2 and 3 as one little-endian 16-bit number; the patches below use it as the offset of
  // the first byte after the header.
  return static_cast<unsigned char>(b[2]) | static_cast<unsigned char>(b[3]) << 8;
}

}  // namespace

// A failure leaves no data set and no recorded data location, and says so;
// an existing data set is named and left as it was. Damaged old tables are
// failures naming the table, never read past their end.
TEST(DataImport, RefusalsChangeNothing) {
  // Each case damages the fresh installation through `arrange`, lists the texts the refusal must
  // contain, and says whether the target holds a data set before the import.
  struct Case {
    const char* name;
    std::function<void(ImportFixture&)> arrange;
    std::vector<const char*> messageParts;
    bool dataSetBefore;
  } cases[] = {
      {"no Paradox table", [](ImportFixture& f) { Overwrite(OldFile(f, "transact.DB"), QByteArray(600, '\x5a')); },
       {"transact.DB"}, false},
      {"missing table", [](ImportFixture& f) { QFile::remove(OldFile(f, "system.db")); }, {"system.db"}, false},
      {"cut in the middle of its records",
       [](ImportFixture& f) {
         const QByteArray b = Contents(OldFile(f, "transact.DB"));
         // Cutting the last 1500 bytes of a 200-transaction table leaves a file shorter than its
         // header declares.
         Overwrite(OldFile(f, "transact.DB"), b.left(b.size() - 1500));
       },
       {"transact.DB", "shorter than its header says"}, false},
      {"cut to half its size",
       [](ImportFixture& f) {
         const QByteArray b = Contents(OldFile(f, "transact.DB"));
         Overwrite(OldFile(f, "transact.DB"), b.left(b.size() / 2));
       },
       {"transact.DB", "shorter than its header says"}, false},
      {"cut inside its header",
       [](ImportFixture& f) { Overwrite(OldFile(f, "transact.DB"), Contents(OldFile(f, "transact.DB")).left(100)); },
       {"transact.DB", "shorter than its header says"}, false},
      {"a block pointing outside the file",
       [](ImportFixture& f) { Patch(OldFile(f, "transact.DB"), HeaderSize(OldFile(f, "transact.DB")), 999, 2); },
       {"transact.DB", "outside the file"}, false},
      {"blocks in a loop",
       [](ImportFixture& f) { Patch(OldFile(f, "transact.DB"), HeaderSize(OldFile(f, "transact.DB")), 1, 2); },
       {"transact.DB", "loop"}, false},
      {"blocks in a loop, the header counting no records",
       [](ImportFixture& f) {
         // The four bytes at offset 6 hold the record count, as the refusal texts "header's 0" and
         // "counts 1000 records" show.
         Patch(OldFile(f, "transact.DB"), 6, 0, 4);
         Patch(OldFile(f, "transact.DB"), HeaderSize(OldFile(f, "transact.DB")), 1, 2);
       },
       {"transact.DB", "more records than its header's 0"}, false},
      {"a header counting no fields",
       [](ImportFixture& f) { Patch(OldFile(f, "transact.DB"), 0x21, 0, 2); }, {"transact.DB", "header is unreadable"},
       false},
      {"more records counted than the blocks hold",
       [](ImportFixture& f) { Patch(OldFile(f, "transact.DB"), 6, 1000, 4); },
       {"transact.DB", "counts 1000 records"}, false},
      {"fewer records counted than the blocks hold",
       [](ImportFixture& f) { Patch(OldFile(f, "transact.DB"), 6, 2, 4); }, {"transact.DB", "more records"}, false},
      // TranDate of the first record: the stored day -2147483647.
      {"a date no calendar holds",
       [](ImportFixture& f) {
         // Offset 118 within the first record's data, which starts 6 bytes past the header, is the
         // TranDate field.
         Patch(OldFile(f, "transact.DB"), HeaderSize(OldFile(f, "transact.DB")) + 6 + 118, 0x01000000, 4);
       },
       {"transact.DB", "record 1", "TranDate"}, false},
      {"a memo beyond its memo file",
       [](ImportFixture& f) { Overwrite(OldFile(f, "Accounts53.MB"), Contents(OldFile(f, "Accounts53.MB")).left(4096)); },
       {"Accounts53.db", "record 1"}, false},
      {"existing data set",
       [](ImportFixture& f) {
         std::string error;
         // A data set named "April" is made in the target beforehand, so the import must find it
         // and leave its files as they were.
         ASSERT_TRUE(data::MakeNewDataset(QStringToWin1252(f.TargetDir()), "April", &error)) << error;
       },
       {"A data set exists already"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture per case, so one case's damage never reaches the next.
    ImportFixture f(200);
    c.arrange(f);
    // The list of missing data-set files before and after must be equal, so a refusal neither
    // makes nor removes any file.
    const std::vector<std::string> before = data::MissingDataSetFiles(QStringToWin1252(f.TargetDir()));
    // The lookups file's bytes before the import; in cases with no data set both reads are empty.
    const QByteArray lookups = Contents(f.TargetDir() + "Lookups.sdb");
    const importer::ImportOutcome r = f.Import();
    EXPECT_FALSE(r.ok);
    for (const char* part : c.messageParts) EXPECT_TRUE(r.message.contains(part)) << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith("Nothing has been imported or changed.")) << r.message.toStdString();
    // The refusal is a single line, so the command-line run can print it as one line.
    EXPECT_FALSE(r.message.contains('\n'));
    EXPECT_EQ(data::MissingDataSetFiles(QStringToWin1252(f.TargetDir())), before);
    // Eight entries remain when a data set existed; otherwise the target folder is empty or was
    // never made.
    EXPECT_EQ(QDir(f.TargetDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              c.dataSetBefore ? 8 : 0);
    EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), "ERROR");
    EXPECT_EQ(Contents(f.TargetDir() + "Lookups.sdb"), lookups);
  }
}

// A stop signal during the conversion (carrydown asks between stages and
// every few hundred records) ends it with nothing made and nothing recorded.
TEST(DataImport, AStopEndsTheImportWithNothingMade) {
  // Stopping after the first status and after the fourteenth covers an early stage and one inside
  // the record conversion; 600 transactions give the record loop several check points.
  for (const int stopAt : {1, 14}) {
    SCOPED_TRACE(stopAt);
    ImportFixture f(600);
    int statuses = 0;
    importer::ImportObserver o;
    o.status = [&](const QString&) { ++statuses; };
    // The stop request turns true once the number of statuses seen reaches stopAt, and stays true.
    o.stopRequested = [&] { return statuses >= stopAt; };
    const importer::ImportOutcome r = f.Import(o);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("The import was stopped.")) << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith("Nothing has been imported or changed.")) << r.message.toStdString();
    // Even a stop in the middle of the conversion leaves no files in the target folder.
    EXPECT_EQ(QDir(f.TargetDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);
    EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), "ERROR");
  }
}

TEST(CarrydownCommandLine, ArgumentsAndTheRunWithoutAWindow) {
  const struct {
    QStringList args;
    bool runs;
    bool noWindow;
    QString from, to;
  } cases[] = {
      {{}, false, false, "", ""},
      {{"ClearRun"}, false, false, "", ""},
      {{"clearrun"}, true, false, "", ""},
      {{"clearrun", "--from", "/old", "--to", "/new", "--no-window"}, true, true, "/old", "/new"},
      {{"clearrun", "--from"}, false, false, "", ""},
      {{"clearrun", "--bogus"}, false, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const auto a = importer::ParseCarrydownArgs(c.args, nullptr);
    // A refused command line gives no arguments, so there is nothing more to check.
    ASSERT_EQ(a.has_value(), c.runs);
    if (!a) continue;
    EXPECT_EQ(a->noWindow, c.noWindow);
    EXPECT_EQ(a->from, c.from);
    EXPECT_EQ(a->to, c.to);
  }
  ImportFixture f;
  std::ostringstream out, err;
  // Folders relative to the working directory are recorded as absolute ones.
  const QString cwd = QDir::currentPath();
  // With the target as the working directory, "data" below resolves to the fixture's TargetDir.
  ASSERT_TRUE(QDir::setCurrent(f.target.path()));
  // The source is given relative to the working directory, the target as "data", and the run has
  // no window.
  importer::CarrydownArgs a{QDir(f.target.path()).relativeFilePath(f.v5.path()), "data", true};
  EXPECT_EQ(importer::RunWithoutWindow(a, out, err), 0) << err.str();
  // The working directory is restored before the checks, so a failure does not leave it changed.
  QDir::setCurrent(cwd);
  // The recorded location is absolute and ends with "/", exactly the fixture's TargetDir.
  EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", "Ledgerlark6", "DataPath"), f.TargetDir());
  // The second run uses absolute paths to the same folders, so it meets the data set the first run
  // made.
  a = {f.v5.path(), f.TargetDir(), true};
  // Stage statuses are written to standard output, one per line.
  EXPECT_NE(out.str().find("Importing Transactions - Checking for errors\n"), std::string::npos);
  // A second run finds the data set it made and refuses with one line.
  std::ostringstream out2, err2;
  EXPECT_EQ(importer::RunWithoutWindow(a, out2, err2), 1);
  const std::string refusal = err2.str();
  // Exactly one newline, so the refusal is a single line on standard error.
  EXPECT_EQ(std::count(refusal.begin(), refusal.end(), '\n'), 1) << refusal;
  EXPECT_NE(refusal.find("A data set exists already"), std::string::npos) << refusal;
}

// Rows the checks cannot match change nothing else and are named.
TEST(DataImport, UnmatchedOldRowsAreNamedAndChangeNothingElse) {
  ImportFixture f;
  using namespace fixture;
  // No "Version" and no "Passfile" row.
  WriteParadox(f.V5Dir(), "system.db", {Alpha("Key", 15), Alpha("Data", 25)}, {{Text("simwarn"), Text("Enabled")}});
  // A name longer than the new table keeps arrives cut short and matches no old row.
  WriteParadox(f.V5Dir(), "CostCode52.DB",
               {Alpha("Name", 25), Alpha("FinYear", 10), Cur("ThisYear"), Cur("Target"), Cur("Amount")},
               {{Text("Holidays and travelling"), Text("2008/2009"), Real(900), Real(800), Real(-10)},
                {Text("Food"), Text("2008/2009"), Real(1200), Real(999), Real(-345.67)}});
  const importer::ImportOutcome r = f.Import();
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  const QString notes = r.notes.join('\n');
  EXPECT_TRUE(notes.contains("\"Version\"")) << notes.toStdString();
  EXPECT_TRUE(notes.contains("\"Passfile\"")) << notes.toStdString();
  // The note may name the shortened or the full name; only their shared first 19 characters are
  // checked.
  EXPECT_TRUE(notes.contains("Holidays and travel")) << notes.toStdString();
  data::TDM dm;
  dm.BindDatabases(QStringToWin1252(f.TargetDir()));
  // "Version" is written as 6.0 even though the old table had no such row.
  EXPECT_EQ(FieldOf(dm, "TSystem", "Key", "Version", "Data"), "6.0");
  EXPECT_EQ(FieldOf(dm, "TSystem", "Key", "simwarn", "Data"), "Enabled");
  // With no "Passfile" row, no password-file record is made.
  EXPECT_EQ(Rows(dm, "TTranSecure"), 0);
  // The unmatched code keeps its own Target of 800, while "Food" takes this year's 1200 in place
  // of 999.
  EXPECT_EQ(FieldOf(dm, "TCostCode", "Name", "Holidays and travell", "Target"), "800.00");
  EXPECT_EQ(FieldOf(dm, "TCostCode", "Name", "Food", "Target"), "1200.00");
}

}  // namespace carrydown_data_import_test

/*
 * Converts a data set of the previous version into a new one built aside. DataImport::Run checks
 * the old folder and then has data::BuildDatasetAside call an Importer. The Importer creates the
 * new databases and tables, then runs a fixed sequence of stages. For each database it opens one
 * batch, copies old tables through Copy and Put, and reconciles rows with the Check methods; the
 * settings come last. Progress, stage texts and stop requests go through the ImportObserver, while
 * error lines and notes collect in the ImportOutcome that Run returns.
 */
#include "importer/src/carrydown/data_import_form.h"

#include <QDir>

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <stdexcept>

#include "common/qt/klv_file_utils.h"
#include "common/qt/klv_reg_utils.h"
#include "common/qt/locale_format.h"
#include "common/qt/run_context.h"
#include "common/qt/text_qt.h"
#include "data/src/data_module.h"
#include "data/src/new_dataset.h"
#include "data/src/secure_table.h"
#include "data/src/table_handle.h"
#include "data/src/version60_schema.h"
#include "engine/tbl.h"
#include "importer/src/carrydown/v5_date_time.h"
#include "importer/src/carrydown/v5_table.h"

namespace lark::importer {
namespace {

using engine::FieldType;
using engine::TTblField;
using engine::TTblTable;

// Folders are passed on with a trailing slash: "C:/old" becomes "C:/old/", and "C:/old/" is kept
// as it is.
QString WithSlash(const QString& dir) { return dir.endsWith('/') ? dir : dir + '/'; }

// Old texts are compared as the user reads them: without regard to case.
QString Folded(const std::string& win1252) { return QStringFromWin1252(win1252).toLower(); }

// Renders any old value as text for text fields and error messages. A null gives an empty string,
// a float keeps up to 15 significant digits (12.5 stays "12.5"), and a date uses the short date
// form.
std::string ValueText(const V5Value& v) {
  switch (v.kind) {
    case V5Value::Kind::Text: return v.text;
    case V5Value::Kind::Integer: return std::to_string(v.integer);
    case V5Value::Kind::Float: return QString::number(v.number, 'g', 15).toStdString();
    case V5Value::Kind::Boolean: return v.flag ? "True" : "False";
    case V5Value::Kind::DateTime: return QStringToWin1252(DateToShortText(v.when));
    case V5Value::Kind::Null: break;
  }
  return {};
}

// Money of the old tables is a double of whole cents: it arrives exact to the cent.
Money CentsOf(double stored) { return Money::FromStored(stored).RoundedToCents(); }

// Puts an old value into a new field, converting where the types differ;
// throws naming the field when the value does not fit.
void Put(TTblField& f, const V5Value& v) {
  // A null old value leaves the new field empty whatever its type, so no conversion is tried.
  if (v.IsNull()) {
    f.Clear();
    return;
  }
  // Every combination not accepted below ends here. The message names the field and the value as
  // text, and Copy turns it into one error line for that record.
  auto refuse = [&] {
    throw std::runtime_error("field " + f.FieldName() + " cannot hold \"" + ValueText(v) + "\"");
  };
  switch (f.DataType()) {
    case FieldType::ftString:
    case FieldType::ftWideString:
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
      // Text-like fields take any kind of value in its text form, so they never refuse.
      f.SetAsString(ValueText(v));
      return;
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftLargeint:
    case FieldType::ftAutoInc:
      if (v.kind == V5Value::Kind::Integer) return f.SetAsLargeInt(v.integer);
      // A float goes into an integer field only when it is whole: 12.0 is stored as 12, while 12.5
      // is refused as "12.5".
      if (v.kind == V5Value::Kind::Float && std::nearbyint(v.number) == v.number)
        return f.SetAsLargeInt(static_cast<int64_t>(v.number));
      // Text is passed to the field's string setter rather than refused here.
      if (v.kind == V5Value::Kind::Text) return f.SetAsString(v.text);
      return refuse();
    case FieldType::ftCurrency:
      if (v.kind == V5Value::Kind::Float) return f.SetAsMoney(CentsOf(v.number));
      // An integer is read as whole units through FromUnits, whereas a float is read through
      // FromStored and rounded to cents.
      if (v.kind == V5Value::Kind::Integer) return f.SetAsMoney(Money::FromUnits(v.integer));
      return refuse();
    case FieldType::ftFloat:
      if (v.kind == V5Value::Kind::Float) return f.SetAsFloat(v.number);
      if (v.kind == V5Value::Kind::Integer) return f.SetAsFloat(static_cast<double>(v.integer));
      return refuse();
    case FieldType::ftBoolean:
      if (v.kind == V5Value::Kind::Boolean) return f.SetAsBoolean(v.flag);
      if (v.kind == V5Value::Kind::Text) return f.SetAsString(v.text);
      return refuse();
    case FieldType::ftDate:
    case FieldType::ftDateTime:
      // Date fields accept only an old date-time value; text is not parsed here.
      if (v.kind == V5Value::Kind::DateTime) return f.SetAsDateTime(v.when);
      return refuse();
    default:
      return refuse();
  }
}

// Does the conversion inside the data set built aside. CreateTables must run before Import.
// Observer and outcome are held by reference, so the Importer must not outlive either.
class Importer {
 public:
  Importer(data::TDM& dm, const std::string& v5Dir, const std::string& password, const ImportObserver& o,
           ImportOutcome& out)
      : dm_(dm), v5Dir_(v5Dir), password_(password), o_(o), out_(out) {}

  void CreateTables() {
    Status("Creating Data Folders");
    // The total covers the steps of the table creation's callback plus Import's 16: one per Copy
    // and one each for CheckAccounts, CopyUsers and CheckTransactions.
    if (o_.overallMaximum) o_.overallMaximum(23);
    // Nothing here needs to survive a crash: the files are aside until whole.
    for (engine::TTblDatabase* db : dm_.AllDatabases()) db->DurableCommits = false;
    data::CreateVersion60Databases(
        dm_, [this](const std::string& label) { Status("Creating Tables - " + QString::fromStdString(label)); },
        [this] { Step(); });
  }

  void Import() {
    // Each next() shows the following entry of ImportStageTexts, so the stages below must stay in
    // the list's order. Sixteen calls use the first sixteen texts, and the seventeenth is shown
    // directly at the end.
    const QStringList& texts = ImportStageTexts();
    int stage = 0;
    auto next = [&] { Status(texts[stage++]); };

    Open("EDLookups");
    next();
    CopyFields("Acc_Type.DB", "TAcc_Type", {"TypeAc"});
    next();
    CopyFields("currency.db", "TCurrency", {"Currency", "System"});
    next();
    BulkCopy("Trantype.DB", "Ttrantype");
    Close("EDLookups");

    Open("EDAccounts");
    next();
    BulkCopy("Accounts53.db", "TAccounts");
    next();
    // Runs after the accounts copy because it walks the new TAccounts rows that copy posted.
    CheckAccounts();
    next();
    BulkCopy("autocred.db", "TAutoCred");
    next();
    BulkCopy("autodebt.DB", "TAutoDebt");
    next();
    BulkCopy("autotran.DB", "TAutoTran");
    next();
    CopyUsers();
    Close("EDAccounts");

    Open("EDCostCodes");
    next();
    BulkCopy("CCList52.DB", "TCostCodeList");
    next();
    BulkCopy("CostCode52.DB", "TCostCode3");
    // Needs the copied TCostCode3 rows and shares that copy's stage and step.
    CheckCostCodes();
    next();
    BulkCopy("finyear.db", "TFinYear");
    Close("EDCostCodes");

    Open("EDTransactions");
    next();
    BulkCopy("transact.DB", "TTransact");
    next();
    CheckTransactions();
    next();
    BulkCopy("fortransact.DB", "TForTransact");
    Close("EDTransactions");

    Open("EDSettings");
    next();
    BulkCopy("system.db", "TSystem");
    Settings();
    Status(texts[stage]);  // "Import Complete"
    Close("EDSettings");
    // The remaining files get their final write on close as well.
    for (const char* db : {"EDReminders", "EDArchive", "EDHistory"}) dm_.Database(db).Close();
  }

 private:
  // Every stage text first checks for a stop, so a stop takes effect at the next stage at the
  // latest.
  void Status(const QString& s) {
    StopIfAsked();
    if (o_.status) o_.status(s);
  }
  void StopIfAsked() {
    // The exception leaves Import the same way as any other failure of the build.
    if (o_.stopRequested && o_.stopRequested()) throw std::runtime_error("The import was stopped.");
  }
  void Step() {
    if (o_.overallStep) o_.overallStep();
  }
  void Progress(int percent) {
    if (o_.tableProgress) o_.tableProgress(percent);
  }
  // Opens a fresh cursor on the new-version table of that name in dm_. Callers close it
  // themselves.
  std::unique_ptr<TTblTable> NewTable(const char* name) {
    auto t = std::make_unique<TTblTable>();
    data::PointAtTable(*t, dm_, data::Version60Table(name));
    t->Open();
    return t;
  }
  // Each database's stages are one commit: the files are aside, and one
  // commit of a hundred thousand rows is far quicker than as many.
  void Open(const char* db) {
    // The database is opened before the batch is made over it. Close ends the batch before closing
    // the database, so the commit happens while the database is still open.
    dm_.Database(db).Open();
    batch_ = std::make_unique<engine::TTblBatch>(std::vector<engine::TTblDatabase*>{&dm_.Database(db)});
  }
  void Close(const char* db) {
    batch_->End();
    batch_.reset();
    dm_.Database(db).Close();
  }
  void ShowErrors(const QString& lines) {
    if (lines.isEmpty()) return;
    // Each non-empty line becomes its own entry in the outcome, while the observer gets the lines
    // as one block.
    out_.errors << lines.split('\n', Qt::SkipEmptyParts);
    if (o_.errorLines) o_.errorLines(lines);
  }

  // Appends every old record; a record that fails is skipped with one error
  // line and the copy goes on. `fields` limits the copy to those names.
  void Copy(const char* oldTable, const char* newTable, const std::vector<std::string>& fields) {
    V5Table src(v5Dir_, oldTable, password_);
    auto dst = NewTable(newTable);
    // Pairs each wanted old field index with the new field of the same name. Old fields with no
    // counterpart in the new table are left out.
    std::vector<std::pair<int, TTblField*>> map;
    for (size_t i = 0; i < src.Fields().size(); ++i) {
      const std::string& name = src.Fields()[i].name;
      bool wanted = fields.empty();
      // Names in fields are matched ignoring ASCII case, so {"Currency"} also picks an old field
      // named "CURRENCY".
      for (const std::string& f : fields) wanted = wanted || LowerAscii(f) == LowerAscii(name);
      if (TTblField* f = dst->FindField(name); f && wanted) map.emplace_back(static_cast<int>(i), f);
    }
    QString errors;
    const int total = src.RecordCount();
    Progress(0);
    for (int n = 0; n < total; ++n) {
      const std::vector<V5Value> row = src.Record(n);  // a damaged table ends the import
      try {
        dst->Append();
        for (const auto& [i, f] : map) Put(*f, row[i]);
        dst->Post();
      } catch (const std::exception& e) {
        // Cancels the half-filled append so the next record starts from a fresh insert.
        if (dst->State() == engine::TDataSetState::dsInsert) dst->Cancel();
        // Record numbers in messages count from 1.
        errors += "Adding records error, record number = " + QString::number(n + 1) + " " +
                  QStringFromWin1252(e.what()) + "\n";
      }
      // Every 256 records the percentage is sent and a stop is honoured. With 1000 records, record
      // 256 reports 25 and record 512 reports 51.
      if (total > 0 && (n + 1) % 256 == 0) {
        Progress((n + 1) * 100 / total);
        StopIfAsked();
      }
    }
    // Progress always ends at 100, also for an empty table.
    Progress(100);
    dst->Close();
    ShowErrors(errors);
    Step();
  }
  void BulkCopy(const char* oldTable, const char* newTable) { Copy(oldTable, newTable, {}); }
  void CopyFields(const char* oldTable, const char* newTable, const std::vector<std::string>& fields) {
    Copy(oldTable, newTable, fields);
  }

  // Old rows by their folded value in `key`.
  static std::map<QString, std::vector<V5Value>> RowsBy(V5Table& t, const char* key) {
    // With a repeated key only the first row is kept, because emplace leaves an existing entry
    // alone. A missing key field yields an empty map.
    std::map<QString, std::vector<V5Value>> rows;
    const int k = t.FieldIndex(key);
    for (int n = 0; k >= 0 && n < t.RecordCount(); ++n) {
      std::vector<V5Value> r = t.Record(n);
      rows.emplace(Folded(r[k].text), std::move(r));
    }
    return rows;
  }
  static const V5Value* ValueOf(const V5Table& t, const std::vector<V5Value>& row, const char* field) {
    const int i = t.FieldIndex(field);
    // Null when the old table lacks the field, so callers can skip it.
    return i < 0 ? nullptr : &row[i];
  }

  void CheckAccounts() {
    V5Table balances(v5Dir_, "balance.DB", password_);
    V5Table accounts(v5Dir_, "Accounts53.db", password_);
    const auto balanceRows = RowsBy(balances, "Name");
    const auto accountRows = RowsBy(accounts, "Name");
    auto t = NewTable("TAccounts");
    for (t->First(); !t->Eof(); t->Next()) {
      const QString key = Folded(t->FieldByName("Name").AsString());
      t->Edit();
      const auto b = balanceRows.find(key);
      // The balance comes from the old balance table when that table has a row with the same
      // folded name. Otherwise the copied value stays and a note reports it.
      const V5Value* balance = b == balanceRows.end() ? nullptr : ValueOf(balances, b->second, "Balance");
      if (balance) {
        Put(t->FieldByName("Balance"), *balance);
      } else {
        out_.notes << "The account " + QStringFromWin1252(t->FieldByName("Name").AsString()) +
                          " has no row in the old balance table; it keeps the balance of its account row (" +
                          QString::fromStdString(t->FieldByName("Balance").AsMoney().ToFixed2()) + ").";
      }
      if (auto a = accountRows.find(key); a != accountRows.end()) {
        const V5Value* home = ValueOf(accounts, a->second, "HomeCurrency");
        // Only a boolean true counts as home currency; such an account gets no currency type, and
        // any other value copies the old CurrencyType.
        const bool isHome = home && home->kind == V5Value::Kind::Boolean && home->flag;
        if (home) Put(t->FieldByName("HomeCurrency"), *home);
        if (isHome) t->FieldByName("CurrencyType").Clear();
        else if (const V5Value* c = ValueOf(accounts, a->second, "CurrencyType")) Put(t->FieldByName("CurrencyType"), *c);
      }
      // Every account starts with no credit limit, no statement or due day, and all warnings off,
      // whatever was copied.
      t->FieldByName("CreditLimit").SetAsMoney(Money());
      t->FieldByName("StatementDay").SetAsInteger(0);
      t->FieldByName("DueDay").SetAsInteger(0);
      for (const char* flag : {"WarnCreditLimit", "WarnNearCreditLimit", "WarnStatementDue", "WarnPayDue"})
        t->FieldByName(flag).SetAsBoolean(false);
      t->FieldByName("NearAmount").SetAsMoney(Money());
      t->Post();
    }
    t->Close();
    Step();
  }

  // The users, their passwords and security answers stored as hashes. The
  // guard row keeps its stamp: it is no secret, and the login compares it.
  void CopyUsers() {
    V5Table src(v5Dir_, "secure.DB", password_);
    const int userField = src.FieldIndex("Username");
    // The user name is needed to tell the guard row apart, so without it the whole import stops
    // here.
    if (userField < 0) throw std::runtime_error("The table " + src.Path() + " has no field Username.");
    auto dst = NewTable("TSecure");
    QString errors;
    for (int n = 0; n < src.RecordCount(); ++n) {
      const std::vector<V5Value> row = src.Record(n);
      try {
        dst->Append();
        for (size_t i = 0; i < src.Fields().size(); ++i) {
          // Old fields with no field of that name in TSecure are dropped.
          TTblField* f = dst->FindField(src.Fields()[i].name);
          if (!f) continue;
          const std::string name = LowerAscii(f->FieldName());
          const QString user = QStringFromWin1252(ValueText(row[userField]));
          if (name == "password" && !data::IsGuardUser(user.trimmed()))
            f->SetAsString(QStringToWin1252(data::PasswordHash(QStringFromWin1252(ValueText(row[i])))));
          else if (name == "answer")
            f->SetAsString(QStringToWin1252(data::AnswerHash(QStringFromWin1252(ValueText(row[i])))));
          else
            Put(*f, row[i]);
        }
        dst->Post();
      } catch (const std::exception& e) {
        if (dst->State() == engine::TDataSetState::dsInsert) dst->Cancel();
        errors += "Adding records error, record number = " + QString::number(n + 1) + " " +
                  QStringFromWin1252(e.what()) + "\n";
      }
    }
    dst->Close();
    ShowErrors(errors);
    Step();
  }

  void CheckCostCodes() {
    V5Table old(v5Dir_, "CostCode52.DB", password_);
    std::map<QString, std::vector<V5Value>> byYearName;
    // Old rows are keyed by financial year and name joined with a newline. Without it, year "2020"
    // with name "1x" would collide with year "20201" with name "x". A missing field leaves the map
    // empty, so every row gets a note.
    const int year = old.FieldIndex("FinYear"), name = old.FieldIndex("Name");
    for (int n = 0; year >= 0 && name >= 0 && n < old.RecordCount(); ++n) {
      std::vector<V5Value> r = old.Record(n);
      byYearName.emplace(Folded(r[year].text) + '\n' + Folded(r[name].text), std::move(r));
    }
    auto t = NewTable("TCostCode3");
    // The loop has no increment: each pass moves on either through Delete or through Next.
    for (t->First(); !t->Eof();) {
      const QString key = Folded(t->FieldByName("FinYear").AsString()) + '\n' + Folded(t->FieldByName("Name").AsString());
      if (auto o = byYearName.find(key); o != byYearName.end()) {
        // The old ThisYear value becomes the new Target. A row whose old table lacks ThisYear is
        // left unchanged.
        if (const V5Value* target = ValueOf(old, o->second, "ThisYear")) {
          t->Edit();
          Put(t->FieldByName("Target"), *target);
          t->Post();
        }
      } else {
        out_.notes << "The cost code " + QStringFromWin1252(t->FieldByName("Name").AsString()) + " of " +
                          QStringFromWin1252(t->FieldByName("FinYear").AsString()) +
                          " has no matching old row; its target is left as copied.";
      }
      if (t->FieldByName("Name").AsString() == "- No -") t->Delete();  // moves to the next row
      else t->Next();
    }
    t->Close();
  }

  void CheckTransactions() {
    auto t = NewTable("TTransact");
    const int total = t->RecordCount();
    // The table maximum is set to the row count so Progress here counts rows rather than percent.
    // It is set back to 100 afterwards for the percentages Copy sends.
    if (o_.tableMaximum) o_.tableMaximum(total);
    int done = 0;
    TTblField& code = t->FieldByName("CostCode");
    for (t->First(); !t->Eof(); t->Next()) {
      const std::string c = code.AsString();
      // An empty or "- No -" cost code becomes "[none]"; every other code is left as copied.
      if (c.empty() || c == "- No -") {
        t->Edit();
        code.SetAsString("[none]");
        t->Post();
      }
      // Progress and the stop check run every 1024 rows, then progress is sent once more with the
      // final count.
      if (++done % 1024 == 0) {
        Progress(done);
        StopIfAsked();
      }
    }
    Progress(done);
    if (o_.tableMaximum) o_.tableMaximum(100);
    t->Close();
    Step();
  }

  void Settings() {
    auto sys = NewTable("TSystem");
    // The Version row is found ignoring case, or added with a note, and in both cases set to
    // "6.0".
    if (sys->Locate("Key", engine::TTblValue(std::string("Version")), engine::loCaseInsensitive)) {
      sys->Edit();
    } else {
      sys->Append();
      sys->FieldByName("Key").SetAsString("Version");
      out_.notes << QString("The old settings had no \"Version\" row; one was added.");
    }
    sys->FieldByName("Data").SetAsString("6.0");
    sys->Post();
    std::optional<std::string> passfile;
    if (sys->Locate("Key", engine::TTblValue(std::string("Passfile")), engine::loCaseInsensitive))
      passfile = sys->FieldByName("Data").AsString();
    sys->Close();
    // There are three outcomes. If no Passfile row exists, or its value cannot be read as a date
    // and time, only a note is added. Otherwise the parsed value becomes the Code of one new
    // TTranSecure row.
    if (!passfile) {
      out_.notes << QString("The old settings had no \"Passfile\" row; no password-file record was written.");
    } else if (const std::optional<TDateTime> when = V5DateTime(QStringFromWin1252(*passfile))) {
      // Its own database: one more commit of the settings' batch would not cover it.
      engine::TTblDatabase& db = dm_.Database("EDTransactions");
      // EDTransactions was closed with its batch earlier in Import, so it is opened again just for
      // this row.
      db.Open();
      auto sec = NewTable("TTranSecure");
      sec->Append();
      sec->FieldByName("Code").SetAsDateTime(*when);
      sec->Post();
      sec->Close();
      db.Close();
    } else {
      out_.notes << "The old \"Passfile\" setting \"" + QStringFromWin1252(*passfile) +
                        "\" is no date and time; no password-file record was written.";
    }
  }

  data::TDM& dm_;
  // The old folder with a trailing slash and the old tables' password, both as Windows-1252 bytes.
  std::string v5Dir_, password_;
  // Owned by the caller of DataImport::Run and only borrowed here.
  const ImportObserver& o_;
  ImportOutcome& out_;
  // Set only between Open and Close of one database.
  std::unique_ptr<engine::TTblBatch> batch_;
};

}  // namespace

// The order must match the next() calls in Importer::Import. The last entry is shown on its own
// when the import completes.
const QStringList& ImportStageTexts() {
  static const QStringList t = {
      "Importing Lookups - Account Types",      "Importing Lookups - Currency",
      "Importing Lookups - TranType",           "Importing Accounts - Accounts",
      "Importing Accounts Checking for errors", "Importing Accounts - Auto Credits",
      "Importing Accounts - Auto Debits",       "Importing Accounts - Auto Transfers",
      "Importing Accounts - Balance",           "Importing Cost Codes - List",
      "Importing Cost Codes - Codes",           "Importing Cost Codes - Financial Years",
      "Importing Transactions - Transactions",  "Importing Transactions - Checking for errors",
      "Importing Transactions - Foreign Transactions", "Importing Settings - Current Settings",
      "Import Complete",
  };
  return t;
}

// A folder under the user's documents folder, already ending in a slash.
QString DefaultImportTarget() { return KLVFileUtils::MyDocumentsPath() + "Marrowfen Software/Ledgerlark/"; }

QString RecordedV5Folder() {
  const QString dir = KLVRegUtils::RegReadString("HKLM", "Ledgerlark", "DataPath");
  // A read result of "ERROR" is treated as no folder, which Run then reports as nothing to import.
  return dir == "ERROR" ? QString() : dir;
}

namespace {

// A folder given relative to the working directory is recorded, and named
// in messages, as the absolute folder it is now.
QString Absolute(const QString& dir) {
  // Blank input is kept as it is, so Run still sees it as empty. From /home/u, "old/../v5" becomes
  // "/home/u/v5".
  return dir.trimmed().isEmpty() ? dir : QDir::cleanPath(QDir::current().absoluteFilePath(dir));
}

}  // namespace

DataImport::DataImport(QString v5Dir, QString targetDir, QString v5Password)
    : v5Dir_(Absolute(v5Dir)), targetDir_(Absolute(targetDir)), v5Password_(std::move(v5Password)) {}

ImportOutcome DataImport::Run(const ImportObserver& observer) {
  ImportOutcome out;
  // Both checks return before anything is built, with ok still false.
  if (v5Dir_.trimmed().isEmpty()) {
    out.message = "No folder of the previous version is recorded, so there is nothing to import.";
    return out;
  }
  if (!QDir(v5Dir_).exists()) {
    out.message = "The folder of the previous version, " + v5Dir_ + ", does not exist.";
    return out;
  }
  const QString target = WithSlash(targetDir_);
  // The data set files missing before the build are kept, so a failure can be compared against
  // them below.
  const std::vector<std::string> before = data::MissingDataSetFiles(QStringToWin1252(target));
  std::string error;
  // The callback runs while the data set is built aside. made is false and error is set when the
  // build fails.
  const bool made = data::BuildDatasetAside(
      QStringToWin1252(target),
      [&](data::TDM& dm) {
        // The worker may not show boxes: what the engine cannot throw is
        // reported with the import's other messages.
        engine::SetEngineMessageHandler([&](const std::string& m) { out.errors << QStringFromWin1252(m); });
        Importer im(dm, QStringToWin1252(WithSlash(v5Dir_)), QStringToWin1252(v5Password_), observer, out);
        im.CreateTables();
        im.Import();
      },
      &error);
  // Once the build is over, engine messages are printed on stderr again, because the handler above
  // refers to out, which is about to be returned.
  engine::SetEngineMessageHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
  if (!made) {
    out.message = QStringFromWin1252(error).trimmed();
    // The data set is built aside and removed on failure: say so where the
    // data folder is indeed as it was.
    if (data::MissingDataSetFiles(QStringToWin1252(target)) == before) {
      if (!out.message.endsWith('.')) out.message += '.';
      out.message += " Nothing has been imported or changed.";
    }
    return out;
  }
  // The target is recorded as the data location only after the data set is made. If that fails,
  // the outcome stays not ok although the files exist.
  if (!KLVRegUtils::RegWriteString("HKCU", kRegistryKey, "DataPath", true, target)) {
    out.message = "The data set was made in " + target + ", but the data location could not be recorded.";
    return out;
  }
  // ok is set only on this path.
  out.ok = true;
  return out;
}

}  // namespace lark::importer

/*
 * Holds the program's one data module. The constructor makes a database object for each
 * DatabaseDef and a table object for each TableObject, keyed by lower-cased object name, and
 * routes engine messages to error boxes on the main thread. BindDatabases points every database at
 * its file in a data directory, with the password and durable commits, and resets each table's
 * default index; OpenDatabases and CloseDatabases then open and close them all. A new data set is
 * made by CreateDatabases and then FillNewDatabases. A file-level flag allows only one TDM at a
 * time.
 */
#include "data/src/data_module.h"

#include "common/src/text_case.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <type_traits>

#include "common/qt/secrets.h"
#include "common/qt/dialogutils.h"
#include "common/qt/registry_store.h"
#include "common/qt/text_qt.h"
#include "data/src/schema_catalogue.h"
#include "data/src/settings_db.h"

namespace lark::data {
namespace {

using namespace lark::engine;

// One data module at a time: they would share the engine session by name.
bool g_dmExists = false;


// LargeFile selects the large file mode; every other mode maps to the normal one.
engine::DatabaseFileMode ModeOf(FileMode m) {
  return m == FileMode::LargeFile ? engine::DatabaseFileMode::dfmLarge : engine::DatabaseFileMode::dfmNormal;
}

}  // namespace

TDM::TDM() : session_(kSessionName) {
  // Throws before any database or table is made, so an existing module is unaffected.
  if (g_dmExists) throw std::logic_error("a data module exists already");
  for (const DatabaseDef& d : Databases()) {
    auto db = std::make_unique<TTblDatabase>();
    db->Name = d.name;
    db->SetDatabaseName(d.name);
    db->SetSessionName(kSessionName);
    db->DatabaseFileMode = ModeOf(d.mode);
    databases_[d.name] = std::move(db);
  }
  for (const TableObject& o : TableObjects()) {
    const TableDef* def = FindTable(o.table);
    auto t = std::make_unique<TTblTable>();
    t->Name = o.object;
    t->SessionName = kSessionName;
    t->DatabaseName = def->database;
    t->TableName = def->name;
    t->InMemory = false;
    t->AutoIndexes = o.autoIndexes;
    t->SetFilterOptions(def->filterOptions);
    AddDefinitions(*t, def->fields, def->indexes);
    // Keys are lower-cased to match Table, which lower-cases its argument before looking it up.
    tables_[LowerAscii(o.object)] = std::move(t);
  }
  SetEngineMessageHandler([](const std::string& text) {
    const QString message = QStringFromWin1252(text);
    // A box belongs to the program's main thread: a message raised on a
    // worker (the archive run) is shown there once its loop gets to it.
    QCoreApplication* app = QCoreApplication::instance();
    // With no application instance, or when already on its thread, the box is shown at once.
    if (app && QThread::currentThread() != app->thread())
      QMetaObject::invokeMethod(app, [message] { ErrorBox(message); }, Qt::QueuedConnection);
    else
      ErrorBox(message);
  });
  g_dmExists = true;
}

TDM::~TDM() {
  g_dmExists = false;
  try {
    // Close errors are swallowed because a destructor must not throw; tables are released before
    // the databases they use.
    session_.Close();
  } catch (...) {
  }
  tables_.clear();
  databases_.clear();
}

TTblDatabase& TDM::Database(const std::string& name) {
  // A linear scan that lower-cases both names, because databases_ is keyed by exact name rather
  // than lower-cased like tables_.
  for (auto& [n, db] : databases_)
    if (LowerAscii(n) == LowerAscii(name)) return *db;
  throw std::out_of_range("unknown database " + name);
}

std::vector<TTblDatabase*> TDM::AllDatabases() {
  std::vector<TTblDatabase*> all;
  for (auto& [n, db] : databases_) all.push_back(db.get());
  return all;
}

TTblTable& TDM::Table(const std::string& object) {
  auto it = tables_.find(LowerAscii(object));
  if (it == tables_.end()) throw std::out_of_range("unknown table object " + object);
  return *it->second;
}

std::vector<std::string> TDM::TableObjectNames() const {
  std::vector<std::string> r;
  for (const TableObject& o : TableObjects()) r.push_back(o.object);
  return r;
}

BindResult TDM::BindDatabases(const std::string& dataDir) {
  // "ERROR" is the value that stands for a missing data path; the call returns before the session
  // is opened or any database is bound.
  if (dataDir == "ERROR") {
    ErrorBox("Registry Error - Data Path Error\n\nNo data directory is recorded for this user (value \"DataPath\" "
             "in " + registry::RootFile(registry::Root::CurrentUser) +
             "). Start Ledgerlark again to set up a new data set, or give the data directory as the program's "
             "first argument.");
    return BindResult::DataPathError;
  }
  std::error_code ec;
  // The error code absorbs filesystem failures, so a path that cannot be read counts as a missing
  // marker.
  const bool marker = std::filesystem::is_regular_file(dataDir + kMarkerFile, ec);
  session_.Open();
  dataDir_ = dataDir;
  // One password is read once and applied to every database.
  const std::string password = QStringToWin1252(DatabasePassword());
  for (const DatabaseDef& d : Databases()) {
    TTblDatabase& db = *databases_[d.name];
    // Each database is closed before its file name is changed.
    db.Close();
    db.SetDatabaseFileName(dataDir + d.fileName);
    db.Password = password;
    // What a window reports as saved survives a power loss.
    db.DurableCommits = true;
  }
  for (const TableObject& o : TableObjects()) {
    TTblTable& t = Table(o.object);
    t.Close();
    t.SetIndexName(o.defaultIndex);
  }
  // Binding happens either way; the result only reports whether the marker file was found.
  return marker ? BindResult::Bound : BindResult::MarkerMissing;
}

std::vector<std::string> TDM::MissingDatabaseFiles() const {
  std::vector<std::string> missing;
  std::error_code ec;
  for (const DatabaseDef& d : Databases())
    if (!std::filesystem::exists(dataDir_ + d.fileName, ec)) missing.push_back(d.fileName);
  return missing;
}

std::string TravelTogetherText() {
  std::string files;
  // Joins the file names with ", " in Databases() order.
  for (const DatabaseDef& d : Databases()) files += (files.empty() ? "" : ", ") + d.fileName;
  return "A data set is these files together: " + files +
         ", each with its journal (for example Accounts.sdb-journal) while it has one, and DataSet.commits. Move "
         "or copy the whole folder with Ledgerlark closed, or use Back Up Data Set and Restore Data Set.";
}

std::vector<std::string> TDM::OpenDatabases() {
  std::vector<std::string> readOnly;
  for (const DatabaseDef& d : Databases()) {
    TTblDatabase& db = *databases_[d.name];
    try {
      // DataSetRefused is caught first so it keeps its type while gaining the travel-together
      // text. Any other std::exception becomes runtime_error, with the file's path put in front
      // unless the message already contains it. Databases opened before a failure stay open.
      db.Open();
    } catch (const engine::DataSetRefused& e) {
      throw engine::DataSetRefused(std::string(e.what()) + " " + TravelTogetherText());
    } catch (const std::exception& e) {
      const std::string what = e.what();
      const std::string path = dataDir_ + d.fileName;
      throw std::runtime_error(what.find(path) == std::string::npos ? path + ": " + what : what);
    }
    if (db.OpenedReadOnly()) readOnly.push_back(d.fileName);
  }
  return readOnly;
}

std::vector<std::string> TDM::CloseDatabases() {
  std::vector<std::string> failures;
  for (const DatabaseDef& d : Databases()) {
    try {
      // A failure does not stop the loop, so every database gets a close attempt and every message
      // is collected.
      databases_[d.name]->Close();
    } catch (const std::exception& e) {
      failures.push_back(e.what());
    }
  }
  return failures;
}

std::string TDM::SavedButClosingFailed(const std::string& failure) {
  return "Your work is saved, but closing the data set afterwards failed: " + failure +
         " The saved changes are kept in the data set's journals; the next time the data set is opened they are "
         "copied into its files.";
}

void TDM::CreateDatabases() {
  for (const DatabaseDef& d : Databases()) {
    TTblDatabase& db = *databases_[d.name];
    db.Close();
    // Every database file is created before any table, and then each database is open only while
    // the tables listed for it in TableCreationOrder are made.
    db.CreateDatabase();
  }
  for (const std::string& name : TableCreationOrder()) {
    const DatabaseDef* d = FindDatabase(name);
    TTblDatabase& db = *databases_[d->name];
    db.Open();
    for (const std::string& table : d->tables)
      for (const TableObject& o : TableObjects())
        if (o.table == table && o.object != "TCostCodeList3" && o.object != "TFinYearForIdxCreation") {
          TTblTable& t = Table(o.object);
          // The default current index is set again when the databases are
          // bound; a table is created without one.
          const std::string index = t.IndexName();
          t.SetIndexName("");
          t.CreateTable();
          t.SetIndexName(index);
        }
    db.Close();
  }
}

void TDM::FillNewDatabases(int finStartMonth, TDateTime today) {
  // Rows are handled in InitialRows order. The database switches only when a row belongs to a
  // different one, and a table is closed once the next row is for another table. For example, rows
  // for A, A and then B in the same database open that database once and close A after its second
  // row.
  const std::vector<InitialRow> rows = InitialRows(today, finStartMonth);
  TTblDatabase* open = nullptr;
  for (size_t i = 0; i < rows.size(); ++i) {
    const InitialRow& row = rows[i];
    const TableDef* def = FindTable(row.table);
    TTblDatabase& db = *databases_[def->database];
    if (open != &db) {
      if (open) open->Close();
      db.Open();
      open = &db;
    }
    TTblTable* t = nullptr;
    for (const TableObject& o : TableObjects())
      if (o.table == def->name) {
        // The first table object whose table matches is the one used.
        t = &Table(o.object);
        break;
      }
    if (!t->Active()) t->Open();
    t->Append();
    for (const auto& [field, value] : row.values) SetFieldValue(t->FieldByName(field), value);
    t->Post();
    if (i + 1 == rows.size() || rows[i + 1].table != row.table) t->Close();
  }
  if (open) open->Close();
}

// Uses the stored financial start month, which is April when none is stored, together with today's
// date.
void TDM::FillNewDatabases() { FillNewDatabases(StoredFinStartMonth(*this), Today()); }

void AddDefinitions(TTblTable& t, const std::vector<FieldDef>& fields, const std::vector<IndexDef>& indexes) {
  // Fields are added before indexes, and each index also receives its descending and
  // case-insensitive field lists.
  for (const FieldDef& f : fields) t.FieldDefs.Add(f.name, f.type, f.size, f.required);
  for (const IndexDef& x : indexes) {
    TTblIndexDef& ix = t.IndexDefs.Add(x.name, x.fields, x.options);
    ix.DescFields = x.descFields;
    ix.CaseInsFields = x.caseInsFields;
  }
}

void ReadOnlyHandle(TDM& dm, TTblTable& t, const std::string& object) {
  // Only the session, database and table names are copied, not the shared object's index or
  // filter, and the new handle is read-only.
  const TTblTable& shared = dm.Table(object);
  t.SessionName = shared.SessionName;
  t.DatabaseName = shared.DatabaseName;
  t.TableName = shared.TableName;
  t.ReadOnly = true;
}

int StoredFinStartMonth(TDM& dm) {
  // An empty or unrecognised month name gives 0, which falls back to 4 (April); "June" gives 6.
  const int month = MonthNumber(QStringToWin1252(settingsDB::GetText(dm, "finmonth")));
  return month ? month : 4;
}

TDateTime Today() {
  const QDate d = QDate::currentDate();
  // Builds today's engine date from the local calendar date.
  return *EncodeDate(d.year(), d.month(), d.day());
}

// The match is exact and case-sensitive English, so "march" gives 0 while "March" gives 3.
int MonthNumber(const std::string& englishName) {
  static const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
  for (int i = 0; i < 12; ++i)
    if (englishName == names[i]) return i + 1;
  return 0;
}

}  // namespace lark::data

// larkdb: look into a database from the command line.
//   larkdb tables PATH
//   larkdb schema PATH TABLE
//   larkdb dump PATH TABLE [--index NAME] [--filter EXPR] [--case-insensitive] [--partial]
//               [--encoding utf-8|windows-1252]
//   larkdb check PATH
//   larkdb check DATADIR
//   larkdb create PATH [--mode compact|normal|large] [--unencrypted]
//   larkdb apply-journal FILE.sdb [--force]
// Executables built from higher layers add their own subcommands through
// larkdb::RegisterCommand (for example "new-dataset", built from data/).
// DATADIR is a folder holding a data set of the program: when the executable
// carries the data set check (registered through larkdb::SetDataSetCheck),
// check runs on every file of it and then on the data set as a whole.
// PATH is a directory database or a database file (".sdb"), which every
// command but create opens read-only: it never writes a byte of it. The
// password is LEDGERLARK_DB_PASSWORD when that is set and not empty, else the
// program's own setting when the executable carries it; never the command
// line, so it does not show in process lists or shell history. An empty
// password means nothing special: only --unencrypted makes a plain file.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/src/win1252.h"
#include "engine/src/container/container_store.h"
#include "engine/src/container/folder_journals.h"
#include "engine/src/container/page_file.h"
#include "engine/src/dataset/tbl_internals.h"
#include "engine/src/table/data_manager.h"
#include "engine/src/table/database_manager.h"
#include "engine/tbl.h"

using namespace lark::engine;

namespace larkdb {

using CommandFn = int (*)(const std::vector<std::string>& args);
// Adds a subcommand; called from static initialisers of the files linked into
// the executable. `usage` is one line without "usage:".
bool RegisterCommand(const char* name, const char* usage, CommandFn run);

struct ExtraCommand {
  std::string name, usage;
  CommandFn run;
};

std::vector<ExtraCommand>& ExtraCommands() {
  static std::vector<ExtraCommand> list;
  return list;
}

bool RegisterCommand(const char* name, const char* usage, CommandFn run) {
  ExtraCommands().push_back({name, usage, run});
  return true;
}

using PasswordFn = std::string (*)();
// Where the password comes from when LEDGERLARK_DB_PASSWORD is unset; the
// program's layers register its database password setting here.
PasswordFn& DefaultPasswordSource() {
  static PasswordFn source = nullptr;
  return source;
}

bool SetDefaultPasswordSource(PasswordFn fn) {
  DefaultPasswordSource() = fn;
  return true;
}

// The layer that knows what a data set is: `files` gives the database files
// of the data set in a directory (none when it holds no data set), `check`
// the problems of the data set beyond its files, one line each.
using DataSetFilesFn = std::vector<std::string> (*)(const std::string& dir);
using DataSetCheckFn = std::vector<std::string> (*)(const std::string& dir);
struct DataSetCheck {
  DataSetFilesFn files = nullptr;
  DataSetCheckFn check = nullptr;
};

DataSetCheck& RegisteredDataSetCheck() {
  static DataSetCheck c;
  return c;
}

bool SetDataSetCheck(DataSetFilesFn files, DataSetCheckFn check) {
  RegisteredDataSetCheck() = {files, check};
  return true;
}

}  // namespace larkdb

namespace {

int Usage() {
  std::cerr << "usage: larkdb tables PATH\n"
               "       larkdb schema PATH TABLE\n"
               "       larkdb dump PATH TABLE [--index NAME] [--filter EXPR] [--case-insensitive] [--partial]\n"
               "                   [--encoding utf-8|windows-1252]\n"
               "       larkdb check PATH\n"
            << (larkdb::RegisteredDataSetCheck().files ? "       larkdb check DATADIR\n" : "")
            << "       larkdb create PATH [--mode compact|normal|large] [--unencrypted]\n"
            << "       larkdb apply-journal FILE.sdb [--force]\n";
  for (const auto& c : larkdb::ExtraCommands()) std::cerr << "       larkdb " << c.usage << '\n';
  std::cerr << "The database password is read from LEDGERLARK_DB_PASSWORD"
            << (larkdb::DefaultPasswordSource() ? " (unset or empty: the program's database password setting)" : "")
            << ".\n";
  return 2;
}

bool IsDatabaseFile(const std::string& p) {
  return p.size() > 4 && (p.compare(p.size() - 4, 4, ".sdb") == 0 || p.compare(p.size() - 4, 4, ".SDB") == 0);
}

std::string Password() {
  const char* pw = std::getenv("LEDGERLARK_DB_PASSWORD");
  if (pw && *pw) return pw;
  return larkdb::DefaultPasswordSource() ? larkdb::DefaultPasswordSource()() : std::string();
}

// Binds the database named "larkdb" to PATH, read-only: a missing file is an
// error, not a new empty database.
std::unique_ptr<TTblDatabase> Bind(const std::string& path) {
  auto db = std::make_unique<TTblDatabase>();
  if (IsDatabaseFile(path)) {
    db->SetDatabaseName("larkdb");
    db->SetDatabaseFileName(path);
    db->Password = Password();
    db->ReadOnly = true;
  } else {
    db->SetDatabaseName(path.empty() || path.back() == '/' ? path : path + "/");
  }
  db->Open();
  return db;
}

void Prepare(TTblTable& t, const TTblDatabase& db, const std::string& table) {
  t.DatabaseName = db.DatabaseName();
  t.TableName = table;
  t.ReadOnly = true;
}

const char* TypeName(FieldType t) {
  switch (t) {
    case FieldType::ftString: return "ftString";
    case FieldType::ftSmallint: return "ftSmallint";
    case FieldType::ftInteger: return "ftInteger";
    case FieldType::ftWord: return "ftWord";
    case FieldType::ftBoolean: return "ftBoolean";
    case FieldType::ftFloat: return "ftFloat";
    case FieldType::ftCurrency: return "ftCurrency";
    case FieldType::ftBCD: return "ftBCD";
    case FieldType::ftDate: return "ftDate";
    case FieldType::ftTime: return "ftTime";
    case FieldType::ftDateTime: return "ftDateTime";
    case FieldType::ftBytes: return "ftBytes";
    case FieldType::ftVarBytes: return "ftVarBytes";
    case FieldType::ftAutoInc: return "ftAutoInc";
    case FieldType::ftBlob: return "ftBlob";
    case FieldType::ftMemo: return "ftMemo";
    case FieldType::ftGraphic: return "ftGraphic";
    case FieldType::ftFmtMemo: return "ftFmtMemo";
    case FieldType::ftWideString: return "ftWideString";
    case FieldType::ftLargeint: return "ftLargeint";
    default: return "ftUnknown";
  }
}

std::string Options(IndexOptions o) {
  std::string s;
  auto add = [&](IndexOptions bit, const char* n) {
    if (o & bit) s += (s.empty() ? "" : ",") + std::string(n);
  };
  add(ixPrimary, "ixPrimary");
  add(ixUnique, "ixUnique");
  add(ixDescending, "ixDescending");
  add(ixCaseInsensitive, "ixCaseInsensitive");
  return s;
}

// RFC 4180: quote when the value holds a comma, quote, CR or LF.
std::string Csv(const std::string& v) {
  if (v.find_first_of(",\"\r\n") == std::string::npos) return v;
  std::string r = "\"";
  for (char c : v) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

int Tables(const std::string& path) {
  auto db = Bind(path);
  for (auto& name : TblInternals::Manager(*db)->TableNames()) {
    TTblTable t;
    Prepare(t, *db, name);
    t.Open();
    std::cout << name << '\t' << t.RecordCount() << '\n';
  }
  return 0;
}

int Schema(const std::string& path, const std::string& table) {
  auto db = Bind(path);
  TTblTable t;
  Prepare(t, *db, table);
  t.ReadDefinitions();
  std::cout << "fields\n";
  for (auto& f : t.FieldDefs.items)
    std::cout << f.Name << '\t' << TypeName(f.DataType) << '\t' << f.Size << '\t'
              << (f.Required ? "required" : "optional") << '\n';
  std::cout << "indexes\n";
  for (auto& x : t.IndexDefs.items) {
    std::cout << x.Name << '\t' << x.Fields << '\t' << Options(x.Options);
    if (!x.DescFields.empty()) std::cout << "\tdesc:" << x.DescFields;
    if (!x.CaseInsFields.empty()) std::cout << "\tcaseins:" << x.CaseInsFields;
    std::cout << '\n';
  }
  return 0;
}

// The records as comma-separated lines ending in LF. Texts are stored as
// Windows-1252 bytes; they are written in UTF-8, as this platform's tools
// read them, unless --encoding windows-1252 asks for the stored bytes. A
// filter typed in UTF-8 is read the same way.
int Dump(const std::string& path, const std::string& table, const std::vector<std::string>& opts) {
  std::string index, filter;
  TFilterOptions fo = 2;  // whole-text compare unless --partial
  bool filtered = false, utf8 = true;
  for (size_t i = 0; i < opts.size(); ++i) {
    if (opts[i] == "--index" && i + 1 < opts.size()) index = opts[++i];
    else if (opts[i] == "--filter" && i + 1 < opts.size()) filter = opts[++i], filtered = true;
    else if (opts[i] == "--case-insensitive") fo |= 1;
    else if (opts[i] == "--partial") fo &= static_cast<TFilterOptions>(~2);
    else if (opts[i] == "--encoding" && i + 1 < opts.size() && (opts[i + 1] == "utf-8" || opts[i + 1] == "windows-1252"))
      utf8 = opts[++i] == "utf-8";
    else return Usage();
  }
  auto text = [utf8](const std::string& stored) { return Csv(utf8 ? lark::Win1252ToUtf8(stored) : stored); };
  if (utf8) filter = lark::Utf8ToWin1252(filter);
  auto db = Bind(path);
  TTblTable t;
  Prepare(t, *db, table);
  t.SetIndexName(index);
  t.Open();
  if (filtered) {
    t.SetFilter(filter);
    t.SetFilterOptions(fo);
    t.SetFiltered(true);
  }
  for (int i = 0; i < t.FieldCount(); ++i) std::cout << (i ? "," : "") << text(t.Fields(i).FieldName());
  std::cout << '\n';
  for (t.First(); !t.Eof(); t.Next()) {
    for (int i = 0; i < t.FieldCount(); ++i) std::cout << (i ? "," : "") << text(t.Fields(i).AsString());
    std::cout << '\n';
  }
  return 0;
}

// A new, empty database file, encrypted with the password unless
// --unencrypted is given.
int Create(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  DatabaseFileMode mode = DatabaseFileMode::dfmNormal;
  bool plain = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--unencrypted") {
      plain = true;
    } else if (args[i] == "--mode" && i + 1 < args.size()) {
      const std::string& m = args[++i];
      if (m == "compact") mode = DatabaseFileMode::dfmCompact;
      else if (m == "normal") mode = DatabaseFileMode::dfmNormal;
      else if (m == "large") mode = DatabaseFileMode::dfmLarge;
      else return Usage();
    } else {
      return Usage();
    }
  }
  const std::string& path = args[0];
  if (!IsDatabaseFile(path)) {
    std::cerr << "larkdb create: " << path << " does not end in .sdb\n";
    return 2;
  }
  if (::access(path.c_str(), F_OK) == 0) {
    std::cerr << "larkdb create: " << path << " exists\n";
    return 1;
  }
  const std::string password = plain ? std::string() : Password();
  if (!plain && password.empty()) {
    std::cerr << "larkdb create: no password: set LEDGERLARK_DB_PASSWORD, or give --unencrypted\n";
    return 2;
  }
  CreateContainerFile(path, mode, password);
  return 0;
}

std::vector<std::string> CheckFile(const std::string& path) {
  auto db = Bind(path);
  auto mgr = TblInternals::Manager(*db);
  std::vector<std::string> problems = mgr->CheckStorage();
  for (auto& name : mgr->TableNames()) {
    try {
      auto m = mgr->OpenTable(name, true);
      for (auto& p : m->Check()) problems.push_back(p);
      mgr->ReleaseTable(m);
    } catch (const std::exception& e) {
      problems.push_back("Table \"" + name + "\": " + e.what());
    }
  }
  return problems;
}

// A folder with a data set: each file as on its own (its lines led by its
// name), then the data set as a whole; "sound" when nothing is found.
int CheckDataSet(const std::string& dir, const std::vector<std::string>& files) {
  // Files that do not belong together are reported as the program would
  // refuse them, before any file is opened.
  const std::vector<std::string> refused = lark::engine::container::FolderJournalProblems(dir, "");
  if (!refused.empty()) {
    for (auto& p : refused) std::cout << p << '\n';
    std::cout << dir
              << ": the data set cannot be opened as it is; nothing was changed. Its database files (.sdb), their "
                 "journals (.sdb-journal) and DataSet.commits belong together: put the folder back as it was, or "
                 "use larkdb restore BACKUP DATADIR.\n";
    return 1;
  }
  std::vector<std::string> problems;
  for (const std::string& f : files) {
    const std::string name = std::filesystem::path(f).filename().string();
    try {
      for (auto& p : CheckFile(f)) problems.push_back(name + ": " + p);
    } catch (const std::exception& e) {
      problems.push_back(name + ": " + e.what());
    }
  }
  try {
    for (auto& p : larkdb::RegisteredDataSetCheck().check(dir)) problems.push_back(p);
  } catch (const std::exception& e) {
    problems.push_back(std::string("The data set check stopped: ") + e.what());
  }
  for (auto& p : problems) std::cout << p << '\n';
  if (problems.empty()) std::cout << dir << ": the data set is sound\n";
  return problems.empty() ? 0 : 1;
}

int Check(const std::string& path) {
  std::error_code ec;
  if (!IsDatabaseFile(path) && larkdb::RegisteredDataSetCheck().files && std::filesystem::is_directory(path, ec)) {
    const std::vector<std::string> files = larkdb::RegisteredDataSetCheck().files(path);
    if (!files.empty()) return CheckDataSet(path, files);
  }
  const std::vector<std::string> problems = CheckFile(path);
  for (auto& p : problems) std::cout << p << '\n';
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() < 2) return Usage();
  try {
    if (a[0] == "tables" && a.size() == 2) return Tables(a[1]);
    if (a[0] == "schema" && a.size() == 3) return Schema(a[1], a[2]);
    if (a[0] == "dump" && a.size() >= 3) return Dump(a[1], a[2], std::vector<std::string>(a.begin() + 3, a.end()));
    if (a[0] == "check" && a.size() == 2) return Check(a[1]);
    if (a[0] == "create") return Create(std::vector<std::string>(a.begin() + 1, a.end()));
    if (a[0] == "apply-journal" && a.size() == 2) {
      std::cout << lark::engine::container::PageFile::DescribeJournal(a[1]) << '\n';
      return 0;
    }
    if (a[0] == "apply-journal" && a.size() == 3 && a[2] == "--force") {
      lark::engine::container::PageFile::ForceApplyJournal(a[1]);
      std::cout << "The journal's committed changes are in " << a[1] << "; the file as it was is in " << a[1]
                << ".before-journal.\n";
      return 0;
    }
    for (const auto& c : larkdb::ExtraCommands())
      if (a[0] == c.name) return c.run(std::vector<std::string>(a.begin() + 1, a.end()));
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return Usage();
}

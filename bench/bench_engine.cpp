// The engine against SQLite (WAL, synchronous=NORMAL, prepared statements,
// one transaction for bulk work, the same indexes) on seven workloads; the
// engine groups the same bulk work in one batch (TTblBatch) on a database
// file:
//   a  append 100,000 transaction rows with five indexes
//   b  open that table and walk it in "TranDateIndex" order
//   c  filter "AcCode = 7 and TranDate >= '<date>'" and count
//   d  10,000 case-insensitive Locate calls by name on a 10,000-row table
//   e  edit and post 10,000 rows
//   f  append 1,000 rows to a 1,000-row and to a 100,000-row table
//   g  the program's write pattern: open the table, post one row, close it,
//      against one row inserted in its own transaction (on the tables of f)
// Each workload starts with both journals copied into their files, so that
// it pays for its own checkpoints and not for those of the set-up before it.
// Prints each workload's times and the ratio engine / SQLite, then the worst
// ratio over a-g, the growth of f's cost per row (with and without the
// table's open and close) and the growth of g's cost from the small table to
// the large one. The engine side runs
// three times: on a directory database, on a dfmLarge database file and on an
// encrypted dfmLarge database file; the last line is the encryption overhead,
// encrypted / unencrypted engine time over all workloads.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/tbl.h"

using namespace lark::engine;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 100000;
constexpr int kSmall = 10000;
const char* kCostCodes[] = {"[none]", "Food", "Rent", "Car", "Fuel", "Power", "Phone", "Books"};

double Seconds(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Row {
  double postStamp;
  int acCode;
  lark::Money acTot, in, out;
  std::string details, costCode, tranType, acName;
  double tranDate;
};

const double kBaseDate = *lark::EncodeDate(2015, 1, 1);

Row MakeRow(int i) {
  Row r;
  r.postStamp = kBaseDate + i / 50.0 + (i % 50) / 86400.0;
  r.acCode = i % 50;
  r.acTot = lark::Money::FromRaw(1000000 + int64_t(i) * 137);
  r.in = (i % 2) ? lark::Money::FromRaw(int64_t(i % 997) * 100) : lark::Money();
  r.out = (i % 2) ? lark::Money() : lark::Money::FromRaw(int64_t(i % 991) * 100);
  r.details = "Payment number " + std::to_string(i);
  r.costCode = kCostCodes[i % 8];
  r.tranType = (i % 2) ? "Deposit" : "Withdrawal";
  r.acName = "Account " + std::to_string(i % 50);
  r.tranDate = kBaseDate + i / 50;
  return r;
}

// Engine side.

void DefineTransact(TTblTable& t) {
  t.FieldDefs.Add("PostStamp", FieldType::ftDateTime);
  t.FieldDefs.Add("AcCode", FieldType::ftInteger);
  t.FieldDefs.Add("AcTot", FieldType::ftCurrency);
  t.FieldDefs.Add("Details", FieldType::ftString, 45);
  t.FieldDefs.Add("AcIn", FieldType::ftCurrency);
  t.FieldDefs.Add("AcOut", FieldType::ftCurrency);
  t.FieldDefs.Add("CostCode", FieldType::ftString, 25);
  t.FieldDefs.Add("TranType", FieldType::ftString, 15);
  t.FieldDefs.Add("LastTran", FieldType::ftString, 1);
  t.FieldDefs.Add("OnStatement", FieldType::ftString, 1);
  t.FieldDefs.Add("TranDate", FieldType::ftDate);
  t.FieldDefs.Add("ACName", FieldType::ftString, 25);
  t.FieldDefs.Add("Transfer", FieldType::ftBoolean);
  t.FieldDefs.Add("TransferID", FieldType::ftInteger);
  t.FieldDefs.Add("ChequeNum", FieldType::ftString, 10);
  t.FieldDefs.Add("AutoTranID", FieldType::ftDateTime);
  t.IndexDefs.Add("PostStampIndex", "PostStamp, AcCode, AcTot");
  t.IndexDefs.Add("AcCodeIndex", "AcCode");
  t.IndexDefs.Add("OnStatementIndex", "OnStatement");
  t.IndexDefs.Add("TranDateIndex", "TranDate");
  t.IndexDefs.Add("CostCodeIndex", "CostCode,TranDate");
}

struct EngineFields {
  TTblField *postStamp, *acCode, *acTot, *details, *in, *out, *costCode, *tranType, *onStatement, *tranDate,
      *acName, *transfer;
  explicit EngineFields(TTblTable& t)
      : postStamp(&t.FieldByName("PostStamp")),
        acCode(&t.FieldByName("AcCode")),
        acTot(&t.FieldByName("AcTot")),
        details(&t.FieldByName("Details")),
        in(&t.FieldByName("AcIn")),
        out(&t.FieldByName("AcOut")),
        costCode(&t.FieldByName("CostCode")),
        tranType(&t.FieldByName("TranType")),
        onStatement(&t.FieldByName("OnStatement")),
        tranDate(&t.FieldByName("TranDate")),
        acName(&t.FieldByName("ACName")),
        transfer(&t.FieldByName("Transfer")) {}
};

void EngineAppend(TTblTable& t, int from, int count) {
  EngineFields f(t);
  for (int i = from; i < from + count; ++i) {
    Row r = MakeRow(i);
    t.Insert();
    f.postStamp->SetAsDateTime(r.postStamp);
    f.acCode->SetAsInteger(r.acCode);
    f.acTot->SetAsMoney(r.acTot);
    f.details->SetAsString(r.details);
    f.in->SetAsMoney(r.in);
    f.out->SetAsMoney(r.out);
    f.costCode->SetAsString(r.costCode);
    f.tranType->SetAsString(r.tranType);
    f.onStatement->SetAsString("n");
    f.tranDate->SetAsDateTime(r.tranDate);
    f.acName->SetAsString(r.acName);
    f.transfer->SetAsBoolean(false);
    t.Post();
  }
}

void EngineTable(TTblTable& t, const std::string& dir, const std::string& name) {
  t.DatabaseName = dir;
  t.TableName = name;
  DefineTransact(t);
}

// SQLite side.

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    std::exit(1);
  }
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  return s;
}

sqlite3* OpenSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  return db;
}

void CreateSqliteTransact(sqlite3* db, const std::string& name) {
  Exec(db, "CREATE TABLE " + name +
               " (PostStamp REAL, AcCode INTEGER, AcTot REAL, Details TEXT, AcIn REAL, AcOut REAL, CostCode TEXT, "
               "TranType TEXT, LastTran TEXT, OnStatement TEXT, TranDate INTEGER, ACName TEXT, Transfer INTEGER, "
               "TransferID INTEGER, ChequeNum TEXT, AutoTranID REAL)");
  Exec(db, "CREATE INDEX " + name + "_ps ON " + name + "(PostStamp, AcCode, AcTot)");
  Exec(db, "CREATE INDEX " + name + "_ac ON " + name + "(AcCode)");
  Exec(db, "CREATE INDEX " + name + "_os ON " + name + "(OnStatement)");
  Exec(db, "CREATE INDEX " + name + "_td ON " + name + "(TranDate)");
  Exec(db, "CREATE INDEX " + name + "_cc ON " + name + "(CostCode, TranDate)");
}

void SqliteAppend(sqlite3* db, const std::string& name, int from, int count) {
  const std::string sql = "INSERT INTO " + name +
                          " (PostStamp, AcCode, AcTot, Details, AcIn, AcOut, CostCode, TranType, OnStatement, "
                          "TranDate, ACName, Transfer) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
  sqlite3_stmt* s = Prepare(db, sql.c_str());
  Exec(db, "BEGIN");
  for (int i = from; i < from + count; ++i) {
    Row r = MakeRow(i);
    sqlite3_bind_double(s, 1, r.postStamp);
    sqlite3_bind_int(s, 2, r.acCode);
    sqlite3_bind_double(s, 3, r.acTot.ToStored());
    sqlite3_bind_text(s, 4, r.details.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 5, r.in.ToStored());
    sqlite3_bind_double(s, 6, r.out.ToStored());
    sqlite3_bind_text(s, 7, r.costCode.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 8, r.tranType.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 9, "n", -1, SQLITE_STATIC);
    sqlite3_bind_int(s, 10, static_cast<int>(r.tranDate));
    sqlite3_bind_text(s, 11, r.acName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 12, 0);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  Exec(db, "COMMIT");
  sqlite3_finalize(s);
}

double worst = 0;
double engineTotal = 0;

// Copies both journals into their files.
void Settle(TTblDatabase* db, sqlite3* sq) {
  if (db) db->Checkpoint();
  Exec(sq, "PRAGMA wal_checkpoint(TRUNCATE)");
}

// Runs `work` as one batch of commits on a database file; a directory
// commits as it always does.
void Bulk(TTblDatabase* db, const std::function<void()>& work) {
  if (!db) return work();
  TTblBatch batch({db});
  work();
  batch.End();
}

void Report(const char* label, double engine, double sqlite) {
  const double ratio = engine / sqlite;
  worst = std::max(worst, ratio);
  engineTotal += engine;
  std::printf("%-58s engine %8.4f s  sqlite %8.4f s  ratio %6.2f\n", label, engine, sqlite, ratio);
  std::fflush(stdout);
}

// All workloads with the engine's tables in database `where` (a directory or
// a database alias, then connected as `db`); returns the engine's total time.
double Run(const std::string& dir, const std::string& where, TTblDatabase* db, long long& sink) {
  worst = 0;
  engineTotal = 0;
  fs::remove(dir + "bench.sqlite");
  sqlite3* sq = OpenSqlite(dir + "bench.sqlite");

  // a: both databases are new.
  double te = Seconds([&] {
    Bulk(db, [&] {
      TTblTable t;
      EngineTable(t, where, "TTransact");
      t.CreateTable();
      t.Open();
      EngineAppend(t, 0, kRows);
      t.Close();
    });
  });
  double ts = Seconds([&] {
    CreateSqliteTransact(sq, "TTransact");
    SqliteAppend(sq, "TTransact", 0, kRows);
  });
  Report("a  append 100000 rows, five indexes", te, ts);

  // b
  Settle(db, sq);
  te = Seconds([&] {
    TTblTable t;
    EngineTable(t, where, "TTransact");
    t.SetIndexName("TranDateIndex");
    t.Open();
    TTblField& tot = t.FieldByName("AcTot");
    TTblField& date = t.FieldByName("TranDate");
    for (t.First(); !t.Eof(); t.Next()) sink += tot.AsMoney().raw() + static_cast<long long>(date.AsDateTime());
    t.Close();
  });
  ts = Seconds([&] {
    sqlite3_stmt* s = Prepare(sq, "SELECT AcTot, TranDate FROM TTransact ORDER BY TranDate");
    while (sqlite3_step(s) == SQLITE_ROW)
      sink += lark::Money::FromStored(sqlite3_column_double(s, 0)).raw() + sqlite3_column_int(s, 1);
    sqlite3_finalize(s);
  });
  Report("b  open and walk in TranDateIndex order", te, ts);

  // c
  const double cutDate = kBaseDate + 1000;
  long long engineCount = 0, sqliteCount = 0;
  Settle(db, sq);
  te = Seconds([&] {
    TTblTable t;
    EngineTable(t, where, "TTransact");
    t.Open();
    t.SetFilterOptions(foNoPartialCompare);
    t.SetFilter("AcCode = 7 and TranDate >= '" + DateToText(cutDate, CurrentEngineLocale()) + "'");
    t.SetFiltered(true);
    engineCount = t.RecordCount();
    t.Close();
  });
  ts = Seconds([&] {
    sqlite3_stmt* s = Prepare(sq, "SELECT count(*) FROM TTransact WHERE AcCode = 7 AND TranDate >= ?");
    sqlite3_bind_int(s, 1, static_cast<int>(cutDate));
    if (sqlite3_step(s) == SQLITE_ROW) sqliteCount = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  });
  if (engineCount != sqliteCount)
    std::fprintf(stderr, "c: counts differ (engine %lld, sqlite %lld)\n", engineCount, sqliteCount);
  Report("c  filter AcCode = 7 and TranDate >= date, count", te, ts);

  // d: the accounts table is set up outside the timing.
  {
    TTblTable t;
    t.DatabaseName = where;
    t.TableName = "TAccounts";
    t.FieldDefs.Add("Code", FieldType::ftInteger);
    t.FieldDefs.Add("Name", FieldType::ftString, 40);
    t.FieldDefs.Add("Balance", FieldType::ftCurrency);
    t.IndexDefs.Add("NameIndex", "Name", ixCaseInsensitive);
    t.IndexDefs.Add("CodeIndex", "Code", ixPrimary);
    t.CreateTable();
    t.Open();
    for (int i = 0; i < kSmall; ++i) {
      t.Insert();
      t.FieldByName("Code").SetAsInteger(i);
      t.FieldByName("Name").SetAsString("Account Name " + std::to_string(i));
      t.FieldByName("Balance").SetAsMoney(lark::Money::FromUnits(i));
      t.Post();
    }
    t.Close();
    Exec(sq, "CREATE TABLE TAccounts (Code INTEGER, Name TEXT, Balance REAL)");
    Exec(sq, "CREATE INDEX acc_name ON TAccounts(Name COLLATE NOCASE)");
    Exec(sq, "CREATE UNIQUE INDEX acc_code ON TAccounts(Code)");
    sqlite3_stmt* s = Prepare(sq, "INSERT INTO TAccounts VALUES (?,?,?)");
    Exec(sq, "BEGIN");
    for (int i = 0; i < kSmall; ++i) {
      const std::string n = "Account Name " + std::to_string(i);
      sqlite3_bind_int(s, 1, i);
      sqlite3_bind_text(s, 2, n.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(s, 3, i);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    Exec(sq, "COMMIT");
    sqlite3_finalize(s);
  }
  auto probe = [](int k) { return "ACCOUNT name " + std::to_string((k * 7919) % kSmall); };
  Settle(db, sq);
  te = Seconds([&] {
    TTblTable t;
    t.DatabaseName = where;
    t.TableName = "TAccounts";
    t.Open();
    TTblField& code = t.FieldByName("Code");
    for (int k = 0; k < kSmall; ++k)
      if (t.Locate("Name", TTblValue(probe(k)), loCaseInsensitive)) sink += code.AsInteger();
    t.Close();
  });
  ts = Seconds([&] {
    sqlite3_stmt* s = Prepare(sq, "SELECT Code FROM TAccounts WHERE Name = ? COLLATE NOCASE LIMIT 1");
    for (int k = 0; k < kSmall; ++k) {
      const std::string n = probe(k);
      sqlite3_bind_text(s, 1, n.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) sink += sqlite3_column_int(s, 0);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  });
  Report("d  10000 case-insensitive Locate by name, 10000 rows", te, ts);

  // e
  Settle(db, sq);
  te = Seconds([&] {
    Bulk(db, [&] {
      TTblTable t;
      EngineTable(t, where, "TTransact");
      t.Open();
      TTblField& os = t.FieldByName("OnStatement");
      t.First();
      for (int k = 0; k < kSmall && !t.Eof(); ++k) {
        t.Edit();
        os.SetAsString("y");
        t.Post();
        t.Next();
      }
      t.Close();
    });
  });
  ts = Seconds([&] {
    sqlite3_stmt* s = Prepare(sq, "UPDATE TTransact SET OnStatement = 'y' WHERE rowid = ?");
    Exec(sq, "BEGIN");
    for (int k = 1; k <= kSmall; ++k) {
      sqlite3_bind_int(s, 1, k);
      sqlite3_step(s);
      sqlite3_reset(s);
    }
    Exec(sq, "COMMIT");
    sqlite3_finalize(s);
  });
  Report("e  edit and post 10000 rows", te, ts);

  // f
  // Opening and closing move the complete index orders (the stored format
  // keeps them as whole arrays), so the posts are also timed on their own.
  double perRow[2] = {0, 0}, postsOnly[2] = {0, 0};
  const int sizes[2] = {1000, kRows};
  for (int k = 0; k < 2; ++k) {
    const std::string name = "TGrow" + std::to_string(sizes[k]);
    {
      TTblTable t;
      EngineTable(t, where, name);
      t.CreateTable();
      t.Open();
      EngineAppend(t, 0, sizes[k]);
      t.Close();
      CreateSqliteTransact(sq, name);
      SqliteAppend(sq, name, 0, sizes[k]);
    }
    Settle(db, sq);
    te = Seconds([&] {
      Bulk(db, [&] {
        TTblTable t;
        EngineTable(t, where, name);
        t.Open();
        postsOnly[k] = Seconds([&] { EngineAppend(t, sizes[k], 1000); });
        t.Close();
      });
    });
    ts = Seconds([&] { SqliteAppend(sq, name, sizes[k], 1000); });
    perRow[k] = te / 1000;
    char label[80];
    std::snprintf(label, sizeof label, "f  append 1000 rows to a %d-row table", sizes[k]);
    Report(label, te, ts);
  }

  // g
  constexpr int kPosts = 200;
  double perPost[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const std::string name = "TGrow" + std::to_string(sizes[k]);
    const int from = sizes[k] + 1000;
    Settle(db, sq);
    te = Seconds([&] {
      for (int i = 0; i < kPosts; ++i) {
        TTblTable t;
        EngineTable(t, where, name);
        t.Open();
        EngineAppend(t, from + i, 1);
        t.Close();
      }
    });
    ts = Seconds([&] {
      for (int i = 0; i < kPosts; ++i) SqliteAppend(sq, name, from + i, 1);
    });
    perPost[k] = te / kPosts;
    char label[80];
    std::snprintf(label, sizeof label, "g  %d x open, post one row, close: %d rows", kPosts, sizes[k]);
    Report(label, te, ts);
  }

  std::printf("worst ratio %.2f\n", worst);
  std::printf("growth %.2f\n", perRow[1] / perRow[0]);
  std::printf("growth of the posts alone %.2f\n", postsOnly[1] / postsOnly[0]);
  std::printf("open-post-close growth %.2f\n", perPost[1] / perPost[0]);
  sqlite3_close(sq);
  return engineTotal;
}

}  // namespace

// Arguments pick the databases to run on ("dir", "large", "enc"); all by
// default, so that a profile can look at one of them alone.
int main(int argc, char** argv) {
  bool want[3] = {argc < 2, argc < 2, argc < 2};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "dir") want[0] = true;
    else if (a == "large") want[1] = true;
    else if (a == "enc") want[2] = true;
    else {
      std::fprintf(stderr, "usage: bench_engine [dir] [large] [enc]\n");
      return 2;
    }
  }
  const fs::path root = fs::temp_directory_path() / ("ll_bench_" + std::to_string(::getpid()));
  fs::create_directories(root);
  const std::string dir = root.string() + "/";
  long long sink = 0;
  if (want[0]) {
    std::printf("-- directory database\n");
    Run(dir, dir, nullptr, sink);
  }
  double totals[2] = {0, 0};
  for (int encrypted = 0; encrypted < 2; ++encrypted) {
    if (!want[1 + encrypted]) continue;
    std::printf("-- dfmLarge database file%s\n", encrypted ? ", encrypted" : "");
    const std::string alias = encrypted ? "BenchLargeEnc" : "BenchLarge";
    TTblDatabase db;
    db.SetDatabaseName(alias);
    db.SetDatabaseFileName(dir + alias + ".sdb");
    db.DatabaseFileMode = DatabaseFileMode::dfmLarge;
    db.Password = encrypted ? "bench password" : "";
    db.Open();
    totals[encrypted] = Run(dir, alias, &db, sink);
    db.Close();
  }
  if (want[1] && want[2]) std::printf("encryption overhead %.2f\n", totals[1] / totals[0]);
  fs::remove_all(root);
  return sink == 42 ? 1 : 0;
}

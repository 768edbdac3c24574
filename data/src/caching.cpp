/*
 * Builds the cache module: an in-memory database plus one table object per CacheDefs entry, keyed
 * by lower-cased name so lookups ignore case, with each table's default index remembered beside
 * it. No table exists in storage until CreateTable is called for it. CreateWorkingTables creates
 * four of the six at start-up and fills the fast-code cache from the data module;
 * DropWorkingTables deletes those four at shut-down. A file-level flag allows only one Tdc at a
 * time.
 */
#include "data/src/caching.h"

#include <stdexcept>
#include <vector>

#include "common/src/text_case.h"
#include "data/src/data_module.h"
#include "data/src/definition_builders.h"
#include "data/src/reminder_tables.h"
#include "data/src/schema_catalogue.h"
#include "data/src/short_code_table.h"

namespace lark::data {
namespace {

using namespace lark::engine;

// One cache module at a time: they would share the in-memory database by name.
bool g_dcExists = false;

// An empty defaultIndex means the table is left with no current index after creation.
struct CacheDef {
  const char* name;
  std::vector<FieldDef> fields;
  std::vector<IndexDef> indexes;
  const char* defaultIndex;
};

using namespace defs;

// Built once on first call; the order here is the order in which the constructor creates table
// objects.
const std::vector<CacheDef>& CacheDefs() {
  static const std::vector<CacheDef> defs = {
      {"TFriendlyAccounts",
       {S("Name", 25), S("MergedName", 53), I("AcCode"), S("Status", 6)},
       {Ix("NameIndex", "Name", ixPrimary), Ix("MergeIndex", "MergedName")},
       ""},
      {"TStateChk",
       {DT("PostStamp"), I("AcCode"), C("AcTot"), S("Details", 45), C("AcIn"), C("AcOut"), S("CostCode", 25),
        S("TranType", 15), S("LastTran", 1), S("OnStatement", 1), D("TranDate"), S("ACName", 25),
        S("ChequeNum", 10), C("RunBal")},
       {Ix("PostStampIndex", "PostStamp"), Ix("AcCodeIndex", "AcCode"), Ix("TranDateIndex", "TranDate")},
       "TranDateIndex"},
      {"TCacheReminders",
       {S("Messagetxt", 90), S("Clear", 1), DT("DispDate")},
       {Ix("DispDateIndex", "DispDate")},
       "DispDateIndex"},
      {"TCacheCostCodes",
       {S("CostCode", 25), S("FinYear", 10), S("FinYearCC", 37)},
       {Ix("FinYearIdx", "FinYear")},
       "FinYearIdx"},
      {"TCacheFastCodes", {S("FastCode", 2), S("Details", 45)}, {Ix("FastCodeIndex", "FastCode")}, "FastCodeIndex"},
      {"TCostCodeTempStore",
       {S("Name", 25), S("CostCodeGroup", 15), S("FullCostCode", 43), C("YearTarget"), C("Monthly"),
        C("MonthYTD")},
       {},
       ""},
  };
  return defs;
}

}  // namespace

Tdc::Tdc() {
  // Throws before touching any state, so the existing module is unaffected.
  if (g_dcExists) throw std::logic_error("a cache module exists already");
  db_.Name = kCacheDatabase;
  db_.SetDatabaseName(kCacheDatabase);
  db_.SetSessionName(kSessionName);
  db_.SetInMemory(true);
  for (const CacheDef& d : CacheDefs()) {
    auto t = std::make_unique<TTblTable>();
    t->Name = d.name;
    t->TableName = d.name;
    t->SessionName = kSessionName;
    t->DatabaseName = kCacheDatabase;
    t->InMemory = true;
    t->SetFilterOptions(foNoPartialCompare);
    AddDefinitions(*t, d.fields, d.indexes);
    // Both maps share the lower-cased key, so CreateTable can find a table's default index by the
    // same name Table accepts.
    defaultIndex_[LowerAscii(d.name)] = d.defaultIndex;
    tables_[LowerAscii(d.name)] = std::move(t);
  }
  // The flag is set only after every table object is built, so a constructor that throws leaves it
  // false.
  g_dcExists = true;
}

Tdc::~Tdc() {
  // Cleared first so another module may be made later. Close errors are swallowed because a
  // destructor must not throw.
  g_dcExists = false;
  for (auto& [n, t] : tables_) {
    try {
      t->Close();
    } catch (...) {
    }
  }
  tables_.clear();
}

TTblTable& Tdc::Table(const std::string& name) {
  // Lower-casing the argument matches the lower-cased keys, so "tstatechk" and "TStateChk" find
  // the same table; an unknown name throws out_of_range.
  auto it = tables_.find(LowerAscii(name));
  if (it == tables_.end()) throw std::out_of_range("unknown cache table " + name);
  return *it->second;
}

void Tdc::CreateTable(const std::string& name) {
  TTblTable& t = Table(name);
  // Closes the table, opens the cache database and keeps it open, creates the table with no
  // current index, then sets the default index from the map.
  t.Close();
  db_.Open();
  t.SetIndexName("");
  t.CreateTable();
  t.SetIndexName(defaultIndex_[LowerAscii(name)]);
}

void Tdc::DeleteTable(const std::string& name) {
  TTblTable& t = Table(name);
  t.Close();
  // Skipped when the database is not connected or the table does not exist, so deleting before
  // creation or deleting twice does nothing.
  if (db_.Connected() && t.Exists()) t.DeleteTable();
}

void CreateWorkingTables(TDM& dm, Tdc& dc) {
  // TCacheFastCodes must exist before RebuildShortCodeCache fills it; TCacheReminders is opened
  // here and stays open until DropWorkingTables.
  dc.CreateTable("TStateChk");
  dc.CreateTable(reminderdisp::kCache);
  dc.Table(reminderdisp::kCache).Open();
  dc.CreateTable("TCacheCostCodes");
  dc.CreateTable("TCacheFastCodes");
  RebuildShortCodeCache(dm, dc);
}

void DropWorkingTables(Tdc& dc) {
  dc.Table(reminderdisp::kCache).Close();
  // TFriendlyAccounts and TCostCodeTempStore are not in this list and are not deleted here.
  for (const char* n : {"TStateChk", reminderdisp::kCache, "TCacheCostCodes", "TCacheFastCodes"}) dc.DeleteTable(n);
}

void RebuildShortCodeCache(TDM& dm, Tdc& dc) {
  // Own handle on TFastDetails: the preferences window may hold the data
  // module's one open on another row.
  TTblTable from;
  // ReadOnlyHandle copies only the session, database and table names and sets read-only, so the
  // index is chosen separately on the next line.
  ReadOnlyHandle(dm, from, fastdetails::kObject);
  from.SetIndexName("FastCodeIndex");
  TTblTable& to = dc.Table(fastdetails::kCache);
  // Remembering the open state lets the rebuild leave the cache table open or closed exactly as it
  // found it.
  const bool wasOpen = to.Active();
  if (!wasOpen) to.Open();
  to.First();
  while (!to.Eof()) to.Delete();
  from.Open();
  for (from.First(); !from.Eof(); from.Next()) {
    to.Append();
    // Only FastCode and Details are copied, as raw strings with no text conversion.
    for (const char* field : {fastdetails::kFastCode, fastdetails::kDetails})
      to.FieldByName(field).SetAsString(from.FieldByName(field).AsString());
    to.Post();
  }
  from.Close();
  if (!wasOpen) to.Close();
}

}  // namespace lark::data

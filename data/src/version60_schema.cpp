/*
 * Derives the table catalogue of the version-6.0 layout from the current one and creates that
 * layout's empty tables. BuildV60Tables copies each current table of the listed databases, then
 * drops the fields and indexes the older layout lacks and restores its field names and sizes. The
 * result is built once, on first use, into a static. CreateVersion60Databases uses it after
 * creating every current database file anew.
 */
#include "data/src/version60_schema.h"

#include <algorithm>
#include <stdexcept>

#include "common/src/text_case.h"
#include "data/src/data_module.h"

namespace lark::data {
namespace {


// Removes every field with each name given; a name that is not there changes nothing.
void DropV60Fields(TableDef& t, std::initializer_list<const char*> names) {
  for (const char* n : names)
    t.fields.erase(std::remove_if(t.fields.begin(), t.fields.end(), [&](const FieldDef& f) { return f.name == n; }),
                   t.fields.end());
}

void DropV60Indexes(TableDef& t, std::initializer_list<const char*> names) {
  for (const char* n : names)
    t.indexes.erase(
        std::remove_if(t.indexes.begin(), t.indexes.end(), [&](const IndexDef& x) { return x.name == n; }),
        t.indexes.end());
}

// Throws std::logic_error rather than return nothing, since resizing or renaming an absent field
// means the two catalogues disagree.
FieldDef& V60Field(TableDef& t, const char* name) {
  for (FieldDef& f : t.fields)
    if (f.name == name) return f;
  throw std::logic_error(std::string("no field ") + name + " in " + t.name);
}

std::vector<TableDef> BuildV60Tables() {
  std::vector<TableDef> out;
  for (const Version60Database& db : Version60Databases()) {
    // Every name in Version60Databases must be in the current catalogue, because d is used without
    // a check.
    const DatabaseDef* d = FindDatabase(db.name);
    for (const std::string& name : d->tables) {
      // Made by the upgrade.
      if (name == "CostCodeGroup" || name == "TFastDetails") continue;
      TableDef t = *FindTable(name);
      if (name == "TAccounts") DropV60Fields(t, {"InvestGroup", "ArchiveDate", "FastPay"});
      if (name == "TCostCode3") {
        DropV60Fields(t, {"CostCodeGroup", "FullCostCode", "FinYearCC", "MonthYTD"});
        V60Field(t, "Name").size = 20;
        // Renamed back: YearTarget and YearActual carried the names Target and Amount in the older
        // layout.
        V60Field(t, "YearTarget").name = "Target";
        V60Field(t, "YearActual").name = "Amount";
      }
      if (name == "TFinYear") DropV60Indexes(t, {"FinYearIndex"});
      if (name == "TSystem") DropV60Fields(t, {"DateData", "BoolData", "IntData"});
      if (name == "TTransact") {
        DropV60Fields(t, {"AutoTranID"});
        V60Field(t, "CostCode").size = 20;
        for (IndexDef& x : t.indexes)
          if (x.name == "CostCodeIndex") x.fields = "CostCode;TranDate";
      }
      if (name == "TArchTransact") V60Field(t, "ChequeNum").name = "CheqNum";
      if (name == "TArchAccounts") DropV60Fields(t, {"InvestGroup"});
      if (name == "TReminders") DropV60Indexes(t, {"AccountIndex"});
      if (name == "TOwnReminders") DropV60Indexes(t, {"DetailsIndex", "PeriodDetailsIndex"});
      out.push_back(std::move(t));
    }
  }
  return out;
}

}  // namespace

const std::vector<Version60Database>& Version60Databases() {
  static const std::vector<Version60Database> d = {
      {"EDLookups", "Lookups"},           {"EDAccounts", "Accounts"},   {"EDCostCodes", "Costcodes"},
      {"EDTransactions", "Transactions"}, {"EDReminders", "Reminders"}, {"EDSettings", "Settings"},
      {"EDArchive", "Archives"},
  };
  return d;
}

const std::vector<TableDef>& Version60Tables() {
  static const std::vector<TableDef> t = BuildV60Tables();
  return t;
}

const TableDef& Version60Table(const std::string& name) {
  for (const TableDef& t : Version60Tables())
    if (NamesMatch(t.name, name)) return t;
  throw std::logic_error("no version-6.0 table " + name);
}

void CreateVersion60Databases(TDM& dm, const std::function<void(const std::string&)>& creating,
                              const std::function<void()>& created) {
  for (const DatabaseDef& d : Databases()) {
    engine::TTblDatabase& db = dm.Database(d.name);
    db.Close();
    // Every current database is closed and created anew first, including any that the version-6.0
    // list does not name.
    db.CreateDatabase();
  }
  for (const Version60Database& d : Version60Databases()) {
    // creating receives the database's label before its tables are made, and created is called
    // after the database is closed, once per database; either callback may be empty.
    if (creating) creating(d.label);
    engine::TTblDatabase& db = dm.Database(d.name);
    db.Open();
    // Tables are made in the order of Version60Tables, which follows Version60Databases and then
    // each database's own table list.
    for (const TableDef& def : Version60Tables())
      if (def.database == d.name) {
        engine::TTblTable t;
        t.SessionName = kSessionName;
        t.DatabaseName = def.database;
        t.TableName = def.name;
        t.AutoIndexes = def.autoIndexes;
        AddDefinitions(t, def.fields, def.indexes);
        t.CreateTable();
      }
    db.Close();
    if (created) created();
  }
}

}  // namespace lark::data

// A data set in the 6.0 layout, as carrydown writes it, with a few rows in
// the tables the upgrade changes, in a temporary folder with a temporary
// registry.
#pragma once

#include <QLocale>
#include <QTemporaryDir>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/qt/scripted_prompter.h"
#include "common/src/password_hash.h"
#include "data/src/data_module.h"
#include "data/src/new_dataset.h"
#include "data/src/schema_catalogue.h"
#include "data/src/version60_schema.h"
#include "engine/tbl.h"

namespace lark::fixture {

using Cell = std::pair<const char*, data::FieldValue>;

// Writes one row through the 6.0 table definition, not the current catalogue. Its database must
// already be open in the session. Each call opens the table, appends, posts and closes.
inline void AddRow(const char* table, const std::vector<Cell>& cells) {
  const data::TableDef& def = data::Version60Table(table);
  engine::TTblTable t;
  t.SessionName = data::kSessionName;
  t.DatabaseName = def.database;
  t.TableName = def.name;
  t.Open();
  t.Append();
  for (const auto& [field, value] : cells) data::SetFieldValue(t.FieldByName(field), value);
  t.Post();
  t.Close();
}

// The raw value is c times 100. Cents(123456) therefore reads back as 1234.56 and Cents(-10) as
// -0.10.
inline Money Cents(int64_t c) { return Money::FromRaw(c * 100); }

// config and dir are temporary folders, removed with the object. prompter holds scripted answers
// for the boxes a form shows.
struct Version60DataSet {
  QTemporaryDir config, dir;
  ScriptedPrompter prompter;
  Version60DataSet() : Version60DataSet({}) {}
  explicit Version60DataSet(std::initializer_list<std::pair<const char*, const char*>> settings) {
    // The config folder points at a temporary folder and the database password variable is
    // cleared. The UK locale makes dates dd/mm/yyyy, which the settings and stamp checks compare
    // as text.
    qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
    qunsetenv("LEDGERLARK_DB_PASSWORD");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // The lowest hash cost is set for any hashing done under this fixture.
    SetHashCost(HashCost::Minimum);
    std::string error;
    // The data set is built at Path() through the callback. If building fails, the constructor
    // throws with the error text.
    const bool made = data::BuildDatasetAside(
        Path(),
        [&](data::TDM& dm) {
          data::CreateVersion60Databases(dm);
          // Every database is opened before the rows are added and closed after, since AddRow
          // needs its database open.
          for (engine::TTblDatabase* db : dm.AllDatabases()) db->Open();
          AddRow("TAccounts", {{"Code", int32_t{1}}, {"Name", std::string("Current")}, {"Status", std::string("Active")},
                               {"Balance", Cents(123456)}, {"HomeCurrency", true}});
          AddRow("TAccounts", {{"Code", int32_t{2}}, {"Name", std::string("Old Savings")},
                               {"Status", std::string("Closed")}, {"Balance", Cents(-10)}});
          AddRow("TCostCode3", {{"Name", std::string("Food")}, {"FinYear", std::string("2008/2009")},
                                {"Target", Cents(120000)}, {"Amount", Cents(-34567)}, {"Jan", Cents(-30012)}});
          AddRow("TFinYear", {{"FinYear", std::string("2008/2009")}});
          AddRow("TTransact", {{"AcCode", int32_t{1}}, {"Details", std::string("Lunch")},
                               {"CostCode", std::string("Food")}, {"AcOut", Cents(1250)},
                               {"TranDate", *EncodeDate(2009, 1, 11)}});
          AddRow("TArchTransact", {{"AcCode", int32_t{2}}, {"CheqNum", std::string("000123")}});
          AddRow("TReminders", {{"Account", std::string("Current")}, {"Messagetxt", std::string("Statement")}});
          AddRow("TOwnReminders", {{"Period", std::string("Annual")}, {"Details", std::string("Insurance")}});
          // The 6.0 Version row is what a killed upgrade must leave untouched.
          AddRow("TSystem", {{"Key", std::string("Version")}, {"Data", std::string("6.0")}});
          // Written by an older build: secrets in the clear.
          AddRow("TSecure", {{"Username", std::string("bob")}, {"Password", std::string("Pw12345")},
                             {"AdminLevel", std::string("admin")}, {"Answer", std::string(" Rex ")}});
          // The guard row's Password holds a date stamp, not a secret. It must come through the
          // upgrade as text.
          AddRow("TSecure", {{"Username", std::string("<Lock>")}, {"Password", std::string("14/12/2008 10:20")},
                             {"AdminLevel", std::string("sys")}});
          // Extra settings are added after the Version row, one TSystem row each.
          for (const auto& [key, text] : settings)
            AddRow("TSystem", {{"Key", std::string(key)}, {"Data", std::string(text)}});
          for (engine::TTblDatabase* db : dm.AllDatabases()) db->Close();
        },
        &error);
    if (!made) throw std::runtime_error(error);
  }
  // The path ends in "/", and the data module is bound to it in this form.
  std::string Path() const { return dir.path().toStdString() + "/"; }
};

}  // namespace lark::fixture

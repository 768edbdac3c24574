/*
 * Upgrades a data set's tables and settings in place. Upgrade6010::Run makes the history database
 * when its file is missing, opens the databases and starts one batch over all of them. It then
 * runs the Steps for each build boundary between fromBuild and toBuild, hashes user secrets and
 * sets Version before ending the batch. After a success it writes the build to the registry and
 * turns the books check into findings, which ResolveFindings later settles. Each restructure
 * helper reports whether it changed anything, and follow-up row edits run only on a table that has
 * just gained the fields they fill.
 */
#include "services/src/upgrades/upgrade_6010_form.h"

#include <QLocale>

#include <exception>
#include <filesystem>
#include <functional>

#include "common/qt/klv_reg_utils.h"
#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "data/src/data_module.h"
#include "data/src/schema_catalogue.h"
#include "data/src/secure_table.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "engine/tbl.h"
#include "ledger/src/check/dataset_check.h"

namespace lark::services {
namespace {

using engine::FieldType;
using engine::TTblFieldDefs;
using engine::TTblIndexDefs;
using engine::TTblTable;

// FindTable's result is dereferenced, so the table name must be in the schema catalogue.
void PointAt(TTblTable& t, data::TDM& dm, const char* table) { data::PointAtTable(t, dm, *data::FindTable(table)); }

bool TableExists(data::TDM& dm, const char* table) {
  TTblTable t;
  PointAt(t, dm, table);
  return t.Exists();
}

// Creates a table as the catalogue defines it, unless it exists already;
// returns whether it was made.
bool CreateIfMissing(data::TDM& dm, const char* table) {
  if (TableExists(dm, table)) return false;
  const data::TableDef* def = data::FindTable(table);
  TTblTable t;
  PointAt(t, dm, table);
  // AutoIndexes is set from the catalogue before the definitions are added and the table is
  // created.
  t.AutoIndexes = def->autoIndexes;
  data::AddDefinitions(t, def->fields, def->indexes);
  t.CreateTable();
  return true;
}

// Reads the stored definitions, lets `change` alter them and rebuilds the
// table when it did; returns whether it did.
bool Restructure(data::TDM& dm, const char* table, const std::function<bool(TTblFieldDefs&, TTblIndexDefs&)>& change) {
  TTblTable t;
  PointAt(t, dm, table);
  t.ReadDefinitions();
  // When change reports no change, the table is not rebuilt and nothing is written.
  if (!change(t.FieldDefs, t.IndexDefs)) return false;
  t.RestructureTable();
  return true;
}

// An existing field is left alone, so running a step a second time adds nothing.
bool AddField(TTblFieldDefs& f, const char* name, FieldType type, int size = 0) {
  if (f.IndexOf(name) >= 0) return false;
  f.Add(name, type, size);
  return true;
}
bool Widen(TTblFieldDefs& f, const char* name, int size) {
  engine::TTblFieldDef* d = f.Find(name);
  // Sizes only grow: a missing field, or one already at least this wide, is left as it is.
  if (!d || d->Size >= size) return false;
  d->Size = size;
  return true;
}
// A new name at the same position with the same type keeps the values.
bool Rename(TTblFieldDefs& f, const char* from, const char* to) {
  engine::TTblFieldDef* d = f.Find(from);
  // Nothing changes when the old field is missing or the new name is taken, so a repeated rename
  // is a no-op.
  if (!d || f.IndexOf(to) >= 0) return false;
  d->Name = to;
  return true;
}
bool AddIndex(TTblIndexDefs& x, const char* name, const char* fields) {
  if (x.IndexOf(name) >= 0) return false;
  x.Add(name, fields);
  return true;
}
bool SetIndexFields(TTblIndexDefs& x, const char* name, const char* fields) {
  engine::TTblIndexDef* d = x.Find(name);
  if (!d) return AddIndex(x, name, fields);
  // The field lists are compared after SplitFieldList splits them, not as raw text.
  if (engine::SplitFieldList(d->Fields) == engine::SplitFieldList(fields)) return false;
  d->Fields = fields;
  return true;
}

// Password and answer hashes are stored as text beginning with "$argon2"; rfind at position 0
// tests that prefix.
bool IsHashText(const std::string& s) { return s.rfind("$argon2", 0) == 0; }

void AppendGroup(data::TDM& dm, const char* name, bool system) {
  TTblTable t;
  PointAt(t, dm, "CostCodeGroup");
  t.Open();
  // The group is appended only when no row already has this exact name.
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("GroupName").AsString() == name) return;
  t.Append();
  t.FieldByName("GroupName").SetAsString(name);
  t.FieldByName("System").SetAsBoolean(system);
  t.Post();
  t.Close();
}

// Walks every row of a table, letting `edit` change the row in edit mode.
void EveryRow(data::TDM& dm, const char* table, const std::function<void(TTblTable&)>& edit) {
  TTblTable t;
  PointAt(t, dm, table);
  t.Open();
  for (t.First(); !t.Eof(); t.Next()) {
    t.Edit();
    edit(t);
    t.Post();
  }
  t.Close();
}

class Steps {
 public:
  Steps(data::TDM& dm, TDateTime today, const UpgradeObserver& o, UpgradeOutcome& out)
      : dm_(dm), today_(today), o_(o), out_(out) {}

  void Upgrade6100() {
    Progress(0);
    if (CreateIfMissing(dm_, "CostCodeGroup")) AppendGroup(dm_, "Misc", true);

    Status("Updating Accounts Table");
    if (Restructure(dm_, "TAccounts", [](TTblFieldDefs& f, TTblIndexDefs&) {
          const bool a = AddField(f, "InvestGroup", FieldType::ftString, 25);
          // Because a is computed first, the second AddField is never skipped by the || short
          // circuit. The same "c = call || c" order in the steps below makes every call run.
          return AddField(f, "ArchiveDate", FieldType::ftDateTime) || a;
        })) {
      TTblTable t;
      PointAt(t, dm_, "TAccounts");
      t.Open();
      // Closed accounts get today as ArchiveDate, but only when the table has just gained its new
      // fields.
      for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("Status").AsString() == "Closed") {
          t.Edit();
          t.FieldByName("ArchiveDate").SetAsDateTime(today_);
          t.Post();
        }
      t.Close();
    }
    Progress(1);

    // The group table made above is kept: making it again would lose "Misc".
    Status("Updating CostCode Group Table");
    CreateIfMissing(dm_, "CostCodeGroup");
    // Appended only when absent, so a repeated run adds no second "Sample Group".
    AppendGroup(dm_, "Sample Group", false);
    Progress(2);

    Status("Updating CostCode Table");
    const bool codesNew = Restructure(dm_, "TCostCode3", [](TTblFieldDefs& f, TTblIndexDefs&) {
      bool c = AddField(f, "CostCodeGroup", FieldType::ftString, 15);
      c = AddField(f, "FullCostCode", FieldType::ftString, 43) || c;
      c = AddField(f, "FinYearCC", FieldType::ftString, 53) || c;
      c = AddField(f, "MonthYTD", FieldType::ftCurrency) || c;
      c = Widen(f, "Name", 25) || c;
      c = Rename(f, "Amount", "YearActual") || c;
      return Rename(f, "Target", "YearTarget") || c;
    });
    Progress(3);

    Status("Updating OwnReminders Table");
    Restructure(dm_, "TOwnReminders",
                [](TTblFieldDefs&, TTblIndexDefs& x) { return AddIndex(x, "DetailsIndex", "Details"); });
    Progress(4);

    Status("Updating FinYear Table");
    Restructure(dm_, "TFinYear", [](TTblFieldDefs&, TTblIndexDefs& x) { return AddIndex(x, "FinYearIndex", "FinYear"); });
    // Only cost codes that have just gained their group fields are filled in:
    // a group chosen since is the user's.
    if (codesNew)
      EveryRow(dm_, "TCostCode3", [](TTblTable& t) {
        const std::string name = t.FieldByName("Name").AsString();
        // Rows that already have a group are left as they are. Example: a code named "Rent" gets
        // the group "-none-" and the full code "-none--Rent".
        if (!t.FieldByName("CostCodeGroup").AsString().empty()) return;
        t.FieldByName("CostCodeGroup").SetAsString("-none-");
        t.FieldByName("FullCostCode").SetAsString("-none--" + name);
        t.FieldByName("FinYearCC").SetAsString(t.FieldByName("FinYear").AsString() + "-" + name);
      });
    Progress(5);

    Status("Updating Transaction Table");
    Restructure(dm_, "TTransact", [](TTblFieldDefs& f, TTblIndexDefs& x) {
      bool c = AddField(f, "AutoTranID", FieldType::ftDateTime);
      c = Widen(f, "CostCode", 25) || c;
      // SetIndexFields adds CostCodeIndex when it is missing, or resets its fields when they
      // differ.
      return SetIndexFields(x, "CostCodeIndex", "CostCode,TranDate") || c;
    });
    Progress(6);

    // The archive's transaction table also takes the cheque field's current
    // name, which the archive writes under.
    Status("Updating Archive Account Table");
    Restructure(dm_, "TArchAccounts",
                [](TTblFieldDefs& f, TTblIndexDefs&) { return AddField(f, "InvestGroup", FieldType::ftString, 25); });
    Restructure(dm_, "TArchTransact", [](TTblFieldDefs& f, TTblIndexDefs&) { return Rename(f, "CheqNum", "ChequeNum"); });
    Progress(7);

    Status("Updating System Table");
    const bool typedNew = Restructure(dm_, "TSystem", [](TTblFieldDefs& f, TTblIndexDefs&) {
      bool c = AddField(f, "DateData", FieldType::ftDateTime);
      c = AddField(f, "BoolData", FieldType::ftBoolean) || c;
      return AddField(f, "IntData", FieldType::ftInteger) || c;
    });
    Progress(8);

    // Only texts that have just gained their typed fields are converted: on
    // tables that have them, the typed values are the user's.
    Status("Importing System Settings");
    if (typedNew) ConvertSettings();
    Progress(9);

    Status("Updating History Table");
    CreateIfMissing(dm_, "TBalanceHist");
    Progress(10);
  }

  void Upgrade6110() {
    Status("Updating to version 6110");
    if (TableExists(dm_, "TBalanceHist"))
      EveryRow(dm_, "TBalanceHist", [](TTblTable& t) {
        const TDateTime d = t.FieldByName("MonthDate").AsDateTime();
        // A zero date is left as it is; any other date moves to the first of its own month, so the
        // 17th becomes the 1st.
        if (d == 0) return;
        const CivilDate c = DecodeDate(d);
        if (c.day != 1) t.FieldByName("MonthDate").SetAsDateTime(*EncodeDate(c.year, c.month, 1));
      });
    if (CreateIfMissing(dm_, "TFastDetails")) {
      TTblTable t;
      PointAt(t, dm_, "TFastDetails");
      t.Open();
      // The 26 codes "#A" to "#Z" are added only when the table has just been made, never to an
      // existing one.
      for (char c = 'A'; c <= 'Z'; ++c) {
        t.Append();
        t.FieldByName("FastCode").SetAsString(std::string("#") + c);
        t.Post();
      }
      t.Close();
    }
    if (Restructure(dm_, "TAccounts",
                    [](TTblFieldDefs& f, TTblIndexDefs&) { return AddField(f, "FastPay", FieldType::ftBoolean); }))
      EveryRow(dm_, "TAccounts", [](TTblTable& t) { t.FieldByName("FastPay").SetAsBoolean(false); });
  }

  // Users' secrets are kept only as hashes: the fields widen to hold them,
  // and a password or answer still in the clear is hashed. The guard row's
  // stamp is no secret and stays as it is.
  void HashUserSecrets() {
    // Both fields are widened to 128 before any hash is written into them.
    Restructure(dm_, "TSecure", [](TTblFieldDefs& f, TTblIndexDefs&) {
      const bool p = Widen(f, "Password", 128);
      return Widen(f, "Answer", 128) || p;
    });
    EveryRow(dm_, "TSecure", [](TTblTable& t) {
      const QString user = QStringFromWin1252(t.FieldByName("Username").AsString());
      if (data::IsGuardUser(user.trimmed())) return;
      engine::TTblField& password = t.FieldByName("Password");
      // The password is hashed even when it is empty. The answer is hashed only when it is
      // non-empty, and a text that is already a hash is never hashed again.
      if (!IsHashText(password.AsString()))
        password.SetAsString(QStringToWin1252(data::PasswordHash(QStringFromWin1252(password.AsString()))));
      engine::TTblField& answer = t.FieldByName("Answer");
      if (!answer.AsString().empty() && !IsHashText(answer.AsString()))
        answer.SetAsString(QStringToWin1252(data::AnswerHash(QStringFromWin1252(answer.AsString()))));
    });
  }

  void Upgrade6120() {
    // Each index is added only when missing, so this step can run again without effect.
    Restructure(dm_, "TReminders", [](TTblFieldDefs&, TTblIndexDefs& x) { return AddIndex(x, "AccountIndex", "Account"); });
    Restructure(dm_, "TOwnReminders",
                [](TTblFieldDefs&, TTblIndexDefs& x) { return AddIndex(x, "PeriodDetailsIndex", "Period;Details"); });
  }

 private:
  void Status(const QString& s) {
    if (o_.status) o_.status(s);
  }
  void Progress(int n) {
    if (o_.progress) o_.progress(n);
  }

  // Appends a line to out_.skipped; the setting's text is left unchanged.
  void Skip(const QString& key, const QString& text, const char* what) {
    out_.skipped << "The setting \"" + key + "\" holds \"" + text + "\", which is no " + what +
                        "; it was left as it was.";
  }

  void ConvertSettings() {
    auto text = [&](const char* key) { return settingsDB::GetText(dm_, key); };
    auto clear = [&](const char* key) {
      // Only keys that exist are blanked, so clearing never creates a key.
      if (settingsDB::KeyExists(dm_, key)) settingsDB::SetText(dm_, key, "");
    };
    // LastArch is converted and blanked only when it parses as a short date; otherwise its text
    // stays and is listed as skipped.
    if (const QString t = text("LastArch"); !t.isEmpty()) {
      if (const std::optional<TDateTime> d = ShortTextToDate(t)) {
        settingsDB::SetDate(dm_, "LastArch", *d);
        clear("LastArch");
      } else {
        Skip("LastArch", t, "date");
      }
    }
    auto flag = [](const QString& t) {
      return t.compare("true", Qt::CaseInsensitive) == 0 || t.compare("enabled", Qt::CaseInsensitive) == 0;
    };
    // Every text other than "true" or "enabled" (case aside), including an absent one, becomes
    // false. The text is then blanked.
    for (const char* key : {"overdrawn", "simwarn", "Remshowbal", "Remshowstart", "archiveflag"}) {
      settingsDB::SetBool(dm_, key, flag(text(key)));
      clear(key);
    }
    const QString security = text("security");
    // An empty security text counts as true, unlike the flags above.
    settingsDB::SetBool(dm_, "security", security.isEmpty() || flag(security));
    clear("security");
    // Absent or blank keys are passed over, and text that is not a number is listed. Example: " 14
    // " is trimmed and stored as 14.
    for (const char* key : {"RemDaysAhead", "RemDueAhead", "RemStateAhead", "PendDays", "ArchYears", "TranID"}) {
      if (!settingsDB::KeyExists(dm_, key)) continue;
      const QString t = text(key);
      if (t.trimmed().isEmpty()) continue;
      bool ok = false;
      const int n = t.trimmed().toInt(&ok, 10);
      if (!ok) {
        Skip(key, t, "whole number");
        continue;
      }
      settingsDB::SetInt(dm_, key, n);
      clear(key);
    }
  }

  data::TDM& dm_;
  TDateTime today_;
  const UpgradeObserver& o_;
  UpgradeOutcome& out_;
};

}  // namespace

int DataSetBuild(data::TDM& dm, int recordedBuild) {
  // A Version of "6.0" caps the build at 6000. Example: a recorded 6110 with Version "6.0" gives
  // 6000.
  return settingsDB::GetText(dm, "Version") == "6.0" ? std::min(recordedBuild, 6000) : recordedBuild;
}

Upgrade6010::Upgrade6010(data::TDM& dm, TDateTime today, int programBuild, QString registryKey)
    : dm_(dm), today_(today), programBuild_(programBuild), registryKey_(std::move(registryKey)) {}

UpgradeOutcome Upgrade6010::Run(int fromBuild, const UpgradeObserver& observer, int toBuild) {
  UpgradeOutcome out;
  // A toBuild of 0 means the program's own build.
  if (toBuild == 0) toBuild = programBuild_;
  try {
    // History.sdb is made by the upgrade when a data set has none; an empty
    // file is nothing a failed upgrade needs to take back.
    engine::TTblDatabase& history = dm_.Database("EDHistory");
    std::error_code ec;
    // The history database is closed before it is created when its file does not exist.
    if (!std::filesystem::exists(history.DatabaseFileName(), ec)) {
      history.Close();
      history.CreateDatabase();
    }
    dm_.OpenDatabases();
    // A single batch spans every database, and End is reached only after all steps have run.
    engine::TTblBatch batch(dm_.AllDatabases());
    Steps steps(dm_, today_, observer, out);
    // Each step runs only when its build lies above fromBuild and at or below toBuild. Example:
    // from 6100 to 6120 runs 6110 and 6120, but not 6100.
    if (fromBuild < 6100 && toBuild >= 6100) steps.Upgrade6100();
    if (fromBuild < 6110 && toBuild >= 6110) steps.Upgrade6110();
    if (fromBuild < 6120 && toBuild >= 6120) steps.Upgrade6120();
    // Runs on every upgrade whatever the builds; hashes already in place are left alone, so rows
    // already hashed do not change.
    steps.HashUserSecrets();
    // Version is set to "6.11" whatever toBuild is.
    settingsDB::SetText(dm_, "Version", "6.11");
    batch.End();
  } catch (const std::exception& e) {
    out.message = "The table upgrade failed and nothing of it was kept: " + QStringFromWin1252(e.what());
    // On failure the skipped lines are dropped, and only the failure message is returned.
    out.skipped.clear();
    return out;
  }
  // The registry gets toBuild only after the batch has ended without an exception.
  KLVRegUtils::RegWriteString("HKLM", registryKey_, "MainBuild", true, QString::number(toBuild));
  out.ok = true;
  // The upgraded books against their transactions: what the old data held
  // is shown to the user, never kept quiet.
  try {
    // A failing check becomes one finding, and ok stays true.
    for (const QString& p : ledger::DataSetCheck(dm_).Run().problems) out.findings << p;
  } catch (const std::exception& e) {
    out.findings << "The books could not be checked: " + QStringFromWin1252(e.what());
  }
  return out;
}

QString Upgrade6010::ResolveFindings(bool rebuild) {
  try {
    if (rebuild) ledger::DataSetCheck(dm_).Rebuild();
    // The choice and the date are both written under the same key "BooksCheck".
    settingsDB::SetText(dm_, "BooksCheck", rebuild ? "rebuilt" : "kept");
    settingsDB::SetDate(dm_, "BooksCheck", today_);
  } catch (const std::exception& e) {
    // A failure is returned as text, and an empty string means success.
    return "The totals could not be rebuilt: " + QStringFromWin1252(e.what());
  }
  return {};
}

}  // namespace lark::services

/*
 * Loads, for the preferences window, the choice lists and the stored values from the settings
 * store, and writes the values back on save. The lists come from the active accounts, the cost
 * codes of the financial year containing today, the transaction types split by direction, and the
 * currencies. OpenShortCodes must come before CurrentShortCode, which reads the current row of the
 * same shared table. CloseShortCodes ends that editing by closing the table and rebuilding the
 * cache.
 */
#include "shell/src/preferences/user_defaults.h"

#include <algorithm>
#include <utility>

#include "common/qt/text_qt.h"
#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "data/src/lookup_tables.h"
#include "data/src/schema_catalogue.h"
#include "data/src/settings_db.h"
#include "data/src/short_code_table.h"

namespace lark::shell {
namespace {

namespace fast = data::fastdetails;

// Orders the items by QString::localeAwareCompare, so the order follows the user's locale rather
// than character codes. The by-value copy is sorted and returned.
QStringList Sorted(QStringList items) {
  std::sort(items.begin(), items.end(),
            [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  return items;
}

// The stored text when the list holds it exactly, else none.
QString Shown(data::TDM& dm, const QStringList& list, const char* key) {
  if (!settingsDB::KeyExists(dm, key)) return {};
  const QString stored = settingsDB::GetText(dm, key);
  // An exact, case-sensitive match is required, so a stored "cash" gives an empty text when the
  // list holds "Cash".
  return list.contains(stored, Qt::CaseSensitive) ? stored : QString();
}

}  // namespace

UserDefaults::UserDefaults(data::TDM& dm, data::Tdc* dc, TDateTime today) : dm_(dm), dc_(dc) {
  QStringList accounts;
  for (const data::AccountRow& a : data::ActiveAccounts(dm)) accounts << a.name;
  lists_.accounts = Sorted(accounts);

  const QString year = QString::fromStdString(data::FinYearLabel(today, data::StoredFinStartMonth(dm)));
  QStringList codes;
  for (const data::CostCodeYear& c : data::CostCodeYears(dm, year)) codes << c.name;
  // This entry is offered even when the year has no cost codes.
  codes << kNoCostCode;
  lists_.costCodes = Sorted(codes);

  QStringList in, out;
  // Any inOut other than exactly "In" counts as a withdrawal type.
  for (const data::TranTypeRow& t : data::TranTypes(dm)) (t.inOut == "In" ? in : out) << t.tranType;
  lists_.depositTypes = Sorted(in);
  lists_.withdrawTypes = Sorted(out);
  lists_.currencies = data::CurrencyNames(dm);

  stored_.account = Shown(dm_, lists_.accounts, "defaultac");
  stored_.costCode = Shown(dm_, lists_.costCodes, "defaultcc");
  if (stored_.costCode.isEmpty()) stored_.costCode = kNoCostCode;
  stored_.depositType = Shown(dm_, lists_.depositTypes, "defaultin");
  stored_.withdrawType = Shown(dm_, lists_.withdrawTypes, "defaultout");
  stored_.currency = Shown(dm_, lists_.currencies, "defaultcur");
  const std::pair<bool*, const char*> flags[] = {
      {&stored_.warnOverdrawn, "overdrawn"}, {&stored_.similarWarnings, "simwarn"}, {&stored_.security, "security"}};
  for (const auto& [value, key] : flags) {
    if (settingsDB::KeyExists(dm_, key)) {
      *value = settingsDB::GetBool(dm_, key);
    } else {
      *value = true;
      settingsDB::SetBool(dm_, key, true);
    }
  }
  // A missing penddays shows as 7 but, unlike the flags above, is not written back.
  stored_.pendDays = settingsDB::KeyExists(dm_, "penddays") ? settingsDB::GetInt(dm_, "penddays") : 7;
}

QString UserDefaults::Save(const Preferences& p) {
  settingsDB::SetText(dm_, "defaultac", p.account);
  settingsDB::SetText(dm_, "defaultcc", p.costCode);
  settingsDB::SetText(dm_, "defaultin", p.depositType);
  settingsDB::SetText(dm_, "defaultout", p.withdrawType);
  settingsDB::SetText(dm_, "defaultcur", p.currency);
  settingsDB::SetBool(dm_, "overdrawn", p.warnOverdrawn);
  settingsDB::SetBool(dm_, "simwarn", p.similarWarnings);
  settingsDB::SetBool(dm_, "security", p.security);
  settingsDB::SetInt(dm_, "penddays", p.pendDays);
  return kDefaultsSaved;
}

engine::TTblTable& UserDefaults::OpenShortCodes() {
  engine::TTblTable& t = dm_.Table(fast::kObject);
  // The table is closed before its index changes and then reopened, so rows come in short-code
  // order. Any earlier position on the table is lost.
  t.Close();
  t.SetIndexName(fast::kFastCodeIndex);
  t.Open();
  return t;
}

ShortCode UserDefaults::CurrentShortCode() {
  engine::TTblTable& t = dm_.Table(fast::kObject);
  return {QStringFromWin1252(t.FieldByName(fast::kFastCode).AsString()),
          QStringFromWin1252(t.FieldByName(fast::kDetails).AsString())};
}

void UserDefaults::SaveShortCode(const ShortCode& s) { data::SetShortCodeDetails(dm_, s.code, s.details.trimmed()); }

void UserDefaults::CloseShortCodes() {
  dm_.Table(fast::kObject).Close();
  // Without a cache module the table is only closed.
  if (dc_) data::RebuildShortCodeCache(dm_, *dc_);
}

}  // namespace lark::shell

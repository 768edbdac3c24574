/*
 * Carries out the cost code window's actions for one financial year. The Check methods show their
 * warning and return the field to focus; the matching change method then does its writes inside
 * data::AsOneOperation. Target texts go through ReadTarget, where unreadable text counts as zero
 * and invalid. Renames and merges go to the renaming code once CheckRename has settled on a
 * RenameDecision. A new year gets its copied rows before its year label, and only the latest year
 * can be deleted, and only while it is empty.
 */
#include "ledger/src/costcodes/cost_code_management.h"

#include <QStringList>

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "data/src/cost_code_group_table.h"
#include "data/src/cost_code_year_edits.h"
#include "data/src/data_module.h"
#include "data/src/field_values.h"
#include "data/src/table_handle.h"
#include "data/src/whole_operation.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/costcodes/cost_code_renaming.h"

namespace lark::ledger {
namespace {

// Shared by CheckNew and CheckTargets, so both modes warn with the same text.
constexpr char kInvalidMonthly[] = "Invalid Monthly Amount entered";
constexpr char kInvalidYearly[] = "Invalid Yearly Amount entered";
// A cost code of this name would be taken for "no cost code" by every
// posting and edit, so it is refused as a name.
constexpr char kReservedName[] = "[none] cannot be used as a cost code name";

// Any letter case of kNoCostCode is refused.
bool IsReservedName(const QString& name) { return name.compare(kNoCostCode, Qt::CaseInsensitive) == 0; }

// The stored name of another row of the year spelt like `name` in any
// letter case; empty when there is none besides `self`.
QString OtherRowNamed(data::TDM& dm, const QString& year, const QString& name, const QString& self) {
  // A row spelt exactly like self is skipped, so a row that differs from self only in letter case
  // is still returned. Example: renaming "Food" to "food" skips "Food" and returns empty.
  for (const data::CostCodeYear& r : data::CostCodeYears(dm, year))
    if (r.name.compare(name, Qt::CaseInsensitive) == 0 && r.name != self) return r.name;
  return {};
}

// Opens `t` on the year's rows with the cursor on the row named exactly
// `name`; false when the year has none.
bool OpenOnRow(engine::TTblTable& t, const QString& year, const QString& name) {
  // OpenCostCodeYear locates in any letter case and may land on a row spelt differently, so an
  // exact check follows. The fallback scans the filtered rows and leaves the cursor on the exact
  // match, which the caller then edits.
  if (OpenCostCodeYear(t, year, name) && data::fields::Text(t, data::costcode::kName) == name) return true;
  for (t.First(); !t.Eof(); t.Next())
    if (data::fields::Text(t, data::costcode::kName) == name) return true;
  return false;
}

}  // namespace

TargetAmount ReadTarget(const QString& text) {
  // Money() is returned with valid false, which the header treats as zero.
  const std::optional<Money> m = MoneyFromLocaleText(text.trimmed());
  if (!m) return {Money(), false};
  return {*m, true};
}

QString TargetText(Money m) { return MoneyToFixed2Text(m); }

// Works on raw units, so nothing is rounded: 100.00 monthly gives 1200.00 yearly.
Money YearlyFromMonthly(Money monthly) { return Money::FromRaw(monthly.raw() * 12); }

// Rounds half away from zero on raw units. Integer division truncates toward zero, so the ±6 is
// added first: raw 1000 gives 1006/12 = 83, raw 1002 gives 1008/12 = 84, and raw -1002 gives
// -1008/12 = -84.
Money MonthlyFromYearly(Money yearly) {
  const int64_t raw = yearly.raw();
  const int64_t half = raw < 0 ? -6 : 6;
  return Money::FromRaw((raw + half) / 12);
}

QString RenameModeText(RenameDecision d) {
  switch (d) {
    // A Stay decision falls through to the plain "Rename" mode.
    case RenameDecision::Rename: return "RenameClear";
    case RenameDecision::Merge: return "RenameMerge";
    case RenameDecision::Stay: break;
  }
  return "Rename";
}

CostCodeManagement::CostCodeManagement(data::TDM& dm, TDateTime today) : dm_(dm), today_(today) {}

std::vector<QString> CostCodeManagement::Years() const { return data::FinYearRows(dm_); }

QString CostCodeManagement::TodayYear() const { return FinYearOf(dm_, today_); }

QString CostCodeManagement::FinYearsText() const { return "Financial Years created to " + LatestFinYear(dm_); }

std::vector<QString> CostCodeManagement::GroupChoices() const {
  std::vector<QString> names;
  for (const data::CostCodeGroupRow& g : data::CostCodeGroupRows(dm_)) names.push_back(g.name);
  names.push_back(kNoGroupChoice);
  return names;
}

std::vector<data::CostCodeYear> CostCodeManagement::Rows(const QString& year) const {
  // No chosen year yields no rows without reading the table.
  if (year.isEmpty()) return {};
  return data::CostCodeYears(dm_, year);
}

std::optional<data::CostCodeYear> CostCodeManagement::Row(const QString& year, const QString& name) const {
  // Matches the stored name exactly, in letter case too, over a fresh read of the year's rows.
  for (data::CostCodeYear& r : Rows(year))
    if (r.name == name) return r;
  return std::nullopt;
}

CCCheck CostCodeManagement::CheckNew(const QString& year, const NewCostCodeInput& in) const {
  const QString name = in.name.trimmed();
  // The order of the checks decides which warning is seen first: name, monthly, yearly, the
  // reserved name, then a duplicate.
  if (name.isEmpty()) {
    WarningBox("Please enter cost code name");
    return CCCheck::Fail(CCEditField::NewName);
  }
  if (in.monthlyText.trimmed().isEmpty()) {
    WarningBox("Please enter monthly amount");
    return CCCheck::Fail(CCEditField::NewMonthly);
  }
  // Only an unreadable amount is marked red; an empty one is not.
  if (!ReadTarget(in.monthlyText).valid) {
    WarningBox(kInvalidMonthly);
    return CCCheck::Fail(CCEditField::NewMonthly, true);
  }
  if (in.yearlyText.trimmed().isEmpty()) {
    WarningBox("Please enter yearly name");
    return CCCheck::Fail(CCEditField::NewYearly);
  }
  if (!ReadTarget(in.yearlyText).valid) {
    WarningBox(kInvalidYearly);
    return CCCheck::Fail(CCEditField::NewYearly, true);
  }
  if (IsReservedName(name)) {
    WarningBox(kReservedName);
    return CCCheck::Fail(CCEditField::NewName);
  }
  // The lookup uses the trimmed name.
  if (data::FindCostCodeYear(dm_, name, year)) {
    WarningBox("Cost Code already exists");
    return CCCheck::Fail(CCEditField::NewName);
  }
  return CCCheck::Pass();
}

void CostCodeManagement::AddCostCode(const QString& year, const NewCostCodeInput& in) {
  // Both texts are read again here; AddCostCode relies on CheckNew having passed, since unreadable
  // text would be stored as 0.
  data::AsOneOperation(dm_, [&] {
    data::CostCodeYear row;
    row.finYear = year;
    row.name = in.name.trimmed();
    row.group = in.group.trimmed();
    row.monthly = ReadTarget(in.monthlyText).value;
    row.yearTarget = ReadTarget(in.yearlyText).value;
    // Both keys join with "-": group "Home", name "Food" and year "Y1" give "Home-Food" and
    // "Y1-Food".
    row.fullCostCode = FullCostCodeOf(row.group, row.name);
    row.finYearCC = FinYearCCOf(year, row.name);
    data::AppendCostCodeYear(dm_, row);
  });
}

RenameDecision CostCodeManagement::CheckRename(const QString& year, const QString& oldName,
                                               const QString& newText) const {
  const QString newName = newText.trimmed();
  if (newName.isEmpty()) {
    WarningBox("Please enter the new name");
    return RenameDecision::Stay;
  }
  if (IsReservedName(newName)) {
    WarningBox(kReservedName);
    return RenameDecision::Stay;
  }
  // The row being renamed does not count: a change of letter case alone is
  // a plain rename.
  if (OtherRowNamed(dm_, year, newName, oldName).isEmpty()) return RenameDecision::Rename;
  // The question uses the typed new name, not the stored spelling of the row it names.
  const QString question =
      "Cost Code " + newName + " already exists do you wish to merge " + oldName + " with " + newName + " ?";
  // Yes merges; No warns and keeps the dialog on the rename.
  if (ConfirmYesNo(question) == Answer::Yes) return RenameDecision::Merge;
  WarningBox("Please choose another name for costcode or click cancel");
  return RenameDecision::Stay;
}

void CostCodeManagement::RenameCostCode(const QString& year, const QString& oldName, const QString& newText,
                                        RenameDecision how) {
  data::AsOneOperation(dm_, [&] {
    const QString newName = newText.trimmed();
    // Returns before any table is opened.
    if (how == RenameDecision::Stay || newName.isEmpty()) return;
    data::TableHandle t(dm_, data::costcode::kObject);
    // An old name with no exact row ends the operation without a box.
    if (!OpenOnRow(*t, year, oldName)) return;
    if (how == RenameDecision::Merge) {
      // The references follow the target row's own spelling, so that the
      // year's transactions keep naming a cost code the year has.
      const QString target = OtherRowNamed(dm_, year, newName, oldName);
      // If no other row matches any more, the typed name is passed on and CostCodeMerge's own
      // lookup decides.
      CostCodeMerge(dm_, *t, year, oldName, target.isEmpty() ? newName : target);
    } else {
      // A change of letter case alone also comes here, because OtherRowNamed skipped the row
      // itself.
      CostCodeRename(dm_, *t, year, oldName, newName);
    }
  });
}

QString CostCodeManagement::DeleteCostCode(const QString& year, const QString& name) {
  return data::AsOneOperation(dm_, [&]() -> QString {
    CostCodeUse use;
    // CostCodeInUse resets use and sets each flag from the year's rows.
    CostCodeInUse(dm_, name, year, use);
    // Transaction use gets its own warning; the other uses are listed together only when no
    // transaction uses the code.
    if (use.transaction) {
      WarningBox(name + " is used in this financial year. Please use rename instead");
      return ccstatus::kReady;
    }
    if (use.Any()) {
      QStringList uses;
      if (use.autoCredit) uses << "Automatic Credits";
      if (use.autoDebit) uses << "Automatic Debits";
      if (use.foreign) uses << "Multi Currency Transactions";
      // For example, with only automatic credits and foreign use: "Cannot delete X. It is being
      // used in Automatic Credits and Multi Currency Transactions".
      WarningBox("Cannot delete " + name + ". It is being used in " + uses.join(" and "));
      return ccstatus::kReady;
    }
    // Each refusal and a No answer return kReady; only an actual delete returns kDeleted.
    if (ConfirmYesNo("Confirm Delete CostCode " + name) != Answer::Yes) return ccstatus::kReady;
    data::DeleteCostCodeYear(dm_, year, name);
    return ccstatus::kDeleted;
  });
}

void CostCodeManagement::ChangeGroup(const QString& year, const QString& name, const QString& groupText) {
  data::AsOneOperation(dm_, [&] {
    data::SetCostCodeGroup(dm_, year, name, groupText.trimmed());
  });
}

// Unlike CheckNew, an empty amount gets no message of its own: it fails only when ReadTarget
// cannot read it, and is then marked red.
CCCheck CostCodeManagement::CheckTargets(const QString& monthlyText, const QString& yearlyText) const {
  if (!ReadTarget(monthlyText).valid) {
    WarningBox(kInvalidMonthly);
    return CCCheck::Fail(CCEditField::AmountMonthly, true);
  }
  if (!ReadTarget(yearlyText).valid) {
    WarningBox(kInvalidYearly);
    return CCCheck::Fail(CCEditField::AmountYearly, true);
  }
  return CCCheck::Pass();
}

void CostCodeManagement::ChangeTargets(const QString& year, const QString& name, const QString& monthlyText,
                                       const QString& yearlyText) {
  data::AsOneOperation(dm_, [&] {
    // Relies on CheckTargets having passed; unreadable text would be written as 0.
    data::SetCostCodeTargets(dm_, year, name, ReadTarget(monthlyText).value, ReadTarget(yearlyText).value);
  });
}

NewYearResult CostCodeManagement::CreateNewYear() {
  // Both labels are worked out before any question, so the copy question names the same pair that
  // CreateYear then uses.
  const QString latest = LatestFinYear(dm_);
  const QString next = NextFinYear(dm_);
  // No at the first question creates nothing and returns an empty year.
  if (ConfirmYesNo("Confirm create Year " + next + " ?") != Answer::Yes) return {ccstatus::kCancelled, {}};
  // No at the copy question still creates the year, only without cost codes.
  const bool copy = ConfirmYesNo("Creating Cost Code for " + next + ". Would you like to copy Cost Code details from " +
                                 latest + " ?") == Answer::Yes;
  CreateYear(latest, next, copy);
  return {ccstatus::kCreated, next};
}

void CostCodeManagement::CreateYear(const QString& from, const QString& next, bool copy) {
  data::AsOneOperation(dm_, [&] {
    if (copy) {
      // The copy is taken whole before the first row of the new year is
      // written; a name the new year has already is not added twice.
      const std::vector<data::CostCodeYear> source = data::CostCodeYears(dm_, from);
      for (const data::CostCodeYear& s : source) {
        if (data::FindCostCodeYear(dm_, s.name, next)) continue;
        data::CostCodeYear row;
        row.name = s.name;
        row.finYear = next;
        row.group = s.group;
        row.monthly = s.monthly;
        row.yearTarget = s.yearTarget;
        // The keys are rebuilt for the new year rather than copied, so FinYearCC carries next.
        // Totals and month fields are not copied.
        row.fullCostCode = FullCostCodeOf(row.group, row.name);
        row.finYearCC = FinYearCCOf(next, row.name);
        data::AppendCostCodeYear(dm_, row);
      }
    }
    // The year label is written after the copied rows.
    data::AddFinYearRow(dm_, next);
  });
}

void CostCodeManagement::DeleteLatestYear() {
  data::AsOneOperation(dm_, [&] {
    const std::vector<QString> years = Years();
    if (years.empty()) return;
    // The last of Years() is taken as the latest year.
    const QString latest = years.back();
    // The question comes before the checks, so a Yes can still end in a refusal.
    if (ConfirmYesNo("Confirm Delete Financial Year " + latest + "?") != Answer::Yes) return;
    if (data::AnyCostCodeInYear(dm_, latest)) {
      WarningBox("You can only delete empty Financial Years");
      return;
    }
    // Without any year the next one could not be worked out again.
    if (years.size() == 1) {
      WarningBox("You cannot delete the only Financial Year");
      return;
    }
    // The label was just read from Years(), so a failed delete is reported as a data error.
    if (!data::DeleteFinYearRow(dm_, latest)) ErrorBox("FinYear Table Data Error: Year Not Found");
  });
}

}  // namespace lark::ledger

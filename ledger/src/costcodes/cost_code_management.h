// Cost code management (TCostCodeEditForm and its edit dialog
// TCCEditDialogForm): the cost codes of one financial year, adding,
// renaming or merging, deleting, changing group and targets, creating the
// next financial year and deleting the latest one. Boxes go through the
// prompter of dialogutils; the window only moves values and shows the status
// text an action returns.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "data/src/cost_code_tables.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

// The texts of the status line.
namespace ccstatus {
inline constexpr char kReady[] = "Ready";
inline constexpr char kWorking[] = "Working... Please Wait";
inline constexpr char kWorkingLong[] = "Working.. this may take some time";
inline constexpr char kChecking[] = "Checking";
inline constexpr char kSaved[] = "Saved... Ready";
inline constexpr char kDeleted[] = "Deleted... Ready";
inline constexpr char kCancelled[] = "Cancelled... Ready";
inline constexpr char kCreated[] = "Created... Ready";
}  // namespace ccstatus

// Shown when a button needs a year or a cost code and none is chosen.
inline constexpr char kChooseYearFirst[] = "Choose a financial year first.";
inline constexpr char kChooseCostCodeFirst[] = "Select a cost code in the list first.";

// The text offered in every group list for "no group"; never a stored group.
inline constexpr char kNoGroupChoice[] = "-none-";

// A target amount as typed: text that is no amount counts as 0, not valid.
struct TargetAmount {
  Money value;
  bool valid = true;
};
TargetAmount ReadTarget(const QString& text);
// Two decimals in the user's format.
QString TargetText(Money m);
Money YearlyFromMonthly(Money monthly);
// A twelfth, to the nearest ten-thousandth (shown with two decimals).
Money MonthlyFromYearly(Money yearly);

// The edit dialog's input fields, for the focus after a refused check.
enum class CCEditField { None, NewName, NewMonthly, NewYearly, RenameNew, AmountMonthly, AmountYearly };

struct CCCheck {
  bool ok = true;
  CCEditField field = CCEditField::None;
  bool red = false;  // an amount field that holds no amount
  static CCCheck Pass() { return {}; }
  static CCCheck Fail(CCEditField f, bool red = false) { return {false, f, red}; }
};

struct NewCostCodeInput {
  QString name;
  QString group;
  QString monthlyText;
  QString yearlyText;
};

// What "Save" of the rename mode settles on: stay in the dialog, rename, or
// merge into the cost code that has the new name already.
enum class RenameDecision { Stay, Rename, Merge };
// The dialog's mode texts: "Rename", "RenameClear", "RenameMerge".
QString RenameModeText(RenameDecision d);

struct NewYearResult {
  QString status;
  QString year;  // the year created; empty when cancelled
};

class CostCodeManagement {
 public:
  CostCodeManagement(data::TDM& dm, TDateTime today);

  // The labels of TFinYear, smallest first.
  std::vector<QString> Years() const;
  // The financial year of today, selected when the window opens.
  QString TodayYear() const;
  // "Financial Years created to " + the latest year.
  QString FinYearsText() const;
  // Every group in table order, then "-none-".
  std::vector<QString> GroupChoices() const;
  std::vector<data::CostCodeYear> Rows(const QString& year) const;
  std::optional<data::CostCodeYear> Row(const QString& year, const QString& name) const;

  // "Save" in the new mode: the name, both amounts and a name the year has
  // already (in any letter case), each refused with its warning.
  CCCheck CheckNew(const QString& year, const NewCostCodeInput& in) const;
  // Appends the year's row with trimmed name and group and the two targets;
  // the totals start empty.
  void AddCostCode(const QString& year, const NewCostCodeInput& in);

  // "Save" in the rename mode: an empty name is refused; a name another cost
  // code of the year has asks whether to merge ("No" warns and stays).
  RenameDecision CheckRename(const QString& year, const QString& oldName, const QString& newText) const;
  // Renames the year's row of oldName, or merges it into the row that has
  // the new name (under that row's own spelling), re-pointing the year's
  // transactions, foreign transactions and live instructions.
  void RenameCostCode(const QString& year, const QString& oldName, const QString& newText, RenameDecision how);

  // Refuses a cost code the year uses, else asks and deletes; the status.
  QString DeleteCostCode(const QString& year, const QString& name);

  void ChangeGroup(const QString& year, const QString& name, const QString& groupText);
  // "Save" in the amount mode: both new targets must be amounts.
  CCCheck CheckTargets(const QString& monthlyText, const QString& yearlyText) const;
  void ChangeTargets(const QString& year, const QString& name, const QString& monthlyText, const QString& yearlyText);

  // Asks to create the year after the latest one and whether to copy the
  // latest year's cost codes into it, then creates it.
  NewYearResult CreateNewYear();
  // Appends `next` to the financial years, first with a copy of the names,
  // groups and targets of `from` when `copy`.
  void CreateYear(const QString& from, const QString& next, bool copy);
  // Asks, then deletes the latest financial year when it has no cost codes.
  void DeleteLatestYear();

 private:
  data::TDM& dm_;
  TDateTime today_;
};

}  // namespace lark::ledger

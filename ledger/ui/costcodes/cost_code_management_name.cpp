/*
 * Collects the input of one cost code action in a dialog with four panels, only one of them
 * visible. Two hidden edits carry the state: the mode, which picks the panel, the field focused on
 * show and the checks Save runs, and the year passed to those checks. The caller sets the mode and
 * fills the shown values; the amount fields keep monthly and yearly targets in step as they are
 * typed or left. Save runs the CostCodeManagement check for the mode, then either marks and
 * focuses the failing field or accepts, and a rename check rewrites the mode so the caller can
 * read the decision.
 */
#include "ledger/ui/costcodes/cost_code_management_name.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {
namespace {

// TCostCode3 holds 25 characters of a name, but the instruction and foreign
// transaction tables only 20: a longer name would be cut short there and name
// no cost code of the year.
constexpr int kNameLength = 20;
constexpr int kGroupLength = 15;  // CostCodeGroup.GroupName
// Maximum characters for each of the four target amount fields.
constexpr int kAmountLength = 14;

// Adds a named panel with a form layout to `outer` and hands the layout back through `form`, so
// the constructor fills each panel through the same variable.
QWidget* Panel(QWidget* parent, QVBoxLayout* outer, const char* name, QFormLayout*& form) {
  auto* p = new QWidget(parent);
  p->setObjectName(name);
  form = new QFormLayout(p);
  outer->addWidget(p);
  return p;
}

// Shows a current value that the user may not change.
QLineEdit* ReadOnly(QWidget* parent, const char* name) {
  QLineEdit* e = ui::MakeEdit(parent, name);
  e->setReadOnly(true);
  return e;
}

}  // namespace

TCCEditDialogForm::TCCEditDialogForm(const CostCodeManagement& rules, QWidget* parent)
    : QDialog(parent), rules_(rules) {
  setObjectName("CCEditDialogForm");
  setWindowTitle("Cost Code Edit");
  auto* outer = new QVBoxLayout(this);
  // mode_ and finYear_ are never shown; they hold the mode and year that SetMode writes and that
  // Save and FormActivate read.
  mode_ = ui::MakeEdit(this, "EdMode");
  mode_->hide();
  finYear_ = ui::MakeEdit(this, "EdFinYear");
  finYear_->hide();

  QFormLayout* f = nullptr;
  panNew_ = Panel(this, outer, "PanNew", f);
  EdnewCostCode = ui::MakeEdit(panNew_, "EdnewCostCode", kNameLength);
  CBNewCostCodeGroup = ui::MakeList(panNew_, "CBNewCostCodeGroup");
  EdNewMonthly = ui::MakeEdit(panNew_, "EdNewMonthly", kAmountLength);
  EdNewYearly = ui::MakeEdit(panNew_, "EdNewYearly", kAmountLength);
  f->addRow("Cost Code Name", EdnewCostCode);
  f->addRow("Cost Code Group", CBNewCostCodeGroup);
  f->addRow("Monthly Target", EdNewMonthly);
  f->addRow("Yearly Target", EdNewYearly);

  panRename_ = Panel(this, outer, "PanRename", f);
  EdRenameOld = ReadOnly(panRename_, "EdRenameOld");
  EdRenameNew = ui::MakeEdit(panRename_, "EdRenameNew", kNameLength);
  f->addRow("Current Name", EdRenameOld);
  f->addRow("New Name", EdRenameNew);

  panGroup_ = Panel(this, outer, "PanGroup", f);
  EdGroupCostCode = ReadOnly(panGroup_, "EdGroupCostCode");
  EdGroupOldName = ReadOnly(panGroup_, "EdGroupOldName");
  CBGroupNewName = ui::MakeList(panGroup_, "CBGroupNewName");
  // Editable so a group not in the list can be typed; NoInsert keeps typed text out of the list,
  // and the length cap is kGroupLength.
  CBGroupNewName->setEditable(true);
  CBGroupNewName->setInsertPolicy(QComboBox::NoInsert);
  CBGroupNewName->lineEdit()->setMaxLength(kGroupLength);
  f->addRow("Cost Code", EdGroupCostCode);
  f->addRow("Current Group", EdGroupOldName);
  f->addRow("New Group", CBGroupNewName);

  panAmount_ = Panel(this, outer, "PanAmount", f);
  EdAmountOldMonthly = ReadOnly(panAmount_, "EdAmountOldMonthly");
  EdAmountOldYearly = ReadOnly(panAmount_, "EdAmountOldYearly");
  EdAmountNewMonthly = ui::MakeEdit(panAmount_, "EdAmountNewMonthly", kAmountLength);
  EdAmountNewYearly = ui::MakeEdit(panAmount_, "EdAmountNewYearly", kAmountLength);
  f->addRow(ui::MakeLabel(panAmount_, "LabCurrentTarget", "Current Target"));
  f->addRow("Monthly", EdAmountOldMonthly);
  f->addRow("Yearly", EdAmountOldYearly);
  f->addRow(ui::MakeLabel(panAmount_, "LabNewTarget", "New Target"));
  f->addRow("Monthly", EdAmountNewMonthly);
  f->addRow("Yearly", EdAmountNewYearly);

  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"Bsave", "Save", "BCancel", "Cancel"});
  auto* save = buttons.accept;
  ConnectHandler(save, &QPushButton::clicked, this, &TCCEditDialogForm::BsaveClick);
  ConnectHandler(EdNewMonthly, &QLineEdit::editingFinished, this, &TCCEditDialogForm::EdNewMonthlyExit);
  // The yearly field reacts while it is typed and when it is left; the monthly one reacts only
  // when it is left.
  ConnectHandler(EdNewYearly, &QLineEdit::textEdited, this, &TCCEditDialogForm::EdNewYearlyChange);
  ConnectHandler(EdNewYearly, &QLineEdit::editingFinished, this, &TCCEditDialogForm::EdNewYearlyExit);
  ConnectHandler(EdAmountNewMonthly, &QLineEdit::editingFinished, this, &TCCEditDialogForm::EdAmountNewMonthlyExit);
  ConnectHandler(EdAmountNewYearly, &QLineEdit::editingFinished, this, &TCCEditDialogForm::EdAmountNewYearlyExit);
  // Starts in New mode so exactly one panel is visible before the caller sets its own.
  SetMode("New", {});
}

void TCCEditDialogForm::SetMode(const QString& mode, const QString& year) {
  mode_->setText(mode);
  finYear_->setText(year);
  panNew_->setVisible(mode == "New");
  // startsWith covers Rename and the RenameClear and RenameMerge modes Save may set, all of which
  // keep the rename panel.
  panRename_->setVisible(mode.startsWith("Rename"));
  panGroup_->setVisible(mode == "Group");
  panAmount_->setVisible(mode == "Amount");
}

QString TCCEditDialogForm::Mode() const { return mode_->text(); }

void TCCEditDialogForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Runs on every show, putting focus on the mode's first editable field.
  RunHandler([this] { FormActivate(); });
}

void TCCEditDialogForm::FormActivate() {
  const QString mode = Mode();
  if (mode == "New") EdnewCostCode->setFocus();
  else if (mode.startsWith("Rename")) EdRenameNew->setFocus();
  else if (mode == "Group") CBGroupNewName->setFocus();
  else if (mode == "Amount") EdAmountNewMonthly->setFocus();
}

void TCCEditDialogForm::FillOther(QLineEdit* from, QLineEdit* to, bool fromMonthly) {
  if (from->text().trimmed().isEmpty()) return;  // "Save" names an empty field
  // An invalid amount warns and marks the field red, and a valid one clears the red; the other
  // field is written in both cases from the converted value.
  const TargetAmount a = ReadTarget(from->text());
  if (!a.valid) WarningBox(fromMonthly ? "Invalid Monthly Amount entered" : "Invalid Yearly Amount entered");
  entry_ui::MarkRed(from, !a.valid);
  to->setText(TargetText(fromMonthly ? YearlyFromMonthly(a.value) : MonthlyFromYearly(a.value)));
}

void TCCEditDialogForm::EdNewMonthlyExit() { FillOther(EdNewMonthly, EdNewYearly, true); }

// While the yearly target is typed the monthly one follows each amount;
// text that is not yet an amount waits for "Save".
void TCCEditDialogForm::EdNewYearlyChange() {
  // textEdited fires only on user typing, not on setText, so FillOther writing this field does not
  // loop back here.
  const TargetAmount a = ReadTarget(EdNewYearly->text());
  if (!a.valid) return;
  entry_ui::MarkRed(EdNewYearly, false);
  EdNewMonthly->setText(TargetText(MonthlyFromYearly(a.value)));
}

void TCCEditDialogForm::EdNewYearlyExit() { FillOther(EdNewYearly, EdNewMonthly, false); }

void TCCEditDialogForm::EdAmountNewMonthlyExit() { FillOther(EdAmountNewMonthly, EdAmountNewYearly, true); }

void TCCEditDialogForm::EdAmountNewYearlyExit() { FillOther(EdAmountNewYearly, EdAmountNewMonthly, false); }

void TCCEditDialogForm::Focus(CCEditField field, bool red) {
  QLineEdit* edit = nullptr;
  switch (field) {
    case CCEditField::NewName: edit = EdnewCostCode; break;
    case CCEditField::NewMonthly: edit = EdNewMonthly; break;
    case CCEditField::NewYearly: edit = EdNewYearly; break;
    case CCEditField::RenameNew: edit = EdRenameNew; break;
    case CCEditField::AmountMonthly: edit = EdAmountNewMonthly; break;
    case CCEditField::AmountYearly: edit = EdAmountNewYearly; break;
    // None leaves the focus and the red marks as they are.
    case CCEditField::None: return;
  }
  entry_ui::MarkRed(edit, red);
  edit->setFocus();
}

void TCCEditDialogForm::BsaveClick() {
  const QString mode = Mode();
  const QString year = finYear_->text();
  if (mode == "New") {
    const CCCheck c = rules_.CheckNew(year, {EdnewCostCode->text(), CBNewCostCodeGroup->currentText(),
                                             EdNewMonthly->text(), EdNewYearly->text()});
    // A failed check keeps the dialog open with the named field focused and, when c.red says so,
    // marked red.
    if (!c.ok) return Focus(c.field, c.red);
  } else if (mode.startsWith("Rename")) {
    const RenameDecision d = rules_.CheckRename(year, EdRenameOld->text(), EdRenameNew->text());
    // The mode is rewritten with the decision before any return, so the caller reads it from
    // Mode() after accept.
    SetMode(RenameModeText(d), year);
    // Stay keeps the dialog open for another name; the mode still starts with Rename, so the next
    // Save checks again.
    if (d == RenameDecision::Stay) return Focus(CCEditField::RenameNew, false);
  } else if (mode == "Amount") {
    const CCCheck c = rules_.CheckTargets(EdAmountNewMonthly->text(), EdAmountNewYearly->text());
    if (!c.ok) return Focus(c.field, c.red);
  }
  // Group mode has no branch above and always reaches accept.
  accept();
}

}  // namespace lark::ledger

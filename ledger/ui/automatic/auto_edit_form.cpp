/*
 * Shows the standing instructions of one kind, one at a time, and lets the user edit, stop,
 * restart or delete them. rules_ holds the list, the cursor and any edit in progress; every
 * display goes through ShowCurrent, which copies one AutoEditView into the widgets. A transfer
 * gets a To Account row and no cost-code list, so costCode_ is null for transfers and toAccName_
 * for the other kinds, and every use checks for that. An edit starts with rules_.BeginEdit and
 * ends with Save, CancelEdit or Delete, each followed by SetEditMode(false).
 */
#include "ledger/ui/automatic/auto_edit_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/src/data_module.h"
#include "data/ui/button_row.h"
#include "data/ui/date_field.h"
#include "data/ui/widget_factory.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/automatic/auto_widgets.h"
#include "ledger/ui/entry/entry_widgets.h"
#include "ledger/ui/automatic/auto_find.h"

namespace lark::ledger {

using namespace entry_ui;

namespace {
// An empty style sheet takes the red away again.
void PaintList(QComboBox* list, bool red) {
  list->setStyleSheet(red ? "QComboBox { background-color: red; }" : QString());
}
}  // namespace

// rules_ gets today's date once, when the window is built, not on each save.
TAutoEditForm::TAutoEditForm(data::TDM& dm, data::Tdc& dc, AutoKind kind, QWidget* parent)
    : QDialog(parent), rules_(dm, dc, kind, data::Today()) {
  const AutoKindInfo& info = rules_.Kind();
  const bool transfer = kind == AutoKind::Transfer;
  setObjectName("Auto" + auto_ui::KindTag(kind) + "EditForm");
  setWindowTitle(info.editCaption);
  // runFinder is a member that FindClick calls; by default it runs the finder modally.
  runFinder = [](TFindAutoForm& f) { f.exec(); };
  auto* outer = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  details_ = ui::MakeLabel(this, "Details");
  form->addRow(ui::MakeLabel(this, "LabDetails", transfer ? "Details" : info.detailsLabel), details_);
  accName_ = ui::MakeLabel(this, "AccName");
  form->addRow(ui::MakeLabel(this, "LabAccName", transfer ? "From Account" : "Account"), accName_);
  if (transfer) {
    toAccName_ = ui::MakeLabel(this, "ToAccName");
    form->addRow(ui::MakeLabel(this, "LabToAccName", "To Account"), toAccName_);
  } else {
    costCode_ = ui::MakeList(this, "CBCostCode");
    form->addRow(ui::MakeLabel(this, "LabCostCode", "Cost Code"), costCode_);
  }
  amount_ = ui::MakeEdit(this, "Amount", 14);
  form->addRow(ui::MakeLabel(this, "LabAmount", "Amount"), amount_);
  period_ = ui::MakeLabel(this, "period");
  form->addRow(ui::MakeLabel(this, "LabPeriod", "Period"), period_);
  monthDay_ = ui::MakeEdit(this, "monthday", 2);
  dayLabel_ = ui::MakeLabel(this, "LabMonthDay", "Day of Month");
  form->addRow(dayLabel_, monthDay_);
  startDate_ = ui::MakeLabel(this, "StartDate");
  form->addRow(ui::MakeLabel(this, "LabStartDate", "Start Date"), startDate_);
  stopDate_ = ui::MakeEdit(this, "Stopdate", 12);
  ui::AddCalendar(stopDate_);
  form->addRow(ui::MakeLabel(this, "LabStopDate", "Stop Date"), stopDate_);
  nextDate_ = ui::MakeLabel(this, "NextDate");
  form->addRow(ui::MakeLabel(this, "LabNextDate", "Next Transaction Date"), nextDate_);
  continuous_ = ui::MakeLabel(this, "ContLabel", "Continuous Transaction");
  form->addRow(continuous_);
  state_ = ui::MakeLabel(this, "State");
  stop_ = ui::MakeButton(this, "StopButton", "Stop Transaction");
  form->addRow(state_, stop_);
  editMode_ = ui::MakeLabel(this, "EditModeLabel", "Edit Mode");
  form->addRow(editMode_);
  outer->addLayout(form);

  previous_ = ui::MakeButton(this, "previous", "Previous");
  next_ = ui::MakeButton(this, "Next", "Next");
  find_ = ui::MakeButton(this, "Find", "Find");
  editSave_ = ui::MakeButton(this, "edit_save", "Edit");
  cancelClose_ = ui::MakeButton(this, "cancel_close", "Close");
  cancelClose_->setDefault(true);
  delete_ = ui::MakeButton(this, "deletebutton", "Delete Transaction");
  ui::AddButtonRow(outer, {previous_, next_, find_});
  ui::AddButtonRow(outer, {editSave_, cancelClose_, delete_});

  ConnectHandler(previous_, &QPushButton::clicked, this, &TAutoEditForm::previousClick);
  ConnectHandler(next_, &QPushButton::clicked, this, &TAutoEditForm::NextClick);
  ConnectHandler(find_, &QPushButton::clicked, this, &TAutoEditForm::FindClick);
  ConnectHandler(editSave_, &QPushButton::clicked, this, &TAutoEditForm::edit_saveClick);
  ConnectHandler(cancelClose_, &QPushButton::clicked, this, &TAutoEditForm::cancel_closeClick);
  ConnectHandler(stop_, &QPushButton::clicked, this, &TAutoEditForm::StopButtonClick);
  ConnectHandler(delete_, &QPushButton::clicked, this, &TAutoEditForm::deletebuttonClick);
  ConnectHandler(monthDay_, &QLineEdit::editingFinished, this, &TAutoEditForm::monthdayExit);
  if (costCode_) ConnectHandler(costCode_, &QComboBox::currentIndexChanged, this, &TAutoEditForm::CBCostCodeExit);
  // FormCreate runs inside RunHandler, after every handler is connected.
  RunHandler([this] { FormCreate(); });
}

void TAutoEditForm::FormCreate() {
  SetEditMode(false);
  ShowCurrent();
}

void TAutoEditForm::FormDestroy() { SetEditMode(false); }

void TAutoEditForm::ShowCurrent() {
  const AutoEditView v = rules_.View();
  details_->setText(v.details);
  accName_->setText(v.account);
  if (toAccName_) toAccName_->setText(v.toAccount);
  startDate_->setText(v.startText);
  stopDate_->setText(v.stopText);
  nextDate_->setText(v.nextText);
  period_->setText(v.period);
  amount_->setText(v.amountText);
  // Red marks from a failed save are cleared on every display.
  MarkRed(amount_, false);
  monthDay_->setText(v.dayText);
  MarkRed(monthDay_, false);
  monthDay_->setVisible(v.showDay);
  dayLabel_->setVisible(v.showDay);
  state_->setText(v.state);
  stop_->setText(v.stopButton);
  continuous_->setVisible(v.continuous);
  // For a continuous instruction the stop-date field is disabled, in edit mode as well.
  stopDate_->setEnabled(!v.continuous);
  if (costCode_) RefreshCostCodes();
  // While editing, navigation stays as SetEditMode left it, which is off.
  if (!rules_.Editing()) {
    previous_->setEnabled(!v.atFirst);
    next_->setEnabled(!v.atLast);
  }
}

void TAutoEditForm::RefreshCostCodes() {
  if (!costCode_) return;
  const AutoEditView v = rules_.View();
  // The list is refilled from the view each time, and the red follows the view's costCodeRed flag.
  Fill(costCode_, v.costCodes);
  PaintList(costCode_, v.costCodeRed);
}

void TAutoEditForm::SetEditMode(bool on) {
  // Stop/Start is offered only in edit mode and only when the instruction's expired value is not
  // kAccountClosed.
  const bool closed = rules_.Current().expired == kAccountClosed;
  previous_->setEnabled(!on && !rules_.View().atFirst);
  next_->setEnabled(!on && !rules_.View().atLast);
  find_->setEnabled(!on);
  editSave_->setText(on ? "Save" : "Edit");
  cancelClose_->setText(on ? "Cancel Changes" : "Close");
  stopDate_->setReadOnly(!on);
  amount_->setReadOnly(!on);
  monthDay_->setReadOnly(!on);
  stop_->setEnabled(on && !closed);
  if (costCode_) costCode_->setEnabled(on);
  delete_->setEnabled(on);
  editMode_->setVisible(on);
}

void TAutoEditForm::previousClick() {
  rules_.Previous();
  ShowCurrent();
}

void TAutoEditForm::NextClick() {
  rules_.Next();
  ShowCurrent();
}

void TAutoEditForm::ShowInstruction(TDateTime postStamp) {
  rules_.GotoStamp(postStamp);
  ShowCurrent();
}

void TAutoEditForm::FindClick() {
  TFindAutoForm finder(this);
  finder.SetMode(rules_.Kind().finderMode);
  finder.SetDetails(rules_.FinderEntries());
  runFinder(finder);
  // Only the mode "found" moves the cursor to the chosen details; ShowCurrent runs either way.
  if (finder.Mode() == "found") rules_.GotoDetails(finder.ChosenDetails());
  ShowCurrent();
}

void TAutoEditForm::edit_saveClick() {
  // The first press begins an edit in rules_ and unlocks the fields; the second press saves.
  if (!rules_.Editing()) {
    rules_.BeginEdit();
    SetEditMode(true);
    return;
  }
  AutoEditInput in;
  in.stopText = stopDate_->text();
  in.amountText = amount_->text();
  in.dayText = monthDay_->text();
  if (costCode_) in.costCode = Chosen(costCode_);
  const AutoResult r = rules_.Save(in);
  // A failed save keeps edit mode; Focus puts the cursor on the field the result names, red only
  // when the result asks for it.
  if (!r.done) {
    Focus(r.field, r.red);
    return;
  }
  SetEditMode(false);
  ShowCurrent();
}

void TAutoEditForm::cancel_closeClick() {
  if (rules_.Editing()) {
    rules_.CancelEdit();
    SetEditMode(false);
    ShowCurrent();
    return;
  }
  // FormDestroy only resets the mode before the dialog is accepted.
  FormDestroy();
  accept();
}

void TAutoEditForm::monthdayExit() {
  if (!rules_.Editing()) return;
  // Checked only while editing; a day CheckDayOfMonth rejects turns red and keeps the cursor, and
  // an accepted one clears the red.
  const bool ok = CheckDayOfMonth(monthDay_->text(), true);
  MarkRed(monthDay_, !ok);
  if (!ok) monthDay_->setFocus();
}

void TAutoEditForm::StopButtonClick() {
  // ToggleStop gets the stop date as typed. Only the state label and button caption change here,
  // and the new state comes from PendingExpired rather than from the stored instruction.
  const AutoResult r = rules_.ToggleStop(stopDate_->text());
  if (!r.done) {
    Focus(r.field, false);
    return;
  }
  const bool live = rules_.PendingExpired() == kLive;
  state_->setText(live ? "Active" : "Stopped");
  stop_->setText(live ? "Stop Transaction" : "Start Transaction");
}

void TAutoEditForm::deletebuttonClick() {
  // A refused delete changes nothing. After a delete the form leaves edit mode, and it closes when
  // no instruction is left to show.
  if (!rules_.Delete()) return;
  SetEditMode(false);
  if (rules_.Empty()) {
    accept();
    return;
  }
  ShowCurrent();
}

void TAutoEditForm::CBCostCodeExit() {
  // The list turns red while nothing is chosen.
  if (costCode_) PaintList(costCode_, Chosen(costCode_).isEmpty());
}

// Unlisted fields, and CostCode for a transfer, map to no widget, and then nothing happens. Only a
// line edit gets the red mark; the cost-code list just takes the cursor.
void TAutoEditForm::Focus(AutoField field, bool red) {
  QWidget* w = nullptr;
  switch (field) {
    case AutoField::StopDate: w = stopDate_; break;
    case AutoField::DayOfMonth: w = monthDay_; break;
    case AutoField::Amount: w = amount_; break;
    case AutoField::CostCode: w = costCode_; break;
    default: break;
  }
  if (!w) return;
  if (auto* edit = qobject_cast<QLineEdit*>(w)) MarkRed(edit, red);
  w->setFocus();
}

}  // namespace lark::ledger

/*
 * Shows one day's transactions in a read-only grid over the TransactionEdit rules and runs each
 * change button against the grid's current row. Every small prompt goes through the replaceable
 * dialogs member, which the constructor fills with the real modal forms, so rules_ can ask for new
 * values without knowing the widgets. Each button goes through Act, which turns the current row
 * into a bookmark, lets rules_ change the record, and refreshes the grid after a change or a
 * failure. Choosing a day or calling ShowTransaction reloads rules_.Day(), and ApplyEnableRules
 * then switches buttons off for an empty day or a transfer row. FormDestroy detaches the model and
 * closes the day only once.
 */
#include "ledger/ui/editing/transaction_edit.h"

#include <cmath>

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/src/data_module.h"
#include "data/ui/button_row.h"
#include "data/ui/tbl_table_model.h"
#include "ledger/src/costcodes/cost_code_choice.h"
#include "ledger/ui/accounts/account_choice.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/editing/transaction_edit_type.h"
#include "ledger/ui/costcodes/cost_code_choice.h"
#include "ledger/ui/editing/transaction_edit_field.h"
#include "ledger/ui/editing/transaction_edit_date.h"

namespace lark::ledger {

namespace tx = data::transact;

TTransactionEditForm::TTransactionEditForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, QWidget* parent)
    : QDialog(parent), rules_(dm, watch) {
  setObjectName("TransactionEditForm");
  setWindowTitle("Transaction Edit/Delete");
  resize(900, 480);
  // Every prompt returns an optional value, and a cancelled dialog gives nothing.
  dialogs.newDate = [this](TDateTime current) { return TTransactionEdit4Form::Ask(this, current); };
  dialogs.account = [this, &dm]() -> std::optional<QString> {
    TAccFindForm f(dm, this);
    f.SetSearchCaption("Change Account");
    // A cancelled account search gives nothing; otherwise the result is the name chosen in the
    // finder.
    if (f.exec() != QDialog::Accepted) return std::nullopt;
    return f.ChosenName();
  };
  dialogs.tranType = [this](const QStringList& types, int selected) {
    return TEditChangeTypeForm::Ask(this, types, selected);
  };
  dialogs.text = [this](const QString& label, const QString& text, int maxLength) {
    return TTransactionEdit2Form::AskText(this, label, text, maxLength);
  };
  dialogs.amount = [this](const QString& label, const QString& amountText) {
    return TTransactionEdit2Form::AskAmount(this, label, amountText);
  };
  // dm and dc are captured by reference and used whenever the prompt runs, so they must outlive
  // this form.
  dialogs.costCode = [this, &dm, &dc](const QString& dateText, const QString& inOut) {
    return TFindCCForm::Ask(this, dm, dc, kTransactionEditCaller, dateText, inOut);
  };

  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  top->addWidget(ui::MakeLabel(this, "LabDate", "Date"));
  picker_ = ui::MakeDatePicker(this, "DateTimePicker1");
  top->addWidget(picker_);
  top->addStretch();
  outer->addLayout(top);
  grid_ = new QTableView(this);
  grid_->setObjectName("TranGrid");
  // The grid never edits cells; every change goes through the buttons.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  outer->addWidget(grid_, 1);

  using accounts_ui::Button;
  changeDate_ = Button(this, "ChangeDateBut", "Change Date");
  changeAC_ = Button(this, "ChangeACBut", "Change Account");
  changeType_ = Button(this, "ChangeTypeBut", "Change Type");
  changeCheqNum_ = Button(this, "ChangeCheqNumBut", "Change Cheque Num");
  changeDets_ = Button(this, "ChangeDetsBut", "Change Details");
  costCode_ = Button(this, "CostCodeBut", "Change Cost Code");
  changeAmount_ = Button(this, "ChangeAmountbut", "Change Amount");
  del_ = Button(this, "DelBut", "Delete Transaction");
  auto* close = Button(this, "CloseBut", "Close");
  close->setDefault(true);
  ui::AddButtonRow(outer, {changeDate_, changeAC_, changeType_, changeCheqNum_});
  ui::AddButtonRow(outer, {changeDets_, costCode_, changeAmount_, del_, close});

  ConnectHandler(changeDate_, &QPushButton::clicked, this, &TTransactionEditForm::ChangeDateButClick);
  ConnectHandler(changeAC_, &QPushButton::clicked, this, &TTransactionEditForm::ChangeACButClick);
  ConnectHandler(changeType_, &QPushButton::clicked, this, &TTransactionEditForm::ChangeTypeButClick);
  ConnectHandler(changeCheqNum_, &QPushButton::clicked, this, &TTransactionEditForm::ChangeCheqNumButClick);
  ConnectHandler(changeDets_, &QPushButton::clicked, this, &TTransactionEditForm::ChangeDetsButClick);
  ConnectHandler(costCode_, &QPushButton::clicked, this, &TTransactionEditForm::CostCodeButClick);
  ConnectHandler(changeAmount_, &QPushButton::clicked, this, &TTransactionEditForm::ChangeAmountbutClick);
  ConnectHandler(del_, &QPushButton::clicked, this, &TTransactionEditForm::DelButClick);
  ConnectHandler(close, &QPushButton::clicked, this, &TTransactionEditForm::CloseButClick);
  RunHandler([this] { FormCreate(); });
  // Connected after the first day is shown, so that presetting the picker
  // does not read the day twice.
  ConnectHandler(picker_, &QDateEdit::dateChanged, this, &TTransactionEditForm::DateTimePicker1Change);
  ConnectHandler(grid_, &QTableView::clicked, this, &TTransactionEditForm::TranGridCellClick);
}

TTransactionEditForm::~TTransactionEditForm() { FormDestroy(); }

void TTransactionEditForm::FormCreate() {
  const TDateTime today = data::Today();
  // The picker is preset before dateChanged is connected, so this does not trigger a second
  // ShowDay.
  picker_->setDate(ToQDate(today));
  rules_.ShowDay(today);
  // Each column is given as a field name, a caption and a width, read from the dataset in
  // rules_.Day(); the model belongs to this form.
  model_ = new data::TblTableModel(rules_.Day(),
                                   {{tx::kTranDate, "Date", 10},
                                    {tx::kACName, "Account", 17},
                                    {tx::kDetails, "Details", 24},
                                    {tx::kAcIn, "In", 9},
                                    {tx::kAcOut, "Out", 9},
                                    {tx::kCostCode, "Cost Code", 12},
                                    {tx::kTranType, "Type", 11},
                                    {tx::kChequeNum, "Cheque Num", 8}},
                                   this);
  grid_->setModel(model_);
  data::ApplyColumnWidths(grid_, model_->Columns());
  Refresh();
}

void TTransactionEditForm::FormDestroy() {
  // Both Close and the destructor call this, so the flag makes sure CloseDay runs only once.
  if (destroyed_) return;
  destroyed_ = true;
  // The model is detached before the day is closed, so the grid stops reading a closed dataset.
  grid_->setModel(nullptr);
  rules_.CloseDay();
}

void TTransactionEditForm::CloseButClick() {
  FormDestroy();
  reject();
}

void TTransactionEditForm::DateTimePicker1Change() {
  rules_.ShowDay(FromQDate(picker_->date()));
  Refresh();
}

void TTransactionEditForm::TranGridCellClick() { ApplyEnableRules(); }

void TTransactionEditForm::ShowTransaction(TDateTime day, TDateTime postStamp) {
  // setDate reads the day through dateChanged only when the date actually changes; the explicit
  // ShowDay below covers a day that is already shown.
  picker_->setDate(ToQDate(day));  // reads the day
  rules_.ShowDay(DateOf(day));
  Refresh();
  // GotoRow moves the dataset onto each row in turn. A post stamp matches within half a second,
  // which is 0.5/86400 of a day; for example, stamps 0.4 s apart match. If no row matches, the row
  // that Refresh chose stays current.
  for (int r = 0; r < model_->rowCount(); ++r) {
    if (!model_->GotoRow(r)) continue;
    if (std::abs(rules_.Day().FieldByName(tx::kPostStamp).AsDateTime() - postStamp) <= 0.5 / 86400) {
      grid_->setCurrentIndex(model_->index(r, 0));
      break;
    }
  }
  ApplyEnableRules();
}

std::optional<engine::TBookmark> TTransactionEditForm::CurrentRow() {
  // After FormDestroy the model is detached, so there is no current row.
  if (!model_ || destroyed_) return std::nullopt;
  const QModelIndex current = grid_->currentIndex();
  // GotoRow puts the dataset on the grid's row, so the bookmark marks that record.
  if (!current.isValid() || !model_->GotoRow(current.row())) return std::nullopt;
  return rules_.Day().GetBookmark();
}

void TTransactionEditForm::Refresh() {
  // The row is remembered and then clamped after the reload; for example, row 5 on a day that now
  // has 3 rows becomes row 2. With no current index it starts at row 0.
  const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
  rules_.Day().Refresh();
  model_->Reload();
  if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), 0));
  ApplyEnableRules();
}

void TTransactionEditForm::ApplyEnableRules() {
  const bool any = model_ && model_->rowCount() > 0;
  grid_->setEnabled(any);
  for (QPushButton* b : {changeDate_, changeAC_, changeType_, changeCheqNum_, changeDets_, costCode_,
                         changeAmount_, del_})
    b->setEnabled(any);
  if (!any) return;
  const std::optional<engine::TBookmark> mark = CurrentRow();
  const std::optional<data::TransactionRow> row = mark ? rules_.Row(*mark) : std::nullopt;
  // A row that cannot be read counts as plain, while a transfer row leaves only Change Date,
  // Change Amount and Delete enabled.
  const bool plain = !row || !row->transfer;
  for (QPushButton* b : {costCode_, changeCheqNum_, changeDets_, changeType_, changeAC_}) b->setEnabled(plain);
}

template <class Action>
void TTransactionEditForm::Act(Action action) {
  const std::optional<engine::TBookmark> mark = CurrentRow();
  // Without a current row, every button does nothing.
  if (!mark) return;
  bool changed = false;
  try {
    // The action reports whether anything was written; a cancelled prompt gives false and skips
    // the refresh.
    changed = action(*mark);
  } catch (...) {
    // What was written before a failure shows too.
    Refresh();
    throw;
  }
  if (changed) Refresh();
}

void TTransactionEditForm::ChangeDateButClick() {
  Act([this](const engine::TBookmark& m) { return rules_.ChangeDate(m, dialogs); });
}

void TTransactionEditForm::ChangeACButClick() {
  Act([this](const engine::TBookmark& m) { return rules_.ChangeAccount(m, dialogs); });
}

void TTransactionEditForm::ChangeTypeButClick() {
  Act([this](const engine::TBookmark& m) { return rules_.ChangeType(m, dialogs); });
}

void TTransactionEditForm::ChangeCheqNumButClick() {
  Act([this](const engine::TBookmark& m) { return rules_.ChangeChequeNum(m, dialogs); });
}

void TTransactionEditForm::ChangeDetsButClick() {
  Act([this](const engine::TBookmark& m) { return rules_.ChangeDetails(m, dialogs); });
}

void TTransactionEditForm::CostCodeButClick() {
  Act([this](const engine::TBookmark& m) { return rules_.ChangeCostCode(m, dialogs); });
}

void TTransactionEditForm::ChangeAmountbutClick() {
  Act([this](const engine::TBookmark& m) { return rules_.ChangeAmount(m, dialogs); });
}

void TTransactionEditForm::DelButClick() {
  Act([this](const engine::TBookmark& m) { return rules_.Delete(m); });
}

}  // namespace lark::ledger

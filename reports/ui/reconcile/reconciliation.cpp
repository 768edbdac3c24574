/*
 * Runs the "Reconcile Account" dialog over the cached kStateChk table. A Reconciliation object
 * (rec_) loads the named account's rows, and the grid shows them through a TblTableModel wrapped
 * in StateChkColours. Marks change by a click on the mark column, by the space bar or by typing.
 * Each toggle goes through rec_, then the model reloads and CalcRecBalance refreshes the
 * reconciled and still-to-reconcile totals and the difference to the typed closing balance. The
 * caller sets Acc_Nameedit and calls ShowForm before showing the window; Save writes only after
 * ConfirmSave agrees.
 */
#include "reports/ui/reconcile/reconciliation.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <functional>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/src/caching.h"
#include "data/ui/button_row.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/ui/reconcile/state_chk_colours.h"

namespace lark::reports {

using namespace ui;

namespace {

// A read-only box for a computed amount.
QLineEdit* Amount(QWidget* parent, const char* name) {
  QLineEdit* e = MakeEdit(parent, name);
  e->setReadOnly(true);
  return e;
}

// Index of "OnStatement" in the column list of ShowForm (the eighth entry, counting from zero); it
// must change with that list.
constexpr int kMarkColumn = 7;

// The space bar on the grid runs `press` instead of moving the selection.
class SpaceKey : public QObject {
 public:
  SpaceKey(QObject* parent, std::function<void()> press) : QObject(parent), press_(std::move(press)) {}

 protected:
  // Any other event or key returns false and reaches the view as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) return false;
    RunHandler(press_);
    return true;
  }

 private:
  std::function<void()> press_;
};

}  // namespace

TStateChkForm::TStateChkForm(data::TDM& dm, data::Tdc& dc, QWidget* parent)
    : QDialog(parent), rec_(dm, dc.Table(kStateChk)) {
  setObjectName("StateChkForm");
  setWindowTitle("Reconcile Account");
  auto* outer = new QVBoxLayout(this);
  Acc_Nameedit = MakeEdit(this, "Acc_Nameedit");
  Acc_Nameedit->setReadOnly(true);
  outer->addWidget(Acc_Nameedit);
  grid_ = new QTableView(this);
  grid_->setObjectName("DBGrid1");
  // Stretch factor 1 gives the grid all spare height.
  outer->addWidget(grid_, 1);
  auto* form = new QFormLayout();
  balanceEdit_ = Amount(this, "EdBalance");
  recEdit_ = Amount(this, "EDRecBalance");
  toRecEdit_ = Amount(this, "EDToRec");
  form->addRow("Account Balance", balanceEdit_);
  form->addRow("Reconciled Balance", recEdit_);
  form->addRow("Still To Reconcile", toRecEdit_);
  closingEdit_ = MakeEdit(this, "EdClosingBalance", 16);
  closingEdit_->setPlaceholderText("from the bank's statement");
  differenceEdit_ = Amount(this, "EdDifference");
  form->addRow("Statement Closing Balance", closingEdit_);
  form->addRow("Difference To Find", differenceEdit_);
  outer->addLayout(form);
  auto* recalc = MakeButton(this, "BReCalculate", "Recalculate");
  const AcceptCancelButtons buttons = AddAcceptCancelRow(
      this, outer, {"OkButton", "Save", "CancButton", "Cancel", /*acceptIsDefault=*/false, true, {recalc}});
  // Return after the closing balance adds up again; saving is a choice.
  recalc->setDefault(true);
  resize(900, 560);
  ConnectHandler(recalc, &QPushButton::clicked, this, &TStateChkForm::BReCalculateClick);
  // Each keystroke in the closing balance redoes only the difference against the cached totals_,
  // not the totals.
  ConnectHandler(closingEdit_, &QLineEdit::textChanged, this, &TStateChkForm::ShowDifference);
  // A typed key starts editing, so a "Y" or "N" reaches the model and returns through dataChanged
  // to MarkTyped.
  grid_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // Clicks on any other column do nothing.
  ConnectHandler(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == kMarkColumn) ToggleRow(index.row());
  });
  // The filter is parented to the grid, so it is deleted with it.
  grid_->installEventFilter(new SpaceKey(grid_, [this] {
    if (grid_->currentIndex().isValid()) ToggleRow(grid_->currentIndex().row());
  }));
  ConnectHandler(buttons.accept, &QPushButton::clicked, this, &TStateChkForm::OkButtonClick);
}

TStateChkForm::~TStateChkForm() = default;

bool TStateChkForm::ShowForm() {
  // Load reports failure through ok() and an error text, shown before the window is refused.
  const ReconcileLoad load = rec_.Load(Acc_Nameedit->text());
  if (!load.ok()) {
    ErrorBox(load.error);
    return false;
  }
  // "OnStatement" must stay at position kMarkColumn, which the click, space bar and colours rely
  // on.
  const std::vector<data::GridColumn> cols = {
      {"TranDate", "Date", 8},     {"TranType", "Type", 12}, {"ChequeNum", "Cheque Num", 10},
      {"Details", "Details", 30},  {"CostCode", "Cost Code", 13}, {"AcIn", "In", 7},
      {"AcOut", "Out", 7},         {"OnStatement", "On Statement", 8, true}};
  // The model is made here, not in the constructor, because the rows exist only after Load; until
  // then model_ is null, which ToggleRow and CalcRecBalance check.
  model_ = new data::TblTableModel(rec_.Rows(), cols, this);
  grid_->setModel(new StateChkColours(model_, StateChkColours::kReconcile, this));
  data::ApplyColumnWidths(grid_, cols);
  // Only the top-left row is used, as an edit changes one cell at a time.
  ConnectHandler(model_, &QAbstractItemModel::dataChanged, this,
                 [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>&) {
                   MarkTyped(topLeft.row());
                 });
  balanceEdit_->setText(MoneyToDisplayText(rec_.Balance()));
  // Fills the totals and the difference from the marks just loaded.
  CalcRecBalance();
  return true;
}

// A typed "Y" or "N" is stored as "y" or "n" at once.
void TStateChkForm::MarkTyped(int row) {
  // Reloads only when NormaliseCurrentMark reports a change; the totals are not redone here but on
  // Recalculate or the next toggle.
  if (model_->GotoRow(row) && rec_.NormaliseCurrentMark()) model_->Reload();
}

void TStateChkForm::ToggleRow(int row) {
  // Does nothing before ShowForm or when the row cannot be reached.
  if (!model_ || !model_->GotoRow(row)) return;
  rec_.ToggleCurrentMark();
  model_->Reload();
  // Puts the cursor back on this row's mark after the reload, so repeated space presses act on the
  // same row.
  grid_->setCurrentIndex(grid_->model()->index(row, kMarkColumn));
  CalcRecBalance();
}

void TStateChkForm::CalcRecBalance() {
  // totals_ is kept so ShowDifference can run on each keystroke without asking rec_ again.
  totals_ = rec_.Totals();
  if (model_) model_->Reload();
  recEdit_->setText(MoneyToDisplayText(totals_.reconciled));
  toRecEdit_->setText(MoneyToDisplayText(totals_.toReconcile));
  ShowDifference();
}

void TStateChkForm::ShowDifference() {
  const ClosingCheck c = CheckAgainstClosing(closingEdit_->text(), totals_);
  // A closing balance that cannot be checked shows its error in the field itself, in red.
  if (!c.error.isEmpty()) {
    differenceEdit_->setText(c.error);
    differenceEdit_->setStyleSheet("QLineEdit { color: red; }");
    return;
  }
  // A blank closing balance gives an empty field with no colour; a zero difference shows green and
  // any other red.
  differenceEdit_->setText(c.given ? MoneyToDisplayText(c.difference) : QString());
  differenceEdit_->setStyleSheet(!c.given ? QString()
                                 : c.difference.IsZero() ? "QLineEdit { color: green; }"
                                                         : "QLineEdit { color: red; }");
}

void TStateChkForm::BReCalculateClick() {
  CalcRecBalance();
  // Focus goes back to the grid so the space bar works at once.
  grid_->setFocus();
}

void TStateChkForm::OkButtonClick() {
  // A difference to the bank's closing balance is never saved unseen; No
  // keeps the window open.
  if (!rec_.ConfirmSave(closingEdit_->text())) return;
  // An empty error text means the save worked; on failure the window stays open.
  const QString error = rec_.Save();
  if (!error.isEmpty()) {
    ErrorBox(error);
    return;
  }
  InfoBox(kReconciled);
  accept();
}

}  // namespace lark::reports

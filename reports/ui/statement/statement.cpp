/*
 * Statement window over the caller's TStateChk table, shown read-only with whole-row selection
 * through a TblTableModel and the kStatement colours. Columns() is the one column list, in the
 * order of the Column enum, used both for the model and for GridTidy's widths. Copy and print read
 * the rows again from chk_ with StateChkRows. Print writes HTML to page_ and opens it with
 * openDocument, and Close removes that page before accepting.
 */
#include "reports/ui/statement/statement.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/ui/button_row.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/src/statement/statement.h"
#include "reports/ui/reconcile/state_chk_colours.h"

namespace lark::reports {

using namespace ui;

namespace {

// The order must match the Column enum, which HideColumn and GridTidy use as indexes; "Acc Name"
// starts at width 0, and GridTidy gives it 12 when it is shown.
std::vector<data::GridColumn> Columns() {
  return {{"TranDate", "Date", 9},    {"ACName", "Acc Name", 0},  {"TranType", "Type", 14},
          {"ChequeNum", "Cheque Num", 10}, {"Details", "Details", 26}, {"CostCode", "Cost Code", 12},
          {"AcIn", "In", 8},          {"AcOut", "Out", 8},        {"RunBal", "Balance", 9}};
}

}  // namespace

TStatementForm::TStatementForm(engine::TTblTable& stateChk, QWidget* parent) : QDialog(parent), chk_(stateChk) {
  setObjectName("StatementForm");
  setWindowTitle("Statement Display");
  // The default returns false when the desktop could not open the file.
  openDocument = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  auto* outer = new QVBoxLayout(this);
  title_ = MakeLabel(this, "StatementTitle");
  // Hidden until SetTitle gives it text.
  title_->setVisible(false);
  outer->addWidget(title_);
  model_ = new data::TblTableModel(chk_, Columns(), this);
  grid_ = new QTableView(this);
  grid_->setObjectName("DBGrid1");
  grid_->setModel(new StateChkColours(model_, StateChkColours::kStatement, this));
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  outer->addWidget(grid_, 1);
  balance_ = MakeLabel(this, "balanceval");
  pending_ = MakeLabel(this, "pendBalanceval");
  balance_->setVisible(false);
  pending_->setVisible(false);
  outer->addWidget(balance_);
  outer->addWidget(pending_);
  outer->addWidget(MakeLabel(this, "LabSign", kOwedLegend));
  auto* clip = MakeButton(this, "ClipButton", "Copy to Clipboard");
  auto* print = MakeButton(this, "BPrint", "Print Preview");
  auto* close = MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  ui::AddButtonRow(outer, {close}, {clip, print});
  resize(900, 560);
  ConnectHandler(clip, &QPushButton::clicked, this, &TStatementForm::ClipButtonClick);
  ConnectHandler(print, &QPushButton::clicked, this, &TStatementForm::BPrintClick);
  ConnectHandler(close, &QPushButton::clicked, this, &TStatementForm::BCloseClick);
}

void TStatementForm::SetTitle(const QString& title) {
  title_->setText(title);
  title_->setVisible(true);
}

void TStatementForm::SetBalances(const QString& balance, const QString& pending) {
  balance_->setText(balance);
  pending_->setText(pending);
  // An empty text leaves its line hidden.
  balance_->setVisible(!balance.isEmpty());
  pending_->setVisible(!pending.isEmpty());
}

// The enum value is used directly as the grid column index.
void TStatementForm::HideColumn(Column c) { grid_->setColumnHidden(c, true); }

void TStatementForm::GridTidy() {
  std::vector<data::GridColumn> cols = Columns();
  // This reads the hidden state, so GridTidy must come after the caller's HideColumn calls.
  if (!grid_->isColumnHidden(kAccName)) {
    // The drill-down shows the account name and hides the cost code.
    cols[kAccName].widthPercent = 12;
    cols[kCostCode].widthPercent = 0;
  }
  data::ApplyColumnWidths(grid_, cols);
}

void TStatementForm::ClipButtonClick() {
  // The text comes from the rows in chk_, not from the grid's display.
  QApplication::clipboard()->setText(StatementClipboardText(StateChkRows(chk_)));
  InfoBox("Data Copied to Clipboard");
}

void TStatementForm::BPrintClick() {
  // The texts are read from the labels, so a line that was never set is passed as empty text.
  const QString html = StatementHtml({title_->text(), balance_->text(), pending_->text()}, StateChkRows(chk_),
                                     StateChkRunningBalances(chk_));
  // Write returns an error text, empty on success; on error no browser is started.
  const QString error = page_.Write(html);
  if (!error.isEmpty()) {
    ErrorBox(error);
    return;
  }
  // Without a browser the user can still open the page by hand.
  if (!openDocument(page_.Path()))
    ErrorBox("Unable to invoke internet browser. The page is " + QDir::toNativeSeparators(page_.Path()));
}

void TStatementForm::BCloseClick() {
  // Removes the preview page that BPrintClick wrote before the window closes.
  page_.Remove();
  accept();
}

}  // namespace lark::reports

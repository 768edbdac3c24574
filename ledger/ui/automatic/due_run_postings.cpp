/*
 * Shows its own copy of a DueRunList as two grids: one of postings, and a smaller one of totals
 * per account. Two buttons act on the selected posting. Row r of the postings grid is
 * list_.rows[r], and Current relies on that to map the selection back to a posting. The buttons
 * pass a copy of the posting to callbacks the caller sets. Their enabled state follows the
 * selection and the canEditTransactions flag.
 */
#include "ledger/ui/automatic/due_run_postings.h"

#include <QHeaderView>
#include <algorithm>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"

namespace lark::ledger {

namespace {

// Shared setup for both grids: read-only, single whole-row selection, no row numbers, and a
// stretched last column.
QTableWidget* DueRunGrid(QWidget* parent, const char* name, const QStringList& headers) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(name);
  g->setColumnCount(headers.size());
  g->setHorizontalHeaderLabels(headers);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Money cells are right-aligned and negative ones are red; a posting of -12.50, for example, gets
// both.
QTableWidgetItem* DueRunCell(const QString& text, bool money = false, bool negative = false) {
  auto* item = new QTableWidgetItem(text);
  if (money) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (negative) item->setForeground(Qt::red);
  return item;
}

}  // namespace

TDueRunPostingsForm::TDueRunPostingsForm(DueRunList list, bool canEditTransactions, QWidget* parent)
    : QDialog(parent), list_(std::move(list)), canEditTransactions_(canEditTransactions) {
  setObjectName("DueRunPostingsForm");
  setWindowTitle("Posted Since Last Run");
  auto* outer = new QVBoxLayout(this);
  // A `from` of 0 means no start has posted yet; the heading then says so and `when` stays empty.
  // Otherwise the heading holds the row count and the start date, so 3 rows read "...these 3
  // transactions at the start on" followed by the date.
  const QString when = list_.from == 0 ? QString()
                                       : " at the start on " + DateToShortText(list_.from);
  const QString heading =
      list_.from == 0 ? QString("No start has posted any automatic transactions yet.")
                      : QString("The standing instructions that fell due posted these %1 transactions%2:")
                            .arg(list_.rows.size())
                            .arg(when);
  outer->addWidget(ui::MakeLabel(this, "LabHeading", heading));
  grid_ = DueRunGrid(this, "GridPostings", {"Date", "Account", "Details", "Amount", "Cost Code", "Instruction"});
  grid_->setRowCount(static_cast<int>(list_.rows.size()));
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const DuePosting& p = list_.rows[static_cast<size_t>(r)];
    grid_->setItem(r, 0, DueRunCell(DateToShortText(p.tranDate)));
    grid_->setItem(r, 1, DueRunCell(p.account));
    grid_->setItem(r, 2, DueRunCell(p.details));
    // Each amount is formatted in its posting's own currency.
    grid_->setItem(r, 3, DueRunCell(MoneyToDisplayText(p.amount, p.currency), true, p.amount.IsNegative()));
    grid_->setItem(r, 4, DueRunCell(p.costCode));
    grid_->setItem(r, 5, DueRunCell(p.instruction));
  }
  grid_->resizeColumnsToContents();
  outer->addWidget(grid_, 1);
  outer->addWidget(ui::MakeLabel(this, "LabTotals", "Totals per account:"));
  totals_ = DueRunGrid(this, "GridTotals", {"Account", "Postings", "Total"});
  totals_->setRowCount(static_cast<int>(list_.totals.size()));
  for (int r = 0; r < totals_->rowCount(); ++r) {
    const DueAccountTotal& t = list_.totals[static_cast<size_t>(r)];
    totals_->setItem(r, 0, DueRunCell(t.account));
    totals_->setItem(r, 1, DueRunCell(QString::number(t.postings), true));
    totals_->setItem(r, 2, DueRunCell(MoneyToDisplayText(t.total, t.currency), true, t.total.IsNegative()));
  }
  totals_->resizeColumnsToContents();
  // The totals grid is capped at the header plus at most six rows plus 8 pixels. With 10 accounts,
  // for example, six rows show and the rest scroll; with fewer rows the grid shrinks to fit.
  totals_->setMaximumHeight(totals_->horizontalHeader()->sizeHint().height() +
                            std::min(totals_->rowCount(), 6) * totals_->verticalHeader()->defaultSectionSize() + 8);
  outer->addWidget(totals_);

  openInstruction_ = ui::MakeButton(this, "BOpenInstruction", "Open Instruction");
  editTransaction_ = ui::MakeButton(this, "BEditTransaction", "Edit Transaction");
  // The tooltip appears only when editing is not allowed.
  editTransaction_->setToolTip(canEditTransactions_ ? QString()
                                                    : QString("Transactions are edited by an administrator"));
  auto* close = ui::MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  ui::AddButtonRow(outer, {close}, {openInstruction_, editTransaction_});
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  ConnectHandler(openInstruction_, &QPushButton::clicked, this, &TDueRunPostingsForm::BOpenInstructionClick);
  ConnectHandler(editTransaction_, &QPushButton::clicked, this, &TDueRunPostingsForm::BEditTransactionClick);
  ConnectHandler(grid_, &QTableWidget::itemSelectionChanged, this, &TDueRunPostingsForm::ApplyEnableRules);
  // Selecting the first row enables the buttons for it. ApplyEnableRules is also called
  // explicitly, because with no rows no selection change fires and both buttons must start
  // disabled.
  if (grid_->rowCount() > 0) grid_->selectRow(0);
  ApplyEnableRules();
  resize(900, 520);
}

const DuePosting* TDueRunPostingsForm::Current() const {
  const int r = grid_->currentRow();
  // Covers both no current row (-1) and a row outside the list; either case gives null.
  if (r < 0 || r >= static_cast<int>(list_.rows.size())) return nullptr;
  return &list_.rows[static_cast<size_t>(r)];
}

void TDueRunPostingsForm::ApplyEnableRules() {
  const DuePosting* p = Current();
  // Open needs the instruction to have been found; Edit needs only the permission, whether or not
  // the instruction was found.
  openInstruction_->setEnabled(p && p->instructionFound);
  editTransaction_->setEnabled(p && canEditTransactions_);
}

void TDueRunPostingsForm::BOpenInstructionClick() {
  const DuePosting* p = Current();
  // The enable rules are checked again here because the handler is public. It also does nothing
  // when the caller has set no callback.
  if (!p || !p->instructionFound || !openInstruction) return;
  // The callback receives a copy rather than a pointer into list_.
  const DuePosting posting = *p;
  openInstruction(posting);
}

void TDueRunPostingsForm::BEditTransactionClick() {
  const DuePosting* p = Current();
  // The same checks as ApplyEnableRules, plus a no-op when no openTransaction callback is set.
  if (!p || !canEditTransactions_ || !openTransaction) return;
  const DuePosting posting = *p;
  openTransaction(posting);
}

}  // namespace lark::ledger

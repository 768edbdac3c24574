/*
 * Builds the warning shown before a transaction that looks like ones already recorded is posted.
 * It holds a read-only table of those transactions, a one-row table of the transaction being
 * entered, and a Proceed/Cancel row with Cancel as the default. Both tables share the six columns,
 * with Details stretching and zero amounts left blank. Proceed runs the dialog modally and reports
 * whether it was accepted.
 */
#include "ledger/ui/entry/similar_transactions.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/qt/locale_format.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "ledger/ui/accounts/account_widgets.h"

namespace lark::ledger {

namespace {

const QStringList kColumns = {"Date", "Details", "In", "Out", "Cost Code", "Type"};

// A zero amount shows as an empty cell, so a row with only an In or only an Out figure shows just
// that one.
QString AmountCell(Money m) { return m.IsZero() ? QString() : MoneyToDisplayText(m); }

QTableWidget* Grid(QWidget* parent, const char* name, int rows) {
  // The row count is fixed up front, and SetRow fills cells by index; any cell it is not given
  // stays empty.
  auto* g = new QTableWidget(rows, static_cast<int>(kColumns.size()), parent);
  g->setObjectName(name);
  g->setHorizontalHeaderLabels(kColumns);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->verticalHeader()->hide();
  // Column 1 is Details, the only column that takes the spare width.
  g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  return g;
}

void SetRow(QTableWidget* g, int row, const QStringList& cells) {
  for (int c = 0; c < cells.size(); ++c) g->setItem(row, c, new QTableWidgetItem(cells[c]));
}

}  // namespace

TSimTranDispForm::TSimTranDispForm(const EnteredTransaction& entering,
                                   const std::vector<data::TransactionRow>& similar, QWidget* parent)
    : QDialog(parent) {
  setObjectName("SimTranDispForm");
  setWindowTitle("Similar Transations Warning");
  resize(640, 360);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(ui::MakeLabel(this, "LabFound", "The following similar transactions were found"));
  auto* found = Grid(this, "GridSimilar", static_cast<int>(similar.size()));
  for (int i = 0; i < static_cast<int>(similar.size()); ++i) {
    const data::TransactionRow& r = similar[i];
    SetRow(found, i,
           {DateToShortText(r.tranDate), r.details, AmountCell(r.acIn), AmountCell(r.acOut), r.costCode, r.tranType});
  }
  outer->addWidget(found, 1);
  outer->addWidget(ui::MakeLabel(this, "LabEntering", "The transaction you are entering is:"));
  auto* entered = Grid(this, "GridEntering", 1);
  const QString amount = MoneyToDisplayText(entering.amount);
  // The entered amount goes under In when moneyIn is set and under Out otherwise. Its Type cell is
  // left empty.
  SetRow(entered, 0,
         {DateToShortText(entering.tranDate), entering.details, entering.moneyIn ? amount : QString(),
          entering.moneyIn ? QString() : amount, entering.costCode, QString()});
  // The one-row table is capped at header height plus one row plus 6 pixels, so the found table
  // above, added with stretch 1, takes the spare height.
  entered->setMaximumHeight(entered->horizontalHeader()->sizeHint().height() + entered->rowHeight(0) + 6);
  outer->addWidget(entered);

  // Enter keeps out of a transaction that may be there already.
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, outer, {"BProceed", "Proceed with Transaction", "BCancel", "Cancel", false});
  buttons.cancel->setDefault(true);
  connect(buttons.accept, &QPushButton::clicked, this, &QDialog::accept);
}

bool TSimTranDispForm::Proceed(const EnteredTransaction& entering, const std::vector<data::TransactionRow>& similar,
                               QWidget* parent) {
  TSimTranDispForm f(entering, similar, parent);
  // Any way out other than Proceed, Cancel included, returns false.
  return f.exec() == QDialog::Accepted;
}

}  // namespace lark::ledger

/*
 * Shows the active accounts in a read-only grid. A table handle is opened read-only and filtered
 * to active status, a table model maps it to the seven columns, and a proxy colours the Fast Pay
 * cells before the view shows them. Totals are computed once, when the dialog is built. The
 * destructor undoes these steps in reverse order.
 */
#include "shell/ui/window/balances.h"

#include <QBrush>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/src/account_table.h"
#include "data/src/data_module.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "shell/src/window/balances.h"

namespace lark {
namespace {

// "Currency" is empty for an account kept in the home currency.
const std::vector<data::GridColumn> kColumns = {
    {data::account::kName, "Name", 24},           {data::account::kFriendlyName, "Friendly Name", 24},
    {data::account::kBalance, "Balance", 13},     {data::account::kCurrencyType, "Currency", 8},
    {data::account::kCreditLimit, "Credit Limit", 13}, {data::account::kFastPay, "Fast Pay", 7},
    {data::account::kStatus, "Status", 8},
};
// Position of "Fast Pay" in kColumns (Name is 0, Fast Pay is 5); it must move with that entry.
constexpr int kFastPayColumn = 5;

// Draws the "Fast Pay" cell of an account with Faster Payments in blue.
class FastPayColours : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    // Only the foreground of that column changes, and only when the cell's display text equals
    // data::kYesText; every other cell and role passes through unchanged.
    if (role == Qt::ForegroundRole && index.column() == kFastPayColumn &&
        QIdentityProxyModel::data(index, Qt::DisplayRole).toString() == data::kYesText)
      return QBrush(Qt::blue);
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

TBalanceForm::TBalanceForm(data::TDM& dm, QWidget* parent)
    : QDialog(parent), accounts_(dm, data::account::kObject) {
  setObjectName("BalanceForm");
  setWindowTitle("Account Balances");
  auto* l = new QVBoxLayout(this);
  l->addWidget(ui::MakeLabel(this, "LabHeading", "Balance of Accounts"));
  // Read-only, ordered by the name index and filtered to active accounts before opening, so the
  // model sees only those rows.
  accounts_->ReadOnly = true;
  accounts_->SetIndexName("NameIndex");
  accounts_->SetFilter(engine::FilterEquals(data::account::kStatus, data::kStatusActive));
  accounts_->SetFiltered(true);
  accounts_->Open();
  model_ = std::make_unique<data::TblTableModel>(*accounts_, kColumns);
  colours_ = std::make_unique<FastPayColours>();
  colours_->setSourceModel(model_.get());
  grid_ = new QTableView(this);
  grid_->setObjectName("DBGrid1");
  grid_->verticalHeader()->setVisible(false);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setModel(colours_.get());
  data::ApplyColumnWidths(grid_, kColumns);
  l->addWidget(grid_, 1);
  // The totals label is computed once here and does not follow later changes.
  l->addWidget(ui::MakeLabel(this, "LabTotals", shell::BalanceTotalsText(shell::BalanceTotals(dm))));
  l->addWidget(ui::MakeLabel(this, "LabSign", kOwedLegend));
  QPushButton* close = ui::MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  ConnectHandler(close, &QPushButton::clicked, this, [this] { accept(); });
  l->addWidget(close, 0, Qt::AlignRight);
  resize(760, 420);
}

TBalanceForm::~TBalanceForm() {
  // The view is detached first, then the proxy is destroyed before the model it wraps, and finally
  // the filter is switched off so the table is left unfiltered.
  grid_->setModel(nullptr);
  colours_.reset();
  model_.reset();
  accounts_->SetFiltered(false);
}

}  // namespace lark

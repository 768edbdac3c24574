/*
 * Shows one account's automatic instructions in three read-only grids, one per kind, each backed
 * by its own table handle and model. The constructor opens the three tables. UpdateGrids builds a
 * filter from the chosen account's code and the Show Expired tick, then reloads each model; it
 * runs at creation, on every account change and on every tick. FormDestroy detaches the models and
 * closes the tables only once, guarded by destroyed_, and the destructor calls it.
 */
#include "ledger/ui/automatic/auto_overview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/src/friendly_names.h"
#include "data/ui/button_row.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/entry/entry_form_common.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/entry/entry_widgets.h"

namespace lark::ledger {

namespace {
// These three arrays run in parallel: entry i of each gives the kind, caption and grid name for
// grids_[i], so reordering one means reordering all three.
constexpr AutoKind kKinds[] = {AutoKind::Credit, AutoKind::Debit, AutoKind::Transfer};
constexpr const char* kCaptions[] = {"Automatic Credits", "Automatic Debits", "Automatic Transfers"};
constexpr const char* kGridNames[] = {"DBGridCred", "DBGridDebt", "DBGridTran"};
}  // namespace

TAutoFindByAcForm::TAutoFindByAcForm(data::TDM& dm, data::Tdc& dc, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc) {
  setObjectName("AutoFindByAcForm");
  setWindowTitle("Display Automatic Transactions by Account");
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  accName_ = ui::MakeList(this, "AccName");
  top->addWidget(ui::MakeLabel(this, "LabAccName", "Account"));
  top->addWidget(accName_, 1);
  showExpired_ = ui::MakeCheck(this, "CBShowExpired", "Show Expired");
  top->addWidget(showExpired_);
  outer->addLayout(top);
  for (int i = 0; i < 3; ++i) {
    Grid& g = grids_[i];
    g.table = std::make_unique<data::TableHandle>(dm, KindInfo(kKinds[i]).object);
    std::vector<data::GridColumn> columns;
    for (const OverviewColumn& c : OverviewColumns(kKinds[i])) columns.push_back({c.field, c.title, c.widthPercent});
    (*g.table)->Open();
    g.model = new data::TblTableModel(**g.table, columns, this);
    g.view = new QTableView(this);
    g.view->setObjectName(kGridNames[i]);
    g.view->setModel(g.model);
    g.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.view->verticalHeader()->hide();
    outer->addWidget(ui::MakeLabel(this, (QByteArray("Lab") + kGridNames[i]).constData(), kCaptions[i]));
    outer->addWidget(g.view);
  }
  auto* close = ui::MakeButton(this, "BClose", "Close");
  close->setDefault(true);
  ui::AddButtonRow(outer, {close});
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  ConnectHandler(accName_, &QComboBox::currentIndexChanged, this, &TAutoFindByAcForm::AccNameChange);
  ConnectHandler(showExpired_, &QCheckBox::clicked, this, &TAutoFindByAcForm::CBShowExpiredClick);
  RunHandler([this] { FormCreate(); });
}

TAutoFindByAcForm::~TAutoFindByAcForm() { FormDestroy(); }

void TAutoFindByAcForm::FormCreate() {
  showExpired_->setChecked(false);
  entry_ui::Fill(accName_, AccountChoices(dm_, dc_));
  GridTidy();
  UpdateGrids();
}

void TAutoFindByAcForm::UpdateGrids() {
  // The account list's text is mapped through the merged friendly names to the account code used
  // in the filters.
  const int code = FriendlyNames::AccountCodeOfMerged(dc_, entry_ui::Chosen(accName_));
  for (int i = 0; i < 3; ++i) {
    Grid& g = grids_[i];
    // Each view is disabled while its filter changes and its model reloads, then enabled again.
    g.view->setEnabled(false);
    (*g.table)->SetFilter(OverviewFilter(kKinds[i], code, showExpired_->isChecked()));
    (*g.table)->SetFiltered(true);
    g.model->Reload();
    g.view->setEnabled(true);
  }
}

void TAutoFindByAcForm::AccNameChange() { UpdateGrids(); }

void TAutoFindByAcForm::CBShowExpiredClick() { UpdateGrids(); }

void TAutoFindByAcForm::GridTidy() {
  for (Grid& g : grids_) data::ApplyColumnWidths(g.view, g.model->Columns());
}

void TAutoFindByAcForm::FormDestroy() {
  // A second call, such as the destructor's after an explicit call, returns here and does nothing.
  if (destroyed_) return;
  destroyed_ = true;
  for (Grid& g : grids_) {
    g.view->setEnabled(false);
    // The view lets go of its model before the table under that model is unfiltered and closed.
    g.view->setModel(nullptr);
    (*g.table)->SetFiltered(false);
    (*g.table)->SetFilter("");
    (*g.table)->Close();
  }
}

}  // namespace lark::ledger

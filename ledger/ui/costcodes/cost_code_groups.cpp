/*
 * Lets the user list, add and delete cost code groups. The constructor builds the grid, a hidden
 * name panel and the button row, then runs FormCreate, which opens the group table, binds a
 * one-column model to the grid and loads it. Add shows the panel, Save hands the typed name to the
 * CostCodeGroups rules and reloads when they accept it, and Delete passes the grid's current key
 * to the same rules. The table stays open for the dialog's life; FormClose, called from the
 * destructor, detaches the grid and closes it once.
 */
#include "ledger/ui/costcodes/cost_code_groups.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "data/src/cost_code_group_table.h"
#include "data/ui/button_row.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/costcodes/cost_code_widgets.h"

namespace lark::ledger {

TCostCodeGroupForm::TCostCodeGroupForm(data::TDM& dm, QWidget* parent) : QDialog(parent), dm_(dm), rules_(dm) {
  setObjectName("CostCodeGroupForm");
  setWindowTitle("Cost Code Groups");
  auto* outer = new QVBoxLayout(this);
  grid_ = costcode_ui::MakeGrid(this, "DBGrid1");
  outer->addWidget(grid_, 1);

  panel_ = new QWidget(this);
  panel_->setObjectName("PanEdit");
  auto* panelRow = new QHBoxLayout(panel_);
  name_ = ui::MakeEdit(panel_, "EdGroupName", 15);
  auto* save = ui::MakeButton(panel_, "BSave", "Save");
  auto* cancel = ui::MakeButton(panel_, "BCancel", "Cancel");
  panelRow->addWidget(ui::MakeLabel(panel_, "LabGroupName", "Cost Code Group to add"));
  panelRow->addWidget(name_, 1);
  panelRow->addWidget(save);
  panelRow->addWidget(cancel);
  outer->addWidget(panel_);

  add_ = ui::MakeButton(this, "BAdd", "Add");
  delete_ = ui::MakeButton(this, "BDelete", "Delete");
  auto* close = ui::MakeButton(this, "BClose", "Close");
  // Close is the default button, so Return closes the dialog rather than adding or deleting.
  close->setDefault(true);
  ui::AddButtonRow(outer, {add_, delete_, close});
  ConnectHandler(add_, &QPushButton::clicked, this, &TCostCodeGroupForm::BAddClick);
  ConnectHandler(delete_, &QPushButton::clicked, this, &TCostCodeGroupForm::BDeleteClick);
  ConnectHandler(save, &QPushButton::clicked, this, &TCostCodeGroupForm::BSaveClick);
  ConnectHandler(cancel, &QPushButton::clicked, this, &TCostCodeGroupForm::BCancelClick);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  resize(420, 420);
  RunHandler([this] { FormCreate(); });
}

TCostCodeGroupForm::~TCostCodeGroupForm() { FormClose(); }

void TCostCodeGroupForm::FormCreate() {
  table_ = std::make_unique<data::TableHandle>(dm_, data::costcodegroup::kObject);
  (*table_)->Open();
  model_ = new data::TblTableModel(**table_, {{data::costcodegroup::kGroupName, "Cost Code Group", 90}}, this);
  grid_->setModel(model_);
  data::ApplyColumnWidths(grid_, model_->Columns());
  // The panel starts hidden and appears only after Add.
  ShowPanel(false);
  Reload();
}

void TCostCodeGroupForm::Reload() {
  (*table_)->Refresh();
  model_->Reload();
  if (model_->rowCount() > 0) grid_->selectRow(0);
}

void TCostCodeGroupForm::ShowPanel(bool on) {
  // Hiding clears the name so the next Add starts empty; Add and Delete stay disabled while the
  // panel is open.
  if (!on) name_->clear();
  panel_->setVisible(on);
  add_->setEnabled(!on);
  delete_->setEnabled(!on);
  if (on) name_->setFocus();
}

QString TCostCodeGroupForm::CurrentGroup() const {
  return costcode_ui::CurrentKey(grid_);
}

void TCostCodeGroupForm::BAddClick() { ShowPanel(true); }

void TCostCodeGroupForm::BCancelClick() { ShowPanel(false); }

void TCostCodeGroupForm::BSaveClick() {
  // When the rules reject the name the panel stays open with its text, and focus returns to it for
  // correction.
  if (!rules_.Add(name_->text())) {
    name_->setFocus();
    return;
  }
  ShowPanel(false);
  Reload();
}

void TCostCodeGroupForm::BDeleteClick() {
  const QString group = CurrentGroup();
  if (group.isEmpty()) {
    InfoBox("Select a group in the list first.");
    return;
  }
  rules_.Delete(group);
  Reload();
}

void TCostCodeGroupForm::FormClose() {
  // Guards a second call and the case where FormCreate never created the handle; the grid is
  // detached before the table closes.
  if (closed_ || !table_) return;
  closed_ = true;
  grid_->setModel(nullptr);
  (*table_)->Close();
}

}  // namespace lark::ledger

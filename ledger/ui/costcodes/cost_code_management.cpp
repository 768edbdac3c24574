/*
 * Shows the cost codes of one financial year and runs the actions that change them. FormCreate
 * opens the cost code table once and binds a four-column model; RefreshGrid then filters that
 * table by the year picked in the year list, so each action ends by refiltering for its year.
 * Actions that need input build a TCCEditDialogForm, fill its fields, run it through runDialog
 * and, when it returns Accepted, pass the values read from it to CostCodeManagement. The status
 * label reports progress, SelectYear rebuilds the year list after years are added or removed, and
 * Close rebuilds the cost code cache before accepting.
 */
#include "ledger/ui/costcodes/cost_code_management.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/text_qt.h"
#include "data/src/caching.h"
#include "data/src/cost_code_tables.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/ui/accounts/account_widgets.h"
#include "ledger/ui/costcodes/cost_code_widgets.h"
#include "ledger/ui/costcodes/cost_code_management_name.h"

namespace lark::ledger {
namespace {

// Refills a combo box sorted by text and selects `selected`, with signals blocked so refilling the
// year list does not fire CBFinYearChange. When `selected` is absent findText gives -1 and nothing
// is selected, so the current text is empty.
void FillList(QComboBox* list, const std::vector<QString>& items, const QString& selected) {
  const QSignalBlocker quiet(list);
  list->clear();
  for (const QString& i : items) list->addItem(i);
  list->model()->sort(0);
  list->setCurrentIndex(list->findText(selected));
}

}  // namespace

TCostCodeEditForm::TCostCodeEditForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc), rules_(dm, today) {
  setObjectName("CostCodeEditForm");
  setWindowTitle("Cost Code Management");
  runDialog = [](TCCEditDialogForm& d) { return d.exec(); };
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  finYear_ = ui::MakeList(this, "CBFinYear");
  top->addWidget(ui::MakeLabel(this, "LabCBFinYear", "Financial Year"));
  top->addWidget(finYear_);
  finYears_ = ui::MakeLabel(this, "LabFinYear");
  top->addWidget(finYears_, 1);
  outer->addLayout(top);

  grid_ = costcode_ui::MakeGrid(this, "DBGrid1");
  outer->addWidget(grid_, 1);

  auto* statusRow = new QHBoxLayout();
  statusRow->addWidget(ui::MakeLabel(this, "LabStatusCaption", "Status:"));
  status_ = ui::MakeLabel(this, "LabelStatus", ccstatus::kReady);
  statusRow->addWidget(status_, 1);
  outer->addLayout(statusRow);

  const struct {
    const char* name;
    const char* caption;
    void (TCostCodeEditForm::*handler)();
  } buttons[] = {
      {"BNewCC", "New Cost Code", &TCostCodeEditForm::BNewCCClick},
      {"BRenameCC", "Rename Cost Code", &TCostCodeEditForm::BRenameCCClick},
      {"BDeleteCC", "Delete Cost Code", &TCostCodeEditForm::BDeleteCCClick},
      {"BChangeGroup", "Change Cost Code Group", &TCostCodeEditForm::BChangeGroupClick},
      {"BChangeTarget", "Change Target Amounts", &TCostCodeEditForm::BChangeTargetClick},
      {"BCreateNewYear", "Create New Financial Year", &TCostCodeEditForm::BCreateNewYearClick},
      {"BDelLatestFinYear", "Delete Latest Financial Year", &TCostCodeEditForm::BDelLatestFinYearClick},
      {"BClose", "Close", &TCostCodeEditForm::BCloseClick},
  };
  auto* rows = new QVBoxLayout();
  QHBoxLayout* row = nullptr;
  int n = 0;
  for (const auto& b : buttons) {
    // Starts a new row before every fourth button, so the eight buttons fall into two rows of
    // four.
    if (n++ % 4 == 0) rows->addLayout(row = new QHBoxLayout());
    QPushButton* button = ui::MakeButton(this, b.name, b.caption);
    // Only Close becomes the default, so Return closes rather than starting an action.
    button->setDefault(QLatin1String(b.name) == QLatin1String("BClose"));
    row->addWidget(button);
    ConnectHandler(button, &QPushButton::clicked, this, b.handler);
  }
  outer->addLayout(rows);
  ConnectHandler(finYear_, &QComboBox::currentIndexChanged, this, &TCostCodeEditForm::CBFinYearChange);
  resize(720, 520);
  RunHandler([this] { FormCreate(); });
}

TCostCodeEditForm::~TCostCodeEditForm() { FormDestroy(); }

void TCostCodeEditForm::FormCreate() {
  table_ = std::make_unique<data::TableHandle>(dm_, data::costcode::kObject);
  (*table_)->Open();
  model_ = new data::TblTableModel(**table_,
                                   {{data::costcode::kName, "Cost Code", 30},
                                    {data::costcode::kGroup, "Cost Code Group", 30},
                                    {data::costcode::kMonthly, "Monthly Target", 15},
                                    {data::costcode::kYearTarget, "Year Target", 17}},
                                   this);
  grid_->setModel(model_);
  // The year list is filled first because RefreshGrid reads its current text; FillList's blocked
  // signals keep this from filtering twice.
  RefreshFinYear();
  RefreshGrid(SelectedYear());
  finYears_->setText(rules_.FinYearsText());
  GridTidy();
}

void TCostCodeEditForm::RefreshFinYear() { FillList(finYear_, rules_.Years(), rules_.TodayYear()); }

void TCostCodeEditForm::RefreshGrid(const QString& year) {
  engine::TTblTable& t = **table_;
  // Only rows whose financial year equals the chosen year stay visible; the year text is converted
  // with QStringToWin1252 before the comparison.
  t.SetFilter(engine::FilterEquals(data::costcode::kFinYear, QStringToWin1252(year)));
  t.SetFiltered(true);
  t.Refresh();
  model_->Reload();
  if (model_->rowCount() > 0) grid_->selectRow(0);
}

void TCostCodeEditForm::CBFinYearChange() { RefreshGrid(SelectedYear()); }

void TCostCodeEditForm::GridTidy() { data::ApplyColumnWidths(grid_, model_->Columns()); }

QString TCostCodeEditForm::SelectedYear() const { return finYear_->currentText(); }

QString TCostCodeEditForm::CurrentCostCode() const {
  return costcode_ui::CurrentKey(grid_);
}

void TCostCodeEditForm::SetStatus(const QString& text) { status_->setText(text); }

// Rebuilds the year list after years change. The explicit year is set with signals blocked, so
// RefreshGrid below must be called directly; an empty year keeps the selection FillList made from
// TodayYear.
void TCostCodeEditForm::SelectYear(const QString& year) {
  RefreshFinYear();
  if (!year.isEmpty()) {
    const QSignalBlocker quiet(finYear_);
    finYear_->setCurrentIndex(finYear_->findText(year));
  }
  RefreshGrid(SelectedYear());
  finYears_->setText(rules_.FinYearsText());
}

void TCostCodeEditForm::BNewCCClick() {
  const QString year = SelectedYear();
  if (year.isEmpty()) {
    InfoBox(kChooseYearFirst);
    return;
  }
  TCCEditDialogForm d(rules_, this);
  // The group choice starts at kNoGroupChoice; the dialog's Save runs CheckNew on these fields
  // before it returns Accepted.
  FillList(d.CBNewCostCodeGroup, rules_.GroupChoices(), kNoGroupChoice);
  d.SetMode("New", year);
  d.setWindowTitle("New Cost Code for year " + year);
  // The grid is hidden while the dialog runs and shown again whatever the result.
  grid_->hide();
  const int result = runDialog(d);
  grid_->show();
  if (result != QDialog::Accepted) return;
  rules_.AddCostCode(year, {d.EdnewCostCode->text(), d.CBNewCostCodeGroup->currentText(), d.EdNewMonthly->text(),
                            d.EdNewYearly->text()});
  RefreshGrid(year);
  SetStatus(ccstatus::kSaved);
}

void TCostCodeEditForm::BRenameCCClick() {
  const QString year = SelectedYear(), name = CurrentCostCode();
  if (name.isEmpty()) {
    InfoBox(kChooseCostCodeFirst);
    return;
  }
  SetStatus(ccstatus::kWorking);
  TCCEditDialogForm d(rules_, this);
  d.SetMode("Rename", year);
  d.setWindowTitle("Rename Cost Code");
  d.EdRenameOld->setText(name);
  // A cancelled rename only resets the status.
  if (runDialog(d) != QDialog::Accepted) {
    SetStatus(ccstatus::kReady);
    return;
  }
  SetStatus(ccstatus::kWorkingLong);
  // After Save the dialog's mode holds the rename decision; only RenameMerge merges, and any other
  // accepted mode renames.
  const RenameDecision how = d.Mode() == "RenameMerge" ? RenameDecision::Merge : RenameDecision::Rename;
  rules_.RenameCostCode(year, name, d.EdRenameNew->text(), how);
  RefreshGrid(year);
  SetStatus(ccstatus::kSaved);
}

void TCostCodeEditForm::BDeleteCCClick() {
  const QString year = SelectedYear(), name = CurrentCostCode();
  if (name.isEmpty()) {
    InfoBox(kChooseCostCodeFirst);
    return;
  }
  SetStatus(ccstatus::kChecking);
  // DeleteCostCode returns the status text to show, so its outcome lands in the status label.
  SetStatus(rules_.DeleteCostCode(year, name));
  RefreshGrid(year);
}

void TCostCodeEditForm::BChangeGroupClick() {
  const QString year = SelectedYear(), name = CurrentCostCode();
  // A name with no row for the year gets the same prompt as an empty name.
  const auto row = rules_.Row(year, name);
  if (name.isEmpty() || !row) {
    InfoBox(kChooseCostCodeFirst);
    return;
  }
  TCCEditDialogForm d(rules_, this);
  d.SetMode("Group", year);
  d.setWindowTitle("Change Cost Code Group");
  d.EdGroupCostCode->setText(name);
  d.EdGroupOldName->setText(row->group);
  // The new group list is editable, and Save in Group mode accepts without a check, so ChangeGroup
  // receives either a listed group or typed text.
  FillList(d.CBGroupNewName, rules_.GroupChoices(), kNoGroupChoice);
  if (runDialog(d) != QDialog::Accepted) return;
  rules_.ChangeGroup(year, name, d.CBGroupNewName->currentText());
  RefreshGrid(year);
}

void TCostCodeEditForm::BChangeTargetClick() {
  const QString year = SelectedYear(), name = CurrentCostCode();
  const auto row = rules_.Row(year, name);
  if (name.isEmpty() || !row) {
    InfoBox(kChooseCostCodeFirst);
    return;
  }
  TCCEditDialogForm d(rules_, this);
  d.SetMode("Amount", year);
  d.setWindowTitle("Change Targets");
  d.EdAmountOldMonthly->setText(TargetText(row->monthly));
  d.EdAmountOldYearly->setText(TargetText(row->yearTarget));
  // The new fields start at the current targets, so a field left alone keeps its value.
  d.EdAmountNewMonthly->setText(TargetText(row->monthly));
  d.EdAmountNewYearly->setText(TargetText(row->yearTarget));
  if (runDialog(d) != QDialog::Accepted) return;
  rules_.ChangeTargets(year, name, d.EdAmountNewMonthly->text(), d.EdAmountNewYearly->text());
  RefreshGrid(year);
}

void TCostCodeEditForm::BCreateNewYearClick() {
  const NewYearResult r = rules_.CreateNewYear();
  // An empty year means none was created: the shown year stays and only the status changes.
  if (!r.year.isEmpty()) SelectYear(r.year);
  SetStatus(r.status);
}

void TCostCodeEditForm::BDelLatestFinYearClick() {
  rules_.DeleteLatestYear();
  // The shown year may be the one deleted, so the list is rebuilt and falls back to TodayYear.
  SelectYear({});
}

void TCostCodeEditForm::BCloseClick() {
  grid_->hide();
  // The cache in dc_ is rebuilt only on this path; Escape or the close box reject without
  // rebuilding it.
  RebuildCostCodeCache(dm_, dc_);
  accept();
}

void TCostCodeEditForm::FormDestroy() {
  // Runs once, and not at all when FormCreate never made the handle; the grid lets go of the model
  // and the filter is cleared before the table closes, so the table is not left filtered.
  if (destroyed_ || !table_) return;
  destroyed_ = true;
  grid_->setModel(nullptr);
  (*table_)->SetFiltered(false);
  (*table_)->SetFilter("");
  (*table_)->Close();
}

}  // namespace lark::ledger

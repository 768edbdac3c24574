/*
 * Builds the preferences dialog on two tabs and keeps its rules in a UserDefaults object made for
 * today's date. The first tab fills its lists from the rules' choices, selects the stored values
 * in FormCreate, and on saving gathers the chosen values, shows the message the rules return and
 * accepts. The second tab shows the opened short-code table in a read-only grid; double-clicking a
 * row moves the table to it and opens an edit panel where only the details can change, and saving
 * writes them and reloads the grid. FormClose, run once from done or the destructor, drops the
 * grid's model before the rules close the short codes.
 */
#include "shell/ui/preferences/user_defaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "data/src/data_module.h"
#include "data/src/short_code_table.h"
#include "data/ui/button_row.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "shell/src/preferences/user_defaults.h"

namespace lark {
namespace {

// The widths here are applied to the grid again on every resize.
const std::vector<data::GridColumn> kShortCodeColumns = {
    {data::fastdetails::kFastCode, "Short Code", 20, false},
    {data::fastdetails::kDetails, "Details", 75, false},
};

QComboBox* List(QWidget* parent, const char* name, const QStringList& items) {
  QComboBox* c = ui::MakeList(parent, name);
  c->addItems(items);
  return c;
}

// Exact (case-sensitive) match; an empty text leaves the list without selection.
void SelectExact(QComboBox* c, const QString& text) {
  // findText gives -1 for a value missing from the list, so an unknown stored value also leaves no
  // selection.
  c->setCurrentIndex(text.isEmpty() ? -1 : c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Gives an empty string when nothing is selected, the same value SelectExact turns back into no
// selection.
QString Chosen(const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText(); }

}  // namespace

Tuserdefaultform::Tuserdefaultform(data::TDM& dm, data::Tdc* dc, QWidget* parent)
    : QDialog(parent), rules_(std::make_unique<shell::UserDefaults>(dm, dc, data::Today())) {
  setObjectName("userdefaultform");
  setWindowTitle("Set Defaults");
  auto* outer = new QVBoxLayout(this);
  auto* heading = new QLabel("Preferences", this);
  heading->setObjectName("LabHeading");
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  heading->setFont(f);
  outer->addWidget(heading);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl");
  outer->addWidget(pages_);

  // Defaults and Options.
  auto* defaults = new QWidget(pages_);
  defaults->setObjectName("TabDefaults");
  auto* form = new QFormLayout();
  const shell::PreferenceLists& lists = rules_->Lists();
  accName_ = List(defaults, "AccName", lists.accounts);
  costCode_ = List(defaults, "CostCode", lists.costCodes);
  inType_ = List(defaults, "Intype", lists.depositTypes);
  outType_ = List(defaults, "Outtype", lists.withdrawTypes);
  currency_ = List(defaults, "currency", lists.currencies);
  form->addRow("Account", accName_);
  form->addRow("Cost Code", costCode_);
  form->addRow("Deposit", inType_);
  form->addRow("Withdraw", outType_);
  form->addRow("Foreign Currency", currency_);
  warnOverdrawn_ = ui::MakeCheck(defaults, "CBWarnOverDrawn", "Overdrawn Warning at startup");
  simWarn_ = ui::MakeCheck(defaults, "CBSimWarn", "Similar Transaction Warnings");
  security_ = ui::MakeCheck(defaults, "CBSecurity", "Require Password to Login");
  form->addRow(warnOverdrawn_);
  form->addRow(simWarn_);
  form->addRow(security_);
  penDays_ = new QSpinBox(defaults);
  penDays_->setObjectName("SEPenDays");
  // QSpinBox clamps what FormCreate sets to this range, so a stored 30 shows, and is saved again,
  // as 28.
  penDays_->setRange(7, 28);
  form->addRow("Number of days ahead for pending transactions", penDays_);
  auto* dl = new QVBoxLayout(defaults);
  dl->addLayout(form);
  dl->addStretch();
  const ui::AcceptCancelButtons buttons =
      ui::AddAcceptCancelRow(this, defaults, dl, {"BSave", "Save Defaults and Options"});
  pages_->addTab(defaults, "Defaults and Options");
  ConnectHandler(buttons.accept, &QPushButton::clicked, this, &Tuserdefaultform::BSaveClick);

  // Short Codes.
  auto* shorts = new QWidget(pages_);
  shorts->setObjectName("TabShortCodes");
  auto* sl = new QVBoxLayout(shorts);
  grid_ = new QTableView(shorts);
  grid_->setObjectName("GridShortCodes");
  // Rows are changed only through the edit panel below, never in the grid cells.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->hide();
  sl->addWidget(grid_, 1);
  auto* hint = new QLabel("Double click a line to change it", shorts);
  hint->setObjectName("LabHint");
  sl->addWidget(hint);
  panEdShort_ = new QGroupBox("Edit Short Code", shorts);
  panEdShort_->setObjectName("PanEdShort");
  auto* pl = new QFormLayout(panEdShort_);
  edShortCode_ = new QLineEdit(panEdShort_);
  edShortCode_->setObjectName("EdShortCode");
  // The code identifies the row and stays as it is; only its details can be edited.
  edShortCode_->setReadOnly(true);
  edShortDetails_ = new QLineEdit(panEdShort_);
  edShortDetails_->setObjectName("EdShortDetails");
  edShortDetails_->setMaxLength(shell::kShortDetailsLength);
  pl->addRow("Short Code", edShortCode_);
  pl->addRow("Details", edShortDetails_);
  auto* pb = new QVBoxLayout();
  const ui::AcceptCancelButtons edButtons =
      ui::AddAcceptCancelRow(this, panEdShort_, pb, {"BEdShortSave", "Save", "BEdShortCancel", "Cancel", false, false});
  pl->addRow(pb);
  // The panel stays hidden until a row is double-clicked.
  panEdShort_->hide();
  sl->addWidget(panEdShort_);
  auto* close = ui::MakeButton(shorts, "BClose", "Close");
  ui::AddButtonRow(sl, {close});
  pages_->addTab(shorts, "Short Codes");
  ConnectHandler(edButtons.accept, &QPushButton::clicked, this, &Tuserdefaultform::BEdShortSaveClick);
  ConnectHandler(edButtons.cancel, &QPushButton::clicked, this, &Tuserdefaultform::BEdShortCancelClick);
  // Reject goes through done, so the Close button also runs FormClose.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  ConnectHandler(grid_, &QTableView::doubleClicked, this,
                 [this](const QModelIndex& index) { GridShortCodesDblClick(index.row()); });

  resize(560, 460);
  // FormCreate runs only after every widget exists, since it fills them and attaches the model to
  // the grid.
  FormCreate();
}

Tuserdefaultform::~Tuserdefaultform() {
  try {
    // Exceptions from closing are swallowed so none leaves the destructor; FormClose does nothing
    // if done has already run it.
    FormClose();
  } catch (...) {
  }
}

void Tuserdefaultform::FormCreate() {
  const shell::Preferences& p = rules_->Stored();
  SelectExact(accName_, p.account);
  SelectExact(costCode_, p.costCode);
  SelectExact(inType_, p.depositType);
  SelectExact(outType_, p.withdrawType);
  SelectExact(currency_, p.currency);
  warnOverdrawn_->setChecked(p.warnOverdrawn);
  simWarn_->setChecked(p.similarWarnings);
  security_->setChecked(p.security);
  penDays_->setValue(p.pendDays);
  // The model wraps whatever table OpenShortCodes opened; FormClose detaches and frees it before
  // the table is closed.
  model_ = std::make_unique<data::TblTableModel>(rules_->OpenShortCodes(), kShortCodeColumns);
  grid_->setModel(model_.get());
  pages_->setCurrentIndex(0);
}

void Tuserdefaultform::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Reapplied after the base resize so the columns follow the dialog's new size.
  data::ApplyColumnWidths(grid_, kShortCodeColumns);
}

void Tuserdefaultform::BSaveClick() {
  shell::Preferences p;
  p.account = Chosen(accName_);
  p.costCode = Chosen(costCode_);
  p.depositType = Chosen(inType_);
  p.withdrawType = Chosen(outType_);
  p.currency = Chosen(currency_);
  p.warnOverdrawn = warnOverdrawn_->isChecked();
  p.similarWarnings = simWarn_->isChecked();
  p.security = security_->isChecked();
  p.pendDays = penDays_->value();
  // The text Save returns is shown in an information box, and the dialog is accepted whatever it
  // says.
  InfoBox(rules_->Save(p));
  accept();
}

void Tuserdefaultform::GridShortCodesDblClick(int row) {
  // A row the table cannot move to is ignored; otherwise the rules' current short code is the one
  // on the row just reached.
  if (!model_ || !model_->GotoRow(row)) return;
  editRow_ = row;
  const shell::ShortCode code = rules_->CurrentShortCode();
  edShortCode_->setText(code.code);
  edShortDetails_->setText(code.details);
  // Disabling the grid keeps the table on that row while its details are edited.
  grid_->setEnabled(false);
  panEdShort_->show();
  edShortDetails_->setFocus();
}

void Tuserdefaultform::BEdShortSaveClick() {
  // Writes only when a row was opened for editing, using the code from the read-only field so that
  // same row is written back.
  if (editRow_ >= 0) rules_->SaveShortCode({edShortCode_->text(), edShortDetails_->text()});
  editRow_ = -1;
  panEdShort_->hide();
  grid_->setEnabled(true);
  // Reloading shows the changed details in the grid; cancelling skips it because nothing was
  // written.
  model_->Reload();
}

void Tuserdefaultform::BEdShortCancelClick() {
  editRow_ = -1;
  panEdShort_->hide();
  grid_->setEnabled(true);
}

// Accept, reject and closing the window all end in done, so the short codes are closed as soon as
// the dialog ends rather than only when it is destroyed.
void Tuserdefaultform::done(int result) {
  FormClose();
  QDialog::done(result);
}

void Tuserdefaultform::FormClose() {
  // closed_ lets FormClose run once, since both done and the destructor call it.
  if (closed_) return;
  closed_ = true;
  // The grid lets go of the model before the model is freed, and the model is freed before the
  // table is closed.
  grid_->setModel(nullptr);
  model_.reset();
  rules_->CloseShortCodes();
}

}  // namespace lark

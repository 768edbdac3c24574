#include "shell/ui/preferences/user_defaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/text_qt.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/schema_catalogue.h"
#include "data/src/settings_db.h"
#include "data/ui/tbl_table_model.h"

namespace lark {
namespace {

using engine::TTblTable;

const std::vector<data::GridColumn> kShortCodeColumns = {
    {"FastCode", "Short Code", 20, false},
    {"Details", "Details", 75, false},
};

QComboBox* List(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(false);
  return c;
}

// Fills a sorted drop-down list.
void FillSorted(QComboBox* c, QStringList items) {
  std::sort(items.begin(), items.end(),
            [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  c->addItems(items);
}

// Exact (case-sensitive) match; no match leaves the list without selection.
void SelectExact(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive)); }

QString Text(TTblTable& t, const char* field) { return QStringFromWin1252(t.FieldByName(field).AsString()); }

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

Tuserdefaultform::Tuserdefaultform(data::TDM& dm, data::Tdc* dc, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc) {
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
  accName_ = List(defaults, "AccName");
  costCode_ = List(defaults, "CostCode");
  inType_ = List(defaults, "Intype");
  outType_ = List(defaults, "Outtype");
  currency_ = List(defaults, "currency");
  form->addRow("Account", accName_);
  form->addRow("Cost Code", costCode_);
  form->addRow("Deposit", inType_);
  form->addRow("Withdraw", outType_);
  form->addRow("Foreign Currency", currency_);
  warnOverdrawn_ = Check(defaults, "CBWarnOverDrawn", "Overdrawn Warning at startup");
  simWarn_ = Check(defaults, "CBSimWarn", "Similar Transaction Warnings");
  security_ = Check(defaults, "CBSecurity", "Require Password to Login");
  form->addRow(warnOverdrawn_);
  form->addRow(simWarn_);
  form->addRow(security_);
  penDays_ = new QSpinBox(defaults);
  penDays_->setObjectName("SEPenDays");
  penDays_->setRange(7, 28);
  form->addRow("Number of days ahead for pending transactions", penDays_);
  auto* save = Button(defaults, "BSave", "Save Defaults and Options");
  save->setDefault(true);
  auto* cancel = Button(defaults, "BCancel", "Cancel");
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* dl = new QVBoxLayout(defaults);
  dl->addLayout(form);
  dl->addStretch();
  dl->addLayout(buttons);
  pages_->addTab(defaults, "Defaults and Options");
  ConnectHandler(save, &QPushButton::clicked, this, &Tuserdefaultform::BSaveClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Short Codes.
  auto* shorts = new QWidget(pages_);
  shorts->setObjectName("TabShortCodes");
  auto* sl = new QVBoxLayout(shorts);
  grid_ = new QTableView(shorts);
  grid_->setObjectName("GridShortCodes");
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
  edShortCode_->setReadOnly(true);
  edShortDetails_ = new QLineEdit(panEdShort_);
  edShortDetails_->setObjectName("EdShortDetails");
  edShortDetails_->setMaxLength(44);
  pl->addRow("Short Code", edShortCode_);
  pl->addRow("Details", edShortDetails_);
  auto* edSave = Button(panEdShort_, "BEdShortSave", "Save");
  auto* edCancel = Button(panEdShort_, "BEdShortCancel", "Cancel");
  auto* pb = new QHBoxLayout();
  pb->addStretch();
  pb->addWidget(edSave);
  pb->addWidget(edCancel);
  pl->addRow(pb);
  panEdShort_->hide();
  sl->addWidget(panEdShort_);
  auto* close = Button(shorts, "BClose", "Close");
  auto* cl = new QHBoxLayout();
  cl->addStretch();
  cl->addWidget(close);
  sl->addLayout(cl);
  pages_->addTab(shorts, "Short Codes");
  ConnectHandler(edSave, &QPushButton::clicked, this, &Tuserdefaultform::BEdShortSaveClick);
  ConnectHandler(edCancel, &QPushButton::clicked, this, &Tuserdefaultform::BEdShortCancelClick);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    RunHandler([&] { GridShortCodesDblClick(index.row()); });
  });

  resize(560, 460);
  FormCreate();
}

Tuserdefaultform::~Tuserdefaultform() {
  try {
    FormClose();
  } catch (...) {
  }
}

void Tuserdefaultform::FormCreate() {
  // 1. Active accounts.
  {
    TTblTable& acc = dm_.Table("TAccounts");
    acc.Open();
    QStringList names;
    for (acc.First(); !acc.Eof(); acc.Next())
      if (Text(acc, "Status") == "Active") names << Text(acc, "Name");
    acc.Close();
    FillSorted(accName_, names);
    if (settingsDB::KeyExists(dm_, "defaultac")) SelectExact(accName_, settingsDB::GetText(dm_, "defaultac"));
    else accName_->setCurrentIndex(-1);
  }
  // 2. Cost codes of today's financial year.
  {
    const QString stored = settingsDB::KeyExists(dm_, "defaultcc") ? settingsDB::GetText(dm_, "defaultcc") : "[none]";
    // Read from TCostCode3 until the cost code cache exists; the list is then
    // to come from that cache filtered on the year.
    const std::string year = data::FinYearLabel(data::Today(), data::StoredFinStartMonth(dm_));
    TTblTable cc;
    data::ReadOnlyHandle(dm_, cc, "TCostCode");
    cc.SetIndexName("NameIndex");
    cc.Open();
    QStringList codes;
    for (cc.First(); !cc.Eof(); cc.Next())
      if (cc.FieldByName("FinYear").AsString() == year) codes << Text(cc, "Name");
    cc.Close();
    codes << "[none]";
    FillSorted(costCode_, codes);
    SelectExact(costCode_, stored);
    if (costCode_->currentIndex() < 0) SelectExact(costCode_, "[none]");
    if (costCode_->currentIndex() < 0) costCode_->setCurrentIndex(0);
  }
  // 3. Transaction types by direction.
  {
    TTblTable& tt = dm_.Table("Ttrantype");
    tt.Open();
    QStringList in, out;
    for (tt.First(); !tt.Eof(); tt.Next()) (Text(tt, "InOut") == "In" ? in : out) << Text(tt, "TranType");
    tt.Close();
    FillSorted(inType_, in);
    FillSorted(outType_, out);
    inType_->setCurrentIndex(-1);
    outType_->setCurrentIndex(-1);
    if (settingsDB::KeyExists(dm_, "defaultin")) SelectExact(inType_, settingsDB::GetText(dm_, "defaultin"));
    if (settingsDB::KeyExists(dm_, "defaultout")) SelectExact(outType_, settingsDB::GetText(dm_, "defaultout"));
  }
  // 4. Currencies in table order.
  {
    TTblTable& cur = dm_.Table("TCurrency");
    cur.Open();
    for (cur.First(); !cur.Eof(); cur.Next()) currency_->addItem(Text(cur, "Currency"));
    cur.Close();
    currency_->setCurrentIndex(-1);
    if (settingsDB::KeyExists(dm_, "defaultcur")) SelectExact(currency_, settingsDB::GetText(dm_, "defaultcur"));
  }
  // 5. Opening the window makes these three settings explicit.
  const std::pair<QCheckBox*, const char*> flags[] = {
      {warnOverdrawn_, "overdrawn"}, {simWarn_, "simwarn"}, {security_, "security"}};
  for (const auto& [box, key] : flags) {
    if (settingsDB::KeyExists(dm_, key)) {
      box->setChecked(settingsDB::GetBool(dm_, key));
    } else {
      box->setChecked(true);
      settingsDB::SetBool(dm_, key, true);
    }
  }
  // 6.
  penDays_->setValue(settingsDB::KeyExists(dm_, "penddays") ? settingsDB::GetInt(dm_, "penddays") : 7);
  // 7.
  TTblTable& fast = dm_.Table("TFastDetails");
  fast.Close();
  fast.SetIndexName("FastCodeIndex");
  fast.Open();
  model_ = std::make_unique<data::TblTableModel>(fast, kShortCodeColumns);
  grid_->setModel(model_.get());
  pages_->setCurrentIndex(0);
}

void Tuserdefaultform::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  data::ApplyColumnWidths(grid_, kShortCodeColumns);
}

void Tuserdefaultform::BSaveClick() {
  const std::pair<const char*, QComboBox*> lists[] = {{"defaultac", accName_},
                                                      {"defaultcc", costCode_},
                                                      {"defaultin", inType_},
                                                      {"defaultout", outType_},
                                                      {"defaultcur", currency_}};
  for (const auto& [key, list] : lists)
    settingsDB::SetText(dm_, key, list->currentIndex() < 0 ? QString() : list->currentText());
  settingsDB::SetBool(dm_, "overdrawn", warnOverdrawn_->isChecked());
  settingsDB::SetBool(dm_, "simwarn", simWarn_->isChecked());
  settingsDB::SetBool(dm_, "security", security_->isChecked());
  settingsDB::SetInt(dm_, "penddays", penDays_->value());
  InfoBox("Defaults Saved Successfully");
  accept();
}

void Tuserdefaultform::GridShortCodesDblClick(int row) {
  if (!model_ || !model_->GotoRow(row)) return;
  editRow_ = row;
  TTblTable& fast = dm_.Table("TFastDetails");
  edShortCode_->setText(Text(fast, "FastCode"));
  edShortDetails_->setText(Text(fast, "Details"));
  grid_->setEnabled(false);
  panEdShort_->show();
  edShortDetails_->setFocus();
}

void Tuserdefaultform::BEdShortSaveClick() {
  if (editRow_ >= 0 && model_->GotoRow(editRow_)) {
    TTblTable& fast = dm_.Table("TFastDetails");
    fast.Edit();
    fast.FieldByName("Details").SetAsString(QStringToWin1252(edShortDetails_->text().trimmed()));
    fast.Post();
  }
  editRow_ = -1;
  panEdShort_->hide();
  grid_->setEnabled(true);
  model_->Reload();
}

void Tuserdefaultform::BEdShortCancelClick() {
  editRow_ = -1;
  panEdShort_->hide();
  grid_->setEnabled(true);
}

void Tuserdefaultform::done(int result) {
  FormClose();
  QDialog::done(result);
}

void Tuserdefaultform::FormClose() {
  if (closed_) return;
  closed_ = true;
  grid_->setModel(nullptr);
  model_.reset();
  dm_.Table("TFastDetails").Close();
  if (dc_) data::RebuildShortCodeCache(dm_, *dc_);
}

}  // namespace lark

/*
 * Runs a three-stage import dialog over a services::ImportFileForm that it owns and that does the
 * parsing, reviewing and posting. The first panel picks the account and file. The mapping panel
 * appears only for CSV after LoadFile and edits a CsvMapping that is copied into its controls and
 * read back out of them. The grid panel shows the reviewed rows through ImportRowsModel, which
 * reads them from the rules by reference. Each handler pushes the user's choice into the rules and
 * then re-reads the rules into the widgets, while the filling_ flag stops programmatic refills
 * from re-entering the handlers.
 */
#include "services/ui/import/import_file_form.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/qt/klv_file_utils.h"
#include "common/qt/klv_reg_utils.h"
#include "common/qt/locale_format.h"
#include "data/src/data_module.h"
#include "data/ui/button_row.h"
#include "data/ui/widget_factory.h"
#include "services/ui/import/import_file_form_cost_code.h"

namespace lark {

using namespace ui;
using namespace KLVRegUtils;
using KLVFileUtils::MyDocumentsPath;
using services::ImportRow;

// The review grid over the rules' rows. Only "Import?" can be edited.
class ImportRowsModel : public QAbstractTableModel {
 public:
  // Holds a reference to the rules, not a copy, and fetches rows on every call. When the rules
  // add, drop or reorder rows, the view only learns the new count after Reset.
  explicit ImportRowsModel(services::ImportFileForm& rules, QObject* parent) : QAbstractTableModel(parent), rules_(rules) {}
  // The order must match the names array in headerData, and Count must stay last because it serves
  // as the column count.
  enum Column {
    ImportedDate,
    ConvertedDate,
    Details,
    ImportedAmount,
    ConvertedAmount,
    CostCode,
    ImportIt,
    Reason,
    Memo,
    Category,
    Count
  };

  // A flat table: only the invalid root index has children, one per rule row.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rules_.Rows().size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Count; }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    // Indexed by Column, so it must keep the enum's order and length. The section is range-checked
    // against Count before indexing.
    static const char* const names[] = {"Imported Date", "Converted Date", "Details", "Imported Amount",
                                        "Converted Amount", "Costcode", "Import?", "Reason", "Memo", "Category"};
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Count) return names[section];
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the Import? cell becomes editable, and only on rows whose IsError is false, so error
    // rows keep their verdict.
    if (index.column() == ImportIt && !Row(index).IsError()) f |= Qt::ItemIsEditable;
    return f;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const ImportRow& r = Row(index);
    // Display, edit and tool tip return the same text, so the tool tip shows whole values that the
    // narrowed Details and Reason columns cut off.
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole) {
      switch (index.column()) {
        case ImportedDate: return r.dateText;
        case ConvertedDate: return r.date ? DateToShortText(r.date) : QString();
        case Details: return r.details;
        case ImportedAmount: return r.amountText;
        // An error row with a zero amount shows a blank cell instead of a formatted zero. Every
        // other row shows the amount with two decimals.
        case ConvertedAmount: return r.IsError() && r.amount.IsZero() ? QString() : MoneyToFixed2Text(r.amount);
        case CostCode: return r.costCode;
        case ImportIt: return r.verdict;
        case Reason: return r.reason;
        case Memo: return r.memo;
        case Category: return r.category;
        default: return {};
      }
    }
    // The colour follows the verdict. Yes is tested first, so it always shows dark green; error
    // rows are red and anything else is black.
    if (role == Qt::ForegroundRole) {
      if (r.verdict == services::kVerdictYes) return QColor(Qt::darkGreen);
      if (r.IsError()) return QColor(Qt::red);
      return QColor(Qt::black);
    }
    if (role == Qt::FontRole) {
      QFont f;
      f.setBold(r.verdict == services::kVerdictYes || r.IsError());
      return f;
    }
    // Both amount columns are right-aligned so the decimals line up.
    if (role == Qt::TextAlignmentRole && (index.column() == ConvertedAmount || index.column() == ImportedAmount))
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  // The typed text goes to SetVerdict as-is, and the rules decide what it means. The whole row is
  // announced as changed because colour and font in every cell depend on the verdict. The dialog
  // also listens to this signal to recount and re-ask its questions.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || index.column() != ImportIt) return false;
    rules_.SetVerdict(index.row(), value.toString());
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), Count - 1));
    return true;
  }
  // An empty begin/end pair tells views that everything may have changed: count, order and
  // content. It is called after every rules call that can reorder rows or change verdicts.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  // The row comes from the view's index, so it stays within Rows() as long as every change in the
  // row count is followed by Reset.
  const ImportRow& Row(const QModelIndex& i) const { return rules_.Rows()[static_cast<size_t>(i.row())]; }
  services::ImportFileForm& rules_;
};

namespace {

// Builds labels 1..n for a column chooser, with at least one entry: n=0 gives {"1"}, so index 0 is
// always a valid choice.
QStringList ColumnNumbers(int n) {
  QStringList out;
  for (int i = 1; i <= std::max(n, 1); ++i) out << QString::number(i);
  return out;
}

// Refills a chooser and selects the zero-based column, clamped into range. With 3 columns, a
// stored column 5 becomes index 2 and -1 becomes 0. The upper bound never goes below 0 because
// ColumnNumbers always returns at least one item.
void SetColumn(QComboBox* list, int count, int column) {
  list->clear();
  list->addItems(ColumnNumbers(count));
  list->setCurrentIndex(std::clamp(column, 0, list->count() - 1));
}

}  // namespace

// Builds all three panels up front and shows one at a time. The rules take the dialog's dc and
// watch and get today's date once, here. The two replaceable callbacks get their modal defaults
// before FormCreate runs.
TImportGetFileForm::TImportGetFileForm(data::TDM& dm, data::Tdc& dc, ledger::TBalanceWatchs* watch,
                                       const QString& registryKey, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc), registryKey_(registryKey),
      rules_(std::make_unique<services::ImportFileForm>(dm, &dc, watch, data::Today())) {
  setObjectName("ImportGetFileForm");
  setWindowTitle("Import from file");
  resize(900, 560);
  auto* outer = new QVBoxLayout(this);
  auto* heading = MakeLabel(this, "LabHeading", "Import from File");
  QFont big = heading->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  heading->setFont(big);
  outer->addWidget(heading);
  stage1_ = MakeStage1();
  mapping_ = MakeMapping();
  grid_ = MakeGrid();
  outer->addWidget(stage1_);
  outer->addWidget(mapping_);
  outer->addWidget(grid_, 1);
  auto* cancel = MakeButton(this, "BCancel", "Cancel");
  AddButtonRow(outer, {cancel});
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The first filter in the list is the one the dialog starts with.
  chooseFile = [this](const QString& dir) {
    return QFileDialog::getOpenFileName(this, "Select File to Import", dir,
                                        "Bank Files (*.csv *.qif *.ofx *.qfx *.txt);;Quicken Files (*.qif);;"
                                        "Text Files (*.csv);;OFX Files (*.ofx *.qfx);;All Files (*)");
  };
  // The cost code form writes the new code into the rules itself. DBGrid1DblClick refreshes the
  // grid after it returns.
  changeCostCode = [this](int row) {
    TImportGetCostCodeForm f(*rules_, row, this);
    f.exec();
  };
  // Fills the account list and shows the first stage.
  FormCreate();
}

TImportGetFileForm::~TImportGetFileForm() = default;

QWidget* TImportGetFileForm::MakeStage1() {
  auto* p = new QWidget(this);
  p->setObjectName("Panelstage1");
  auto* g = new QGridLayout(p);
  accName_ = MakeList(p, "accname");
  // Made in the order Tab takes them: the button stands before the file name.
  auto* select = MakeButton(p, "BSelectFile", "Select File to Import");
  fileName_ = MakeEdit(p, "EdFileName");
  fileName_->setReadOnly(true);
  load_ = MakeButton(p, "BLoadfromfile", "Load Import File");
  // Stays disabled until a file is chosen. BSelectFileClick turns it on or off.
  load_->setEnabled(false);
  g->addWidget(MakeLabel(p, "LabAccount", "Account to import to"), 0, 0);
  g->addWidget(accName_, 0, 1);
  g->addWidget(select, 1, 0);
  g->addWidget(fileName_, 1, 1);
  g->addWidget(load_, 2, 1, Qt::AlignRight);
  g->setRowStretch(3, 1);
  ConnectHandler(select, &QPushButton::clicked, this, &TImportGetFileForm::BSelectFileClick);
  ConnectHandler(load_, &QPushButton::clicked, this, &TImportGetFileForm::BLoadfromfileClick);
  return p;
}

QWidget* TImportGetFileForm::MakeMapping() {
  auto* p = new QWidget(this);
  p->setObjectName("PanelCSVPrep");
  auto* g = new QGridLayout(p);
  firstLine_ = MakeEdit(p, "EdFirstLineDemo");
  secondLine_ = MakeEdit(p, "EdSecondLineDemo");
  firstLine_->setReadOnly(true);
  secondLine_->setReadOnly(true);
  header_ = MakeCheck(p, "CBHeaderLine", "First Line is header Line");
  skip_ = new QSpinBox(p);
  skip_->setObjectName("EdSkipLines");
  // The number of lines skipped before data is limited to 0..100.
  skip_->setRange(0, 100);
  fieldSep_ = MakeList(p, "CBFieldSeparator");
  // The texts must match what SeparatorName gives and SeparatorOfName accepts, because FillMapping
  // and MappingOfControls move the separator by text.
  fieldSep_->addItems({",", ";", "<tab>", "|"});
  dateCol_ = MakeList(p, "CBcsvDate");
  detailsCol_ = MakeList(p, "CBcsvDetails");
  creditCol_ = MakeList(p, "CBcsvCredit");
  debitCol_ = MakeList(p, "CBcsvDebit");
  directionCol_ = MakeList(p, "CBcsvDirection");
  split_ = MakeCheck(p, "CBSplitAmounts", "Amount Columns are split between debits and credits ");
  dateSep_ = MakeList(p, "CBSeparate");
  dateSep_->addItems(services::DateSeparatorNames());
  dateFormat_ = MakeList(p, "CBDateFormat");
  decimal_ = MakeList(p, "CBDecimal");
  // Index order matters: 0 "auto" maps to a null QChar, 1 to '.' and 2 to ','. FillMapping and
  // MappingOfControls both rely on this order.
  decimal_->addItems({"auto", ".", ","});
  dateExample_ = MakeEdit(p, "EdDateExample");
  detailsExample_ = MakeEdit(p, "EdDetailsExample");
  creditExample_ = MakeEdit(p, "EdCreditExample");
  debitExample_ = MakeEdit(p, "EdDebitExample");
  for (QLineEdit* e : {dateExample_, detailsExample_, creditExample_, debitExample_}) e->setReadOnly(true);
  creditLabel_ = MakeLabel(p, "LabCredit", "Amount found in column");
  debitLabel_ = MakeLabel(p, "LabDebit", "Amount Debit in column");
  remembered_ = MakeLabel(p, "LabRemembered");
  unsure_ = MakeLabel(p, "LabUnsure");
  auto* scan = MakeButton(p, "BScanLine", "Scan Line");
  auto* back = MakeButton(p, "BCSVPrepBack", "Back");
  // Kept in next_ so that ShowStage can make it the default button on the mapping panel.
  auto* next = next_ = MakeButton(p, "BcsvPrepImport", "Next");
  int r = 0;
  g->addWidget(MakeLabel(p, "LabFirstLine", "First line"), r, 0);
  g->addWidget(firstLine_, r++, 1, 1, 3);
  g->addWidget(MakeLabel(p, "LabSecondLine", "Second line"), r, 0);
  g->addWidget(secondLine_, r++, 1, 1, 3);
  g->addWidget(MakeLabel(p, "LabFieldSeparator", "Fields separated by"), r, 0);
  g->addWidget(fieldSep_, r, 1);
  g->addWidget(MakeLabel(p, "LabSkip", "Lines to skip before the data"), r, 2);
  g->addWidget(skip_, r++, 3);
  g->addWidget(header_, r, 1);
  g->addWidget(scan, r++, 3);
  g->addWidget(MakeLabel(p, "LabDate", "Date found in column"), r, 0);
  g->addWidget(dateCol_, r, 1);
  g->addWidget(dateExample_, r++, 2, 1, 2);
  g->addWidget(MakeLabel(p, "LabDetails", "Details found in column"), r, 0);
  g->addWidget(detailsCol_, r, 1);
  g->addWidget(detailsExample_, r++, 2, 1, 2);
  g->addWidget(split_, r++, 1, 1, 3);
  g->addWidget(creditLabel_, r, 0);
  g->addWidget(creditCol_, r, 1);
  g->addWidget(creditExample_, r++, 2, 1, 2);
  g->addWidget(debitLabel_, r, 0);
  g->addWidget(debitCol_, r, 1);
  g->addWidget(debitExample_, r++, 2, 1, 2);
  g->addWidget(MakeLabel(p, "LabDirection", "Credit or debit given in column"), r, 0);
  g->addWidget(directionCol_, r++, 1);
  g->addWidget(MakeLabel(p, "LabDateSep", "Date separator"), r, 0);
  g->addWidget(dateSep_, r, 1);
  g->addWidget(MakeLabel(p, "LabDateFormat", "Date format"), r, 2);
  g->addWidget(dateFormat_, r++, 3);
  g->addWidget(MakeLabel(p, "LabDecimal", "Decimal separator"), r, 0);
  g->addWidget(decimal_, r++, 1);
  g->addWidget(remembered_, r++, 0, 1, 4);
  g->addWidget(unsure_, r++, 0, 1, 4);
  auto* row = new QHBoxLayout();
  row->addStretch();
  row->addWidget(back);
  row->addWidget(next);
  g->addLayout(row, r, 0, 1, 4);
  g->setRowStretch(r + 1, 1);
  ConnectHandler(scan, &QPushButton::clicked, this, &TImportGetFileForm::BScanLineClick);
  ConnectHandler(back, &QPushButton::clicked, this, &TImportGetFileForm::BCSVPrepBackClick);
  ConnectHandler(next, &QPushButton::clicked, this, &TImportGetFileForm::BcsvPrepImportClick);
  // The field and date separators get their own handlers because changing them rebuilds other
  // lists. Every other mapping control just re-applies the mapping and refreshes the examples.
  ConnectHandler(fieldSep_, &QComboBox::currentIndexChanged, this, &TImportGetFileForm::CBFieldSeparatorChange);
  ConnectHandler(dateSep_, &QComboBox::currentIndexChanged, this, &TImportGetFileForm::CBSeparateChange);
  for (QComboBox* c : {dateCol_, detailsCol_, creditCol_, debitCol_, directionCol_, dateFormat_, decimal_})
    ConnectHandler(c, &QComboBox::currentIndexChanged, this, &TImportGetFileForm::MappingChange);
  ConnectHandler(header_, &QCheckBox::toggled, this, &TImportGetFileForm::MappingChange);
  ConnectHandler(split_, &QCheckBox::toggled, this, &TImportGetFileForm::MappingChange);
  ConnectHandler(skip_, &QSpinBox::valueChanged, this, &TImportGetFileForm::MappingChange);
  return p;
}

QWidget* TImportGetFileForm::MakeGrid() {
  auto* p = new QWidget(this);
  p->setObjectName("PanelGrid");
  auto* v = new QVBoxLayout(p);
  auto* top = new QHBoxLayout();
  ofxLabel_ = MakeLabel(p, "LabOfxAccount", "Account in the file");
  ofxAccount_ = MakeList(p, "CBOfxAccount");
  top->addWidget(ofxLabel_);
  top->addWidget(ofxAccount_, 1);
  v->addLayout(top);
  question_ = MakeLabel(p, "LabQuestion");
  question_->setWordWrap(true);
  QFont bold = question_->font();
  bold.setBold(true);
  question_->setFont(bold);
  dayFirst_ = MakeButton(p, "BDayFirst", "Day first");
  monthFirst_ = MakeButton(p, "BMonthFirst", "Month first");
  moneyOut_ = MakeButton(p, "BMoneyOut", "Money out");
  moneyIn_ = MakeButton(p, "BMoneyIn", "Money in");
  auto* ask = new QHBoxLayout();
  ask->addWidget(question_, 1);
  for (QPushButton* b : {dayFirst_, monthFirst_, moneyOut_, moneyIn_}) ask->addWidget(b);
  v->addLayout(ask);
  currency_ = MakeCheck(p, "CBCurrency", "");
  v->addWidget(currency_);
  balanceCheck_ = MakeLabel(p, "LabBalanceCheck");
  v->addWidget(balanceCheck_);
  view_ = new QTableView(p);
  view_->setObjectName("DBGrid1");
  view_->setToolTip("Please enter y or n to say if record to be imported");
  model_ = new ImportRowsModel(*rules_, this);
  view_->setModel(model_);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setWordWrap(false);
  // All triggers let the user type y or n straight into an Import? cell. The model's flags keep
  // every other cell read-only.
  view_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  v->addWidget(view_, 1);
  auto* hint = MakeLabel(p, "LabHint", "Double click line to change cost code");
  counts_ = MakeLabel(p, "LabCounts");
  sortDate_ = MakeCheck(p, "CBSortDate", "Sort Transactions by Date");
  importing_ = MakeLabel(p, "LabImporting", "- Importing - Please Wait - This can take some time - ");
  importing_->setVisible(false);
  progress_ = new QProgressBar(p);
  progress_->setObjectName("ProgressBar");
  progress_->setVisible(false);
  import_ = MakeButton(p, "BImport", "Run Import");
  auto* foot = new QHBoxLayout();
  foot->addWidget(sortDate_);
  foot->addWidget(hint);
  foot->addStretch();
  foot->addWidget(import_);
  v->addWidget(counts_);
  v->addWidget(importing_);
  v->addWidget(progress_);
  v->addLayout(foot);
  ConnectHandler(ofxAccount_, &QComboBox::currentIndexChanged, this, &TImportGetFileForm::CBOfxAccountChange);
  ConnectHandler(sortDate_, &QCheckBox::toggled, this, &TImportGetFileForm::CBSortDateClick);
  ConnectHandler(import_, &QPushButton::clicked, this, &TImportGetFileForm::BImportClick);
  ConnectHandler(dayFirst_, &QPushButton::clicked, this, &TImportGetFileForm::BDayFirstClick);
  ConnectHandler(monthFirst_, &QPushButton::clicked, this, &TImportGetFileForm::BMonthFirstClick);
  ConnectHandler(moneyOut_, &QPushButton::clicked, this, &TImportGetFileForm::BMoneyOutClick);
  ConnectHandler(moneyIn_, &QPushButton::clicked, this, &TImportGetFileForm::BMoneyInClick);
  // A grid edit changes a verdict, so the counts and the questions above the grid are recomputed
  // after each setData.
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
    UpdateCounts();
    ShowQuestions();
  });
  // A double click on Import? starts the cell editor instead. A double click on any other column
  // opens the cost code dialog for that row.
  connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.column() != ImportRowsModel::ImportIt) RunHandler([&] { DBGrid1DblClick(i.row()); });
  });
  return p;
}

// Shows exactly one panel and makes its forward button the only default. For example, on the
// mapping panel Return presses Next.
void TImportGetFileForm::ShowStage(QWidget* panel) {
  for (QWidget* w : {stage1_, mapping_, grid_}) w->setVisible(w == panel);
  // Return takes the shown stage forward.
  QPushButton* forward = panel == stage1_ ? load_ : panel == mapping_ ? next_ : import_;
  for (QPushButton* b : {load_, next_, import_}) b->setDefault(b == forward);
}

void TImportGetFileForm::FormCreate() {
  // If selected is -1, no account is chosen, and BLoadfromfileClick rejects that.
  const ledger::Choices accounts = rules_->Accounts();
  accName_->addItems(accounts.items);
  accName_->setCurrentIndex(accounts.selected);
  ShowStage(stage1_);
}

void TImportGetFileForm::BSelectFileClick() {
  QString dir = RegReadString("HKCU", registryKey_, "LastImportDir");
  // A stored value of "ERROR" or an empty one is treated as no remembered folder, and the
  // documents folder is used instead.
  if (dir == "ERROR" || dir.isEmpty()) dir = MyDocumentsPath();
  const QString path = chooseFile(dir);
  // Cancelling writes "Cancelled" into the file box and disables loading, so a previous path
  // cannot be loaded by mistake.
  if (path.isEmpty()) {
    fileName_->setText("Cancelled");
    load_->setEnabled(false);
    return;
  }
  fileName_->setText(path);
  load_->setEnabled(true);
}

void TImportGetFileForm::BLoadfromfileClick() {
  // The account is set before the file is read. With no selection, or a SetAccount that returns
  // false, nothing is loaded.
  if (accName_->currentIndex() < 0 || !rules_->SetAccount(accName_->currentText())) {
    WarningBox("Please select account to import to");
    return;
  }
  const QString path = fileName_->text();
  const services::ImportLoad load = rules_->LoadFile(path);
  if (!load.ok) {
    ErrorBox(load.message);
    return;
  }
  // The folder is remembered only after a successful load, with a trailing slash:
  // C:/bank/march.csv stores C:/bank/.
  QString dir = QFileInfo(path).absolutePath();
  if (!dir.endsWith('/')) dir += '/';
  RegWriteString("HKCU", registryKey_, "LastImportDir", true, dir);
  // CSV needs the column mapping confirmed first. Every other format goes straight to review.
  if (rules_->Format() == services::ImportFormat::Csv) {
    FillMapping();
    remembered_->setText(rules_->MappingRemembered() ? "The mapping last used for this account is offered"
                                                     : "The mapping was read from the file");
    const QStringList unsure = rules_->UnsureParts();
    unsure_->setText(unsure.isEmpty() ? QString()
                                      : "Please check, the file did not say for sure: " + unsure.join(", "));
    ShowStage(mapping_);
    return;
  }
  ToGrid();
}

void TImportGetFileForm::FillMapping() {
  // Raised so that each setValue or setCurrentText below does not fire MappingChange and push a
  // half-filled mapping into the rules. ShowExamples runs once at the end instead.
  filling_ = true;
  const services::CsvMapping& m = rules_->Mapping();
  const int cols = rules_->ColumnCount();
  fieldSep_->setCurrentText(services::SeparatorName(m.separator));
  skip_->setValue(m.skip);
  header_->setChecked(m.header);
  SetColumn(dateCol_, cols, m.dateCol);
  SetColumn(detailsCol_, cols, m.detailsCol);
  SetColumn(creditCol_, cols, m.amountCol);
  SetColumn(debitCol_, cols, m.debitCol);
  // Direction has an extra "(none)" first item, so index = column + 1: column -1 gives index 0 and
  // column 2 gives index 3. MappingOfControls subtracts the 1 again.
  directionCol_->clear();
  directionCol_->addItem("(none)");
  directionCol_->addItems(ColumnNumbers(cols));
  directionCol_->setCurrentIndex(std::clamp(m.directionCol + 1, 0, directionCol_->count() - 1));
  split_->setChecked(m.split);
  // The date separator comes from the stored format, falling back to "/" for an unknown format.
  // The format list is rebuilt for that separator before selecting, so the stored format can be
  // found among the items.
  const std::optional<services::DateFormat> f = services::FindDateFormat(m.dateFormat);
  const QString sepName = f ? services::SeparatorNameOf(*f) : QString("/");
  dateSep_->setCurrentText(sepName);
  dateFormat_->clear();
  dateFormat_->addItems(services::DateFormatsOf(sepName));
  dateFormat_->setCurrentText(m.dateFormat);
  // Maps '.' to 1, ',' to 2 and anything else, including a null QChar, to "auto".
  decimal_->setCurrentIndex(m.decimal == '.' ? 1 : m.decimal == ',' ? 2 : 0);
  filling_ = false;
  ShowExamples();
}

services::CsvMapping TImportGetFileForm::MappingOfControls() const {
  // Starts from the rules' mapping, so fields without a control keep their values, and then
  // overwrites each field from its control.
  services::CsvMapping m = rules_->Mapping();
  m.separator = services::SeparatorOfName(fieldSep_->currentText()).value_or(',');
  m.skip = skip_->value();
  m.header = header_->isChecked();
  m.dateCol = dateCol_->currentIndex();
  m.detailsCol = detailsCol_->currentIndex();
  m.amountCol = creditCol_->currentIndex();
  m.split = split_->isChecked();
  m.debitCol = debitCol_->currentIndex();
  m.directionCol = directionCol_->currentIndex() - 1;
  // An empty format list keeps the previous format instead of clearing it.
  if (!dateFormat_->currentText().isEmpty()) m.dateFormat = dateFormat_->currentText();
  m.decimal = decimal_->currentIndex() == 1 ? QChar('.') : decimal_->currentIndex() == 2 ? QChar(',') : QChar();
  return m;
}

void TImportGetFileForm::ShowExamples() {
  // The header (or first data line) and the line after it.
  const QStringList lines = rules_->FirstLines(2, rules_->Mapping().skip);
  firstLine_->setText(lines.value(0));
  secondLine_->setText(lines.value(1));
  firstLine_->setCursorPosition(0);
  secondLine_->setCursorPosition(0);
  // Each example is the sample line's field at the chooser's index, and an index past the line's
  // end shows empty text.
  const QStringList line = rules_->SampleLine();
  auto at = [&](QComboBox* c) { return line.value(c->currentIndex()); };
  dateExample_->setText(at(dateCol_));
  detailsExample_->setText(at(detailsCol_));
  creditExample_->setText(at(creditCol_));
  debitExample_->setText(at(debitCol_));
  const bool split = split_->isChecked();
  creditLabel_->setText(split ? "Amount Credit in column" : "Amount found in column");
  // The debit column and its example only matter when amounts are split, so they are hidden
  // otherwise.
  for (QWidget* w : {static_cast<QWidget*>(debitLabel_), static_cast<QWidget*>(debitCol_),
                     static_cast<QWidget*>(debitExample_)})
    w->setVisible(split);
  secondLine_->setVisible(header_->isChecked());
}

void TImportGetFileForm::BScanLineClick() {
  rules_->SetMapping(MappingOfControls());
  ShowExamples();
}

// Ignored while FillMapping or another refill is setting controls.
void TImportGetFileForm::MappingChange() {
  if (filling_) return;
  BScanLineClick();
}

void TImportGetFileForm::CBFieldSeparatorChange() {
  if (filling_) return;
  // Another separator gives other columns: everything else is read again.
  services::CsvFixed fixed;
  fixed.separator = true;
  rules_->Redetect(MappingOfControls(), fixed);
  FillMapping();
}

void TImportGetFileForm::CBSeparateChange() {
  if (filling_) return;
  // Rebuilds the format list for the new date separator and picks its first entry. The flag stops
  // that rebuild from firing MappingChange, which runs once at the end.
  filling_ = true;
  dateFormat_->clear();
  dateFormat_->addItems(services::DateFormatsOf(dateSep_->currentText()));
  dateFormat_->setCurrentIndex(0);
  filling_ = false;
  MappingChange();
}

void TImportGetFileForm::BCSVPrepBackClick() { ShowStage(stage1_); }

void TImportGetFileForm::BcsvPrepImportClick() {
  rules_->SetMapping(MappingOfControls());
  ToGrid();
}

void TImportGetFileForm::ToGrid() {
  // Prevents the OFX account list refill from firing CBOfxAccountChange, which would start a
  // second review.
  filling_ = true;
  ofxAccount_->clear();
  const QStringList accounts = rules_->OfxAccounts();
  ofxAccount_->addItems(accounts);
  // The account chooser is shown only when the file holds more than one account.
  ofxLabel_->setVisible(accounts.size() > 1);
  ofxAccount_->setVisible(accounts.size() > 1);
  filling_ = false;
  ShowStage(grid_);
  progress_->setVisible(true);
  // processEvents repaints the bar but excludes user input, so no click can start another action
  // mid-review. max(total, 1) avoids a zero maximum, which turns a QProgressBar into a busy
  // indicator.
  rules_->Review([this](int done, int total) {
    progress_->setMaximum(std::max(total, 1));
    progress_->setValue(done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  progress_->setVisible(false);
  // Each new review starts unsorted. Clearing the box fires CBSortDateClick only if it was ticked.
  sortDate_->setChecked(false);
  RefreshGrid();
  if (rules_->CountOf(services::kVerdictError) > 0)
    WarningBox("Errors found in import data - Lines in Red will not be imported");
}

void TImportGetFileForm::RefreshGrid() {
  model_->Reset();
  view_->resizeColumnsToContents();
  // Long details and reasons show whole in their tool tip.
  for (int c : {int(ImportRowsModel::Details), int(ImportRowsModel::Reason)})
    if (view_->columnWidth(c) > 260) view_->setColumnWidth(c, 260);
  UpdateCounts();
  ShowQuestions();
  // Import is possible only when the review produced at least one row.
  import_->setEnabled(!rules_->Rows().empty());
}

void TImportGetFileForm::ShowQuestions() {
  // When both questions are pending, only the date order is asked. Because each answer ends in
  // RefreshGrid, the direction question appears after the date order is answered.
  const bool dates = rules_->AsksDateOrder(), direction = rules_->AsksDirection();
  question_->setText(dates ? rules_->DateOrderQuestion() : direction ? rules_->DirectionQuestion() : QString());
  question_->setVisible(dates || direction);
  dayFirst_->setVisible(dates);
  monthFirst_->setVisible(dates);
  moneyOut_->setVisible(!dates && direction);
  moneyIn_->setVisible(!dates && direction);
  // The currency box appears only when the rules report a mismatch. BImportClick reads its tick
  // only while it is visible.
  const QString mismatch = rules_->CurrencyMismatch();
  currency_->setText(mismatch.isEmpty() ? QString() : mismatch + ": tick to import all the same");
  currency_->setVisible(!mismatch.isEmpty());
  QString check = rules_->BalanceCheck();
  // Capitalises the first letter: "balance after import" becomes "Balance after import".
  if (!check.isEmpty()) check[0] = check[0].toUpper();
  balanceCheck_->setText(check);
  // The text turns red and bold only when BalanceDiffers. Otherwise the style is cleared back to
  // the default.
  balanceCheck_->setStyleSheet(rules_->BalanceDiffers() ? "color: red; font-weight: bold" : QString());
  balanceCheck_->setVisible(!check.isEmpty());
}

void TImportGetFileForm::BDayFirstClick() {
  rules_->AnswerDateOrder(services::DateOrder::DayFirst);
  RefreshGrid();
}

void TImportGetFileForm::BMonthFirstClick() {
  rules_->AnswerDateOrder(services::DateOrder::MonthFirst);
  RefreshGrid();
}

void TImportGetFileForm::BMoneyOutClick() {
  rules_->AnswerDirection(services::Direction::MoneyOut);
  RefreshGrid();
}

void TImportGetFileForm::BMoneyInClick() {
  rules_->AnswerDirection(services::Direction::MoneyIn);
  RefreshGrid();
}

void TImportGetFileForm::UpdateCounts() {
  counts_->setText(QString("%1 to import, %2 not, %3 in error")
                       .arg(rules_->CountOf(services::kVerdictYes))
                       .arg(rules_->CountOf(services::kVerdictNo))
                       .arg(rules_->CountOf(services::kVerdictError)));
}

void TImportGetFileForm::CBOfxAccountChange() {
  // Ignored during the refill in ToGrid and when the list is emptied (index -1). Otherwise it
  // re-reviews for the chosen account without a progress callback.
  if (filling_ || ofxAccount_->currentIndex() < 0) return;
  rules_->ChooseOfxAccount(ofxAccount_->currentIndex());
  rules_->Review();
  RefreshGrid();
}

void TImportGetFileForm::CBSortDateClick() {
  rules_->SortByDate(sortDate_->isChecked());
  RefreshGrid();
}

void TImportGetFileForm::DBGrid1DblClick(int row) {
  // Guards against an index from a stale view before the row is handed to the cost code dialog.
  if (row < 0 || row >= static_cast<int>(rules_->Rows().size())) return;
  changeCostCode(row);
  RefreshGrid();
}

void TImportGetFileForm::BImportClick() {
  importing_->setVisible(true);
  progress_->setVisible(true);
  import_->setEnabled(false);
  // Confirms only if the box is visible (a mismatch exists) and ticked, so a tick left on a hidden
  // box has no effect.
  if (currency_->isVisible() && currency_->isChecked()) rules_->ConfirmCurrency();
  const services::ImportOutcome out = rules_->Import([this](int done, int total) {
    // Repaints at most once per 50 rows and at the last one. For 120 rows the bar updates at 50,
    // 100 and 120.
    if (done % 50 != 0 && done != total) return;
    progress_->setMaximum(std::max(total, 1));
    progress_->setValue(done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  importing_->setVisible(false);
  progress_->setVisible(false);
  // Re-enabled before the outcome is checked, so a failed import can be retried from the same
  // grid.
  import_->setEnabled(true);
  if (!out.posted) {
    ErrorBox(out.error);
    return;
  }
  // Singular for one posting, plural otherwise: "1 transaction" but "3 transactions".
  InfoBox(out.count == 1 ? QString("Import Complete - 1 transaction posted")
                         : QString("Import Complete - %1 transactions posted").arg(out.count));
  // The dialog closes with accept only after posted is true. A failure returns earlier and leaves
  // the dialog open.
  accept();
}

}  // namespace lark

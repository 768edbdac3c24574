/*
 * Two dialogs. TTranFindForm collects a search kind, text and date range, turns them into a
 * SearchFilter with BuildSearchFilter and runs SearchHits over the cached kStateChk table.
 * TTranFindResultsForm shows the hit rows read-only, with CurrencyAmounts adding each foreign
 * account's currency to its In and Out amounts. The results window lives inside a block together
 * with hits, so the rows it shows stay valid until showResults returns; after that the finder
 * closes itself with accept.
 */
#include "reports/ui/search/tran_search.h"

#include <QIdentityProxyModel>

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/dialogutils.h"
#include "common/qt/handler.h"
#include "common/src/month_steps.h"
#include "data/src/caching.h"
#include "data/ui/button_row.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/src/search/tran_search.h"
#include "reports/ui/date_pickers.h"

namespace lark::reports {

using namespace ui;

namespace {

// Positions in the results column list: account name second, In and Out seventh and eighth; they
// must change with that list.
constexpr int kAccountColumn = 1, kInColumn = 6, kOutColumn = 7;

// Amounts of a foreign-currency account followed by its currency.
class CurrencyAmounts : public QIdentityProxyModel {
 public:
  CurrencyAmounts(QMap<QString, QString> currencies, QObject* parent)
      : QIdentityProxyModel(parent), currencies_(std::move(currencies)) {}
  QVariant data(const QModelIndex& index, int role) const override {
    QVariant v = QIdentityProxyModel::data(index, role);
    // Other roles and columns pass through unchanged.
    if (role != Qt::DisplayRole || (index.column() != kInColumn && index.column() != kOutColumn)) return v;
    const QString amount = v.toString();
    const QString currency =
        currencies_.value(QIdentityProxyModel::data(index.siblingAtColumn(kAccountColumn), role).toString());
    // For example "12.50" on an account mapped to "EUR" shows "12.50 EUR"; an empty amount stays
    // blank with no currency added.
    return amount.isEmpty() || currency.isEmpty() ? v : QVariant(amount + " " + currency);
  }

 private:
  QMap<QString, QString> currencies_;
};

}  // namespace

TTranFindResultsForm::TTranFindResultsForm(engine::TTblDataset& rows, const QMap<QString, QString>& currencies,
                                           QWidget* parent)
    : QDialog(parent) {
  setObjectName("TranFindResultsForm");
  setWindowTitle("Transaction Find Results");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabResults", "Search Results"));
  const std::vector<data::GridColumn> cols = {
      {"TranDate", "Date", 8},        {"ACName", "Account Name", 15}, {"TranType", "Type", 10},
      {"ChequeNum", "Cheque Num", 10}, {"Details", "Details", 25},     {"CostCode", "Cost Code", 12},
      {"AcIn", "In", 8},              {"AcOut", "Out", 8}};
  grid_ = new QTableView(this);
  grid_->setObjectName("DBGrid1");
  auto* shown = new CurrencyAmounts(currencies, this);
  // The model reads from `rows`, which the caller keeps open while the window is shown.
  shown->setSourceModel(new data::TblTableModel(rows, cols, this));
  grid_->setModel(shown);
  // Results are view-only.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  data::ApplyColumnWidths(grid_, cols);
  outer->addWidget(grid_, 1);
  auto* close = MakeButton(this, "BClose", "Close");
  close->setDefault(true);  // Return closes the results
  AddButtonRow(outer, {close});
  resize(900, 520);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

int TTranFindResultsForm::RowCount() const { return grid_->model()->rowCount(); }

TTranFindForm::TTranFindForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent)
    : QDialog(parent), dm_(dm), dc_(dc) {
  setObjectName("TranFindForm");
  setWindowTitle("Transaction Finder");
  // By default the results are shown modally; tests can replace this.
  showResults = [](TTranFindResultsForm& f) { f.exec(); };
  // Drops the time of day so the picker dates below start from a plain date.
  today = DateOf(today);
  auto* outer = new QVBoxLayout(this);
  kind_ = MakeList(this, "CBSearch");
  kind_->addItems(SearchKinds());
  kind_->setCurrentIndex(0);
  outer->addWidget(kind_);
  auto* form = new QFormLayout();
  label_ = MakeLabel(this, "Labsearch");
  text_ = MakeEdit(this, "EdSearch", 30);
  form->addRow(label_, text_);
  // From starts at MonthsOn(today, -2) with today as its latest date; To starts at today with
  // MonthsOn(today, 1) as its latest.
  from_ = MakeDatePicker(this, "FromDatePicker1", MonthsOn(today, -2), today);
  to_ = MakeDatePicker(this, "ToDatePicker", today, MonthsOn(today, 1));
  form->addRow("From:", from_);
  form->addRow("To:", to_);
  outer->addLayout(form);
  working_ = MakeLabel(this, "LabWorking", "- Searching - ");
  working_->setVisible(false);
  outer->addWidget(working_);
  const AcceptCancelButtons buttons = AddAcceptCancelRow(this, outer, {"BSearch", "Search"});
  // Run once before connecting, so the inputs match the first kind.
  CBSearchChange();
  ConnectHandler(kind_, &QComboBox::currentIndexChanged, this, &TTranFindForm::CBSearchChange);
  ConnectHandler(buttons.accept, &QPushButton::clicked, this, &TTranFindForm::BSearchClick);
}

void TTranFindForm::CBSearchChange() {
  const SearchInputs in = InputsFor(kind_->currentText());
  // Hidden inputs keep their values, and BSearchClick still passes them to BuildSearchFilter.
  from_->setVisible(in.dates);
  to_->setVisible(in.dates);
  text_->setVisible(in.text);
  label_->setText(in.label);
}

void TTranFindForm::BSearchClick() {
  const SearchFilter f =
      BuildSearchFilter({kind_->currentText(), text_->text(), FromQDate(from_->date()), FromQDate(to_->date())});
  // The warning is shown first; only f.stop decides whether the search goes on.
  if (!f.warning.isEmpty()) WarningBox(f.warning);
  if (f.stop) return;
  working_->setVisible(true);
  // Paints the label now, because the search blocks the GUI thread.
  working_->repaint();
  {
    // hits owns the rows the results window reads, so it must outlive that window, which the block
    // ensures.
    SearchHits hits(dm_, dc_.Table(kStateChk), f, text_->text());
    working_->setVisible(false);
    TTranFindResultsForm results(hits.Rows(), ForeignCurrencyByAccount(dm_), this);
    showResults(results);
  }
  // Reached only after the results window closes; a stopped search leaves the finder open.
  accept();
}

}  // namespace lark::reports

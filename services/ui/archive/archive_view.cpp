/*
 * Shows archived transactions from a services::ArchiveView that this form owns, in a read-only
 * grid. ArchivedRowsModel asks the view for its row count and then for one row at a time, caching
 * the last row read. The filter buttons build an ArchiveFilter from the check boxes and fields and
 * pass it to the view. The model is reset only when the view reports a change; the reset drops the
 * cached row and makes the grid ask again.
 */
#include "services/ui/archive/archive_view.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "common/qt/locale_format.h"
#include "data/ui/button_row.h"
#include "data/ui/tbl_table_model.h"
#include "data/ui/widget_factory.h"
#include "services/src/archive/archive_view.h"

namespace lark {

using namespace ui;

// The rows of the rules, read as the grid asks for them: a grid draws only
// the rows in sight, so a large archive opens at once. The row last read is
// kept, as the grid asks for each of its cells in turn.
class ArchivedRowsModel : public QAbstractTableModel {
 public:
  ArchivedRowsModel(services::ArchiveView& view, QObject* parent) : QAbstractTableModel(parent), view_(view) {}
  // Reset is wrapped in begin/endResetModel so the grid asks for the count and every cell again;
  // cached_ of -1 means no row is held.
  void Reset() {
    beginResetModel();
    cached_ = -1;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // The model is a flat table, so any valid parent has no children.
    return parent.isValid() ? 0 : view_.Count();
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(services::ArchiveViewColumns().size());
  }
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
    // Checking against rowCount returns nothing for an index past the view's current count.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // Columns 6 and above hold the money in and out amounts, so they are right-aligned.
    if (role == Qt::TextAlignmentRole && index.column() >= 6)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    // The grid asks for each of a row's 8 columns in turn. Row 3 is read once for columns 0 to 7,
    // and asking for row 4 replaces it.
    if (cached_ != index.row()) {
      row_ = view_.Row(index.row());
      cached_ = index.row();
    }
    const data::ArchivedTransaction& r = row_;
    switch (index.column()) {
      case 0: return r.acName;
      // A zero date shows as blank instead of being formatted.
      case 1: return r.tranDate == 0 ? QString() : DateToShortText(r.tranDate);
      case 2: return r.tranType;
      case 3: return r.chequeNum;
      case 4: return r.details;
      case 5: return r.costCode;
      // A zero amount shows blank, so a row shows a figure only in the column that carries one.
      case 6: return r.acIn.IsZero() ? QString() : MoneyToDisplayText(r.acIn);
      // The default branch serves column 7, the money-out column.
      default: return r.acOut.IsZero() ? QString() : MoneyToDisplayText(r.acOut);
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Titles come from the same ArchiveViewColumns list that gives the column count.
    return QString(services::ArchiveViewColumns()[section].title);
  }

 private:
  services::ArchiveView& view_;
  // These two are mutable because the const data() has to update the cache.
  mutable int cached_ = -1;
  mutable data::ArchivedTransaction row_;
};

TArchiveViewForm::TArchiveViewForm(data::TDM& dm, TDateTime today, QWidget* parent)
    : QDialog(parent), view_(std::make_unique<services::ArchiveView>(dm, today)) {
  setObjectName("ArchiveViewForm");
  setWindowTitle("Archive View - Transactions");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabHeading", "Viewing Archived Data"));
  LabYears = MakeLabel(this, "LabYears", view_->YearsText());
  outer->addWidget(LabYears);

  Grid = new QTableView(this);
  Grid->setObjectName("Grid");
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->verticalHeader()->setVisible(false);
  // Every row is one line high: no row is measured, so a large archive
  // needs no pass over its rows to lay out.
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  model_ = new ArchivedRowsModel(*view_, this);
  Grid->setModel(model_);
  std::vector<data::GridColumn> widths;
  // Each column's width comes from its percent in ArchiveViewColumns, so titles and widths stay in
  // one list.
  for (const services::ArchiveColumn& c : services::ArchiveViewColumns()) widths.push_back({{}, c.title, c.percent});
  data::ApplyColumnWidths(Grid, widths);
  outer->addWidget(Grid, 1);

  auto* filters = new QGroupBox("Apply following Filters", this);
  filters->setObjectName("GBFilters");
  auto* fl = new QGridLayout(filters);
  CBAccName = MakeCheck(filters, "CBAccName", "Account Name");
  EdAccName = MakeEdit(filters, "EdAccName", 40);
  CBDates = MakeCheck(filters, "CBDates", "Between dates");
  DTFrom = MakeDatePicker(filters, "DTFrom");
  LabAnd = MakeLabel(filters, "LabAnd", "and");
  DTto = MakeDatePicker(filters, "DTto");
  CBCostCode = MakeCheck(filters, "CBCostCode", "Cost Code");
  EdCostCode = MakeEdit(filters, "EdCostCode", 20);
  fl->addWidget(CBAccName, 0, 0);
  fl->addWidget(EdAccName, 0, 1, 1, 3);
  fl->addWidget(CBDates, 1, 0);
  fl->addWidget(DTFrom, 1, 1);
  fl->addWidget(LabAnd, 1, 2);
  fl->addWidget(DTto, 1, 3);
  fl->addWidget(CBCostCode, 2, 0);
  fl->addWidget(EdCostCode, 2, 1, 1, 3);
  outer->addWidget(filters);
  // The date pickers start at the range the view reports.
  DTFrom->setDate(ToQDate(view_->DateFrom()));
  DTto->setDate(ToQDate(view_->DateTo()));

  auto* apply = MakeButton(this, "BApplyFilter", "Apply Filter");
  apply->setDefault(true);  // Return in a filter field applies it
  auto* clear = MakeButton(this, "BClearFilter", "Clear Filter");
  auto* copy = MakeButton(this, "BExport", "Copy to Clipboard");
  auto* close = MakeButton(this, "BClose", "Close");
  AddButtonRow(outer, {close}, {apply, clear, copy});

  ConnectHandler(apply, &QPushButton::clicked, this, &TArchiveViewForm::BApplyFilterClick);
  ConnectHandler(clear, &QPushButton::clicked, this, &TArchiveViewForm::BClearFilterClick);
  ConnectHandler(copy, &QPushButton::clicked, this, &TArchiveViewForm::BExportClick);
  ConnectHandler(close, &QPushButton::clicked, this, [this] { accept(); });
  // Ticking a box only shows or hides its controls; nothing is filtered until Apply Filter is
  // pressed.
  for (QCheckBox* box : {CBAccName, CBDates, CBCostCode})
    ConnectHandler(box, &QCheckBox::toggled, this, &TArchiveViewForm::ShowFilterControls);
  ShowFilterControls();
  resize(900, 600);
}

TArchiveViewForm::~TArchiveViewForm() = default;

void TArchiveViewForm::ShowFilterControls() {
  EdAccName->setVisible(CBAccName->isChecked());
  DTFrom->setVisible(CBDates->isChecked());
  LabAnd->setVisible(CBDates->isChecked());
  DTto->setVisible(CBDates->isChecked());
  EdCostCode->setVisible(CBCostCode->isChecked());
}

void TArchiveViewForm::BApplyFilterClick() {
  services::ArchiveFilter f;
  // Every field is read even when its box is unticked; the by* flags tell the view which fields to
  // use.
  f.byAccount = CBAccName->isChecked();
  f.account = EdAccName->text();
  f.byDates = CBDates->isChecked();
  f.from = FromQDate(DTFrom->date());
  f.to = FromQDate(DTto->date());
  f.byCostCode = CBCostCode->isChecked();
  f.costCode = EdCostCode->text();
  // The grid is rebuilt only when ApplyFilter reports a change.
  if (view_->ApplyFilter(f)) model_->Reset();
}

void TArchiveViewForm::BClearFilterClick() {
  view_->ClearFilter();
  // Clearing always resets the model, whatever the previous filter was.
  model_->Reset();
}

void TArchiveViewForm::BExportClick() {
  QGuiApplication::clipboard()->setText(view_->ClipboardText());
  InfoBox("Data Copied to Clipboard");
}

}  // namespace lark

/*
 * Caches a dataset's rows for Qt views. Reload walks the dataset once and keeps a bookmark and the
 * formatted cells of each row, so data() answers from memory without moving the dataset's cursor.
 * setData moves the cursor to the row's bookmark, edits and posts the field, then reads only that
 * row again. The helpers below size a QTableView's columns from the GridColumn percents. A child
 * filter object keeps them sized through resizes and resets, and a delegate caps editor length
 * through kMaxLengthRole.
 */
#include "data/ui/tbl_table_model.h"

#include <algorithm>

#include <QBrush>
#include <QFontMetrics>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "data/ui/window_size.h"

namespace lark::data {

using engine::FieldType;
using engine::TTblField;

TblTableModel::TblTableModel(engine::TTblDataset& dataset, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), ds_(dataset), cols_(std::move(columns)) {
  // Rows are read at once, so a view attached right after construction sees them; an inactive
  // dataset gives an empty model.
  Reload();
}

QString TblTableModel::FieldText(TTblField& f) {
  // A null field shows as empty text, except a string field, which still goes through AsString in
  // the default branch.
  if (f.IsNull() && f.DataType() != FieldType::ftString) return {};
  switch (f.DataType()) {
    case FieldType::ftCurrency: return MoneyToDisplayText(f.AsMoney());
    case FieldType::ftDate: return DateToShortText(f.AsDateTime());
    case FieldType::ftDateTime: {
      const TDateTime dt = f.AsDateTime();
      const CivilTime t = DecodeTime(dt);
      // For example, a value at 9:05:03 shows as the short date followed by " 09:05:03", each part
      // padded to two digits with zeros.
      return DateToShortText(dt) + QString(" %1:%2:%3")
                                       .arg(t.hour, 2, 10, QChar('0'))
                                       .arg(t.minute, 2, 10, QChar('0'))
                                       .arg(t.second, 2, 10, QChar('0'));
    }
    case FieldType::ftBoolean: return f.AsBoolean() ? kYesText : kNoText;
    // Every type without its own case, integers included, shows its engine text converted from
    // Windows-1252.
    default: return QStringFromWin1252(f.AsString());
  }
}

TblTableModel::Cell TblTableModel::Read(TTblField& f) const {
  Cell c;
  c.text = FieldText(f);
  if (f.DataType() == FieldType::ftCurrency) {
    c.money = true;
    c.negative = !f.IsNull() && f.AsMoney() < Money();
    // The edit text is kept only for non-null money, so EditRole falls back to the display text
    // for every other cell.
    if (!f.IsNull()) c.edit = MoneyToFixed2Text(f.AsMoney());
  }
  return c;
}

void TblTableModel::ReadRow(std::vector<Cell>& out) {
  // Text lengths depend on the field definitions, not on the record, so they are looked up on the
  // first row read only. Until a row is read the list stays empty, and data() then gives no
  // length.
  if (maxLength_.empty())
    for (const GridColumn& col : cols_) {
      TTblField& f = ds_.FieldByName(QStringToWin1252(col.field));
      maxLength_.push_back(f.DataType() == FieldType::ftString ? f.Size() : 0);
    }
  out.clear();
  // Fields are looked up by name in the order of cols_, so each cell lines up with its view
  // column.
  for (const GridColumn& col : cols_) out.push_back(Read(ds_.FieldByName(QStringToWin1252(col.field))));
}

void TblTableModel::Reload() {
  // The reset brackets the whole reload so views drop every index into the old rows.
  beginResetModel();
  rows_.clear();
  cells_.clear();
  if (ds_.Active()) {
    // Walking the rows moves the cursor, so its place is saved and restored for callers that act
    // on the current record.
    const engine::TBookmark here = ds_.GetBookmark();
    for (ds_.First(); !ds_.Eof(); ds_.Next()) {
      rows_.push_back(ds_.GetBookmark());
      cells_.emplace_back();
      ReadRow(cells_.back());
    }
    // If that record is gone, for example deleted elsewhere, the cursor falls back to the first
    // row.
    if (ds_.BookmarkValid(here)) ds_.GotoBookmark(here);
    else ds_.First();
  }
  endResetModel();
}

bool TblTableModel::GotoRow(int row) {
  // A bookmark from the last Reload stops being valid once its record is deleted; such a row is
  // refused rather than positioned on some other record.
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !ds_.BookmarkValid(rows_[row])) return false;
  ds_.GotoBookmark(rows_[row]);
  return true;
}

int TblTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TblTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(cols_.size());
}

QVariant TblTableModel::data(const QModelIndex& index, int role) const {
  // Reads come from the cache only and never move the dataset cursor.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const Cell& c = cells_[index.row()][index.column()];
  switch (role) {
    case Qt::DisplayRole: return c.text;
    // Money edits as the plain two-decimal amount, without the grouping the display text has.
    case Qt::EditRole: return c.edit.isEmpty() ? c.text : c.edit;
    case Qt::ForegroundRole: return c.negative ? QVariant(QBrush(Qt::red)) : QVariant();
    case Qt::TextAlignmentRole:
      return c.money ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case kMaxLengthRole: {
      const size_t col = static_cast<size_t>(index.column());
      // Non-text columns, and any column before the first row is read, give an invalid variant, so
      // the delegate leaves the editor's length alone.
      return col < maxLength_.size() && maxLength_[col] > 0 ? QVariant(maxLength_[col]) : QVariant();
    }
    default: return {};
  }
}

QVariant TblTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal && section >= 0 && section < columnCount()) return cols_[section].title;
  return {};
}

Qt::ItemFlags TblTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && cols_[index.column()].editable) f |= Qt::ItemIsEditable;
  return f;
}

bool TblTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !cols_[index.column()].editable) return false;
  // Moving the cursor first ties the edit to the record the view shows; a vanished row fails with
  // nothing changed.
  if (!GotoRow(index.row())) return false;
  TTblField& f = ds_.FieldByName(QStringToWin1252(cols_[index.column()].field));
  const QString text = value.toString();
  // A text longer than the field stores is refused, never cut.
  if (f.DataType() == FieldType::ftString && QStringToWin1252(text).size() > static_cast<size_t>(f.Size()))
    return false;
  // From Edit on, each refusal must Cancel so the dataset is not left in edit state with a
  // half-set record.
  ds_.Edit();
  try {
    switch (f.DataType()) {
      case FieldType::ftCurrency: {
        // Text that does not parse as money cancels the edit and leaves the cell as it was.
        const auto m = MoneyFromLocaleText(text);
        if (!m) {
          ds_.Cancel();
          return false;
        }
        f.SetAsMoney(*m);
        break;
      }
      case FieldType::ftDate:
      case FieldType::ftDateTime: {
        // Both date kinds are parsed from the short date text.
        const auto d = ShortTextToDate(text);
        if (!d) {
          ds_.Cancel();
          return false;
        }
        f.SetAsDateTime(*d);
        break;
      }
      case FieldType::ftInteger:
      case FieldType::ftSmallint:
      case FieldType::ftWord: {
        bool ok = false;
        // Surrounding whitespace is ignored: " 42 " stores 42, while "4.2" or an empty text is
        // refused.
        const int n = text.trimmed().toInt(&ok);
        if (!ok) {
          ds_.Cancel();
          return false;
        }
        f.SetAsInteger(n);
        break;
      }
      // Strings and every other type are stored as Windows-1252 text.
      default: f.SetAsString(QStringToWin1252(text));
    }
    ds_.Post();
  } catch (...) {
    ds_.Cancel();
    throw;
  }
  // Only the edited row is read again, so it shows what Post stored, which can differ from the
  // text typed.
  ReadRow(cells_[index.row()]);
  // The whole row is reported as changed, because the reread can alter any cell in it.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

namespace {

// The width the header and the first rows of a column need, read from the
// texts as they are shown (the first rows stand for the rest: a grid's
// columns hold values of one kind).
int NeededWidth(QTableView* view, int column) {
  QAbstractItemModel* m = view->model();
  const QFontMetrics headerFont(view->horizontalHeader()->font());
  int width = headerFont.horizontalAdvance(m->headerData(column, Qt::Horizontal).toString()) +
              view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view) * 2 + 4;
  const QFontMetrics cellFont(view->font());
  // At most 200 rows are measured, which bounds the cost on large tables.
  const int rows = std::min(m->rowCount(), 200);
  for (int r = 0; r < rows; ++r)
    width = std::max(width, cellFont.horizontalAdvance(m->data(m->index(r, column)).toString()));
  return width;
}

// Each column takes its share of the grid's width, and never less than its
// header and the rows in view need, so dates, amounts and periods show whole;
// a grid narrower than its columns scrolls sideways instead of cutting them.
void SetPercentWidths(QTableView* view, const std::vector<int>& percents) {
  if (!view->model()) return;
  const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  // Room for the vertical scroll bar is always set aside, whether or not it shows.
  const int usable = view->width() - scrollBar;
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) * 2 + 6;
  for (int i = 0; i < view->model()->columnCount(); ++i) {
    // Hidden columns keep their width and are not measured.
    if (view->isColumnHidden(i)) continue;
    const int percent = i < static_cast<int>(percents.size()) ? percents[static_cast<size_t>(i)] : 0;
    const int needed = NeededWidth(view, i) + margin;
    // For example, 800 usable pixels at 25 percent give 200; if the texts and margin need 230, the
    // column gets 230. A percent of 0, or none given, yields just the needed width.
    const int share = percent > 0 ? usable * percent / 100 : 0;
    view->setColumnWidth(i, std::max(share, needed));
  }
}

// The grid's editor takes at most what its column's field stores.
class FieldLengthDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    const QVariant length = index.data(TblTableModel::kMaxLengthRole);
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Only line-edit editors take the cap; any other editor is returned as made.
    if (line && length.isValid()) line->setMaxLength(length.toInt());
    return editor;
  }
};

// Child of a grid that keeps its column widths when the grid is resized and
// when its rows are read again.
class ColumnPercentKeeper : public QObject {
 public:
  ColumnPercentKeeper(QTableView* view, std::vector<int> percents)
      : QObject(view), view_(view), percents_(std::move(percents)) {
    setObjectName("ColumnPercentKeeper");
    view->installEventFilter(this);
    if (QAbstractItemModel* m = view->model()) {
      auto again = [this] { SetPercentWidths(view_, percents_); };
      // With the keeper as context object, these connections end when the keeper is destroyed
      // along with its view.
      connect(m, &QAbstractItemModel::modelReset, this, again);
      connect(m, &QAbstractItemModel::rowsInserted, this, again);
      connect(m, &QAbstractItemModel::layoutChanged, this, again);
    }
  }
  void SetPercents(std::vector<int> percents) { percents_ = std::move(percents); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
      SetPercentWidths(view_, percents_);
    // Returns false so the view still handles its own resize and show.
    return false;
  }

 private:
  QTableView* view_;
  std::vector<int> percents_;
};

}  // namespace

void ApplyColumnWidths(QTableView* view, const std::vector<GridColumn>& columns) {
  std::vector<int> percents;
  for (const GridColumn& c : columns) percents.push_back(c.widthPercent);
  view->setWordWrap(false);
  // FieldLengthDelegate has no Q_OBJECT, so its metaObject equals QStyledItemDelegate's. The
  // dynamic_cast is what stops a second call from installing another one, and a custom delegate
  // set by a window stays in place.
  if (!dynamic_cast<FieldLengthDelegate*>(view->itemDelegate()) &&
      view->itemDelegate()->metaObject() == &QStyledItemDelegate::staticMetaObject)
    view->setItemDelegate(new FieldLengthDelegate(view));
  SetPercentWidths(view, percents);
  // A second call updates the existing keeper's percents instead of adding a keeper that would
  // size the columns twice per event.
  if (auto* keeper = view->findChild<ColumnPercentKeeper*>("ColumnPercentKeeper", Qt::FindDirectChildrenOnly))
    keeper->SetPercents(std::move(percents));
  else
    new ColumnPercentKeeper(view, std::move(percents));
  // Windows without an object name, or already watched, are left as they are by this call.
  ui::RememberWindowSize(view->window());
}

}  // namespace lark::data

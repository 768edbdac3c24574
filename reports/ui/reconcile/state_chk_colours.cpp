/*
 * A proxy over a TblTableModel that changes only the foreground and font roles. The constructor
 * finds the "AcIn" and "AcOut" columns by field name. For each other cell, data() calls
 * src_->GotoRow for the row being drawn and reads its "OnStatement" field to choose a colour or a
 * weight.
 */
#include "reports/ui/reconcile/state_chk_colours.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "common/qt/text_qt.h"
#include "data/ui/tbl_table_model.h"

namespace lark::reports {

StateChkColours::StateChkColours(data::TblTableModel* source, Mode mode, QObject* parent)
    : QIdentityProxyModel(parent), src_(source), mode_(mode) {
  setSourceModel(source);
  const auto& cols = source->Columns();
  for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
    // A missing field keeps -1, which no column index matches.
    if (cols[i].field == "AcIn") inColumn_ = i;
    if (cols[i].field == "AcOut") outColumn_ = i;
  }
}

QVariant StateChkColours::data(const QModelIndex& index, int role) const {
  const QVariant base = QIdentityProxyModel::data(index, role);
  if (role != Qt::ForegroundRole && role != Qt::FontRole) return base;
  const int c = index.column();
  if ((c == inColumn_ || c == outColumn_) && role == Qt::ForegroundRole) {
    const QString shown = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
    bool number = false;
    // An amount that parses as zero, such as "0.00", gets the background colour and returns before
    // the row lookup; empty or non-numeric text does not.
    if (shown.toDouble(&number) == 0 && number)
      return QBrush(mode_ == kStatement ? QColor(Qt::white) : QGuiApplication::palette().color(QPalette::Button));
  }
  if (!src_->GotoRow(index.row())) return base;
  const QString mark = QStringFromWin1252(src_->Dataset().FieldByName("OnStatement").AsString());
  if (mode_ == kStatement) {
    if (role == Qt::ForegroundRole && mark == "p") return QBrush(QColor(Qt::blue));
    return base;
  }
  if (role == Qt::ForegroundRole) return QBrush(mark == "y" ? QColor(Qt::darkCyan) : QColor(Qt::black));
  QFont f;
  // Rows not marked "y" are bold.
  f.setBold(mark != "y");
  return f;
}

}  // namespace lark::reports

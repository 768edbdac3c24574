// Colours of the TStateChk grids over the shared table model: pending rows
// blue on a statement, reconciled rows teal and the others bold in the
// reconciliation, and zero amounts drawn in the background colour.
#pragma once

#include <QIdentityProxyModel>

namespace lark::data {
class TblTableModel;
}

namespace lark::reports {

class StateChkColours : public QIdentityProxyModel {
  Q_OBJECT
 public:
  enum Mode { kStatement, kReconcile };
  StateChkColours(data::TblTableModel* source, Mode mode, QObject* parent = nullptr);
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  data::TblTableModel* src_;
  Mode mode_;
  int inColumn_ = -1, outColumn_ = -1;
};

}  // namespace lark::reports

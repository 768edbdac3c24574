// "Account Balances": the active accounts with balance, credit limit and
// whether they support Faster Payments, negative balances in red and the
// "Fast Pay" cells of such accounts in blue.
#pragma once

#include <QDialog>
#include <memory>

#include "data/src/table_handle.h"

class QTableView;
class QIdentityProxyModel;

namespace lark {
namespace data {
class TDM;
class TblTableModel;
}  // namespace data

class TBalanceForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBalanceForm(data::TDM& dm, QWidget* parent = nullptr);
  ~TBalanceForm() override;
  QTableView* Grid() const { return grid_; }

 private:
  data::TableHandle accounts_;
  std::unique_ptr<data::TblTableModel> model_;
  std::unique_ptr<QIdentityProxyModel> colours_;
  QTableView* grid_ = nullptr;
};

}  // namespace lark

// "Cost Code Status": the cost codes of one financial year with their
// targets and month totals in financial-year order, cells over target in
// red, a clipboard copy, and a drill-down from a cell to its transactions.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "common/src/datetime.h"
#include "reports/src/analysis/cost_code_status.h"

class QComboBox;
class QLabel;
class QTableWidget;

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::reports {

class TStatementForm;

class TCCStatusForm : public QDialog {
  Q_OBJECT
 public:
  TCCStatusForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent = nullptr);

  void getyearChange();
  void CostCodeGridDblClick(int row, int column);
  void Button1Click();

  // Shows the drill-down's statement window; replaceable in tests.
  std::function<void(TStatementForm&)> showStatement;

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
  std::array<int, 12> months_{};
  std::vector<StatusRow> rows_;
  QComboBox* years_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLabel* working_ = nullptr;
};

}  // namespace lark::reports

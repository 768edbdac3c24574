// "Cost Code Summary": each cost code of a financial year with its target,
// spending and what is left, overspent rows in red, and a clipboard copy.
#pragma once

#include <QDialog>
#include <vector>

#include "common/src/datetime.h"
#include "reports/src/analysis/cost_code_summary.h"

class QComboBox;
class QTableWidget;

namespace lark::data {
class TDM;
}

namespace lark::reports {

class TCCSummaryForm : public QDialog {
  Q_OBJECT
 public:
  TCCSummaryForm(data::TDM& dm, TDateTime today, QWidget* parent = nullptr);

  void CBFinYearChange();
  void copytoclipbutClick();

 private:
  data::TDM& dm_;
  std::vector<SummaryRow> rows_;
  QComboBox* years_ = nullptr;
  QTableWidget* grid_ = nullptr;
};

}  // namespace lark::reports

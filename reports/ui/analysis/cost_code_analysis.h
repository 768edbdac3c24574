// "Cost Code Analysis": a financial year's totals by cost code group, and
// the cost codes of one group, as pies of spending and of income.
#pragma once

#include <QDialog>

#include "common/src/datetime.h"

class QCheckBox;
class QComboBox;
class QTabWidget;

namespace lark::data {
class TDM;
}

namespace lark::reports {

class TChartView;

class TCCAnalysisForm1 : public QDialog {
  Q_OBJECT
 public:
  TCCAnalysisForm1(data::TDM& dm, TDateTime today, QWidget* parent = nullptr);

  void CBFinYearChange();
  void CBAltSortClick();
  void CBDrillDownChange();

  TChartView* GroupOverview() const { return overview_; }
  TChartView* DrillDown() const { return drillDown_; }

 private:
  void RefreshTables();
  void UpdateDrillDownList();

  data::TDM& dm_;
  QComboBox* years_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QCheckBox* altSort_ = nullptr;
  QComboBox* groups_ = nullptr;
  TChartView* overview_ = nullptr;
  TChartView* drillDown_ = nullptr;
};

}  // namespace lark::reports

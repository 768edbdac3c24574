// "Balance History": four pages of graphs over the balance snapshots of the
// last twelve months, or a longer range chosen, back to the first snapshot
// or transaction: the total of the home-currency accounts, the savings and
// the debts stacked by investment group, and one chosen account.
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
struct LineGraph;
struct StackedGraph;

class TBalanceHistoryViewForm : public QDialog {
  Q_OBJECT
 public:
  TBalanceHistoryViewForm(data::TDM& dm, TDateTime today, QWidget* parent = nullptr);

  // Draws every page, the first shown.
  void FormActivate();
  void CBAccNameChange();
  void CBComputedClick();
  // Another range: every page drawn again over it.
  void CBRangeChange();
  int Months() const { return months_; }

  TChartView* Overview() const { return overview_; }
  TChartView* Savings() const { return savings_; }
  TChartView* Debts() const { return debts_; }
  TChartView* Account() const { return account_; }

 private:
  void DrawLine(TChartView* view, const LineGraph& g, bool area);
  void Name(TChartView* view, const QString& what);
  void DrawStacked(TChartView* view, const StackedGraph& g, bool minimumZero);

  data::TDM& dm_;
  TDateTime today_;
  QTabWidget* pages_ = nullptr;
  QComboBox* accounts_ = nullptr;
  QCheckBox* computed_ = nullptr;
  QComboBox* range_ = nullptr;
  int months_ = 12;
  TChartView* overview_ = nullptr;
  TChartView* savings_ = nullptr;
  TChartView* debts_ = nullptr;
  TChartView* account_ = nullptr;
};

}  // namespace lark::reports

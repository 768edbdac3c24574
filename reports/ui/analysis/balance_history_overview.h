// "Balance Overview": three pies of today's balances of the active accounts
// by investment group: savings, debts, and savings against debts.
#pragma once

#include <QDialog>

class QLabel;
class QTabWidget;

namespace lark::data {
class TDM;
}

namespace lark::reports {

class TChartView;

class TBalanceOverviewForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBalanceOverviewForm(data::TDM& dm, QWidget* parent = nullptr);

  void FormActivate();

  TChartView* SavingsPie() const { return savings_; }
  TChartView* DebtsPie() const { return debts_; }
  TChartView* OverallPie() const { return overall_; }

 private:
  data::TDM& dm_;
  QTabWidget* pages_ = nullptr;
  TChartView* savings_ = nullptr;
  TChartView* debts_ = nullptr;
  TChartView* overall_ = nullptr;
  QLabel* lSavings_ = nullptr;
  QLabel* lDebts_ = nullptr;
  QLabel* lOverall_ = nullptr;
  QLabel* apart_ = nullptr;  // the accounts in other currencies, totalled apart
};

}  // namespace lark::reports

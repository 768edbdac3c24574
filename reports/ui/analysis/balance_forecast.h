// "Balance Forecast": the 28-day forecast of one account's balance as a
// table of four weeks and as a line chart of both forecasts.
#pragma once

#include <QDialog>
#include <array>

#include "common/src/datetime.h"
#include "reports/src/analysis/balance_forecast.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::reports {

class TChartView;

class TBalanceForecastForm : public QDialog {
  Q_OBJECT
 public:
  TBalanceForecastForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent = nullptr);

  void AccNameChange();
  void BForecastClick();

  TChartView* Chart() const { return chart_; }

 private:
  void DrawChart(const ForecastOutcome& f);

  data::TDM& dm_;
  data::Tdc& dc_;
  TDateTime today_;
  QComboBox* account_ = nullptr;
  QLabel* balance_ = nullptr;
  QLabel* working_ = nullptr;
  QPushButton* close_ = nullptr;
  std::array<QLabel*, kForecastDays> forecast1_{}, forecast2_{};
  TChartView* chart_ = nullptr;
};

}  // namespace lark::reports

// "Financial Summary": income, outgoing and change for each month of a
// financial year over all accounts, transfers left out.
#pragma once

#include <QDialog>
#include <array>

#include "common/src/datetime.h"

class QComboBox;
class QLabel;

namespace lark::data {
class TDM;
}

namespace lark::reports {

class THealthCheckForm : public QDialog {
  Q_OBJECT
 public:
  THealthCheckForm(data::TDM& dm, TDateTime today, QWidget* parent = nullptr);

  void calcbutClick();

 private:
  data::TDM& dm_;
  QComboBox* years_ = nullptr;
  std::array<QLabel*, 13> months_{};  // the last is "Total"
  std::array<QLabel*, 13> income_{}, outgoing_{}, change_{};
  QLabel* apart_ = nullptr;  // accounts in other currencies, summed apart
};

}  // namespace lark::reports

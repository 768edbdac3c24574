// "Monthly Status": the money in and out of an account's current statement
// period and of the one before.
#pragma once

#include <QDialog>

#include "common/src/datetime.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lark::data {
class TDM;
}

namespace lark::reports {

class TMonthlyStatusForm : public QDialog {
  Q_OBJECT
 public:
  TMonthlyStatusForm(data::TDM& dm, TDateTime today, QWidget* parent = nullptr);

  void BCalculateClick();

 private:
  data::TDM& dm_;
  TDateTime today_;
  QComboBox* account_ = nullptr;
  QPushButton* calculate_ = nullptr;
  QLabel* working_ = nullptr;
  QLabel* statementDate_ = nullptr;
  QLabel* previousPeriod_ = nullptr;
  QLabel* currentPeriod_ = nullptr;
  QLineEdit* prevIn_ = nullptr;
  QLineEdit* prevOut_ = nullptr;
  QLineEdit* currIn_ = nullptr;
  QLineEdit* currOut_ = nullptr;
};

}  // namespace lark::reports

// "Display Statement": the account and the date range of a statement; builds
// it into TStateChk and shows it in the statement window.
#pragma once

#include <QDialog>
#include <functional>

#include "common/src/datetime.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::reports {

class TStatementForm;

class TStatementFindForm : public QDialog {
  Q_OBJECT
 public:
  TStatementFindForm(data::TDM& dm, data::Tdc& dc, TDateTime today, QWidget* parent = nullptr);

  void CBDisplayClosedClick();
  void BDisplayClick();

  // Shows the statement window; replaceable in tests.
  std::function<void(TStatementForm&)> showStatement;

 private:
  void FillAccounts();

  data::TDM& dm_;
  data::Tdc& dc_;
  TDateTime today_;
  QComboBox* account_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QCheckBox* closed_ = nullptr;
  QLabel* working_ = nullptr;
};

}  // namespace lark::reports

// The new-instruction windows "Create Automatic Credit", "Create Automatic
// Debit" and "Create Automatic Transfer" over AutoNewForm: one window class
// with the kind as parameter, named per kind below.
#pragma once

#include <QDialog>

#include "ledger/src/automatic/auto_new_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace lark::ledger {

// One dialog class serves all three kinds; the constructor's kind chooses both the layout and the
// rules. The public handlers are connected to widgets and can also be called directly.
class TAutoNewForm : public QDialog {
  Q_OBJECT
 public:
  TAutoNewForm(data::TDM& dm, data::Tdc& dc, AutoKind kind, QWidget* parent = nullptr);

  void FormCreate();
  void AccNameSelect();
  void toaccnameSelect();
  void AmountExit();
  void StartDateExit();
  void StopdateExit();
  void ContinuousClick();
  void periodChange();
  void monthdayExit();
  void OkButton1Click();
  void RefreshCostCodes(TDateTime date);

 private:
  void ShowSide(QComboBox* list, QLabel* bank, QLabel* warning, QLabel* currency);
  void Focus(AutoField field, bool red);

  // Supplies the account facts, the cost codes and the OK decision; the widgets only feed it text.
  AutoNewForm rules_;
  QComboBox* accName_ = nullptr;
  QLabel* bank_ = nullptr;
  QLabel* foreignWarning_ = nullptr;
  QLabel* fromCur_ = nullptr;
  // Exists only for transfers. For credits and debits this pointer and the three to-side labels
  // below it stay null.
  QComboBox* toAccName_ = nullptr;
  QLabel* toBank_ = nullptr;
  QLabel* foreignWarningTo_ = nullptr;
  QLabel* toCur_ = nullptr;
  // Exists only for credits and debits, as does costCode_; both are null for transfers.
  QLineEdit* details_ = nullptr;
  QComboBox* costCode_ = nullptr;
  QLineEdit* startDate_ = nullptr;
  QLineEdit* stopDate_ = nullptr;
  // Hidden together with stopDate_ while Continuous is ticked.
  QLabel* stopLabel_ = nullptr;
  QCheckBox* continuous_ = nullptr;
  QComboBox* period_ = nullptr;
  // Shown together with monthDay_ only for the monthly period.
  QLabel* dayLabel_ = nullptr;
  QLineEdit* monthDay_ = nullptr;
  QLineEdit* amount_ = nullptr;
};

// Each subclass just fixes the kind; for example, TAutoCredNewForm is TAutoNewForm with
// AutoKind::Credit.
class TAutoCredNewForm : public TAutoNewForm {
 public:
  TAutoCredNewForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr)
      : TAutoNewForm(dm, dc, AutoKind::Credit, parent) {}
};
class TAutoDebtNewForm : public TAutoNewForm {
 public:
  TAutoDebtNewForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr)
      : TAutoNewForm(dm, dc, AutoKind::Debit, parent) {}
};
class TAutoTranNewForm : public TAutoNewForm {
 public:
  explicit TAutoTranNewForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr)
      : TAutoNewForm(dm, dc, AutoKind::Transfer, parent) {}
};

}  // namespace lark::ledger

// The instruction edit windows "Edit Automatic Credits", "Edit Automatic
// Debits" and "Edit Automatic Transfers" over AutoEditForm: browse, find,
// edit and save, stop and restart, delete. One window class with the kind as
// parameter, named per kind below.
#pragma once

#include <QDialog>
#include <functional>

#include "ledger/src/automatic/auto_edit_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lark::ledger {

class TFindAutoForm;

class TAutoEditForm : public QDialog {
  Q_OBJECT
 public:
  TAutoEditForm(data::TDM& dm, data::Tdc& dc, AutoKind kind, QWidget* parent = nullptr);

  void FormCreate();
  void FormDestroy();
  void previousClick();
  void NextClick();
  void FindClick();
  void edit_saveClick();
  void cancel_closeClick();
  void monthdayExit();
  void StopButtonClick();
  void deletebuttonClick();
  void CBCostCodeExit();
  void RefreshCostCodes();

  // Shows the finder modally; tests replace it.
  std::function<void(TFindAutoForm&)> runFinder;
  const AutoEditForm& Rules() const { return rules_; }
  // Shows the instruction with `postStamp` (opened from a posting of it).
  void ShowInstruction(TDateTime postStamp);

 private:
  void ShowCurrent();
  void SetEditMode(bool on);
  void Focus(AutoField field, bool red);

  AutoEditForm rules_;
  QLabel* details_ = nullptr;
  QLabel* accName_ = nullptr;
  QLabel* toAccName_ = nullptr;
  QLabel* startDate_ = nullptr;
  QLineEdit* stopDate_ = nullptr;
  QLabel* nextDate_ = nullptr;
  QLabel* period_ = nullptr;
  QLineEdit* amount_ = nullptr;
  QLabel* dayLabel_ = nullptr;
  QLineEdit* monthDay_ = nullptr;
  QLabel* state_ = nullptr;
  QLabel* continuous_ = nullptr;
  QLabel* editMode_ = nullptr;
  QComboBox* costCode_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* editSave_ = nullptr;
  QPushButton* cancelClose_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* delete_ = nullptr;
};

class TAutoCredEditForm : public TAutoEditForm {
 public:
  explicit TAutoCredEditForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr)
      : TAutoEditForm(dm, dc, AutoKind::Credit, parent) {}
};
class TAutoDebtEditForm : public TAutoEditForm {
 public:
  explicit TAutoDebtEditForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr)
      : TAutoEditForm(dm, dc, AutoKind::Debit, parent) {}
};
class TAutoTranEditForm : public TAutoEditForm {
 public:
  explicit TAutoTranEditForm(data::TDM& dm, data::Tdc& dc, QWidget* parent = nullptr)
      : TAutoEditForm(dm, dc, AutoKind::Transfer, parent) {}
};

}  // namespace lark::ledger

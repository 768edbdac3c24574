// "Edit Account Details": one account at a time, read-only until "Edit";
// "Save" writes the editable fields, "Cancel Changes" drops them.
#pragma once

#include <QDialog>

#include "ledger/src/accounts/account_editing.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lark::data {
class TDM;
class Tdc;
}

namespace lark::ledger {

class AccountDetailsPanel;

class Tacceditform : public QDialog {
  Q_OBJECT
 public:
  Tacceditform(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders, QWidget* parent = nullptr);

  void BNextClick();
  void BPreviousClick();
  void BFindClick();
  void CBShowClosedClick();
  // "Edit" in read-only mode, "Save" in edit mode.
  void BEditClick();
  // "Close" in read-only mode, "Cancel Changes" in edit mode.
  void BCloseClick();

  bool EditMode() const { return editMode_; }

  // However the window closes, the friendly names follow the edits.
  void done(int result) override;

 private:
  void ShowCurrent();
  void SetEditMode(bool on);

  data::TDM& dm_;
  AccountEditing rules_;
  QLineEdit* name_ = nullptr;
  QLineEdit* status_ = nullptr;
  QLineEdit* balance_ = nullptr;
  QLineEdit* currency_ = nullptr;
  AccountDetailsPanel* details_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* close_ = nullptr;
  QCheckBox* showClosed_ = nullptr;
  QLabel* editLabel_ = nullptr;
  bool editMode_ = false;
};

}  // namespace lark::ledger

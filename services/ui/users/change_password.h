// The change-password window; its login ID field starts with the user
// logged in and may be changed.
#pragma once

#include <QDialog>

#include "services/src/users/change_password.h"

class QLineEdit;

namespace lark {

class TChangeUserForm : public QDialog {
  Q_OBJECT
 public:
  TChangeUserForm(data::TDM& dm, const QString& currentUser, QWidget* parent = nullptr);

  void BChangePasswordClick();

 private:
  services::ChangePassword rules_;
  QLineEdit* loginId_ = nullptr;
  QLineEdit* current_ = nullptr;
  QLineEdit* new_ = nullptr;
  QLineEdit* retyped_ = nullptr;
};

}  // namespace lark

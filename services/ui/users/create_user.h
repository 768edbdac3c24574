// The create-user window of administrators.
#pragma once

#include <QDialog>

#include "services/src/users/create_user.h"

class QComboBox;
class QLineEdit;

namespace lark {

// A dialog whose only action, BCreateUserClick, passes the form's fields to its own CreateUser
// rules object, which is built from the same TDM.
class TCreateUserForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCreateUserForm(data::TDM& dm, QWidget* parent = nullptr);

  void BCreateUserClick();

 private:
  services::CreateUser rules_;
  QLineEdit* userName_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* password2_ = nullptr;
  QComboBox* level_ = nullptr;
  QLineEdit* question_ = nullptr;
  QLineEdit* answer_ = nullptr;
};

}  // namespace lark

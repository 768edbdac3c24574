// The forgotten-password window: the security question of a login ID, its
// answer, and then a new password. A wrong answer calls endProgram.
#pragma once

#include <QDialog>
#include <functional>

#include "services/src/users/forgot_password.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace lark {
namespace data {
class TDM;
}

class TForgotPassForm : public QDialog {
  Q_OBJECT
 public:
  explicit TForgotPassForm(data::TDM& dm, QWidget* parent = nullptr);

  void BDisplayQuestionClick();
  void BSubmitAnswerClick();
  void BChangePasswordClick();

  // Default: closes the window and ends the program (exit code 1).
  std::function<void()> endProgram;

 private:
  services::ForgotPassword rules_;
  QLineEdit* loginId_ = nullptr;
  QPushButton* display_ = nullptr;
  QPushButton* submit_ = nullptr;
  QPushButton* change_ = nullptr;
  QWidget* panAnswer_ = nullptr;
  QLabel* question_ = nullptr;
  QLineEdit* answer_ = nullptr;
  QWidget* panQuestion_ = nullptr;
  QWidget* panNewPassword_ = nullptr;
  QLineEdit* newPassword_ = nullptr;
  QLineEdit* confirm_ = nullptr;
};

}  // namespace lark

// The login window. After exec(): UserName() is the login ID typed, Result()
// the user's level or "fail", and SecurityQuestionMissing() whether the user
// has no security answer yet. The window sets no process-wide state; start-up
// copies these values where it keeps them.
#pragma once

#include <QDialog>
#include <functional>

#include "services/src/users/login.h"

class QLineEdit;

namespace lark {
namespace data {
class TDM;
}

class TLoginForm : public QDialog {
  Q_OBJECT
 public:
  TLoginForm(data::TDM& dm, const RunContext& run, QWidget* parent = nullptr);

  QString UserName() const;
  QString Result() const { return result_; }
  bool SecurityQuestionMissing() const { return securityQuestionMissing_; }

  void BLoginClick();
  void BCancelClick();
  void BForgotPassClick();

  // Called when a wrong security answer in the forgotten-password window
  // must end the program (the login has then closed with "fail").
  std::function<void()> endProgram;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  data::TDM& dm_;
  services::Login login_;
  QLineEdit* username_ = nullptr;
  QLineEdit* password_ = nullptr;
  QString result_ = services::kLoginFailed;
  bool securityQuestionMissing_ = false;
};

}  // namespace lark

// The security-question window of the user logged in: the password first,
// then the new question and answer. The stored answer is never shown (it is
// kept only as a hash), so the answer field starts empty. The fifth wrong
// password calls endProgram.
#pragma once

#include <QDialog>
#include <functional>

#include "services/src/users/change_question.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace lark {

class TChangeQuestionForm : public QDialog {
  Q_OBJECT
 public:
  TChangeQuestionForm(data::TDM& dm, const QString& currentUser, QWidget* parent = nullptr);

  void BAuthenticateClick();
  void BChangeDetailsClick();

  // Default: closes the window and ends the program (exit code 1).
  std::function<void()> endProgram;

 private:
  services::ChangeQuestion rules_;
  QLineEdit* password_ = nullptr;
  QWidget* panDetails_ = nullptr;
  QLineEdit* question_ = nullptr;
  QLineEdit* answer_ = nullptr;
  QPushButton* auth_ = nullptr;
  QPushButton* change_ = nullptr;
};

}  // namespace lark

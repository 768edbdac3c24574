// Composes a support request e-mail to the maker in the desktop's e-mail
// program.
#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace lark {

class TSupportEmailForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSupportEmailForm(int programBuild, QWidget* parent = nullptr);
  // The mailto: address the request opens.
  QString MailUrl() const;
  void BSendClick();

  // Opens a URL on the desktop; tests replace it.
  std::function<bool(const QString&)> openUrl;

 private:
  int build_;
  QLineEdit* subject_ = nullptr;
  QPlainTextEdit* body_ = nullptr;
};

}  // namespace lark

// "Archive View - Accounts": the details of one archived account at a time,
// with "Previous" and "Next". The caller opens it only when the archive
// holds an account.
#pragma once

#include <QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lark {
namespace data {
class TDM;
}
namespace services {
class ArchiveAccountsView;
}

class TArchiveViewAccountsForm : public QDialog {
  Q_OBJECT
 public:
  TArchiveViewAccountsForm(data::TDM& dm, QWidget* parent = nullptr);
  ~TArchiveViewAccountsForm() override;

  void BPreviousClick();
  void BNextClick();

  QPushButton* BPrevious = nullptr;
  QPushButton* BNext = nullptr;

 private:
  void ShowCurrent();
  QLineEdit* Box(const char* name);

  std::unique_ptr<services::ArchiveAccountsView> view_;
  QLineEdit *name_, *friendly_, *sortCode_, *bic_, *number_, *card_, *type_, *iban_, *bank_, *tel_, *street_,
      *street2_, *town_, *county_, *postCode_, *group_;
  QPlainTextEdit* comment_ = nullptr;
};

}  // namespace lark

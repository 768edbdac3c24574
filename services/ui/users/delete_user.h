// The delete-user window of administrators; given the user logged in, who is
// never offered for deletion.
#pragma once

#include <QDialog>

#include "services/src/users/delete_user.h"

class QListWidget;

namespace lark {

class TDelUserForm : public QDialog {
  Q_OBJECT
 public:
  TDelUserForm(data::TDM& dm, const QString& currentUser, QWidget* parent = nullptr);

  void BDeleteUserClick();

 private:
  services::DeleteUser rules_;
  QListWidget* users_ = nullptr;
};

}  // namespace lark

#include "services/ui/users/delete_user.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/widget_factory.h"

namespace lark {

using namespace ui;

TDelUserForm::TDelUserForm(data::TDM& dm, const QString& currentUser, QWidget* parent)
    : QDialog(parent), rules_(dm, currentUser) {
  setObjectName("DelUserForm");
  setWindowTitle("Delete User");
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(MakeLabel(this, "LabSelect", "Select Login ID to Delete"));
  users_ = new QListWidget(this);
  users_->setObjectName("LBUsers");
  users_->addItems(rules_.Choices());
  if (users_->count() > 0) users_->setCurrentRow(0);
  outer->addWidget(users_);
  auto* del = MakeButton(this, "BDeleteUser", "Delete User");
  auto* cancel = MakeButton(this, "BCancel", "Cancel");
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(del);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  ConnectHandler(del, &QPushButton::clicked, this, &TDelUserForm::BDeleteUserClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDelUserForm::BDeleteUserClick() {
  if (WarnYesNo(services::kDeleteUserConfirm) != Answer::Yes) return;
  const QListWidgetItem* item = users_->currentItem();
  services::Show(rules_.Delete(item ? item->text() : QString()));
  accept();
}

}  // namespace lark

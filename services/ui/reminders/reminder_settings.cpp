#include "services/ui/reminders/reminder_settings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/widget_factory.h"
#include "services/src/reminders/reminders.h"
#include "services/ui/reminders/reminder_widgets.h"

namespace lark {

using namespace ui;
using namespace reminders_ui;

TReminderSettingsForm::TReminderSettingsForm(data::TDM& dm, services::Reminders& reminders, QWidget* parent)
    : QDialog(parent), dm_(dm), reminders_(reminders) {
  setObjectName("ReminderSettingsForm");
  setWindowTitle("Reminder Settings");
  auto* outer = new QVBoxLayout(this);
  showBalance_ = MakeCheck(this, "CBShowBalance", "Show Balance on Reminders");
  outer->addWidget(showBalance_);
  auto* days = new QGroupBox("Days ahead to show reminders", this);
  days->setObjectName("GBDaysAhead");
  auto* form = new QFormLayout(days);
  own_ = MakeNumber(this, "SEOwnDays", 0, services::kMaxOwnDaysAhead);
  statement_ = MakeNumber(this, "SEStatementDays", 0, services::kMaxAccountDaysAhead);
  payment_ = MakeNumber(this, "SEPaymentDays", 0, services::kMaxAccountDaysAhead);
  form->addRow("Your Reminders", own_);
  form->addRow("Statement Due Reminders", statement_);
  form->addRow("Payment Due Reminders", payment_);
  outer->addWidget(days);
  auto* save = MakeButton(this, "BSave", "Save");
  save->setDefault(true);
  auto* cancel = MakeButton(this, "BCancel", "Cancel");
  auto* row = new QHBoxLayout();
  row->addStretch();
  row->addWidget(save);
  row->addWidget(cancel);
  outer->addLayout(row);

  // A stored number outside the range shows at the nearer end.
  const services::ReminderSettings s = services::LoadReminderSettings(dm_);
  showBalance_->setChecked(s.showBalance);
  own_->setValue(s.ownAhead);
  statement_->setValue(s.statementAhead);
  payment_->setValue(s.paymentAhead);
  ConnectHandler(save, &QPushButton::clicked, this, &TReminderSettingsForm::BSaveClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TReminderSettingsForm::BSaveClick() {
  services::SaveReminderSettings(dm_,
                                 {showBalance_->isChecked(), own_->value(), statement_->value(), payment_->value()});
  reminders_.GenerateReminders();
  reminders_.FillReminderDisplay();
  accept();
}

}  // namespace lark

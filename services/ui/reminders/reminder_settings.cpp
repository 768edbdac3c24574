/*
 * Builds the settings dialog: a show-balance check box and three days-ahead spin boxes, filled
 * from LoadReminderSettings when the dialog opens. Saving writes all four values with
 * SaveReminderSettings, then regenerates the reminders and refreshes their display before the
 * dialog closes.
 */
#include "services/ui/reminders/reminder_settings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "common/qt/handler.h"
#include "data/ui/button_row.h"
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
  // Own reminders have their own upper limit, and statement and payment reminders share another;
  // all three accept 0.
  own_ = MakeNumber(this, "SEOwnDays", 0, services::kMaxOwnDaysAhead);
  statement_ = MakeNumber(this, "SEStatementDays", 0, services::kMaxAccountDaysAhead);
  payment_ = MakeNumber(this, "SEPaymentDays", 0, services::kMaxAccountDaysAhead);
  form->addRow("Your Reminders", own_);
  form->addRow("Statement Due Reminders", statement_);
  form->addRow("Payment Due Reminders", payment_);
  outer->addWidget(days);
  const ui::AcceptCancelButtons buttons = ui::AddAcceptCancelRow(this, outer, {"BSave", "Save"});
  auto* save = buttons.accept;

  // A stored number outside the range shows at the nearer end.
  const services::ReminderSettings s = services::LoadReminderSettings(dm_);
  showBalance_->setChecked(s.showBalance);
  own_->setValue(s.ownAhead);
  statement_->setValue(s.statementAhead);
  payment_->setValue(s.paymentAhead);
  ConnectHandler(save, &QPushButton::clicked, this, &TReminderSettingsForm::BSaveClick);
}

void TReminderSettingsForm::BSaveClick() {
  services::SaveReminderSettings(dm_,
                                 {showBalance_->isChecked(), own_->value(), statement_->value(), payment_->value()});
  // The reminders are regenerated and redisplayed only after the new settings have been saved.
  reminders_.GenerateReminders();
  reminders_.FillReminderDisplay();
  accept();
}

}  // namespace lark

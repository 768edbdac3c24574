// The statement-due and payment-due reminders of accounts in TReminders of
// "Reminders.sdb": one row per account and reminder type, created or replaced
// and removed as the account windows ask. Generating the display of due
// reminders is not done here: GenerateReminders and FillReminderDisplay call
// the functions given to the constructor, when given.
#pragma once

#include <functional>

#include "common/src/datetime.h"
#include "ledger/src/account_reminders.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

// The date `day` of the month falls on next, seen from today: this month
// when the day is not before today's day of the month, else next month
// (January of the next year after December). A day past the end of its month
// falls on the month's last day.
TDateTime NextMonthDay(int day, TDateTime today);

class AccountReminderStore : public ledger::AccountReminders {
 public:
  AccountReminderStore(data::TDM& dm, std::function<TDateTime()> today, std::function<void()> generate = {},
                       std::function<void()> fillDisplay = {});

  void AddSystemReminder(const QString& period, bool system, const QString& remType, const QString& message, int day,
                         const QString& accountName) override;
  void RemoveSystemReminder(bool system, const QString& remType, const QString& accountName) override;
  void RemoveAccountReminders(const QString& accountName) override;
  void GenerateReminders() override;
  void FillReminderDisplay() override;

 private:
  data::TDM& dm_;
  std::function<TDateTime()> today_;
  std::function<void()> generate_;
  std::function<void()> fillDisplay_;
};

}  // namespace lark::services

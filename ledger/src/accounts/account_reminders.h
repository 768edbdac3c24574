// The reminder operations the account windows call: the statement-due and
// payment-due reminders kept for an account, and the rebuild of what the main
// window shows. The reminders subsystem implements it; the account windows
// are handed an instance.
#pragma once

#include <QString>

namespace lark::ledger {

// Reminder types of TReminders.
inline constexpr const char* kRemTypeStatement = "State";
inline constexpr const char* kRemTypePayment = "Pay";

class AccountReminders {
 public:
  virtual ~AccountReminders() = default;

  // Creates or replaces the account's reminder of remType, due on `day` of
  // the month. The account windows pass ("Monthly", true, "State",
  // "Statement Due", statement day, name) and ("Monthly", true, "Pay",
  // "Payment Due", due day, name).
  virtual void AddSystemReminder(const QString& period, bool system, const QString& remType, const QString& message,
                                 int day, const QString& accountName) = 0;
  // Deletes the account's reminder of remType, when there is one.
  virtual void RemoveSystemReminder(bool system, const QString& remType, const QString& accountName) = 0;
  // Deletes every reminder of the account.
  virtual void RemoveAccountReminders(const QString& accountName) = 0;
  // Adds the due reminders to the display table, then refreshes what the
  // main window shows.
  virtual void GenerateReminders() = 0;
  virtual void FillReminderDisplay() = 0;
};

}  // namespace lark::ledger

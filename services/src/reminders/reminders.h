// The reminders: statement-due and payment-due reminders kept per account in
// TReminders, the user's own reminders in TOwnReminders, and the reminders
// waiting to be cleared in TReminderDisp, of which the display cache
// TCacheReminders holds the copy the main window's grid shows and edits.
//
// Generation adds every reminder that falls due within its days ahead to
// TReminderDisp and moves its source on by one period; a source several
// periods behind catches up one period per run.
#pragma once

#include <functional>

#include "common/src/datetime.h"
#include "ledger/src/accounts/account_reminders.h"
#include "services/src/reminders/reminder_settings.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::services {

// Texts of TReminders rows written for accounts.
inline constexpr char kStatementDueText[] = "Statement Due";
inline constexpr char kPaymentDueText[] = "Payment Due";
// The width of Messagetxt in TReminderDisp and TCacheReminders.
inline constexpr int kMessageWidth = 90;

// The date `day` of the month falls on next, seen from today: this month
// when the day is not before today's day of the month, else next month
// (January of the next year after December). A day past the end of its month
// falls on the month's last day.
TDateTime NextMonthDay(int day, TDateTime today);

class Reminders : public ledger::AccountReminders {
 public:
  // `today` gives the current date; only its date part is used. `display`
  // is the cache module holding the display cache, nullptr when there is
  // none.
  using Clock = std::function<TDateTime()>;
  Reminders(data::TDM& dm, data::Tdc* display, Clock today);

  TDateTime Today() const;

  // Creates or replaces the account's reminder of remType. When the row is
  // replaced with the same day and its next date lies later than the one
  // computed (the reminder of that date was produced already), the later
  // date stays, so a reminder the user cleared does not come back.
  void AddSystemReminder(const QString& period, bool system, const QString& remType, const QString& message, int day,
                         const QString& accountName) override;
  void RemoveSystemReminder(bool system, const QString& remType, const QString& accountName) override;
  // Deletes every row whose Account equals the name exactly.
  void RemoveAccountReminders(const QString& accountName) override;
  void GenerateReminders() override;
  // Makes the display cache a copy of TReminderDisp; nothing without a cache
  // module.
  void FillReminderDisplay() override;
  // Deletes the rows of the display cache whose Clear reads "Y" (blanks and
  // case aside) with their TReminderDisp rows, then fills the cache again.
  // The number of reminders cleared.
  int ProcessClearedReminders();

 private:
  void GenerateAccountReminders(const ReminderSettings& s, TDateTime today);
  void GenerateOwnReminders(const ReminderSettings& s, TDateTime today);
  // Appends the message unless unique is set and an equal text (case aside)
  // is there already.
  void AddDisplayRow(const QString& message, TDateTime dispDate, bool unique);

  data::TDM& dm_;
  data::Tdc* dc_;
  Clock today_;
};

// What the main window's "Process Reminders" runs: clears the rows marked in
// the grid's "Clear" column and refills the cache; the grid is redrawn after.
int ProcessReminders(data::TDM& dm, data::Tdc* display, Reminders::Clock today);
// Shown when "Process Reminders" finds none marked to clear.
inline constexpr char kNothingToClear[] =
    "No reminder is marked to clear. Type \"y\" in the Clear column of each reminder you have dealt with, then "
    "press Process Reminders.";

}  // namespace lark::services

// The reminder settings: whether account reminders carry the balance, and
// how many days ahead own, statement and payment reminders are shown.
#pragma once

namespace lark::data {
class TDM;
}

namespace lark::services {

// Days ahead when a key is absent.
inline constexpr int kDefaultDaysAhead = 7;
// The ranges the settings window offers.
inline constexpr int kMaxOwnDaysAhead = 28;
inline constexpr int kMaxAccountDaysAhead = 21;

struct ReminderSettings {
  bool showBalance = false;               // "RemShowBal"
  int ownAhead = kDefaultDaysAhead;       // "RemDaysAhead"
  int statementAhead = kDefaultDaysAhead;  // "RemStateAhead"
  int paymentAhead = kDefaultDaysAhead;   // "RemDueAhead"
  bool operator==(const ReminderSettings& o) const {
    return showBalance == o.showBalance && ownAhead == o.ownAhead && statementAhead == o.statementAhead &&
           paymentAhead == o.paymentAhead;
  }
};

// Each number is 7 when its key is absent, else as stored.
ReminderSettings LoadReminderSettings(data::TDM& dm);
void SaveReminderSettings(data::TDM& dm, const ReminderSettings& s);

}  // namespace lark::services

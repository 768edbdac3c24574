#include "services/src/reminders/reminder_settings.h"

#include "data/src/settings_db.h"

namespace lark::services {
namespace {

int DaysAhead(const char* key) {
  return settingsDB::KeyExists(key) ? settingsDB::GetInt(key) : kDefaultDaysAhead;
}

}  // namespace

ReminderSettings LoadReminderSettings() {
  ReminderSettings s;
  s.showBalance = settingsDB::GetBool("RemShowBal");
  s.ownAhead = DaysAhead("RemDaysAhead");
  s.statementAhead = DaysAhead("RemStateAhead");
  s.paymentAhead = DaysAhead("RemDueAhead");
  return s;
}

void SaveReminderSettings(const ReminderSettings& s) {
  settingsDB::SetBool("RemShowBal", s.showBalance);
  settingsDB::SetInt("RemDaysAhead", s.ownAhead);
  settingsDB::SetInt("RemStateAhead", s.statementAhead);
  settingsDB::SetInt("RemDueAhead", s.paymentAhead);
}

}  // namespace lark::services

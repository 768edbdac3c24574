/*
 * Reads and writes the reminder settings through settingsDB under four fixed keys, one per field.
 * Each day count falls back to kDefaultDaysAhead when its key is absent, and showBalance is taken
 * from GetBool as it stands.
 */
#include "services/src/reminders/reminder_settings.h"

#include "data/src/settings_db.h"

namespace lark::services {
namespace {

// KeyExists is tested first, so an absent key gives the default 7 instead of whatever GetInt
// returns for a missing key.
int DaysAhead(data::TDM& dm, const char* key) {
  return settingsDB::KeyExists(dm, key) ? settingsDB::GetInt(dm, key) : kDefaultDaysAhead;
}

}  // namespace

ReminderSettings LoadReminderSettings(data::TDM& dm) {
  ReminderSettings s;
  s.showBalance = settingsDB::GetBool(dm, "RemShowBal");
  s.ownAhead = DaysAhead(dm, "RemDaysAhead");
  s.statementAhead = DaysAhead(dm, "RemStateAhead");
  s.paymentAhead = DaysAhead(dm, "RemDueAhead");
  return s;
}

void SaveReminderSettings(data::TDM& dm, const ReminderSettings& s) {
  settingsDB::SetBool(dm, "RemShowBal", s.showBalance);
  settingsDB::SetInt(dm, "RemDaysAhead", s.ownAhead);
  settingsDB::SetInt(dm, "RemStateAhead", s.statementAhead);
  settingsDB::SetInt(dm, "RemDueAhead", s.paymentAhead);
}

}  // namespace lark::services

// The account windows' reminder operations are those of the reminders unit;
// this name stays for the code that still builds them by it.
#pragma once

#include "services/src/reminders/reminders.h"

namespace lark::services {

using AccountReminderStore = Reminders;

}  // namespace lark::services

// The monthly balance snapshot: the first run of due processing in a month
// records every account's balance, and their total, in the balance history.
#pragma once

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

// The settings key of the day of the last snapshot.
inline constexpr char kLastHistRun[] = "LastHistRun";

// Appends one row per account (every status) and the "zTotal" row for
// today's month, all dated the month's first day, and records today as the
// last run, unless a snapshot was already taken in today's month. One
// operation: the rows and the date are written together or not at all.
// True when a snapshot was taken.
bool UpdateBalanceHistory(data::TDM& dm, TDateTime today);

}  // namespace lark::ledger

// The 28-day balance forecast of one account from its own posted
// transactions, grouped by day of the month: forecast 1 averages each day
// over the last three months, forecast 2 repeats the month that began one
// year ago.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::data {
class TDM;
}

namespace lark::reports {

inline constexpr int kForecastDays = 28;

// Net movement (in less out) per day of the month; index 0 is the 1st.
using DayProfile = std::array<Money, 31>;

struct ForecastProfiles {
  DayProfile threeMonths{};  // already divided by 3
  DayProfile yearAgo{};
};

struct ForecastDay {
  TDateTime date = 0;
  Money forecast1, forecast2;  // the balance after that day
};

struct ForecastOutcome {
  QString error;  // empty on success
  Money balance;  // the account's current balance, where both start
  ForecastProfiles profiles;
  std::vector<ForecastDay> days;  // today and the 27 days after it
  bool ok() const { return error.isEmpty(); }
};

inline constexpr char kForecastNoAccount[] = "Please select an account to forecast";

// A third of the amount, to the nearest ten-thousandth.
Money DivideBy3(Money m);

// The profiles of the account's transactions (by the name they were posted
// under): forecast 1 over the rows dated from three calendar months before
// today up to yesterday, forecast 2 over the month starting exactly one
// year ago.
ForecastProfiles CalculateProfiles(data::TDM& dm, const QString& account, TDateTime today);

// The 28 days from `start` on, each adding its day's profile value.
std::vector<ForecastDay> ProjectBalances(const ForecastProfiles& p, Money balance, TDateTime start);

// The whole forecast; an empty or unknown account is refused with
// kForecastNoAccount.
ForecastOutcome CalculateForecast(data::TDM& dm, const QString& account, TDateTime today);

}  // namespace lark::reports

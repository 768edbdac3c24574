/*
 * Forecasts one account's balance for kForecastDays days from its transaction history. Two
 * per-day-of-month profiles are built from its posted rows, one from the recent three months
 * divided by 3 and one from the month that began a year ago. ProjectBalances then starts from the
 * current balance and adds each profile's value for the day of the month of each following date,
 * giving two running balances side by side. CalculateForecast refuses an empty or unknown account
 * before it reads any rows.
 */
#include "reports/src/analysis/balance_forecast.h"

#include "common/qt/text_qt.h"
#include "common/src/month_steps.h"
#include "data/src/account_table.h"
#include "data/src/transaction_table.h"

namespace lark::reports {

namespace {

// The rows of the account dated from `from` to `to`, both included; the date
// conditions let the engine bisect the date index.
std::vector<data::TransactionRow> AccountRowsBetween(data::TDM& dm, const QString& account, TDateTime from,
                                                     TDateTime to) {
  using namespace data::transact;
  // The bounds lie one day outside each end and are strict, so rows on both the `from` day and the
  // `to` day are included.
  const std::string filter = engine::FilterEquals(kACName, QStringToWin1252(account)) + " AND " + kTranDate +
                             " < " + engine::FilterDate(to + 1) + " AND " + kTranDate + " > " +
                             engine::FilterDate(from - 1);
  return data::Transactions(dm, filter);
}

// Maps the day of the month to a profile index, so the 1st gives 0 and the 31st gives 30.
int DayIndex(TDateTime d) { return DecodeDate(d).day - 1; }

}  // namespace

Money DivideBy3(Money m) {
  const int64_t r = m.raw();
  // Adding 3 to twice the raw value before dividing by 6 rounds a third to the nearest raw unit,
  // with halves going away from zero. For example 4 gives 11/6 = 1 and 5 gives 13/6 = 2, and -5
  // gives -2.
  return Money::FromRaw(r >= 0 ? (r * 2 + 3) / 6 : -((-r * 2 + 3) / 6));
}

ForecastProfiles CalculateProfiles(data::TDM& dm, const QString& account, TDateTime today) {
  today = DateOf(today);
  ForecastProfiles p;
  // Covers the rows from the same day three months back up to yesterday, so today's rows are left
  // out.
  for (const data::TransactionRow& r : AccountRowsBetween(dm, account, MonthsOn(today, -3), today - 1))
    p.threeMonths[DayIndex(r.tranDate)] += r.acIn - r.acOut;
  const TDateTime yearAgo = MonthsOn(today, -12);
  // The year-ago window runs from that day up to the day before the same day one month later.
  for (const data::TransactionRow& r : AccountRowsBetween(dm, account, yearAgo, MonthsOn(yearAgo, 1) - 1))
    p.yearAgo[DayIndex(r.tranDate)] += r.acIn - r.acOut;
  // Every day is divided by 3, also the 31st, which three months need not have.
  for (Money& m : p.threeMonths) m = DivideBy3(m);
  return p;
}

std::vector<ForecastDay> ProjectBalances(const ForecastProfiles& p, Money balance, TDateTime start) {
  std::vector<ForecastDay> days;
  Money f1 = balance, f2 = balance;
  for (int k = 0; k < kForecastDays; ++k) {
    const TDateTime d = DateOf(start) + k;
    // Both forecasts are running totals, so each day's balance includes every day before it.
    f1 += p.threeMonths[DayIndex(d)];
    f2 += p.yearAgo[DayIndex(d)];
    days.push_back({d, f1, f2});
  }
  return days;
}

ForecastOutcome CalculateForecast(data::TDM& dm, const QString& account, TDateTime today) {
  ForecastOutcome out;
  // An empty name is refused without a lookup.
  const auto a = account.isEmpty() ? std::nullopt : data::FindAccountByName(dm, account);
  if (!a) {
    out.error = kForecastNoAccount;
    return out;
  }
  out.balance = a->balance;
  // The profiles use the stored account name, not the text passed in.
  out.profiles = CalculateProfiles(dm, a->name, today);
  out.days = ProjectBalances(out.profiles, out.balance, today);
  return out;
}

}  // namespace lark::reports

// Financial years: which one a date belongs to, its first and last day, the
// labels of the latest and the next, the start-month setting ("finmonth") and
// the month names that cost code totals are kept under.
//
// Failures show their box through the prompter of dialogutils; those that
// end the user's action then throw the silent abort (common/src/silent_abort.h).
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "common/src/datetime.h"

namespace lark::data {
class TDM;
}  // namespace lark::data

namespace lark::ledger {

// Month names. Outside the range: the error box, then the silent abort.
// "Jan".."Dec" for 1..12; these are also the month fields of TCostCode3.
QString numtosmonth(int month);
// 1..12 for "Jan".."Dec" (exact case).
int SmonthtoNum(const QString& shortName);
// "January".."December" for 1..12, month 2 spelt "Febuary".
QString numtolmonth(int month);

// The start month of financial years ("finmonth").
// 1..12; an unset or unreadable start month warns and gives April (4).
int FinStartMonth(data::TDM& dm);
// The stored month name, or "Not Set".
QString FinStartMonthName(data::TDM& dm);
void SetFinStartMonth(data::TDM& dm, const QString& monthName);

// "2008/2009" for a year starting in April, "2009/2009" for one starting in
// January: the financial year containing the date.
QString FinYearOf(data::TDM& dm, TDateTime date);
struct FinYearSpan {
  TDateTime start = 0;  // first day
  TDateTime end = 0;    // last day
};
// First and last day of a financial year. No start month stored, or a label
// that is not one: the error box, then the silent abort.
FinYearSpan FinYearDates(data::TDM& dm, const QString& finYear);
// The greatest label in TFinYear (empty when there is none).
QString LatestFinYear(data::TDM& dm);
// The label of the year after LatestFinYear.
QString NextFinYear(data::TDM& dm);
// The filter on "TranDate" for rows dated from the first to the last day of
// the financial year, both included.
std::string FinYearDateFilter(data::TDM& dm, const QString& finYear);

// Start-up: makes sure financial years have a start month. With none set, a
// data set of more than four transactions gets April silently; a new one
// asks the user through `askStartMonth` (the "Financial Year Setup" dialog).
enum class FinYearCheck { AlreadySet, SetToApril, Asked };
FinYearCheck CheckFinYear(data::TDM& dm, const std::function<void()>& askStartMonth);

}  // namespace lark::ledger

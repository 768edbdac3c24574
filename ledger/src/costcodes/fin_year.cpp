/*
 * Maps month numbers to names and turns the "finmonth" setting, read through settingsDB on the
 * given data module, into financial-year labels and date spans. FinYearOf labels a date and
 * FinYearDates turns a label back into its first and last day; NextFinYear and FinYearDateFilter
 * are built on them. Bad input shows a box, then either falls back to April or ends the action
 * through Abort.
 */
#include "ledger/src/costcodes/fin_year.h"

#include <array>

#include "common/qt/dialogutils.h"
#include "common/qt/text_qt.h"
#include "common/src/silent_abort.h"
#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "data/src/settings_db.h"
#include "data/src/transaction_table.h"

namespace lark::ledger {
namespace {

constexpr std::array<const char*, 12> kLongMonths = {"January", "Febuary", "March",     "April",   "May",      "June",
                                                     "July",    "August",  "September", "October", "November", "December"};

}  // namespace

QString numtosmonth(int month) {
  if (month < 1 || month > 12) {
    ErrorBox("Error in CCUtils.numtosmonth - Month not found");
    Abort();
  }
  // Abort throws, so only months 1..12 reach the index month - 1.
  return data::costcode::kMonths[month - 1];
}

int SmonthtoNum(const QString& shortName) {
  for (int i = 0; i < 12; ++i)
    if (shortName == data::costcode::kMonths[i]) return i + 1;
  ErrorBox("Error in CCUtils.SmonthtoNum - Month not found");
  Abort();
}

QString numtolmonth(int month) {
  if (month < 1 || month > 12) {
    ErrorBox("Error in CCUtils.numtosmonth - Month not found using April");
    Abort();
  }
  return kLongMonths[month - 1];
}

int FinStartMonth(data::TDM& dm) {
  const QString name = settingsDB::GetText(dm, "finmonth");
  if (name.isEmpty()) {
    WarningBox("No financial year start month set so using April");
    return 4;
  }
  // MonthNumber gives 0 for a name it does not know, which is the case tested next.
  const int month = data::MonthNumber(QStringToWin1252(name));
  if (month == 0) {
    ErrorBox("Data Error getting start month so using April");
    return 4;
  }
  return month;
}

QString FinStartMonthName(data::TDM& dm) {
  const QString name = settingsDB::GetText(dm, "finmonth");
  return name.isEmpty() ? QString("Not Set") : name;
}

void SetFinStartMonth(data::TDM& dm, const QString& monthName) { settingsDB::SetText(dm, "finmonth", monthName); }

QString FinYearOf(data::TDM& dm, TDateTime date) {
  const CivilDate d = DecodeDate(date);
  const int start = FinStartMonth(dm);
  // Dates before the start month belong to the year that began the calendar year before: with an
  // April start, 15 Mar 2009 gives "2008/2009" and 15 Apr 2009 gives "2009/2010".
  QString label = d.month < start ? QString("%1/%2").arg(d.year - 1).arg(d.year)
                                  : QString("%1/%2").arg(d.year).arg(d.year + 1);
  // The start month is read a second time here, as the rule for January has
  // always been its own test.
  if (FinStartMonth(dm) == 1) label = QString("%1/%1").arg(d.year);
  return label;
}

FinYearSpan FinYearDates(data::TDM& dm, const QString& finYear) {
  // The setting is read directly, not through FinStartMonth, so an unset month aborts here instead
  // of falling back to April.
  const int month = data::MonthNumber(QStringToWin1252(settingsDB::GetText(dm, "finmonth")));
  if (month == 0) {
    ErrorBox("FinYearDates: Cannot find year start");
    Abort();
  }
  bool ok = false;
  const int year = finYear.left(4).toInt(&ok);
  const auto start = ok && finYear.size() >= 4 ? EncodeDate(year, month, 1) : std::nullopt;
  const auto next = ok ? EncodeDate(year + 1, month, 1) : std::nullopt;
  if (!start || !next) {
    ErrorBox("FinYearDates: Not a financial year: " + finYear);
    Abort();
  }
  // For "2008/2009" with an April start, start is 1 Apr 2008 and next is 1 Apr 2009, so the last
  // day is 31 Mar 2009; only the first four characters of the label are read.
  return {*start, *next - 1};
}

QString LatestFinYear(data::TDM& dm) {
  const std::vector<QString> years = data::FinYearRows(dm);
  return years.empty() ? QString() : years.back();
}

// Seven days past the end of the latest year lands in the year after: 31 Mar 2009 + 7 is 7 Apr
// 2009, labelled "2009/2010". With no years the empty label aborts in FinYearDates.
QString NextFinYear(data::TDM& dm) { return FinYearOf(dm, FinYearDates(dm, LatestFinYear(dm)).end + 7); }

std::string FinYearDateFilter(data::TDM& dm, const QString& finYear) {
  const FinYearSpan span = FinYearDates(dm, finYear);
  // Strict tests against the day before the start and the day after the end keep both ends in the
  // range.
  return "Trandate > " + engine::FilterDate(span.start - 1) + " AND Trandate <" + engine::FilterDate(span.end + 1);
}

FinYearCheck CheckFinYear(data::TDM& dm, const std::function<void()>& askStartMonth) {
  if (FinStartMonthName(dm) != "Not Set") return FinYearCheck::AlreadySet;
  // More than four transactions mark an existing data set, which is given April without asking.
  if (data::TransactionCount(dm) > 4) {
    SetFinStartMonth(dm, "April");
    return FinYearCheck::SetToApril;
  }
  if (askStartMonth) askStartMonth();
  return FinYearCheck::Asked;
}

}  // namespace lark::ledger

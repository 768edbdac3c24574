/*
 * Backs the financial-year setup dialog: Months supplies the choices, CurrentText reports the
 * stored setting, and Accept stores a choice only after MonthNumber recognises it, so an unknown
 * text never reaches "finmonth".
 */
#include "ledger/src/costcodes/fin_year_start.h"

#include "common/qt/dialogutils.h"
#include "common/qt/text_qt.h"
#include "common/src/silent_abort.h"
#include "data/src/data_module.h"
#include "ledger/src/costcodes/fin_year.h"

namespace lark::ledger {

QStringList FinYearStartLogic::Months() {
  return {"January", "February", "March",     "April",   "May",      "June",
          "July",    "August",   "September", "October", "November", "December"};
}

QString FinYearStartLogic::CurrentText(data::TDM& dm) {
  return "Financial years are currently set to start on first day of " + FinStartMonthName(dm);
}

void FinYearStartLogic::Accept(data::TDM& dm, const QString& month) {
  if (data::MonthNumber(QStringToWin1252(month)) == 0) {
    ErrorBox("Please choose the month the financial year starts in");
    Abort();
  }
  SetFinStartMonth(dm, month);
  InfoBox("Financial Year Setup complete");
}

}  // namespace lark::ledger

#include "reports/src/analysis/financial_summary.h"

#include "data/src/cost_code_tables.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/fin_year.h"

namespace lark::reports {

std::array<QString, 12> InitialSummaryMonths() {
  return {"April",   "May",      "June",    "July",    "August",   "September",
          "October", "November", "December", "January", "Feburary", "March"};
}

bool IsTransferType(const QString& tranType) {
  return tranType == "Auto Tran Out" || tranType == "Auto Tran In" || tranType == "Transfer Out" ||
         tranType == "Transfer In";
}

FinancialSummary CalculateFinancialSummary(data::TDM& dm, const QString& finYear) {
  const int start = ledger::FinStartMonth(dm);
  std::array<Money, 13> income{}, outgoing{};
  for (const data::TransactionRow& r : data::Transactions(dm, ledger::FinYearDateFilter(dm, finYear))) {
    if (IsTransferType(r.tranType)) continue;
    const int m = DecodeDate(r.tranDate).month;
    income[m] += r.acIn;
    outgoing[m] += r.acOut;
  }
  FinancialSummary s;
  for (int m = 1; m <= 12; ++m) {
    SummaryMonth& row = s.rows[(m - start + 12) % 12];
    row = {m, ledger::numtolmonth(m), income[m], outgoing[m], income[m] - outgoing[m]};
    s.income += income[m];
    s.outgoing += outgoing[m];
  }
  s.change = s.income - s.outgoing;
  return s;
}

std::vector<QString> FinancialSummaryYears(data::TDM& dm) { return data::FinYearRows(dm); }

}  // namespace lark::reports

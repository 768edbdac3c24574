// Financial summary: the money in, out and the change of each month of a
// financial year over all accounts, transfers between accounts left out.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "common/src/money.h"

namespace lark::data {
class TDM;
}

namespace lark::reports {

struct SummaryMonth {
  int month = 0;  // calendar month
  QString name;   // "January".."December", month 2 "Febuary"
  Money income, outgoing, change;
};

struct FinancialSummary {
  std::array<SummaryMonth, 12> rows;  // the year's first month first
  Money income, outgoing, change;
};

// The month captions before the first calculation: "April" to "March".
std::array<QString, 12> InitialSummaryMonths();

// The transaction types that move money between the user's own accounts.
bool IsTransferType(const QString& tranType);

FinancialSummary CalculateFinancialSummary(data::TDM& dm, const QString& finYear);

// The financial years offered, smallest first.
std::vector<QString> FinancialSummaryYears(data::TDM& dm);

}  // namespace lark::reports

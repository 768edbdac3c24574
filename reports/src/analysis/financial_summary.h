// Financial summary: the money in, out and the change of each month of a
// financial year over all home-currency accounts, transfers between accounts
// left out; the accounts in other currencies are summed apart.
#pragma once

#include <QString>
#include <QStringList>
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

// The year's money in and out of the accounts of one foreign currency,
// kept out of the home-currency figures.
struct SummaryApart {
  QString currency;
  Money income, outgoing;
  QStringList accounts;
};

struct FinancialSummary {
  std::array<SummaryMonth, 12> rows;  // the year's first month first
  Money income, outgoing, change;
  std::vector<SummaryApart> apart;  // by currency name
};

// "Shown apart, not in these figures (other currencies): Euro in 1,200.00,
// out 80.00 (Euro Card)"; empty when nothing is apart.
QString SummaryApartNote(const std::vector<SummaryApart>& apart);

// The month captions before the first calculation: "April" to "March".
std::array<QString, 12> InitialSummaryMonths();

// The transaction types that move money between the user's own accounts.
bool IsTransferType(const QString& tranType);

FinancialSummary CalculateFinancialSummary(data::TDM& dm, const QString& finYear);

// The financial years offered, smallest first.
std::vector<QString> FinancialSummaryYears(data::TDM& dm);

}  // namespace lark::reports

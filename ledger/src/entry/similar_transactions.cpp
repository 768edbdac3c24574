/*
 * Builds a filter string for transactions matching the entered one and runs it against the
 * transaction table.
 */
#include "ledger/src/entry/similar_transactions.h"

#include "common/qt/text_qt.h"

namespace lark::ledger {

namespace {
constexpr int kSimilarDays = 14;
}

std::string SimilarFilter(const EnteredTransaction& t) {
  using namespace data::transact;
  // Money in is compared against the in column, money out against the out column.
  const std::string amountField = engine::FilterField(t.moneyIn ? kAcIn : kAcOut);
  // Time is dropped and both bounds are strict: for day 20 the match covers days 7 to 33.
  const TDateTime day = DateOf(t.tranDate);
  return amountField + " = " + engine::FilterNumber(t.amount) + " AND " +
         engine::FilterEquals(kACName, QStringToWin1252(t.acName)) + " AND " + engine::FilterField(kTranDate) +
         " > " + engine::FilterDate(day - kSimilarDays) + " AND " + engine::FilterField(kTranDate) + " < " +
         engine::FilterDate(day + kSimilarDays);
}

std::vector<data::TransactionRow> FindSimilar(data::TDM& dm, const EnteredTransaction& t) {
  return data::Transactions(dm, SimilarFilter(t));
}

}  // namespace lark::ledger

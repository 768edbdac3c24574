// Transactions like the one being entered: the same account, the same amount
// in the same direction, dated strictly less than 14 days either side.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "data/src/transaction_table.h"

namespace lark::ledger {

// The transaction being entered, as the warning window shows it.
struct EnteredTransaction {
  QString acName;  // Name as stored
  bool moneyIn = true;
  Money amount;
  QString details;
  QString costCode;
  TDateTime tranDate = 0;
};

// The TTransact filter for transactions like `t`.
std::string SimilarFilter(const EnteredTransaction& t);
std::vector<data::TransactionRow> FindSimilar(data::TDM& dm, const EnteredTransaction& t);

}  // namespace lark::ledger

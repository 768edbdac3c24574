// The list of transaction types the user may change (the window
// TTranTypeForm): types the program supplies (System true) are never
// listed, so they cannot be deleted.
#pragma once

#include <QString>
#include <vector>

#include "ledger/src/accounts/account_outcome.h"

namespace lark::data {
class TDM;
}

namespace lark::ledger {

struct TranTypeEntry {
  QString name;
  QString inOut;  // "In" or "Out"
};

class TransactionTypes {
 public:
  explicit TransactionTypes(data::TDM& dm);

  // The types whose System is false, in table order.
  std::vector<TranTypeEntry> UserTypes() const;

  // Adds a type: refused when the name is empty or a type of that name
  // exists in any case (error boxes); else "New transaction type <name>
  // added successfully".
  AccountOutcome Add(const QString& name, const QString& inOut);

  // The question asked before deleting.
  static QString DeleteQuestion(const QString& name) { return "Delete " + name + " - Are you sure?"; }
  // Deletes the type (after the question was answered Yes): "Transaction
  // type Deleted", or an error box when it is missing. Transactions that use
  // it keep their text.
  AccountOutcome Delete(const QString& name);

 private:
  data::TDM& dm_;
};

}  // namespace lark::ledger

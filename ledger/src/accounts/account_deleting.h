// Deleting a closed account (the window TDelAccForm) with its transactions,
// automatic instructions and pending foreign transactions. Archived
// transactions, balance history and cost code totals are kept.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "ledger/src/accounts/account_outcome.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::ledger {

class AccountDeleting {
 public:
  // Stages of Delete, each reported once through the progress function.
  static constexpr int kStages = 8;

  explicit AccountDeleting(data::TDM& dm, data::Tdc& dc);

  // The closed accounts in name order.
  QStringList ClosedAccounts() const;

  // Deletes the closed account named `name` (without regard to case) and
  // every row that refers to its code; the outcome's text is the box to show
  // (name + " has been deleted"). An account that is not found, or is not
  // closed, is refused with nothing deleted. `progress` is called after each
  // stage with the number of stages done.
  AccountOutcome Delete(const QString& name, const std::function<void(int)>& progress = {});

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
};

}  // namespace lark::ledger

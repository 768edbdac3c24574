/*
 * Removes a closed account and every row that carries its code, inside one whole operation, and
 * reports progress stage by stage. Stage 1 is the account check, stage 2 deletes its row, and each
 * entry of kReferences adds one more stage; the static_assert keeps that count equal to kStages (2
 * + 6 = 8).
 */
#include "ledger/src/accounts/account_deleting.h"

#include <iterator>

#include "data/src/account_references.h"
#include "data/src/account_table.h"
#include "data/src/friendly_names.h"
#include "data/src/whole_operation.h"

namespace lark::ledger {
namespace {

struct CodeReference {
  const char* object;
  const char* field;
};

// In the order they are emptied.
constexpr CodeReference kReferences[] = {
    {"TTransact", "AcCode"}, {"TAutoCred", "AcCode"},  {"TAutoDebt", "AcCode"},
    {"TAutoTran", "AcCode"}, {"TAutoTran", "ToAcCode"}, {"TForTransact", "AcCode"},
};
static_assert(std::size(kReferences) + 2 == AccountDeleting::kStages);

}  // namespace

AccountDeleting::AccountDeleting(data::TDM& dm, data::Tdc& dc) : dm_(dm), dc_(dc) {}

QStringList AccountDeleting::ClosedAccounts() const {
  QStringList names;
  for (const data::AccountRow& r : data::AllAccounts(dm_))
    if (r.IsClosed()) names << r.name;
  return names;
}

AccountOutcome AccountDeleting::Delete(const QString& name, const std::function<void(int)>& progress) {
  return data::AsOneOperation(dm_, [&]() -> AccountOutcome {
    int stage = 0;
    auto step = [&] {
      if (progress) progress(++stage);
    };
    const auto row = data::FindAccountByName(dm_, name);
    if (!row || !row->IsClosed())
      return AccountOutcome::Fail(BoxKind::Error, "No closed account named " + name + " - nothing deleted");
    step();

    data::DeleteAccount(dm_, row->code);
    FriendlyNames::RefreshFriendlyNames(dm_, dc_);
    step();
    for (const CodeReference& ref : kReferences) {
      // A negative count stops the delete at this table. No further tables are emptied, and only
      // the stages done so far have been reported.
      if (data::DeleteRowsWithCode(dm_, ref.object, ref.field, row->code) < 0)
        return AccountOutcome::Fail(BoxKind::Error, "Bailout on delete");
      step();
    }
    FriendlyNames::RefreshFriendlyNames(dm_, dc_);
    // The box shows the name as stored in the row, not `name` as passed.
    return AccountOutcome::Done(row->name + " has been deleted");
  });
}

}  // namespace lark::ledger

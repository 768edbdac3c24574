/*
 * Manages user-defined transaction types over the lookup table: listing the non-system ones,
 * adding a new type after empty and duplicate checks, and deleting one that is not a system type.
 */
#include "ledger/src/posting/transaction_types.h"

#include "data/src/lookup_tables.h"

namespace lark::ledger {

TransactionTypes::TransactionTypes(data::TDM& dm) : dm_(dm) {}

std::vector<TranTypeEntry> TransactionTypes::UserTypes() const {
  std::vector<TranTypeEntry> types;
  // System types are skipped, so the list offers only types the user can remove.
  for (const data::TranTypeRow& r : data::TranTypes(dm_))
    if (!r.system) types.push_back({r.tranType, r.inOut});
  return types;
}

AccountOutcome TransactionTypes::Add(const QString& name, const QString& inOut) {
  if (name.trimmed().isEmpty()) return AccountOutcome::Fail(BoxKind::Error, "Please give new Transaction Type Name");
  // The existence check goes through FindTranType before anything is appended.
  if (data::FindTranType(dm_, name))
    return AccountOutcome::Fail(BoxKind::Error, "Transaction Type already exists please choose another name");
  // A type added here always has System false.
  data::AppendTranType(dm_, {name, inOut, false});
  return AccountOutcome::Done("New transaction type " + name + " added successfully");
}

AccountOutcome TransactionTypes::Delete(const QString& name) {
  const auto found = data::FindTranType(dm_, name);
  // A type the program supplies is never deleted, even when asked by name.
  if (!found || found->system || !data::DeleteTranType(dm_, found->tranType))
    return AccountOutcome::Fail(BoxKind::Error, "Trantype not found when deleting");
  return AccountOutcome::Done("Transaction type Deleted");
}

}  // namespace lark::ledger

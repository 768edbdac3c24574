/*
 * Holds a snapshot list of account rows (active only, or all) with a cursor index, for viewing one
 * account at a time. Moving and Locate only change the index. Save writes to the table and then
 * reloads the list, keeping the cursor on the saved name. Friendly names are refreshed only in
 * Finish, not on each save.
 */
#include "ledger/src/accounts/account_editing.h"

#include "data/src/friendly_names.h"
#include "data/src/whole_operation.h"

namespace lark::ledger {

AccountEditing::AccountEditing(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders)
    : dm_(dm), dc_(dc), reminders_(reminders) {
  Reload({});
}

const data::AccountRow* AccountEditing::Current() const {
  // index_ is -1 on an empty list, so Current gives null instead of reading out of range.
  return index_ >= 0 && index_ < static_cast<int>(rows_.size()) ? &rows_[index_] : nullptr;
}

void AccountEditing::Next() {
  if (!AtLast()) ++index_;
}

void AccountEditing::Previous() {
  if (!AtFirst()) --index_;
}

void AccountEditing::Reload(const QString& keepName) {
  rows_ = showClosed_ ? data::AllAccounts(dm_) : data::ActiveAccounts(dm_);
  index_ = rows_.empty() ? -1 : 0;
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    if (!keepName.isNull() && rows_[i].name == keepName) index_ = i;
}

void AccountEditing::SetShowClosed(bool on) {
  showClosed_ = on;
  Reload(Current() ? Current()->name : QString());
}

bool AccountEditing::Locate(const QString& name) {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    if (rows_[i].name.compare(name, Qt::CaseInsensitive) == 0) {
      index_ = i;
      return true;
    }
  return false;
}

AccountOutcome AccountEditing::Save(AccountDetailsInput& in) {
  return data::AsOneOperation(dm_, [&]() -> AccountOutcome {
    const data::AccountRow* shown = Current();
    if (!shown) return AccountOutcome::Fail(BoxKind::Error, "There is no account to save");
    const LimitsCheck check = CheckAccountLimits(in.limits);
    if (!check.limits) return check.failure;

    // The row as stored now, so that a change made elsewhere since it was
    // shown (a posting's balance) is not written back.
    auto stored = data::FindAccountByCode(dm_, shown->code);
    if (!stored) return AccountOutcome::Fail(BoxKind::Error, "The account " + shown->name + " no longer exists");
    data::AccountRow r = *stored;
    ApplyAccountDetails(in, *check.limits, r);
    data::UpdateAccount(dm_, r);
    SyncAccountReminders(reminders_, r, true);
    Reload(r.name);
    return AccountOutcome::Done();
  });
}

void AccountEditing::Finish() { FriendlyNames::RefreshFriendlyNames(dm_, dc_); }

}  // namespace lark::ledger

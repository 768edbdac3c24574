// Viewing and editing accounts (the window Tacceditform): one account at a
// time from the active accounts (or all of them) in name order, moving,
// finding, and saving the editable fields with the account's reminders.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "data/src/account_table.h"
#include "ledger/src/accounts/account_details.h"
#include "ledger/src/accounts/account_outcome.h"
#include "ledger/src/accounts/account_reminders.h"

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::ledger {


class AccountEditing {
 public:
  // Starts on the first active account.
  AccountEditing(data::TDM& dm, data::Tdc& dc, AccountReminders& reminders);

  // The account shown; nothing when there is none to show.
  const data::AccountRow* Current() const;
  bool AtFirst() const { return index_ <= 0; }
  bool AtLast() const { return index_ + 1 >= static_cast<int>(rows_.size()); }
  void Next();
  void Previous();

  // Shows closed accounts too (or active ones only again); stays on the
  // account shown when it is still listed, else goes to the first.
  void SetShowClosed(bool on);
  bool ShowClosed() const { return showClosed_; }
  // Goes to the listed account named `name` without regard to case; false
  // (and no move) when there is none.
  bool Locate(const QString& name);

  // The edit mode changes the fields of AccountDetailsInput.
  // Checks the days and limits as opening does; when they pass, writes the
  // editable fields of the account shown, sets or removes its two reminders,
  // rebuilds the reminder display and reloads the list on the same account.
  // `in` gets the values the checks settle on.
  AccountOutcome Save(AccountDetailsInput& in);

  // Before the window closes: the friendly names follow the edits.
  void Finish();

 private:
  void Reload(const QString& keepName);

  data::TDM& dm_;
  data::Tdc& dc_;
  AccountReminders& reminders_;
  bool showClosed_ = false;
  std::vector<data::AccountRow> rows_;
  int index_ = -1;
};

}  // namespace lark::ledger

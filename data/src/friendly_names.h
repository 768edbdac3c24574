// The friendly-name table TFriendlyAccounts of the cache module: every
// account with its merged name (name, " - ", friendly name), from which
// windows fill their account lists and convert the user's choice back.
// Look-ups compare exactly (case-sensitive).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lark::data {
class TDM;
class Tdc;
}  // namespace lark::data

namespace lark::FriendlyNames {

// Start-up only: creates the table in dc and fills it from dm's TAccounts.
void BuildFriendlyNames(data::TDM& dm, data::Tdc& dc);
// After an account is opened, edited, closed or deleted.
void RefreshFriendlyNames(data::TDM& dm, data::Tdc& dc);
// Shut-down only.
void DropFriendlyNames(data::Tdc& dc);

// The trimmed name, " - " and the trimmed friendly name; just the trimmed
// name when the friendly name is blank.
QString MergedNameFor(const QString& name, const QString& friendlyName);

// The account name (as stored) whose merged name is exactly merged; none
// when no account has it (an account may itself be named "ERROR").
std::optional<QString> FindAccountName(data::Tdc& dc, const QString& merged);
// The same, with "ERROR" for no account: for callers that pass the name on
// to a step that reports an unknown account itself.
QString AccountNameOf(data::Tdc& dc, const QString& merged);
// The merged name of the account named exactly name, or "ERROR".
QString MergedNameOf(data::Tdc& dc, const QString& name);
// The code of the account whose merged name is exactly merged, or 0.
int AccountCodeOfMerged(data::Tdc& dc, const QString& merged);

// The account-list pattern shared by the windows: merged names in name order
// (active accounts only unless includeClosed) and the entry to preselect,
// the merged name of the "defaultac" setting (-1 when none is equal).
struct AccountList {
  QStringList mergedNames;
  int defaultIndex = -1;
};
AccountList AccountListWithDefault(data::TDM& dm, data::Tdc& dc, bool includeClosed = false);
// The user's choice converted back: account name, or "ERROR" for an entry
// that is no account.
inline QString AccountOfChoice(data::Tdc& dc, const QString& merged) { return AccountNameOf(dc, merged); }

}  // namespace lark::FriendlyNames

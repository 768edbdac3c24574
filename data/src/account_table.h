// Typed access to the accounts table TAccounts: one row as plain values, read
// by name (without regard to case) or code, the active accounts, append,
// update, balance update and delete. Each call opens a handle of its own on
// the table and closes it again, so a caller holding the data module's
// TAccounts open is not disturbed.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::data {

class TDM;

// Table and field names, as the schema catalogue defines TAccounts.
namespace account {
inline constexpr char kObject[] = "TAccounts";
inline constexpr char kCode[] = "Code";
inline constexpr char kName[] = "Name";
inline constexpr char kFriendlyName[] = "FriendlyName";
inline constexpr char kStatus[] = "Status";
inline constexpr char kTypeAC[] = "TypeAC";
inline constexpr char kBank[] = "Bank";
inline constexpr char kSort_Code[] = "Sort_Code";
inline constexpr char kIBAN[] = "IBAN";
inline constexpr char kBIC[] = "BIC";
inline constexpr char kNumorRoll[] = "NumorRoll";
inline constexpr char kStreet1[] = "Street1";
inline constexpr char kStreet2[] = "Street2";
inline constexpr char kTown[] = "Town";
inline constexpr char kCounty[] = "County";
inline constexpr char kPostCode[] = "PostCode";
inline constexpr char kTel[] = "Tel";
inline constexpr char kComment[] = "Comment";
inline constexpr char kDefaultac[] = "Defaultac";
inline constexpr char kChanges[] = "Changes";
inline constexpr char kHomeCurrency[] = "HomeCurrency";
inline constexpr char kCurrencyType[] = "CurrencyType";
inline constexpr char kCardNum[] = "CardNum";
inline constexpr char kBalance[] = "Balance";
inline constexpr char kCreditLimit[] = "CreditLimit";
inline constexpr char kStatementDay[] = "StatementDay";
inline constexpr char kDueDay[] = "DueDay";
inline constexpr char kWarnOverdrawn[] = "WarnOverdrawn";
inline constexpr char kWarnCreditLimit[] = "WarnCreditLimit";
inline constexpr char kWarnNearCreditLimit[] = "WarnNearCreditLimit";
inline constexpr char kNearAmount[] = "NearAmount";
inline constexpr char kWarnStatementDue[] = "WarnStatementDue";
inline constexpr char kWarnPayDue[] = "WarnPayDue";
inline constexpr char kWebSite[] = "WebSite";
inline constexpr char kInvestGroup[] = "InvestGroup";
inline constexpr char kArchiveDate[] = "ArchiveDate";
inline constexpr char kFastPay[] = "FastPay";
}  // namespace account

inline constexpr const char* kStatusActive = "Active";
inline constexpr const char* kStatusClosed = "Closed";

// One TAccounts row. Texts as stored (no trimming).
struct AccountRow {
  int32_t code = 0;
  QString name;
  QString friendlyName;
  QString status;
  QString typeAC;
  QString bank;
  QString sortCode;
  QString iban;
  QString bic;
  QString numOrRoll;
  QString street1;
  QString street2;
  QString town;
  QString county;
  QString postCode;
  QString tel;
  QString comment;
  bool defaultAc = false;
  QString changes;
  bool homeCurrency = true;
  QString currencyType;
  QString cardNum;
  Money balance;
  Money creditLimit;
  int32_t statementDay = 1;
  int32_t dueDay = 1;
  bool warnOverdrawn = false;
  bool warnCreditLimit = false;
  bool warnNearCreditLimit = false;
  Money nearAmount;
  bool warnStatementDue = false;
  bool warnPayDue = false;
  QString webSite;
  QString investGroup;
  TDateTime archiveDate = 0;  // 0: not closed
  bool fastPay = false;

  bool IsActive() const { return status == kStatusActive; }
  bool IsClosed() const { return status == kStatusClosed; }
};

// The account whose name equals `name` without regard to case.
std::optional<AccountRow> FindAccountByName(TDM& dm, const QString& name);
std::optional<AccountRow> FindAccountByCode(TDM& dm, int32_t code);

// Every account, in name order.
std::vector<AccountRow> AllAccounts(TDM& dm);
// The accounts whose Status is "Active", in name order.
std::vector<AccountRow> ActiveAccounts(TDM& dm);

// The largest Code of TAccounts and TArchAccounts plus 1; 1 when both are
// empty.
int32_t NextAccountCode(TDM& dm);

// Appends the row with every field as given (the caller chooses the code).
void AppendAccount(TDM& dm, const AccountRow& row);
// Writes every field of the row with row.code; false when there is none.
bool UpdateAccount(TDM& dm, const AccountRow& row);
// Writes only Balance of the account with `code`; false when there is none.
bool UpdateAccountBalance(TDM& dm, int32_t code, Money balance);
// Deletes every row with `code`; the number of rows deleted.
int DeleteAccount(TDM& dm, int32_t code);

}  // namespace lark::data

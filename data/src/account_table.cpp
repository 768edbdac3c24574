/*
 * Maps TAccounts rows to AccountRow values and back. Every public function builds an Accounts
 * helper, which opens its own handle in NameIndex order and releases it when it leaves scope.
 * ReadRow and WriteRow copy every field between the current record and the struct, converting
 * texts through Windows-1252. Lookups by code start from the first row and use Locate. Writes go
 * through the table's Edit or Append, then set the fields, then Post.
 */
#include "data/src/account_table.h"

#include <algorithm>

#include "common/qt/text_qt.h"
#include "data/src/archive_tables.h"
#include "data/src/table_handle.h"

namespace lark::data {
namespace {

using engine::TTblTable;
using engine::TTblValue;
namespace f = account;

// A handle of its own on TAccounts in name order, open for its lifetime.
struct Accounts {
  // Declared before t so it is built first. t refers to the table that h holds, and both live
  // exactly as long as the Accounts object.
  TableHandle h;
  TTblTable& t;
  explicit Accounts(TDM& dm) : h(dm, f::kObject), t(*h) {
    // The index is set before Open, so First and Next walk in name order.
    t.SetIndexName("NameIndex");
    t.Open();
  }
  QString Text(const char* field) { return QStringFromWin1252(t.FieldByName(field).AsString()); }
  void SetText(const char* field, const QString& v) { t.FieldByName(field).SetAsString(QStringToWin1252(v)); }
  bool Bool(const char* field) { return t.FieldByName(field).AsBoolean(); }
  bool LocateCode(int32_t code) {
    // Every lookup starts from the first row. DeleteAccount relies on this to find the next row
    // with the code after each delete.
    t.First();
    return t.Locate(f::kCode, TTblValue(code));
  }
};

AccountRow ReadRow(Accounts& a) {
  TTblTable& t = a.t;
  AccountRow r;
  r.code = t.FieldByName(f::kCode).AsInteger();
  r.name = a.Text(f::kName);
  r.friendlyName = a.Text(f::kFriendlyName);
  r.status = a.Text(f::kStatus);
  r.typeAC = a.Text(f::kTypeAC);
  r.bank = a.Text(f::kBank);
  r.sortCode = a.Text(f::kSort_Code);
  r.iban = a.Text(f::kIBAN);
  r.bic = a.Text(f::kBIC);
  r.numOrRoll = a.Text(f::kNumorRoll);
  r.street1 = a.Text(f::kStreet1);
  r.street2 = a.Text(f::kStreet2);
  r.town = a.Text(f::kTown);
  r.county = a.Text(f::kCounty);
  r.postCode = a.Text(f::kPostCode);
  r.tel = a.Text(f::kTel);
  r.comment = a.Text(f::kComment);
  r.defaultAc = a.Bool(f::kDefaultac);
  r.changes = a.Text(f::kChanges);
  r.homeCurrency = a.Bool(f::kHomeCurrency);
  r.currencyType = a.Text(f::kCurrencyType);
  r.cardNum = a.Text(f::kCardNum);
  r.balance = t.FieldByName(f::kBalance).AsMoney();
  r.creditLimit = t.FieldByName(f::kCreditLimit).AsMoney();
  r.statementDay = t.FieldByName(f::kStatementDay).AsInteger();
  r.dueDay = t.FieldByName(f::kDueDay).AsInteger();
  r.warnOverdrawn = a.Bool(f::kWarnOverdrawn);
  r.warnCreditLimit = a.Bool(f::kWarnCreditLimit);
  r.warnNearCreditLimit = a.Bool(f::kWarnNearCreditLimit);
  r.nearAmount = t.FieldByName(f::kNearAmount).AsMoney();
  r.warnStatementDue = a.Bool(f::kWarnStatementDue);
  r.warnPayDue = a.Bool(f::kWarnPayDue);
  r.webSite = a.Text(f::kWebSite);
  r.investGroup = a.Text(f::kInvestGroup);
  // A null ArchiveDate reads as 0, the value AccountRow uses for an account that is not closed.
  r.archiveDate = t.FieldByName(f::kArchiveDate).IsNull() ? 0 : t.FieldByName(f::kArchiveDate).AsDateTime();
  r.fastPay = a.Bool(f::kFastPay);
  return r;
}

void WriteRow(Accounts& a, const AccountRow& r) {
  TTblTable& t = a.t;
  t.FieldByName(f::kCode).SetAsInteger(r.code);
  a.SetText(f::kName, r.name);
  a.SetText(f::kFriendlyName, r.friendlyName);
  a.SetText(f::kStatus, r.status);
  a.SetText(f::kTypeAC, r.typeAC);
  a.SetText(f::kBank, r.bank);
  a.SetText(f::kSort_Code, r.sortCode);
  a.SetText(f::kIBAN, r.iban);
  a.SetText(f::kBIC, r.bic);
  a.SetText(f::kNumorRoll, r.numOrRoll);
  a.SetText(f::kStreet1, r.street1);
  a.SetText(f::kStreet2, r.street2);
  a.SetText(f::kTown, r.town);
  a.SetText(f::kCounty, r.county);
  a.SetText(f::kPostCode, r.postCode);
  a.SetText(f::kTel, r.tel);
  a.SetText(f::kComment, r.comment);
  t.FieldByName(f::kDefaultac).SetAsBoolean(r.defaultAc);
  a.SetText(f::kChanges, r.changes);
  t.FieldByName(f::kHomeCurrency).SetAsBoolean(r.homeCurrency);
  a.SetText(f::kCurrencyType, r.currencyType);
  a.SetText(f::kCardNum, r.cardNum);
  t.FieldByName(f::kBalance).SetAsMoney(r.balance);
  t.FieldByName(f::kCreditLimit).SetAsMoney(r.creditLimit);
  t.FieldByName(f::kStatementDay).SetAsInteger(r.statementDay);
  t.FieldByName(f::kDueDay).SetAsInteger(r.dueDay);
  t.FieldByName(f::kWarnOverdrawn).SetAsBoolean(r.warnOverdrawn);
  t.FieldByName(f::kWarnCreditLimit).SetAsBoolean(r.warnCreditLimit);
  t.FieldByName(f::kWarnNearCreditLimit).SetAsBoolean(r.warnNearCreditLimit);
  t.FieldByName(f::kNearAmount).SetAsMoney(r.nearAmount);
  t.FieldByName(f::kWarnStatementDue).SetAsBoolean(r.warnStatementDue);
  t.FieldByName(f::kWarnPayDue).SetAsBoolean(r.warnPayDue);
  a.SetText(f::kWebSite, r.webSite);
  a.SetText(f::kInvestGroup, r.investGroup);
  // 0 is written as a cleared field rather than as a date, so a null survives a read-then-write
  // round trip.
  if (r.archiveDate == 0)
    t.FieldByName(f::kArchiveDate).Clear();
  else
    t.FieldByName(f::kArchiveDate).SetAsDateTime(r.archiveDate);
  t.FieldByName(f::kFastPay).SetAsBoolean(r.fastPay);
}

std::vector<AccountRow> Rows(TDM& dm, bool activeOnly) {
  Accounts a(dm);
  std::vector<AccountRow> rows;
  for (a.t.First(); !a.t.Eof(); a.t.Next())
    if (!activeOnly || a.Text(f::kStatus) == kStatusActive) rows.push_back(ReadRow(a));
  return rows;
}

}  // namespace

std::optional<AccountRow> FindAccountByName(TDM& dm, const QString& name) {
  Accounts a(dm);
  a.t.First();
  // Case-insensitive matching means "savings" finds "Savings". ReadRow then copies the row that
  // Locate left current.
  if (!a.t.Locate(f::kName, TTblValue(QStringToWin1252(name)), engine::loCaseInsensitive)) return std::nullopt;
  return ReadRow(a);
}

std::optional<AccountRow> FindAccountByCode(TDM& dm, int32_t code) {
  Accounts a(dm);
  if (!a.LocateCode(code)) return std::nullopt;
  return ReadRow(a);
}

std::vector<AccountRow> AllAccounts(TDM& dm) { return Rows(dm, false); }
std::vector<AccountRow> ActiveAccounts(TDM& dm) { return Rows(dm, true); }

int32_t NextAccountCode(TDM& dm) {
  Accounts a(dm);
  int32_t largest = 0;
  // Every row is visited, because the handle is in name order, not code order.
  for (a.t.First(); !a.t.Eof(); a.t.Next()) largest = std::max(largest, a.t.FieldByName(f::kCode).AsInteger());
  // An archived account's code stays taken: its archived rows still carry
  // it, and the archive keeps one row per code.
  TableHandle archived(dm, archaccount::kObject);
  // Read-only is enough here, since the archive is only looked at.
  archived->ReadOnly = true;
  archived->SetIndexName(archaccount::kCodeIndex);
  archived->Open();
  if (!archived->IsEmpty()) {
    // On the code index the last row holds the largest archived code. For example, accounts 3 and
    // 7 with archived 9 give 10.
    archived->Last();
    largest = std::max(largest, archived->FieldByName(archaccount::kCode).AsInteger());
  }
  return largest + 1;
}

void AppendAccount(TDM& dm, const AccountRow& row) {
  Accounts a(dm);
  // row.code is written as given, with no check against codes already stored.
  a.t.Append();
  WriteRow(a, row);
  a.t.Post();
}

bool UpdateAccount(TDM& dm, const AccountRow& row) {
  Accounts a(dm);
  // Nothing is written when the code is missing, and false reports it.
  if (!a.LocateCode(row.code)) return false;
  a.t.Edit();
  WriteRow(a, row);
  a.t.Post();
  return true;
}

bool UpdateAccountBalance(TDM& dm, int32_t code, Money balance) {
  Accounts a(dm);
  if (!a.LocateCode(code)) return false;
  a.t.Edit();
  // Only Balance is set, so every other field keeps what the table already holds.
  a.t.FieldByName(f::kBalance).SetAsMoney(balance);
  a.t.Post();
  return true;
}

int DeleteAccount(TDM& dm, int32_t code) {
  Accounts a(dm);
  int deleted = 0;
  // Each Locate restarts from the first row, so duplicates of the code are all removed. The result
  // is 0 when there is none.
  while (a.LocateCode(code)) {
    a.t.Delete();
    ++deleted;
  }
  return deleted;
}

}  // namespace lark::data

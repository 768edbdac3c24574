// Typed access to the pending foreign transactions of TForTransact
// ("Transactions.sdb"): rows entered in their own currency and waiting to be
// posted in home currency. PostStamp is the table's primary key. Every call
// opens its own handle and closes it again.
#pragma once

#include <QString>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::data {

class TDM;

// Table and field names, as the schema catalogue defines TForTransact.
namespace foreigntx {
inline constexpr char kObject[] = "TForTransact";
inline constexpr char kPostStamp[] = "PostStamp";
inline constexpr char kAcCode[] = "AcCode";
inline constexpr char kAcTot[] = "AcTot";
inline constexpr char kDetails[] = "Details";
inline constexpr char kAcIn[] = "AcIn";
inline constexpr char kAcOut[] = "AcOut";
inline constexpr char kCostCode[] = "CostCode";
inline constexpr char kTranType[] = "TranType";
inline constexpr char kTranDate[] = "TranDate";
inline constexpr char kACName[] = "ACName";
inline constexpr char kCurrencyType[] = "CurrencyType";
inline constexpr char kDeposit[] = "Deposit";
}  // namespace foreigntx

// One pending row. The foreign amount is stored in AcTot and in AcIn (a
// deposit) or AcOut (a withdrawal); read back from the direction's field.
struct ForeignTransactionRow {
  TDateTime postStamp = 0;
  int acCode = 0;
  QString acName;
  Money amount;
  QString details;
  QString costCode;
  QString tranType;
  TDateTime tranDate = 0;
  QString currencyType;
  bool deposit = false;
};

// Every pending row in the order of the data module's TForTransact object
// (by AcCode).
std::vector<ForeignTransactionRow> ForeignTransactions(TDM& dm);
// Appends the row. Its PostStamp is the table's key: when another row holds
// that second already, the next free second is used. Returns the stamp
// written.
TDateTime AppendForeignTransaction(TDM& dm, const ForeignTransactionRow& row);
// Deletes the row with that PostStamp; false when there is none.
bool DeleteForeignTransaction(TDM& dm, TDateTime postStamp);
// The number of pending rows whose CurrencyType equals `currency` without
// regard to case.
int ForeignTransactionsInCurrency(TDM& dm, const QString& currency);

}  // namespace lark::data

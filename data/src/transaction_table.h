// Typed access to the transactions table TTransact of "Transactions.sdb":
// one row as a value, appending a row and reading rows back. Every call opens
// its own handle and closes it again.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "data/src/archive_tables.h"
#include "data/src/data_module.h"
#include "engine/tbl.h"

namespace lark::data {

namespace transact {
inline constexpr char kObject[] = "TTransact";
inline constexpr char kPostStamp[] = "PostStamp";
inline constexpr char kAcCode[] = "AcCode";
inline constexpr char kAcTot[] = "AcTot";
inline constexpr char kDetails[] = "Details";
inline constexpr char kAcIn[] = "AcIn";
inline constexpr char kAcOut[] = "AcOut";
inline constexpr char kCostCode[] = "CostCode";
inline constexpr char kTranType[] = "TranType";
inline constexpr char kLastTran[] = "LastTran";
inline constexpr char kOnStatement[] = "OnStatement";
inline constexpr char kTranDate[] = "TranDate";
inline constexpr char kACName[] = "ACName";
inline constexpr char kTransfer[] = "Transfer";
inline constexpr char kTransferID[] = "TransferID";
inline constexpr char kChequeNum[] = "ChequeNum";
inline constexpr char kAutoTranID[] = "AutoTranID";
}  // namespace transact

// One TTransact row. Empty fields read as zero, false or empty text.
struct TransactionRow {
  TDateTime postStamp = 0;
  int acCode = 0;
  Money acTot;
  QString details;
  Money acIn;
  Money acOut;
  QString costCode;
  QString tranType;
  QString lastTran;
  QString onStatement;
  TDateTime tranDate = 0;
  QString acName;
  bool transfer = false;
  int transferID = 0;
  QString chequeNum;
  TDateTime autoTranID = 0;
};

// The current row of an open TTransact handle.
TransactionRow ReadTransaction(engine::TTblTable& t);
// Fills the current row (in insert or edit state). A zero amount, an empty
// text, a zero date-time and a transfer flag that is off leave their field
// empty, as a posting leaves the amount of the other direction.
void WriteTransaction(engine::TTblTable& t, const TransactionRow& row);

// Appends one row after the last.
void AppendTransaction(TDM& dm, const TransactionRow& row);
// The rows that pass `filter` (all for an empty one), in physical order.
std::vector<TransactionRow> Transactions(TDM& dm, const std::string& filter = {});
int TransactionCount(TDM& dm);
// The date and amounts of the rows that pass `filter`: what a walk over many
// rows that only adds up money needs, read without the texts.
struct TransactionMovement {
  TDateTime tranDate = 0;
  int acCode = 0;
  Money acIn, acOut;
};
std::vector<TransactionMovement> TransactionMovements(TDM& dm, const std::string& filter);
// The earliest TranDate of any row (read from TranDateIndex); 0 for none.
TDateTime FirstTransactionDate(TDM& dm);
// Whether any row passes `filter`, without reading the rows.
bool AnyTransaction(TDM& dm, const std::string& filter);

}  // namespace lark::data

// Typed access to the two tables of "Archive.sdb": archived transactions
// (TArchTransact, the fields of TTransact without AutoTranID) and archived
// account details (TArchAccounts), with the field pairs that carry a live row
// into its archive table.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "engine/tbl.h"

namespace lark::data {

namespace archtransact {
inline constexpr char kObject[] = "TArchTransact";
inline constexpr char kTranDateIndex[] = "TranDateIndex";
inline constexpr char kAcCode[] = "AcCode";
inline constexpr char kTranDate[] = "TranDate";
inline constexpr char kACName[] = "ACName";
inline constexpr char kTranType[] = "TranType";
inline constexpr char kChequeNum[] = "ChequeNum";
inline constexpr char kDetails[] = "Details";
inline constexpr char kCostCode[] = "CostCode";
inline constexpr char kAcIn[] = "AcIn";
inline constexpr char kAcOut[] = "AcOut";
}  // namespace archtransact

namespace archaccount {
inline constexpr char kObject[] = "TArchAccounts";
inline constexpr char kCodeIndex[] = "CodeIndex";
inline constexpr char kCode[] = "Code";
}  // namespace archaccount

// One field of a live table and the field of the archive table it goes to.
using FieldPair = std::pair<const char*, const char*>;

// TTransact field -> TArchTransact field: every field but AutoTranID.
const std::vector<FieldPair>& ArchivedTransactionFields();
// TAccounts field -> TArchAccounts field: the details kept of a closed
// account (Street1 goes to Street); balance, limits, warnings and status
// are not kept.
const std::vector<FieldPair>& ArchivedAccountFields();

// Copies the paired fields of `from`'s current record into `to`, which is
// being inserted or edited; an empty field stays empty, money stays exact.
class RecordCopier {
 public:
  // Both tables open; the field references live as long as they stay open.
  RecordCopier(engine::TTblDataset& from, engine::TTblDataset& to, const std::vector<FieldPair>& pairs);
  void Copy();

 private:
  std::vector<std::pair<engine::TTblField*, engine::TTblField*>> fields_;
};

// One TArchTransact row as the archive view shows it.
struct ArchivedTransaction {
  QString acName;
  TDateTime tranDate = 0;
  QString tranType;
  QString chequeNum;
  QString details;
  QString costCode;
  Money acIn;
  Money acOut;
};

// The current row of an open TArchTransact cursor.
ArchivedTransaction ReadArchivedTransaction(engine::TTblDataset& t);
// Reads the rows of an open TArchTransact cursor, from the first, in its
// order and filter.
std::vector<ArchivedTransaction> ReadArchivedTransactions(engine::TTblDataset& t);

// One TArchAccounts row as the account view shows it.
struct ArchivedAccount {
  int code = 0;
  QString name;
  QString friendlyName;
  QString sortCode;
  QString bic;
  QString numOrRoll;
  QString cardNum;
  QString typeAC;
  QString iban;
  QString bank;
  QString tel;
  QString street;
  QString street2;
  QString town;
  QString county;
  QString postCode;
  QString investGroup;
  QString comment;
};

std::vector<ArchivedAccount> ReadArchivedAccounts(engine::TTblDataset& t);

}  // namespace lark::data

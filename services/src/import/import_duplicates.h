// What an import knows of the account before it posts: its transactions,
// read once through the account's index (TTransact's AcCodeIndex) and kept
// in an index by amount, so that each review row is matched by a lookup,
// not by a walk of the account.
//
// Duplicates: a row is already in the account when a transaction there (or
// among the account's archived transactions) has
// the same amount (and direction), a date at most 3 days away and similar
// details (equal once case, punctuation and spacing are set aside, one the
// start of the other, as the 45 characters of TTransact cut them, or at least
// half of their words in common); for OFX rows, when the bank's transaction
// id was imported into the account before. Such a row becomes "n" with the
// reason naming the transaction it matches. Each transaction of the account
// matches at most one row (the nearest in date, rows in file order), so two
// equal lines in one file are both kept unless the account holds two.
//
// Cost codes: a row is given the cost code of the latest transaction of the
// account with the same details, when that code exists in the financial
// year of the row's date; else "[none]".
#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "services/src/import/import_rows.h"
#include "services/src/import/import_store.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

inline constexpr int kDuplicateDays = 3;

struct AccountTransaction {
  TDateTime date = 0;
  TDateTime postStamp = 0;
  Money amount;  // signed: money out is negative
  QString details;
  QString costCode;
  bool archived = false;  // from TArchTransact
};

// Details as compared: upper case, letters and digits, single spaces.
QString DetailsKey(const QString& details);
bool SimilarDetails(const QString& a, const QString& b);

class AccountHistory {
 public:
  AccountHistory() = default;
  explicit AccountHistory(std::vector<AccountTransaction> rows);
  static AccountHistory Load(data::TDM& dm, int acCode);

  void MarkDuplicates(ImportRows& rows, const std::map<QString, KnownBankId>& bankIds) const;
  // The cost code of the latest transaction with these details, or empty.
  QString LatestCostCode(const QString& details) const;
  size_t size() const { return rows_.size(); }

 private:
  std::vector<AccountTransaction> rows_;
  std::multimap<int64_t, size_t> byAmount_;
  QHash<QString, size_t> latestByDetails_;
};

}  // namespace lark::services

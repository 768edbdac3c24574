// What an import keeps in the data set beyond the postings, in two tables of
// its own that are created the first time they are needed (a data set made
// before them opens and works unchanged, and a program without them ignores
// them):
//   TImportIds in Transactions.sdb: the bank's transaction id (OFX FITID) of
//     every OFX row posted, with the account, the date, the amount and the
//     details of its posting, so that the same transaction is known again;
//   TImportMaps in Settings.sdb: the CSV column mapping last used for an
//     account (CsvMapping::ToText), offered again on its next import.
#pragma once

#include <QString>
#include <map>
#include <optional>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

struct KnownBankId {
  TDateTime date = 0;
  Money amount;  // signed
  QString details;
};

// The ids of the account's posted OFX rows; none when the table is missing.
std::map<QString, KnownBankId> KnownBankIds(data::TDM& dm, int acCode);
// Creates TImportIds when missing; call outside a batch of commits.
void PrepareBankIds(data::TDM& dm);
void AddBankId(data::TDM& dm, int acCode, const QString& id, const KnownBankId& posted);

std::optional<QString> RememberedMapping(data::TDM& dm, int acCode);
// Creates TImportMaps when missing; call outside a batch of commits.
void PrepareMappings(data::TDM& dm);
void RememberMapping(data::TDM& dm, int acCode, const QString& mapping);

}  // namespace lark::services

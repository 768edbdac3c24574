// The transaction finder: the search kinds with the inputs each one uses,
// the filter text of a search (every typed value quoted or parsed, so no
// text can change the expression), the details pass into TStateChk, and the
// rows a filter finds in date order. Also the card number match of the
// account chooser.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "common/src/datetime.h"
#include "data/src/account_table.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "engine/tbl.h"

namespace lark::data {
class TDM;
}

namespace lark::reports {

inline constexpr char kKindAmount[] = "Amount";
inline constexpr char kKindCheque[] = "Cheque Number";
inline constexpr char kKindDetails[] = "Details";
inline constexpr char kKindUnreconciled[] = "Un-reconciled Transactions";
inline constexpr char kNoChequeNumber[] = "Please give Cheque Number to search for";
inline constexpr char kNoWord[] = "Please give word to search for";
inline constexpr char kTranDateIndex[] = "TranDateIndex";

// In list order.
const QStringList& SearchKinds();

struct SearchInputs {
  bool dates = false;
  bool text = false;
  QString label;
};
SearchInputs InputsFor(const QString& kind);

struct SearchRequest {
  QString kind;
  QString text;
  TDateTime from = 0, to = 0;
};

struct SearchFilter {
  std::string filter;      // over TTransact
  bool details = false;    // the hits go through the details pass
  QString warning;         // a warning to show instead of searching
  bool stop = false;       // no search (warning, or ValidAmount has shown its message)
};
// For "Amount" the text is checked by the posting engine's amount check,
// which shows its own message.
SearchFilter BuildSearchFilter(const SearchRequest& request);

// Whether `word` occurs in `text`, in any letter case.
bool DataContains(const QString& text, const QString& word);

// Empties `stateChk` (left open) and copies every TTransact row passing
// `filter` whose details contain `word`; returns the number copied.
int FilterOnDetails(data::TDM& dm, engine::TTblTable& stateChk, const std::string& filter, const QString& word);

// The TTransact rows passing `filter`, by transaction date.
std::vector<data::TransactionRow> SearchRows(data::TDM& dm, const std::string& filter);

// The hits of a search, open for the results window while this lives: after
// a details search the rows copied into TStateChk, which is closed and
// emptied at the end; else TTransact through the filter by transaction date.
class SearchHits {
 public:
  SearchHits(data::TDM& dm, engine::TTblTable& stateChk, const SearchFilter& filter, const QString& word);
  ~SearchHits();
  SearchHits(const SearchHits&) = delete;
  SearchHits& operator=(const SearchHits&) = delete;

  engine::TTblDataset& Rows();

 private:
  engine::TTblTable& chk_;
  std::optional<data::TableHandle> filtered_;  // none after a details search
};

// Active accounts in name order whose card number holds `part` (as typed,
// case-sensitive, anywhere); every active account when `part` is blank.
// The currency of each account kept in a foreign currency, by account name;
// the search results show it beside amounts that are not in the home currency.
QMap<QString, QString> ForeignCurrencyByAccount(data::TDM& dm);

std::vector<data::AccountRow> CardMatches(data::TDM& dm, const QString& part);

}  // namespace lark::reports

/*
 * Turns a search request into a filter over TTransact and opens its hits. Amount, cheque and
 * unreconciled searches are filtered by the engine alone, while a details search filters by date
 * and then copies the rows whose details hold the word into TStateChk. SearchHits keeps whichever
 * source the results window reads open for its own lifetime.
 */
#include "reports/src/search/tran_search.h"

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "data/src/table_handle.h"
#include "ledger/src/posting/posting_engine.h"
#include "reports/src/reconcile/state_chk_rows.h"

namespace lark::reports {

namespace tx = data::transact;

const QStringList& SearchKinds() {
  static const QStringList kinds{kKindAmount, kKindCheque, kKindDetails, kKindUnreconciled};
  return kinds;
}

SearchInputs InputsFor(const QString& kind) {
  if (kind == kKindAmount) return {true, true, "Amount in/out equals:"};
  if (kind == kKindCheque) return {false, true, "Cheque Number equals:"};
  if (kind == kKindDetails) return {true, true, "Details contain:"};
  // Unreconciled and any unknown kind use neither input; the label is a single space.
  return {false, false, " "};
}

SearchFilter BuildSearchFilter(const SearchRequest& r) {
  SearchFilter out;
  // Whole days from..to: from 1 March to 31 March gives TranDate > 28 February and < 1 April.
  const std::string dates = std::string("( ") + tx::kTranDate + " > " + engine::FilterDate(DateOf(r.from) - 1) +
                            " AND " + tx::kTranDate + " < " + engine::FilterDate(DateOf(r.to) + 1) + " )";
  if (r.kind == kKindAmount) {
    if (!ledger::ValidAmount(r.text)) {
      // No warning is set because ValidAmount has already shown its message.
      out.stop = true;
      return out;
    }
    // The amount goes in as a number literal parsed from the text, never as typed.
    const std::string amount = engine::FilterNumber(*MoneyFromLocaleText(r.text));
    out.filter = dates + " AND ( " + tx::kAcIn + " = " + amount + " OR " + tx::kAcOut + " = " + amount + " )";
  } else if (r.kind == kKindCheque) {
    if (r.text.isEmpty()) {
      out.warning = kNoChequeNumber;
      out.stop = true;
      return out;
    }
    // A cheque search has no date range.
    out.filter = engine::FilterEquals(tx::kChequeNum, QStringToWin1252(r.text));
  } else if (r.kind == kKindDetails) {
    if (r.text.isEmpty()) {
      out.warning = kNoWord;
      out.stop = true;
      return out;
    }
    // Only the dates go to the engine; the word is matched afterwards in FilterOnDetails.
    out.filter = dates;
    out.details = true;
  } else {
    // Unreconciled search: every unseen row, with no date range.
    out.filter = engine::FilterEquals(tx::kOnStatement, "n");
  }
  return out;
}

bool DataContains(const QString& text, const QString& word) { return text.toLower().contains(word.toLower()); }

namespace {

template <typename F>
void Walk(data::TDM& dm, const std::string& filter, F&& each) {
  data::TableHandle t(dm, tx::kObject);
  // The date index makes every walk come back in transaction date order.
  t->SetIndexName(kTranDateIndex);
  t->SetFilter(filter);
  t->SetFiltered(true);
  t->Open();
  for (t->First(); !t->Eof(); t->Next()) each(*t);
}

}  // namespace

int FilterOnDetails(data::TDM& dm, engine::TTblTable& stateChk, const std::string& filter, const QString& word) {
  EmptyStateChk(stateChk);
  int n = 0;
  Walk(dm, filter, [&](engine::TTblTable& t) {
    const QString details = QStringFromWin1252(t.FieldByName(tx::kDetails).AsString());
    if (!DataContains(details, word)) return;
    AppendStateChk(stateChk, data::ReadTransaction(t));
    ++n;
  });
  stateChk.First();
  return n;
}

std::vector<data::TransactionRow> SearchRows(data::TDM& dm, const std::string& filter) {
  std::vector<data::TransactionRow> rows;
  Walk(dm, filter, [&](engine::TTblTable& t) { rows.push_back(data::ReadTransaction(t)); });
  return rows;
}

SearchHits::SearchHits(data::TDM& dm, engine::TTblTable& stateChk, const SearchFilter& f, const QString& word)
    : chk_(stateChk) {
  // A details search leaves filtered_ empty, which is how the destructor and Rows tell the two
  // kinds apart.
  if (f.details) {
    FilterOnDetails(dm, stateChk, f.filter, word);
    return;
  }
  filtered_.emplace(dm, tx::kObject);
  data::TableHandle& t = *filtered_;
  t->SetIndexName(kTranDateIndex);
  t->SetFilter(f.filter);
  t->SetFiltered(true);
  t->Open();
}

SearchHits::~SearchHits() {
  // Only a details search filled TStateChk, so only then is it closed and emptied; errors are
  // swallowed so the destructor never throws.
  if (filtered_) return;
  try {
    chk_.Close();
    chk_.EmptyTable();
  } catch (...) {
  }
}

engine::TTblDataset& SearchHits::Rows() {
  if (filtered_) return **filtered_;
  return chk_;
}

QMap<QString, QString> ForeignCurrencyByAccount(data::TDM& dm) {
  QMap<QString, QString> out;
  // Taken over all accounts, not only active ones.
  for (const data::AccountRow& a : data::AllAccounts(dm))
    if (!a.homeCurrency) out.insert(a.name, a.currencyType.trimmed());
  return out;
}

std::vector<data::AccountRow> CardMatches(data::TDM& dm, const QString& part) {
  std::vector<data::AccountRow> out;
  for (const data::AccountRow& a : data::ActiveAccounts(dm))
    if (part.trimmed().isEmpty() || a.cardNum.contains(part, Qt::CaseSensitive)) out.push_back(a);
  return out;
}

}  // namespace lark::reports

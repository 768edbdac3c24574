/*
 * Loads an account's unseen transactions into TStateChk, totals the reconciled balance over the
 * marks set there, checks it against a typed closing balance and writes the marks back.
 * Reconciliation binds these to one TStateChk. Load must run first, as it sets the balance that
 * Totals and ConfirmSave use, and Save matches rows back to TTransact by AcCode, PostStamp and
 * AcTot.
 */
#include "reports/src/reconcile/reconciliation.h"

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "data/src/account_table.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/src/statement/statement.h"

namespace lark::reports {

namespace tx = data::transact;

namespace {

// Both conditions are answered from indexes (OnStatementIndex, AcCodeIndex).
std::string UnseenOf(int code) {
  return engine::FilterEquals(tx::kOnStatement, kNotSeen) + " AND " + engine::FilterEquals(tx::kAcCode, code);
}

}  // namespace

ReconcileLoad LoadReconciliation(data::TDM& dm, engine::TTblTable& stateChk, const QString& account) {
  ReconcileLoad out;
  const auto a = data::FindAccountByName(dm, account);
  // Only an exact name match is accepted; any other result of the lookup is reported as not found.
  if (!a || a->name != account) {
    out.error = kAccountNotFound;
    return out;
  }
  EmptyStateChk(stateChk);
  data::TableHandle t(dm, tx::kObject);
  t->SetFilter(UnseenOf(a->code));
  t->SetFiltered(true);
  t->Open();
  int visited = 0;
  for (t->First(); !t->Eof(); t->Next()) {
    // Rows skipped for their name still count toward the limit; on bailout the rows copied so far
    // stay in TStateChk.
    if (++visited > kBailoutRows) {
      out.error = kBailoutOnCopy;
      return out;
    }
    data::TransactionRow r = data::ReadTransaction(*t);
    if (r.acName != account) continue;
    r.acName.clear();
    AppendStateChk(stateChk, r);
  }
  stateChk.First();
  out.balance = a->balance;
  return out;
}

ClosingCheck CheckAgainstClosing(const QString& closingText, const RecTotals& totals) {
  ClosingCheck out;
  // A blank closing balance is no error: given stays false and the difference zero.
  if (closingText.trimmed().isEmpty()) return out;
  const std::optional<Money> closing = MoneyFromLocaleText(closingText.trimmed());
  if (!closing) {
    out.error = "The closing balance \"" + closingText.trimmed() + "\" is not an amount.";
    return out;
  }
  out.given = true;
  out.difference = *closing - totals.reconciled;
  return out;
}

bool ConfirmSaveAgainstClosing(const QString& closingText, const RecTotals& totals) {
  const ClosingCheck c = CheckAgainstClosing(closingText, totals);
  if (!c.error.isEmpty()) {
    WarningBox(c.error);
    return false;
  }
  // Rounding to cents lets a difference that rounds to 0.00 pass without asking.
  if (!c.given || c.difference.RoundedToCents().IsZero()) return true;
  return WarnYesNo("The difference is " + MoneyToDisplayText(c.difference) + ". Save anyway?") == Answer::Yes;
}

QString NormalisedMark(const QString& mark) {
  if (mark == "Y") return kSeen;
  if (mark == "N") return kNotSeen;
  return mark;
}

RecTotals CalcRecBalance(engine::TTblTable& stateChk, Money balance) {
  RecTotals out;
  out.reconciled = balance;
  for (const data::TransactionRow& r : StateChkRows(stateChk))
    if (r.onStatement.toLower() == kNotSeen) out.reconciled = out.reconciled - r.acIn + r.acOut;
  out.toReconcile = balance - out.reconciled;
  return out;
}

QString SaveReconciliation(data::TDM& dm, engine::TTblTable& stateChk) {
  const std::vector<data::TransactionRow> rows = StateChkRows(stateChk);
  std::set<int> codes;
  for (const auto& r : rows) codes.insert(r.acCode);

  // Every unseen transaction of those accounts by (AcCode, PostStamp, AcTot);
  // a stamp is not unique, so equal keys keep their rows in order and each
  // is used once.
  using Key = std::tuple<int, TDateTime, int64_t>;
  std::map<Key, std::vector<engine::TBookmark>> found;
  data::TableHandle t(dm, tx::kObject);
  std::string filter;
  // One bracketed unseen condition per account code, joined by OR; with no rows there is no filter
  // and nothing is written.
  for (int c : codes) filter += (filter.empty() ? "(" : " OR (") + UnseenOf(c) + ")";
  if (filter.empty()) return {};
  t->SetFilter(filter);
  t->SetFiltered(true);
  t->Open();
  // Every unseen row of those accounts is keyed before any edit, so the matching below sees the
  // table as it was.
  for (t->First(); !t->Eof(); t->Next())
    found[{t->FieldByName(tx::kAcCode).AsInteger(), t->FieldByName(tx::kPostStamp).AsDateTime(),
           t->FieldByName(tx::kAcTot).AsMoney().raw()}]
        .push_back(t->GetBookmark());

  std::vector<std::pair<engine::TBookmark, QString>> writes;
  std::map<Key, size_t> used;
  for (const auto& r : rows) {
    const Key k{r.acCode, r.postStamp, r.acTot.raw()};
    auto it = found.find(k);
    size_t& n = used[k];
    // Equal keys take their bookmarks in order, the n-th row with a key getting the n-th
    // transaction; a row with none left returns the error before any write, since writes are only
    // collected here.
    if (it == found.end() || n >= it->second.size()) return kTransactionsNotFound;
    writes.emplace_back(it->second[n++], NormalisedMark(r.onStatement));
  }
  for (const auto& [mark, value] : writes) {
    t->GotoBookmark(mark);
    t->Edit();
    // An empty mark clears OnStatement instead of storing an empty string.
    if (value.isEmpty())
      t->FieldByName(tx::kOnStatement).Clear();
    else
      t->FieldByName(tx::kOnStatement).SetAsString(QStringToWin1252(value));
    t->Post();
  }
  return {};
}

Reconciliation::~Reconciliation() {
  try {
    // Closing errors are swallowed so the destructor never throws.
    chk_.Close();
  } catch (...) {
  }
}

ReconcileLoad Reconciliation::Load(const QString& account) {
  const ReconcileLoad load = LoadReconciliation(dm_, chk_, account);
  // The balance is kept only on success, so a failed load leaves the earlier one.
  if (load.ok()) balance_ = load.balance;
  return load;
}

bool Reconciliation::NormaliseCurrentMark() {
  engine::TTblField& f = chk_.FieldByName(tx::kOnStatement);
  const QString typed = QStringFromWin1252(f.AsString());
  const QString mark = NormalisedMark(typed);
  // An unchanged mark is left without an edit.
  if (mark == typed) return false;
  chk_.Edit();
  f.SetAsString(QStringToWin1252(mark));
  chk_.Post();
  return true;
}

void Reconciliation::ToggleCurrentMark() {
  engine::TTblField& f = chk_.FieldByName(tx::kOnStatement);
  const bool ticked = NormalisedMark(QStringFromWin1252(f.AsString())) == kSeen;
  chk_.Edit();
  // Anything not ticked, including "n", "p" or blank, becomes "y".
  f.SetAsString(ticked ? kNotSeen : kSeen);
  chk_.Post();
}

}  // namespace lark::reports

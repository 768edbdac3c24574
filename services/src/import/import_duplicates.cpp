/*
 * Finds which imported rows an account already holds. AccountHistory loads the account's live and
 * archived transactions once and indexes them by exact amount and by a normalized details key.
 * MarkDuplicates then matches each row against them by bank id, amount, date gap and similar
 * details, and marks each match as not to import, with a reason. DetailsKey and SimilarDetails
 * define when details count as similar. LatestCostCode uses the key index to return the cost code
 * last used for like details.
 */
#include "services/src/import/import_duplicates.h"

#include <QSet>
#include <cmath>
#include <set>

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "data/src/archive_tables.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"

namespace lark::services {

namespace {

// Only this many leading characters of details take part in a key, so a long text and a copy cut
// to this length give the same key.
constexpr int kStoredDetails = 45;

// Words shorter than three characters, such as a two-digit number, are left out of the word
// comparison.
QSet<QString> WordsOf(const QString& key) {
  QSet<QString> words;
  for (const QString& w : key.split(' ', Qt::SkipEmptyParts))
    if (w.size() >= 3) words.insert(w);
  return words;
}

QString MatchText(const AccountTransaction& t) {
  return DateToShortText(t.date) + " " + t.details + " " + MoneyToFixed2Text(t.amount);
}

}  // namespace

// Keeps letters and digits in upper case and turns each run of other characters into one space,
// with none at either end: "  Shell-Station 12 " gives "SHELL STATION 12".
QString DetailsKey(const QString& details) {
  QString out;
  out.reserve(details.size());
  bool blank = false;
  for (QChar c : details.left(kStoredDetails)) {
    if (c.isLetterOrNumber()) {
      if (blank && !out.isEmpty()) out.append(' ');
      blank = false;
      out.append(c.toUpper());
    } else {
      blank = true;
    }
  }
  return out;
}

bool SimilarDetails(const QString& a0, const QString& b0) {
  const QString a = DetailsKey(a0), b = DetailsKey(b0);
  if (a == b) return true;
  if (a.isEmpty() || b.isEmpty()) return false;
  // A key that is the start of the other counts as similar, which covers texts cut at different
  // lengths.
  if (a.startsWith(b) || b.startsWith(a)) return true;
  const QSet<QString> wa = WordsOf(a), wb = WordsOf(b);
  if (wa.isEmpty() || wb.isEmpty()) return false;
  int common = 0;
  for (const QString& w : wa) common += wb.contains(w);
  // At least half of the larger word set must be shared: {SHELL, STATION} against {SHELL, GARAGE,
  // STATION} shares 2, and 4 >= 3 makes them similar.
  return common * 2 >= static_cast<int>(std::max(wa.size(), wb.size()));
}

AccountHistory::AccountHistory(std::vector<AccountTransaction> rows) : rows_(std::move(rows)) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    // Every row is filed under its exact raw amount, so matching only looks at transactions of the
    // same amount.
    byAmount_.emplace(rows_[i].amount.raw(), i);
    const QString key = DetailsKey(rows_[i].details);
    auto it = latestByDetails_.find(key);
    if (it == latestByDetails_.end()) {
      latestByDetails_.insert(key, i);
    } else {
      const AccountTransaction& old = rows_[*it];
      // The latest date wins, and on the same date the later post stamp wins; with equal stamps
      // the row added later wins.
      if (rows_[i].date > old.date || (rows_[i].date == old.date && rows_[i].postStamp >= old.postStamp)) *it = i;
    }
  }
}

AccountHistory AccountHistory::Load(data::TDM& dm, int acCode) {
  namespace tx = data::transact;
  std::vector<AccountTransaction> rows;
  data::TableHandle t(dm, tx::kObject);
  t->SetIndexName("AcCodeIndex");
  t->SetFilter(engine::FilterEquals(tx::kAcCode, acCode));
  t->SetFiltered(true);
  t->Open();
  engine::TTblField& date = t->FieldByName(tx::kTranDate);
  engine::TTblField& stamp = t->FieldByName(tx::kPostStamp);
  engine::TTblField& in = t->FieldByName(tx::kAcIn);
  engine::TTblField& out = t->FieldByName(tx::kAcOut);
  engine::TTblField& details = t->FieldByName(tx::kDetails);
  engine::TTblField& code = t->FieldByName(tx::kCostCode);
  for (t->First(); !t->Eof(); t->Next()) {
    AccountTransaction a;
    a.date = DateOf(date.AsDateTime());
    a.postStamp = stamp.AsDateTime();
    const Money acIn = in.IsNull() ? Money() : in.AsMoney();
    const Money acOut = out.IsNull() ? Money() : out.AsMoney();
    // A null in or out side counts as zero, so money in is positive and money out negative.
    a.amount = acIn - acOut;
    a.details = QStringFromWin1252(details.AsString());
    a.costCode = QStringFromWin1252(code.AsString());
    rows.push_back(std::move(a));
  }
  // The account's archived transactions count as well: a file that reaches
  // back past the archive's cut-off holds them again.
  namespace at = data::archtransact;
  data::TableHandle arch(dm, at::kObject);
  arch->SetFilter(engine::FilterEquals(at::kAcCode, acCode));
  arch->SetFiltered(true);
  arch->Open();
  for (const data::ArchivedTransaction& r : data::ReadArchivedTransactions(*arch)) {
    AccountTransaction a;
    a.date = DateOf(r.tranDate);
    a.amount = r.acIn - r.acOut;
    a.details = r.details;
    a.costCode = r.costCode;
    a.archived = true;
    rows.push_back(std::move(a));
  }
  return AccountHistory(std::move(rows));
}

void AccountHistory::MarkDuplicates(ImportRows& rows, const std::map<QString, KnownBankId>& bankIds) const {
  // Each stored transaction can match at most one file row: when the file holds two identical rows
  // and the account holds one, the second row stays unmarked.
  std::set<size_t> used;
  for (ImportRow& row : rows) {
    if (row.IsError()) continue;
    // A bank id seen before settles the row without looking at amounts.
    if (!row.bankId.isEmpty()) {
      if (auto it = bankIds.find(row.bankId); it != bankIds.end()) {
        row.verdict = kVerdictNo;
        row.reason = "bank id " + row.bankId + " imported before: " + DateToShortText(it->second.date) + " " +
                     it->second.details + " " + MoneyToFixed2Text(it->second.amount);
        continue;
      }
    }
    const auto [from, to] = byAmount_.equal_range(row.amount.raw());
    size_t best = rows_.size();
    double bestGap = 0;
    for (auto it = from; it != to; ++it) {
      const AccountTransaction& t = rows_[it->second];
      const double gap = std::fabs(t.date - DateOf(row.date));
      if (gap > kDuplicateDays || used.count(it->second) || !SimilarDetails(t.details, row.details)) continue;
      // The candidate with the smallest date gap wins; on an equal gap the one met first stays.
      if (best == rows_.size() || gap < bestGap) best = it->second, bestGap = gap;
    }
    if (best == rows_.size()) continue;
    used.insert(best);
    row.verdict = kVerdictNo;
    row.reason = (rows_[best].archived ? "already in the account's archive: " : "already in the account: ") +
                 MatchText(rows_[best]);
  }
}

QString AccountHistory::LatestCostCode(const QString& details) const {
  auto it = latestByDetails_.find(DetailsKey(details));
  // An empty string when no stored transaction has the same details key.
  return it == latestByDetails_.end() ? QString() : rows_[*it].costCode;
}

}  // namespace lark::services

/*
 * Lists the transactions that standing instructions posted within a recorded PostStamp span, and
 * stores that span in the settings. LastDueRunPostings reads the span back and passes it to
 * DueRunPostings. That function maps instruction stamps to their kind and details, walks the
 * transaction table, keeps instruction postings inside the span, sorts them and totals them per
 * account.
 */
#include "ledger/src/automatic/due_run_postings.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/src/account_table.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"

namespace lark::ledger {
namespace {

// Date-times are kept in the settings as the exact number ("%.17g"): the
// engine's date text holds no seconds.
QString DueRunStampText(TDateTime t) { return QString::number(t, 'g', 17); }

TDateTime DueRunStampOf(const QString& text) {
  bool ok = false;
  // Empty or unreadable text gives 0, which LastDueRunPostings takes as no recorded run.
  const double v = text.toDouble(&ok);
  return ok ? v : 0;
}

}  // namespace

QString InstructionText(AutoKind kind, const QString& details) {
  return QString(KindInfo(kind).tranType) + ": " + details;
}

void RecordDueRun(data::TDM& dm, TDateTime from, TDateTime to) {
  settingsDB::SetText(dm, kLastDueRunFrom, DueRunStampText(from));
  settingsDB::SetText(dm, kLastDueRunTo, DueRunStampText(to));
}

DueRunList DueRunPostings(data::TDM& dm, TDateTime from, TDateTime to) {
  DueRunList out;
  out.from = from;
  out.to = to;
  if (from == 0) return out;
  // The instructions by PostStamp, to name where each posting came from.
  std::map<double, std::pair<AutoKind, QString>> instructions;
  // Should two instructions share a stamp, the later table's entry wins: Transfer over Debit over
  // Credit.
  for (AutoKind kind : {AutoKind::Credit, AutoKind::Debit, AutoKind::Transfer})
    for (const AutoInstruction& a : Instructions(dm, kind)) instructions[a.postStamp] = {kind, a.details};
  std::map<int, data::AccountRow> accounts;
  for (const data::AccountRow& a : data::AllAccounts(dm)) accounts[a.code] = a;

  data::TableHandle t(dm, data::transact::kObject);
  t->SetIndexName("");
  t->ReadOnly = true;
  t->Open();
  engine::TTblField& stamp = t->FieldByName(data::transact::kPostStamp);
  engine::TTblField& autoId = t->FieldByName(data::transact::kAutoTranID);
  for (t->First(); !t->Eof(); t->Next()) {
    if (autoId.IsNull() || autoId.AsDateTime() == 0) continue;
    const TDateTime s = stamp.AsDateTime();
    // Both ends of the span are widened by half a second, the same tolerance the instruction
    // lookup below uses.
    if (s < from - kStampHalfSecond || s > to + kStampHalfSecond) continue;
    const data::TransactionRow r = data::ReadTransaction(*t);
    DuePosting p;
    p.postStamp = r.postStamp;
    p.tranDate = r.tranDate;
    p.acCode = r.acCode;
    p.account = r.acName;
    if (const auto a = accounts.find(r.acCode); a != accounts.end() && !a->second.homeCurrency)
      p.currency = a->second.currencyType.trimmed();
    p.details = r.details;
    p.amount = r.acIn - r.acOut;
    p.costCode = r.costCode;
    p.tranType = r.tranType;
    p.autoTranID = r.autoTranID;
    // Stamps are whole seconds; the nearest instruction within half a second.
    auto it = instructions.lower_bound(r.autoTranID - kStampHalfSecond);
    if (it != instructions.end() && std::abs(it->first - r.autoTranID) <= kStampHalfSecond) {
      p.instructionFound = true;
      p.kind = it->second.first;
      p.instruction = InstructionText(p.kind, it->second.second);
    } else {
      p.instruction = "(instruction since deleted)";
    }
    out.rows.push_back(p);
  }
  // stable_sort keeps table order for rows with the same date and the same account name, ignoring
  // case.
  std::stable_sort(out.rows.begin(), out.rows.end(), [](const DuePosting& a, const DuePosting& b) {
    if (a.tranDate != b.tranDate) return a.tranDate < b.tranDate;
    return a.account.compare(b.account, Qt::CaseInsensitive) < 0;
  });
  std::map<QString, DueAccountTotal> totals;
  for (const DuePosting& p : out.rows) {
    // Totals are keyed by the lower-cased name, so names that differ only in case merge and come
    // out in key order; the name and currency shown are those of the group's last row.
    DueAccountTotal& tot = totals[p.account.toLower()];
    tot.account = p.account;
    tot.currency = p.currency;
    tot.total += p.amount;
    ++tot.postings;
  }
  for (auto& [key, tot] : totals) out.totals.push_back(tot);
  return out;
}

DueRunList LastDueRunPostings(data::TDM& dm) {
  const TDateTime from = DueRunStampOf(settingsDB::GetText(dm, kLastDueRunFrom));
  const TDateTime to = DueRunStampOf(settingsDB::GetText(dm, kLastDueRunTo));
  if (from == 0) return {};
  return DueRunPostings(dm, from, to);
}

}  // namespace lark::ledger

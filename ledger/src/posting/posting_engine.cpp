/*
 * Implements the posting engine around PostLeg, the single step that takes an account row,
 * computes its new balance and warnings, writes the balance and appends a transaction row stamped
 * to the whole second. Each public posting wraps its legs in data::AsOneOperation, then moves cost
 * code totals and updates the optional balance watch as its kind needs. Transfers share
 * PostBothLegs, which finds both accounts before writing and gives both legs one id drawn from the
 * "NextTranID" setting. A missing account shows an error box and calls Abort. Free helpers cover
 * the warnings, the clock, transfer ids, edits to transfer partners and amount checks.
 */
#include "ledger/src/posting/posting_engine.h"
#include "ledger/src/costcodes/fin_year.h"

#include <QDateTime>

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "data/src/settings_db.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "data/src/whole_operation.h"

namespace lark::ledger {
namespace {

// Highest transfer id handed out before the sequence restarts at 1.
constexpr int kMaxTranID = 60000;

}  // namespace

// Example with both limit warnings on, CreditLimit 500 and NearAmount 100: a balance of -550 is
// below -500 and sets over_limit. A balance of -450 is below -400 and sets near_limit with
// "100.00". A balance of exactly -400 sets neither.
AccountWarnings WarningsFor(const data::AccountRow& account, Money newBalance) {
  AccountWarnings w;
  const bool limits = account.warnCreditLimit || account.warnNearCreditLimit;
  const Money limit = limits ? account.creditLimit : Money();
  const Money near = limits ? account.nearAmount : Money();
  // Independent of the limit checks: any balance strictly below zero warns when the account asks
  // for it.
  w.overdrawn = account.warnOverdrawn && newBalance < Money();
  if (newBalance < -limit && account.warnCreditLimit) {
    w.over_limit = true;
  } else if (newBalance < -limit + near && account.warnNearCreditLimit) {
    w.near_limit = true;
    w.near_text = MoneyToFixed2Text(near);
  }
  return w;
}

TDateTime SystemNow() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  // The date part and the time part, down to milliseconds, are encoded separately and added.
  return *EncodeDate(d.year(), d.month(), d.day()) + *EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

TDateTime WholeSecond(TDateTime dt) {
  const CivilTime t = DecodeTime(dt);
  // The same day re-encoded with milliseconds set to 0; for example 10:15:42.730 becomes
  // 10:15:42.000.
  return DateOf(dt) + *EncodeTime(t.hour, t.minute, t.second, 0);
}

PostingEngine::PostingEngine(data::TDM& dm, TBalanceWatchs* watch, Clock now)
    : dm_(dm), watch_(watch), now_(std::move(now)) {}

LegResult PostingEngine::PostLeg(const PostingLeg& leg, const data::AccountRow* known) {
  // A caller's `known` row is copied, so later balance changes here never touch the caller's copy.
  const std::optional<data::AccountRow> account =
      known ? std::optional<data::AccountRow>(*known) : data::FindAccountByName(dm_, leg.ac_name);
  if (!account) {
    ErrorBox(leg.not_found_text);
    Abort();
  }
  LegResult r;
  r.ac_code = account->code;
  // Example: balance 100, amount 30 gives 130 money in or 70 money out.
  r.new_balance = leg.money_in ? account->balance + leg.amount : account->balance - leg.amount;
  r.warnings = WarningsFor(*account, r.new_balance);
  r.post_stamp = WholeSecond(now_());
  // The balance is written before the row is appended, both inside whatever operation the caller
  // opened.
  data::UpdateAccountBalance(dm_, account->code, r.new_balance);

  data::TransactionRow row;
  row.acCode = account->code;
  row.acName = account->name;
  row.acTot = r.new_balance;
  row.details = leg.details;
  (leg.money_in ? row.acIn : row.acOut) = leg.amount;
  row.chequeNum = leg.cheque_num;
  row.costCode = leg.cost_code;
  row.tranType = leg.tran_type;
  row.onStatement = "n";
  row.tranDate = leg.tran_date;
  row.postStamp = r.post_stamp;
  row.transfer = leg.transfer;
  row.transferID = leg.transfer_id;
  row.autoTranID = leg.auto_tran_id;
  data::AppendTransaction(dm_, row);
  return r;
}

void PostingEngine::PostDeposit(PostingRequest& req) { PostSingle(req, true); }

void PostingEngine::PostWithdrawal(PostingRequest& req) { PostSingle(req, false); }

void PostingEngine::PostSingle(PostingRequest& req, bool moneyIn) {
  data::AsOneOperation(dm_, [&] {
    PostingLeg leg;
    leg.ac_name = req.ac_name;
    leg.money_in = moneyIn;
    leg.amount = req.amount;
    leg.details = req.details;
    leg.cost_code = req.cost_code;
    leg.tran_type = req.tran_type;
    // Deposits keep an empty cheque number even when the request carries one.
    if (!moneyIn) leg.cheque_num = req.cheque_num;
    leg.tran_date = req.tran_date;
    const LegResult r = PostLeg(leg);
    req.ac_code = r.ac_code;
    req.new_balance = r.new_balance;
    // Deposits and withdrawals also move the cost code totals and watched balance, which PostLeg
    // leaves alone.
    MoveCostCodeTotals(dm_, req.cost_code, req.amount, req.tran_date, moneyIn);
    UpdateWatch(req.ac_name, req.new_balance);
    const AccountWarnings& w = r.warnings;
    req.warn_overdrawn = w.overdrawn;
    req.warn_over_limit = w.over_limit;
    req.warn_near_limit = w.near_limit;
    req.near_text = w.near_text;
  });
}

TransferResult PostingEngine::PostBothLegs(const QString& fromName, const QString& toName, Money amount,
                                           Money received, const QString& details, TDateTime tranDate,
                                           TDateTime autoTranID) {
  // A nonzero autoTranID decides the transaction types, the missing-account message and the order
  // of the legs.
  const bool automatic = autoTranID != 0;
  // Both accounts are found before either leg is written, so that a missing
  // one cannot leave the other leg posted on its own.
  const std::optional<data::AccountRow> toAccount = data::FindAccountByName(dm_, toName);
  if (!toAccount) {
    ErrorBox(automatic ? "Error: Account balance not found" : "Error: To Account balance not found");
    Abort();
  }
  const std::optional<data::AccountRow> fromAccount = data::FindAccountByName(dm_, fromName);
  if (!fromAccount) {
    ErrorBox("Error: Account balance not found");
    Abort();
  }
  // The same account on both sides (found without regard to case) is read
  // afresh for the second leg, which must see the first leg's balance.
  const bool sameAccount = toAccount->code == fromAccount->code;
  TransferResult r;
  // The id is taken once, before either leg, so both rows share it.
  r.transfer_id = GetNextTranID(dm_);
  PostingLeg in, out;
  for (PostingLeg* leg : {&in, &out}) {
    leg->details = details;
    leg->cost_code = kNoCostCode;
    leg->tran_date = tranDate;
    leg->transfer = true;
    leg->transfer_id = r.transfer_id;
    leg->auto_tran_id = autoTranID;
  }
  in.ac_name = toName;
  in.money_in = true;
  // The receiving leg gets `received` and the paying leg `amount`; they differ only when a
  // conversion was applied.
  in.amount = received;
  in.tran_type = automatic ? "Auto Tran In" : "Transfer In";
  // This text matters only when PostLeg looks the account up itself, which happens for the second
  // leg on the same account.
  if (!automatic) in.not_found_text = "Error: To Account balance not found";
  out.ac_name = fromName;
  out.money_in = false;
  out.amount = amount;
  out.tran_type = automatic ? "Auto Tran Out" : "Transfer Out";
  // The form credits the receiving account first, an instruction debits the
  // paying one first.
  if (automatic) {
    r.from = PostLeg(out, &*fromAccount);
    r.to = PostLeg(in, sameAccount ? nullptr : &*toAccount);
  } else {
    r.to = PostLeg(in, &*toAccount);
    r.from = PostLeg(out, sameAccount ? nullptr : &*fromAccount);
  }
  return r;
}

TransferResult PostingEngine::PostTransfer(const TransferRequest& req) {
  return data::AsOneOperation(dm_, [&]() -> TransferResult {
    TransferResult r =
        PostBothLegs(req.from_name, req.to_name, req.amount, req.received, req.details, req.tran_date, 0);
    // Only the paying account's overdrawn flag is surfaced here; other warnings stay in the leg
    // results.
    r.warn_overdrawn = r.from.warnings.overdrawn;
    UpdateWatch(req.from_name, r.from.new_balance);
    UpdateWatch(req.to_name, r.to.new_balance);
    return r;
  });
}

MultiEntryResult PostingEngine::PostMultiEntry(const QString& acName, const std::vector<MultiEntryLine>& lines) {
  return data::AsOneOperation(dm_, [&]() -> MultiEntryResult {
    MultiEntryResult r;
    // The account is read for the first line; each later line starts from
    // the row as the line before left it.
    std::optional<data::AccountRow> account;
    for (const MultiEntryLine& line : lines) {
      data::AddFinYearRow(dm_, FinYearOf(dm_, line.tran_date));
      PostingLeg leg;
      leg.ac_name = acName;
      leg.money_in = line.money_in;
      leg.amount = line.amount;
      leg.details = line.details;
      leg.cost_code = line.cost_code;
      leg.tran_type = line.tran_type;
      leg.cheque_num = line.cheque_num;
      leg.tran_date = line.tran_date;
      // The account is read once; if it is missing, nullptr reaches PostLeg, which shows the box
      // and aborts before the dereference below.
      if (!account) account = data::FindAccountByName(dm_, acName);
      const LegResult posted = PostLeg(leg, account ? &*account : nullptr);
      // The in-memory row follows each line: from 100, lines of +20 and -50 post 120 then 70.
      account->balance = posted.new_balance;
      r.ac_code = posted.ac_code;
      r.new_balance = posted.new_balance;
      r.warnings = posted.warnings;
      MoveCostCodeTotals(dm_, line.cost_code, line.amount, line.tran_date, line.money_in);
    }
    // With no lines the result stays at its defaults and the watch is untouched.
    if (lines.empty()) return r;
    UpdateWatch(acName, r.new_balance);
    return r;
  });
}

LegResult PostingEngine::PostAutoCredit(const AutoPosting& p) { return PostAuto(p, true); }

LegResult PostingEngine::PostAutoDebit(const AutoPosting& p) { return PostAuto(p, false); }

LegResult PostingEngine::PostAuto(const AutoPosting& p, bool moneyIn) {
  return data::AsOneOperation(dm_, [&]() -> LegResult {
    PostingLeg leg;
    leg.ac_name = p.ac_name;
    leg.money_in = moneyIn;
    leg.amount = p.amount;
    leg.details = p.details;
    leg.cost_code = p.cost_code;
    // The type names come from the direction alone.
    leg.tran_type = moneyIn ? "Auto Credit" : "Auto Debit";
    leg.tran_date = p.tran_date;
    leg.auto_tran_id = p.auto_tran_id;
    const LegResult r = PostLeg(leg);
    MoveCostCodeTotals(dm_, p.cost_code, p.amount, p.tran_date, moneyIn);
    return r;
  });
}

TransferResult PostingEngine::PostAutoTransfer(const AutoPosting& p) {
  return data::AsOneOperation(dm_, [&]() -> TransferResult {
    // An automatic transfer moves the same amount on both legs.
    return PostBothLegs(p.ac_name, p.to_name, p.amount, p.amount, p.details, p.tran_date, p.auto_tran_id);
  });
}

void PostingEngine::UpdateWatch(const QString& acName, Money balance) {
  // A null watch list means there is nothing to keep current.
  if (watch_) UpdateWatchedBalance(*watch_, acName, balance);
}

void UpdateWatchedBalance(TBalanceWatchs& list, const QString& acName, Money balance) {
  for (TBalanceWatchs::Entry& e : list.entries)
    if (e.name != kNoWatch && e.name.compare(acName, Qt::CaseInsensitive) == 0) e.balance = balance;
}

int GetNextTranID(data::TDM& dm) {
  int id = settingsDB::GetInt(dm, "NextTranID");
  // A stored value below 1 (0 when the key is missing) restarts as one above
  // the last id does, so ids stay within 1..60000.
  if (id > kMaxTranID || id < 1) id = 1;
  // The setting always holds the id after the one returned. For example, 60000 is returned with
  // 60001 stored, and the next call restarts at 1 and stores 2.
  settingsDB::SetInt(dm, "NextTranID", id + 1);
  return id;
}

void UpdateTransferPartner(data::TDM& dm, int id, const QString& fieldName, const QString& value,
                           TDateTime oldDate) {
  // The field name is matched without regard to case.
  const bool dateField = fieldName.compare(data::transact::kTranDate, Qt::CaseInsensitive) == 0;
  std::optional<TDateTime> newDate;
  if (dateField) {
    newDate = ShortTextToDate(value);
    if (!newDate) {
      ErrorBox("Invalid date for the transfer partner: " + value);
      Abort();
    }
  }
  // Physical order: a row whose date changes keeps its place, so one pass
  // meets every leg.
  data::TableHandle t(dm, data::transact::kObject);
  // An empty index name walks the table in physical order.
  t->SetIndexName("");
  t->Open();
  for (t->First(); !t->Eof(); t->Next()) {
    const data::TransactionRow row = data::ReadTransaction(*t);
    // A leg matches on the transfer flag, the transfer id and the calendar day of its old date,
    // ignoring the time.
    if (!row.transfer || DateOf(row.tranDate) != DateOf(oldDate) || row.transferID != id) continue;
    t->Edit();
    // Only a date value is written to the matched rows.
    if (newDate) t->FieldByName(data::transact::kTranDate).SetAsDateTime(*newDate);
    t->Post();
  }
}

bool ValidAmount(const QString& text) {
  const std::optional<Money> amount = MoneyFromLocaleText(text);
  if (!amount) {
    // An empty text and an unreadable text get different messages.
    ErrorBox(text.trimmed().isEmpty() ? "Please enter an amount" : "Invalid Amount Entered");
    return false;
  }
  // Zero is refused as well as negatives.
  if (*amount <= Money()) {
    ErrorBox("Invalid Amount - Zero or Negative not valid");
    return false;
  }
  return true;
}

}  // namespace lark::ledger

// The posting engine: the one way money enters or leaves an account. A
// posting changes the account's Balance, appends a TTransact row carrying
// the new balance in AcTot (a snapshot in posting order, whatever the
// transaction date) and PostStamp (the clock to the whole second), and moves
// the cost code totals of the financial year. Each posting (a deposit, a
// withdrawal, both legs of a transfer, every line of a multi-entry) runs as
// one whole operation over every database: it is committed together, or,
// when any step throws, nothing of it is kept.
//
// Failures show their box through the prompter of dialogutils and end the
// user's action with the silent abort; the warnings after a posting are
// returned in the request for the caller to show.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "ledger/src/watch/balance_watch_list.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::data {
class TDM;
struct AccountRow;
}  // namespace lark::data

namespace lark::ledger {

// What a deposit or withdrawal form fills in before posting, and the results
// it reads afterwards.
struct PostingRequest {
  QString ac_name;  // the account's Name, found without regard to case
  Money amount;     // positive
  QString details;
  QString cost_code = kNoCostCode;
  QString tran_type;
  QString cheque_num;  // withdrawals only
  TDateTime tran_date = 0;

  Money new_balance;
  int ac_code = 0;
  bool warn_overdrawn = false;
  bool warn_over_limit = false;
  bool warn_near_limit = false;
  QString near_text;  // NearAmount with two decimals, set with warn_near_limit
};

// One leg: one account's balance change and its transaction row.
struct PostingLeg {
  QString ac_name;
  bool money_in = true;
  Money amount;
  QString details;
  QString cost_code = kNoCostCode;
  QString tran_type;
  QString cheque_num;
  TDateTime tran_date = 0;
  bool transfer = false;
  int transfer_id = 0;
  TDateTime auto_tran_id = 0;  // PostStamp of the automatic instruction, 0 for none
  // The error box when the account is not there.
  QString not_found_text = "Error: Account balance not found";
};

struct AccountWarnings {
  bool overdrawn = false;
  bool over_limit = false;
  bool near_limit = false;
  QString near_text;
};

struct LegResult {
  int ac_code = 0;
  Money new_balance;
  TDateTime post_stamp = 0;
  // The account's warnings at the new balance, from the row the leg read.
  AccountWarnings warnings;
};

// A transfer between two accounts (the transfer form): the receiving account
// is credited `received` (the converted amount when a foreign account is
// involved, else the amount), the paying account debited `amount`.
struct TransferRequest {
  QString from_name;
  QString to_name;
  Money amount;
  Money received;
  QString details;
  TDateTime tran_date = 0;
};

struct TransferResult {
  int transfer_id = 0;
  LegResult to;
  LegResult from;
  bool warn_overdrawn = false;  // the paying account, when it warns of that
};

// A posting of an automatic instruction: credit and debit use ac_name; a
// transfer pays from ac_name into to_name.
struct AutoPosting {
  QString ac_name;
  QString to_name;
  Money amount;
  QString details;
  QString cost_code = kNoCostCode;
  TDateTime tran_date = 0;
  TDateTime auto_tran_id = 0;
};

// One line of a multi-entry posting.
struct MultiEntryLine {
  bool money_in = false;
  Money amount;
  QString details;
  QString cost_code = kNoCostCode;
  QString tran_type;
  QString cheque_num;  // kept in both directions
  TDateTime tran_date = 0;
};

struct MultiEntryResult {
  int ac_code = 0;
  Money new_balance;  // after the last line
  AccountWarnings warnings;
};

// The rules of the warnings for an account at a new balance. CreditLimit and
// NearAmount are positive amounts; every comparison is strict; they count as
// 0 unless one of the two limit warnings is switched on.
AccountWarnings WarningsFor(const data::AccountRow& account, Money newBalance);

// Local time now, and a date-time cut to the whole second.
TDateTime SystemNow();
TDateTime WholeSecond(TDateTime dt);

class PostingEngine {
 public:
  using Clock = std::function<TDateTime()>;
  // `watch` may be null: no balance watch to keep current.
  PostingEngine(data::TDM& dm, TBalanceWatchs* watch, Clock now = SystemNow);

  // Money in: cost code totals subtracted, the watched balance updated, the
  // warnings set in the request.
  void PostDeposit(PostingRequest& req);
  // Money out with the cheque number: cost code totals added, otherwise as
  // PostDeposit.
  void PostWithdrawal(PostingRequest& req);
  // Looks up the account (unless the caller read it in the same operation
  // and passes it as `known`), changes its Balance and appends its row.
  // Touches no cost code totals and no watch; the warnings are returned.
  LegResult PostLeg(const PostingLeg& leg, const data::AccountRow* known = nullptr);

  // "Transfer In" on the receiving account, then "Transfer Out" on the
  // paying one, both with one new transfer id and cost code "[none]"; the
  // overdrawn check of the paying account and both watched balances. A
  // missing account is refused before anything is written.
  TransferResult PostTransfer(const TransferRequest& req);

  // Several lines on one account, in order: each line's financial year is
  // added to TFinYear when missing and its cost code totals moved; the
  // watched balance and the warnings follow once, for the final balance.
  MultiEntryResult PostMultiEntry(const QString& acName, const std::vector<MultiEntryLine>& lines);

  // Automatic instructions: no watch and no warnings.
  LegResult PostAutoCredit(const AutoPosting& p);
  LegResult PostAutoDebit(const AutoPosting& p);
  // "Auto Tran Out" on the paying account first, then "Auto Tran In".
  TransferResult PostAutoTransfer(const AutoPosting& p);

 private:
  void PostSingle(PostingRequest& req, bool moneyIn);
  LegResult PostAuto(const AutoPosting& p, bool moneyIn);
  // Both legs with one new transfer id; an automatic transfer (autoTranID
  // not 0) has its own types and order.
  TransferResult PostBothLegs(const QString& fromName, const QString& toName, Money amount, Money received,
                              const QString& details, TDateTime tranDate, TDateTime autoTranID);
  void UpdateWatch(const QString& acName, Money balance);

  data::TDM& dm_;
  TBalanceWatchs* watch_;
  Clock now_;
};

// When the account is one of the watched ones, its entry's balance becomes
// `balance`.
void UpdateWatchedBalance(TBalanceWatchs& list, const QString& acName, Money balance);

// The next transfer id from "NextTranID": 1..60000, then 1 again.
int GetNextTranID(data::TDM& dm);

// Sets the field of both legs of transfer `id` dated `oldDate` to `value`
// (a date in the short date format for "TranDate", the only field in use).
// A date that does not read shows an error box and changes nothing.
void UpdateTransferPartner(data::TDM& dm, int id, const QString& fieldName, const QString& value,
                           TDateTime oldDate);

// Whether the text is a positive amount; otherwise an error box says why.
bool ValidAmount(const QString& text);

}  // namespace lark::ledger

// Building an account statement into TStateChk: the account's transactions
// dated within the range (both ends included), and when the range ends today
// the pending rows of its standing instructions and foreign transactions due
// within the pending days. Also the statement's clipboard text and its HTML
// page "report.htm" (written by ReportPage).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "data/src/transaction_table.h"
#include "engine/tbl.h"

namespace lark::data {
class TDM;
}

namespace lark::reports {

inline constexpr char kAccountNotFound[] = "database Error - Account not found";
inline constexpr char kBailoutOnCopy[] = "Bailout on copy";
inline constexpr char kPendingPrefix[] = "[Pending]-- ";
inline constexpr char kReportFile[] = "report.htm";
// More source rows than this stop a statement or a reconciliation.
inline constexpr int kBailoutRows = 100000;

struct StatementRequest {
  QString account;
  TDateTime from = 0, to = 0;
  TDateTime today = 0;
  int pendDays = 0;  // setting "penddays"
};

struct StatementOutcome {
  QString error;  // empty on success
  Money balance;  // the account's current balance
  // The balance before the range's first day: the current balance less the
  // net of every row dated from then on (AcTot follows posting order, so it
  // cannot give this for back-dated rows).
  Money openingBalance;
  Money pendingBalance;
  QString title, balanceText, pendingText;
  // A foreign-currency account's currency, named after its balances; empty
  // for the home currency.
  QString currency;
  bool ok() const { return error.isEmpty(); }
};

// Empties `stateChk` and fills it; the table is left open. Each row's
// "RunBal" is the account's balance after it, in the order the rows are
// shown (by date), from the opening balance on; pending rows carry it on as
// a forecast, except foreign ones, whose amounts are not in the account's
// currency.
StatementOutcome BuildStatement(data::TDM& dm, engine::TTblTable& stateChk, const StatementRequest& request);

// A statement built into TStateChk for the window that shows it; the table
// is closed when this ends.
class StatementRun {
 public:
  StatementRun(data::TDM& dm, engine::TTblTable& stateChk, const StatementRequest& request)
      : chk_(stateChk), out_(BuildStatement(dm, stateChk, request)) {}
  ~StatementRun();
  StatementRun(const StatementRun&) = delete;
  StatementRun& operator=(const StatementRun&) = delete;

  const StatementOutcome& Outcome() const { return out_; }
  engine::TTblTable& Rows() { return chk_; }

 private:
  engine::TTblTable& chk_;
  StatementOutcome out_;
};

// The accounts a statement is offered for, in name order: the active ones,
// or every account with the closed ones.
QStringList StatementAccounts(data::TDM& dm, bool withClosed);

// Tab-separated: the header line, then one line per row.
QString StatementClipboardText(const std::vector<data::TransactionRow>& rows);

struct StatementPage {
  QString title, balanceText, pendingText;
};
// The HTML page of the statement (without the account name column); every
// value is HTML-escaped. With `balances` (one per row, as RunBal holds them)
// the page ends each row with its running balance in a "Balance" column; a
// row without one shows a blank cell.
QString StatementHtml(const StatementPage& page, const std::vector<data::TransactionRow>& rows,
                      const std::vector<std::optional<Money>>& balances = {});
// The running balance ("RunBal") of every row of the open TStateChk in its
// current order; nothing for a row without one.
std::vector<std::optional<Money>> StateChkRunningBalances(engine::TTblTable& stateChk);

}  // namespace lark::reports

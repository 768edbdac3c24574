// Building an account statement into TStateChk: the account's transactions
// dated within the range (both ends included), and when the range ends today
// the pending rows of its standing instructions and foreign transactions due
// within the pending days. Also the statement's clipboard text and its HTML
// page "report.htm".
#pragma once

#include <QString>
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
  bool ok() const { return error.isEmpty(); }
};

// Empties `stateChk` and fills it; the table is left open.
StatementOutcome BuildStatement(data::TDM& dm, engine::TTblTable& stateChk, const StatementRequest& request);

// Tab-separated: the header line, then one line per row.
QString StatementClipboardText(const std::vector<data::TransactionRow>& rows);

struct StatementPage {
  QString title, balanceText, pendingText;
};
// The HTML page of the statement (without the account name column); every
// value is HTML-escaped.
QString StatementHtml(const StatementPage& page, const std::vector<data::TransactionRow>& rows);

// "report.htm" in the data directory `dataDir` (ending in a separator).
QString ReportPath(const QString& dataDir);
bool WriteReport(const QString& dataDir, const QString& html);
void RemoveReport(const QString& dataDir);

}  // namespace lark::reports

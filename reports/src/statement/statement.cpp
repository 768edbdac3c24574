/*
 * Builds an account's statement in TStateChk: its transactions in a date range, plus, when the
 * range ends today, the automatic instructions and foreign transactions due within pendDays, then
 * a running balance on each row. BuildStatement computes the opening, current and pending balances
 * and their texts. StatementClipboardText and StatementHtml render rows read back from the table,
 * with StateChkRunningBalances supplying the balance column.
 */
#include "reports/src/statement/statement.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <set>

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "data/src/account_table.h"
#include "data/src/data_module.h"
#include "data/src/table_handle.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "reports/src/reconcile/state_chk_rows.h"

namespace lark::reports {

namespace tx = data::transact;
using ledger::AutoInstruction;
using ledger::AutoKind;

namespace {

// Amounts are left zero here; AddPendingInstructions sets the side from the instruction kind.
data::TransactionRow PendingRow(const AutoInstruction& a, const QString& account) {
  data::TransactionRow r;
  r.postStamp = a.postStamp;
  r.acCode = a.acCode;
  r.tranDate = a.tranDate;
  r.tranType = a.tranType;
  r.costCode = a.costCode;
  r.details = kPendingPrefix + a.details;
  r.acName = account;
  r.onStatement = kPending;
  return r;
}

// Pending instructions of `kind` whose account field (AcCode or ToAcCode)
// is `code`, due before `limit`; `in` says which side the amount goes to.
void AddPendingInstructions(data::TDM& dm, engine::TTblTable& stateChk, AutoKind kind, const char* codeField,
                            int code, bool in, TDateTime limit, const QString& account, Money& pending) {
  // Due before limit means strictly earlier: today the 10th with pendDays 7 gives limit the 17th,
  // so instructions up to the 16th are listed.
  for (const AutoInstruction& a : ledger::Instructions(dm, kind, engine::FilterEquals(codeField, code))) {
    // One that runs out before its next due date posts nothing.
    if (!a.WillPost() || !(DateOf(a.tranDate) < limit)) continue;
    data::TransactionRow r = PendingRow(a, account);
    // Money in adds to pending and money out takes from it, so pending starts at the account
    // balance and collects every listed instruction.
    if (in) {
      r.acIn = a.amount;
      pending += a.amount;
    } else {
      r.acOut = a.amount;
      pending -= a.amount;
    }
    AppendStateChk(stateChk, r);
  }
}

// Foreign transactions are listed but leave the pending balance alone.
void AddPendingForeign(data::TDM& dm, engine::TTblTable& stateChk, int code, TDateTime limit,
                       const QString& account, std::set<double>& foreignStamps) {
  // Every foreign transaction of the account before limit is listed, with no lower date bound,
  // since only the limit is checked.
  data::TableHandle t(dm, "TForTransact");
  t->SetFilter(engine::FilterEquals(tx::kAcCode, code));
  t->SetFiltered(true);
  t->Open();
  for (t->First(); !t->Eof(); t->Next()) {
    const TDateTime date = t->FieldByName(tx::kTranDate).AsDateTime();
    if (!(DateOf(date) < limit)) continue;
    data::TransactionRow r;
    r.postStamp = t->FieldByName(tx::kPostStamp).AsDateTime();
    r.acCode = code;
    r.tranDate = date;
    r.tranType = QStringFromWin1252(t->FieldByName(tx::kTranType).AsString());
    r.costCode = QStringFromWin1252(t->FieldByName(tx::kCostCode).AsString());
    // Details read as the pending prefix, "in ", the currency, a dash and the transaction's own
    // details.
    r.details = kPendingPrefix + QString("in ") + QStringFromWin1252(t->FieldByName("CurrencyType").AsString()) +
                "-" + QStringFromWin1252(t->FieldByName(tx::kDetails).AsString());
    r.acIn = t->FieldByName(tx::kAcIn).AsMoney();
    r.acOut = t->FieldByName(tx::kAcOut).AsMoney();
    r.acName = account;
    r.onStatement = kPending;
    AppendStateChk(stateChk, r);
    // The stamp lets FillRunningBalance pick these rows out again.
    foreignStamps.insert(r.postStamp);
  }
}

void FillRunningBalance(engine::TTblTable& stateChk, Money opening, const std::set<double>& foreignStamps) {
  Money running = opening;
  engine::TTblField& in = stateChk.FieldByName("AcIn");
  engine::TTblField& out = stateChk.FieldByName("AcOut");
  engine::TTblField& bal = stateChk.FieldByName("RunBal");
  engine::TTblField& stamp = stateChk.FieldByName("PostStamp");
  engine::TTblField& mark = stateChk.FieldByName("OnStatement");
  for (stateChk.First(); !stateChk.Eof(); stateChk.Next()) {
    // A row is skipped only when it is both marked pending and has a foreign stamp, so an ordinary
    // row sharing a stamp still counts; skipped rows get no running balance from this pass.
    if (mark.AsString() == kPending && foreignStamps.count(stamp.AsDateTime())) continue;
    // Example: opening 350, then a row in 200 and a row out 50, give 550 and then 500.
    running = running + in.AsMoney() - out.AsMoney();
    stateChk.Edit();
    bal.SetAsMoney(running);
    stateChk.Post();
  }
  stateChk.First();
}

QString Fixed2(Money m) { return MoneyToFixed2Text(m); }

// One tab-separated line per row; `withAccount` keeps the account column.
// For the page every value is HTML-escaped and an empty cheque number or
// details becomes "&nbsp".
QStringList RowLines(const std::vector<data::TransactionRow>& rows, bool withAccount, bool forHtml) {
  QStringList lines;
  // value escapes only for the page; spaced also turns a blank cheque number or details into a
  // non-breaking space there.
  const auto value = [forHtml](const QString& v) { return forHtml ? v.toHtmlEscaped() : v; };
  const auto spaced = [forHtml, &value](const QString& v) {
    return forHtml && v.trimmed().isEmpty() ? QString("&nbsp") : value(v);
  };
  for (const data::TransactionRow& r : rows) {
    QStringList f;
    f << value(DateToShortText(r.tranDate));
    if (withAccount) f << value(r.acName);
    f << value(r.tranType) << spaced(r.chequeNum) << spaced(r.details) << value(r.costCode) << value(Fixed2(r.acIn))
      << value(Fixed2(r.acOut));
    lines << f.join('\t');
  }
  return lines;
}

QString TableRow(const QString& line, const QString& cell) {
  QString s = line;
  // Example: "a\tb" with cell TD gives "<TR><TD>a</TD><TD>b</TD></TR>".
  s.replace('\t', "</" + cell + "><" + cell + ">");
  return "<TR><" + cell + ">" + s + "</" + cell + "></TR>";
}

}  // namespace

StatementOutcome BuildStatement(data::TDM& dm, engine::TTblTable& stateChk, const StatementRequest& req) {
  StatementOutcome out;
  const auto account = data::FindAccountByName(dm, req.account);
  // Only an exact name match is accepted.
  if (!account || account->name != req.account) {
    out.error = kAccountNotFound;
    return out;
  }
  EmptyStateChk(stateChk);

  // The account's code and the date range are both answered from indexes;
  // the name is compared here, as rows carry the name they were posted under.
  data::TableHandle t(dm, tx::kObject);
  // TranDate > from-1 and < to+1 keeps whole days from..to inclusive.
  t->SetFilter(engine::FilterEquals(tx::kAcCode, account->code) + " AND " + tx::kTranDate + " > " +
               engine::FilterDate(DateOf(req.from) - 1) + " AND " + tx::kTranDate + " < " +
               engine::FilterDate(DateOf(req.to) + 1));
  t->SetFiltered(true);
  t->Open();
  int visited = 0;
  for (t->First(); !t->Eof(); t->Next()) {
    // Rows skipped for their name still count; on bailout the rows copied so far stay in TStateChk
    // and no balances are set.
    if (++visited > kBailoutRows) {
      out.error = kBailoutOnCopy;
      return out;
    }
    data::TransactionRow r = data::ReadTransaction(*t);
    if (r.acName != req.account) continue;
    AppendStateChk(stateChk, r);
  }

  out.balance = account->balance;
  out.pendingBalance = account->balance;
  out.openingBalance = account->balance;
  // The opening balance is the current balance with every transaction from `from` on undone, later
  // ones too: balance 500, since then in 200 and out 50, gives 500 - 200 + 50 = 350.
  for (const data::TransactionRow& r :
       data::Transactions(dm, engine::FilterEquals(tx::kAcCode, account->code) + " AND " + tx::kTranDate + " > " +
                                  engine::FilterDate(DateOf(req.from) - 1)))
    if (r.acName == req.account) out.openingBalance = out.openingBalance - r.acIn + r.acOut;
  std::set<double> foreignStamps;
  // Pending rows are added only when the statement ends today.
  if (DateOf(req.today) == DateOf(req.to)) {
    const TDateTime limit = DateOf(req.today) + req.pendDays;
    const int c = account->code;
    AddPendingInstructions(dm, stateChk, AutoKind::Debit, ledger::autoinstr::kAcCode, c, false, limit, req.account,
                           out.pendingBalance);
    AddPendingInstructions(dm, stateChk, AutoKind::Credit, ledger::autoinstr::kAcCode, c, true, limit, req.account,
                           out.pendingBalance);
    AddPendingInstructions(dm, stateChk, AutoKind::Transfer, ledger::autoinstr::kToAcCode, c, true, limit, req.account,
                           out.pendingBalance);
    AddPendingInstructions(dm, stateChk, AutoKind::Transfer, ledger::autoinstr::kAcCode, c, false, limit, req.account,
                           out.pendingBalance);
    // Foreign rows go in after the instructions; pendingBalance is not passed, so they never
    // change it.
    AddPendingForeign(dm, stateChk, c, limit, req.account, foreignStamps);
  }
  // Runs over TStateChk in its current order, pending rows included.
  FillRunningBalance(stateChk, out.openingBalance, foreignStamps);
  out.title = "Statement of Account for " + req.account;
  // A currency name is shown only for accounts not in the home currency.
  if (!account->homeCurrency) out.currency = account->currencyType.trimmed();
  const QString in = out.currency.isEmpty() ? QString() : " " + out.currency;
  // "owed" follows the currency: "-12.00 Euro owed" reads as one amount.
  const auto shown = [&in](Money m) {
    // The sign test uses the rounded amount, so a value that rounds to 0.00 is not shown as owed.
    return MoneyToDisplayText(m) + in + (m.RoundedToCents().IsNegative() ? " owed" : "");
  };
  out.balanceText = "Account Balance is " + shown(out.balance);
  out.pendingText = "Balance including all pending transactions (except foreign ones) is " + shown(out.pendingBalance);
  return out;
}

QString StatementClipboardText(const std::vector<data::TransactionRow>& rows) {
  // The clipboard keeps the Account column, which the page leaves out.
  QStringList lines{"Date\tAccount\tTransaction\tCheque Num\tDetails\tCostcode\tIn\tOut"};
  lines << RowLines(rows, true, false);
  return lines.join('\n');
}

QString StatementHtml(const StatementPage& page, const std::vector<data::TransactionRow>& rows,
                      const std::vector<std::optional<Money>>& balances) {
  // The Balance column appears only when there is one balance per row and at least one of them has
  // a value.
  const bool withBalance = balances.size() == rows.size() &&
                           std::any_of(balances.begin(), balances.end(), [](const auto& b) { return b.has_value(); });
  QStringList out{"<!DOCTYPE HTML PUBLIC \"Ledgerlark Report Generator\">",
                  "<HTML><HEAD> ",
                  "<TITLE>Ledgerlark</TITLE>",
                  "</HEAD> <BODY>",
                  "<H1>" + page.title.toHtmlEscaped() + "</H1>",
                  "<TABLE BORDER=\"1\"> ",
                  TableRow(QString("Date\tTransaction\tCheque Num\tDetails\tCostcode\tIn\tOut") +
                               (withBalance ? "\tBalance" : ""),
                           "TH")};
  const QStringList lines = RowLines(rows, false, true);
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // A row without a running balance shows a non-breaking space.
    if (withBalance) line += "\t" + (balances[i] ? Fixed2(*balances[i]) : QString("&nbsp"));
    out << TableRow(line, "TD");
  }
  out << " </TABLE>"
      << " "
      << "<P><B>" + page.balanceText.toHtmlEscaped() + "</B></P>"
      << "<P><B>" + page.pendingText.toHtmlEscaped() + "</B></P>"
      << "</BODY> </HTML>";
  return out.join('\n');
}

std::vector<std::optional<Money>> StateChkRunningBalances(engine::TTblTable& stateChk) {
  std::vector<std::optional<Money>> out;
  engine::TTblField& f = stateChk.FieldByName("RunBal");
  for (stateChk.First(); !stateChk.Eof(); stateChk.Next())
    out.push_back(f.IsNull() ? std::nullopt : std::optional<Money>(f.AsMoney()));
  stateChk.First();
  return out;
}

StatementRun::~StatementRun() {
  try {
    // Closing errors are swallowed so the destructor never throws.
    chk_.Close();
  } catch (...) {
  }
}

QStringList StatementAccounts(data::TDM& dm, bool withClosed) {
  QStringList names;
  // Closed accounts are listed only when withClosed is set.
  for (const data::AccountRow& a : withClosed ? data::AllAccounts(dm) : data::ActiveAccounts(dm)) names << a.name;
  return names;
}

}  // namespace lark::reports

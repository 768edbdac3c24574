/*
 * Turns the bytes of an OFX or QFX file into accounts of import rows. ReadOfx decodes the text and
 * lets OfxWalk scan every tag once. The walk keeps a stack of open aggregate names plus the
 * statement and transaction being filled. ReadOfx then groups the finished statements by account
 * id and turns each transaction into an ImportRow through RowOf. A transaction reaches its
 * statement only through FinishTran, and a statement reaches the walk's list only through
 * FinishStatement; both run when the aggregate closes, when a sibling of the same kind opens, or
 * when the text ends.
 */
#include "services/src/import/ofx_reader.h"

#include <map>

#include "services/src/import/import_text.h"
#include "services/src/import/import_values.h"

namespace lark::services {

namespace {

// Aggregates open at once in any statement a bank writes: about a dozen.
constexpr int kDeepest = 64;

// Decodes the five named entities. &amp; goes last so that text written as "&amp;lt;" becomes
// "&lt;" and is not decoded a second time into "<".
QString Unescaped(QString v) {
  if (!v.contains('&')) return v;
  v.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&nbsp;", " ");
  return v.replace("&amp;", "&");
}

// Reads only the leading eight digits as year, month and day; any time and zone after them are
// ignored, so the day is the one the bank wrote. Text shorter than eight characters, a non-digit
// among the first eight, a year outside 1900..2999 or an impossible day gives nothing.
std::optional<TDateTime> OfxDate(const QString& text) {
  if (text.size() < 8) return std::nullopt;
  for (int i = 0; i < 8; ++i)
    if (!text[i].isDigit()) return std::nullopt;
  const int y = text.left(4).toInt(), m = text.mid(4, 2).toInt(), d = text.mid(6, 2).toInt();
  if (y < 1900 || y > 2999 || !IsValidDate(y, m, d)) return std::nullopt;
  return EncodeDate(y, m, d);
}

// The card flag wins over any ACCTTYPE. Types are matched case-insensitively, and an unknown or
// empty one gives "Account".
QString AccountKind(const QString& acctType, bool card) {
  if (card) return "Credit card";
  const QString t = acctType.toUpper();
  if (t == "CHECKING") return "Checking";
  if (t == "SAVINGS") return "Savings";
  if (t == "MONEYMRKT") return "Money market";
  if (t == "CREDITLINE") return "Credit line";
  if (t == "CMA") return "Cash management";
  return "Account";
}

// One STMTTRN as raw text; line is where its start tag stood and is copied to the row.
struct Tran {
  int line = 0;
  QString fitId, posted, amount, name, memo, payeeName;
};

// One STMTRS or CCSTMTRS with the leaves read inside it; balance stays empty when BALAMT is absent
// or does not parse.
struct Statement {
  bool card = false;
  QString account, acctType, currency;
  std::optional<Money> balance;
  std::vector<Tran> trans;
};

// The reader's walk: the open aggregates, the statement and transaction
// being read, and what has been read.
class OfxWalk {
 public:
  // Holds a reference to the text, so the text must outlive the walk.
  explicit OfxWalk(const QString& text) : text_(text) {}

  // Reads the whole text once; false with the reason when its structure is
  // none a bank writes.
  bool Run() {
    const int n = static_cast<int>(text_.size());
    int i = 0;
    while (i < n) {
      const int lt = static_cast<int>(text_.indexOf('<', i));
      if (lt < 0) break;
      // A comment is skipped whole; an unclosed one ends the walk.
      if (text_.mid(lt, 4) == "<!--") {
        const int end = static_cast<int>(text_.indexOf("-->", lt + 4));
        i = end < 0 ? n : end + 3;
        continue;
      }
      // Processing instructions and declarations run only to the first '>'.
      if (lt + 1 < n && (text_[lt + 1] == '?' || text_[lt + 1] == '!')) {
        const int end = static_cast<int>(text_.indexOf('>', lt + 1));
        i = end < 0 ? n : end + 1;
        continue;
      }
      // The tag's name runs to '>'; a '<' before it makes the tag broken,
      // and it is passed over.
      int j = lt + 1;
      while (j < n && text_[j] != '>' && text_[j] != '<') ++j;
      // A '<' with no '>' after it ends the scan; the open aggregates are still closed below.
      if (j >= n) break;
      if (text_[j] == '<') {
        i = j;
        continue;
      }
      // Names are upper-cased so tags of either case match the constants; an end tag keeps its
      // leading '/' here.
      QString name = text_.mid(lt + 1, j - lt - 1).trimmed().toUpper();
      // The value: the text up to the next tag.
      int k = j + 1;
      while (k < n && text_[k] != '<') ++k;
      const QString value = Unescaped(text_.mid(j + 1, k - j - 1).trimmed());
      i = k;
      // The order matters: an end tag closes, a self-closing tag is dropped, a tag with no text
      // before the next '<' opens an aggregate, and anything else is a leaf. So an SGML leaf with
      // an empty value stays open until an enclosing end tag closes it, and it counts toward the
      // depth limit.
      if (name.startsWith('/')) {
        Close(name.mid(1));
      } else if (name.endsWith('/')) {
        continue;  // an empty XML element
      } else if (value.isEmpty()) {
        if (!Open(name, LineAt(lt))) return false;
      } else {
        Leaf(name, value);
      }
    }
    while (!open_.empty()) Close(open_.back());
    return true;
  }

  // Finished statements, in the order their aggregates closed or were replaced by a sibling.
  std::vector<Statement> statements;
  // Counts INVSTMTRS tags, used only to word the refusal when no bank or card statement is found.
  int investmentStatements = 0;
  // Set only when Run returns false.
  QString refusal;

 private:
  // Gives the 1-based line of pos. Callers must ask for positions that never decrease, as Run
  // does, because the counter never goes back.
  int LineAt(int pos) {
    // Lines counted from the last position asked, so the walk stays linear.
    for (; linePos_ < pos; ++linePos_)
      if (text_[linePos_] == '\n') ++line_;
    return line_;
  }

  // Whether an aggregate of this name is open at any depth, not only the innermost.
  bool Inside(const char* name) const {
    for (const QString& o : open_)
      if (o == name) return true;
    return false;
  }

  bool Open(const QString& name, int line) {
    // The check comes before the push, so the stack never holds more than kDeepest names.
    if (static_cast<int>(open_.size()) >= kDeepest) {
      refusal = QString("The file nests its elements more than %1 deep: it is no statement a bank writes").arg(kDeepest);
      return false;
    }
    // A new statement first finishes the one in progress, so sibling statements without end tags
    // stay apart.
    if (name == "STMTRS" || name == "CCSTMTRS") {
      FinishStatement();
      statement_ = Statement();
      statement_->card = name == "CCSTMTRS";
    } else if (name == "INVSTMTRS") {
      ++investmentStatements;
    } else if (name == "STMTTRN" && statement_) {
      FinishTran();
      tran_ = Tran();
      tran_->line = line;
    }
    open_.push_back(name);
    return true;
  }

  void Close(const QString& name) {
    // Only an aggregate that is open closes (with those opened inside it);
    // the end tag of an XML leaf, or a stray one, changes nothing.
    int at = static_cast<int>(open_.size()) - 1;
    while (at >= 0 && open_[static_cast<size_t>(at)] != name) --at;
    if (at < 0) return;
    // Pops from the top down to and including the match, finishing each transaction or statement
    // as its aggregate leaves the stack.
    while (static_cast<int>(open_.size()) > at) {
      const QString top = open_.back();
      open_.pop_back();
      if (top == "STMTTRN") FinishTran();
      else if (top == "STMTRS" || top == "CCSTMTRS") FinishStatement();
    }
  }

  void Leaf(const QString& name, const QString& value) {
    if (!statement_) return;
    // Transaction fields are taken only when the innermost aggregate is STMTTRN or PAYEE. A NAME
    // inside PAYEE goes to payeeName, and one directly in STMTTRN goes to name.
    if (tran_ && !open_.empty() && (open_.back() == "STMTTRN" || open_.back() == "PAYEE")) {
      if (name == "FITID") tran_->fitId = value;
      else if (name == "DTPOSTED") tran_->posted = value;
      else if (name == "TRNAMT") tran_->amount = value;
      else if (name == "NAME") (open_.back() == "PAYEE" ? tran_->payeeName : tran_->name) = value;
      else if (name == "MEMO") tran_->memo = value;
      return;
    }
    // The account id counts only within BANKACCTFROM or CCACCTFROM. A later CURDEF or BALAMT
    // replaces an earlier one.
    if (name == "CURDEF") statement_->currency = value.toUpper();
    else if (name == "ACCTID" && (Inside("BANKACCTFROM") || Inside("CCACCTFROM"))) statement_->account = value;
    else if (name == "ACCTTYPE" && Inside("BANKACCTFROM")) statement_->acctType = value;
    else if (name == "BALAMT" && Inside("LEDGERBAL")) statement_->balance = ParseBankAmount(value);
  }

  // Does nothing when no transaction is open, so a second call is harmless.
  void FinishTran() {
    if (tran_ && statement_) statement_->trans.push_back(*tran_);
    tran_.reset();
  }

  void FinishStatement() {
    FinishTran();
    if (statement_) statements.push_back(*statement_);
    statement_.reset();
  }

  const QString& text_;
  // Names of open aggregates, outermost first.
  std::vector<QString> open_;
  std::optional<Statement> statement_;
  std::optional<Tran> tran_;
  // line_ is the line number at linePos_; both only move forward.
  int line_ = 1, linePos_ = 0;
};

// The name wins over the payee name for the details, and the memo fills in when both are empty.
// The memo is kept beside only when a name exists and differs from it. For example, NAME "SHOP"
// with MEMO "SHOP" gives details "SHOP" and no memo, and no name with MEMO "FEE" gives details
// "FEE". A failed date or amount marks this row only.
ImportRow RowOf(const Tran& t, int order) {
  ImportRow row;
  row.order = order;
  row.line = t.line;
  row.bankId = t.fitId.trimmed();
  const QString name = CleanFieldText(t.name.isEmpty() ? t.payeeName : t.name), memo = CleanFieldText(t.memo);
  row.details = name.isEmpty() ? memo : name;
  if (!name.isEmpty() && memo != name) row.memo = memo;
  row.dateText = t.posted;
  if (const auto d = OfxDate(t.posted)) row.date = *d;
  else row.Fail(t.posted.isEmpty() ? "no date posted" : "date \"" + t.posted + "\" is no calendar date");
  row.amountText = t.amount;
  if (const auto a = ParseBankAmount(t.amount)) row.amount = *a;
  else row.Fail(t.amount.isEmpty() ? "no amount" : "amount \"" + t.amount + "\" does not read");
  return row;
}

}  // namespace

bool LooksLikeOfx(const QByteArray& bytes) {
  // Only the first 4096 bytes are upper-cased and searched, so the test costs the same for any
  // file size.
  const QByteArray head = bytes.left(4096).toUpper();
  return head.contains("OFXHEADER") || head.contains("<OFX>") || head.contains("<?OFX");
}

OfxReading ReadOfx(const QByteArray& bytes) {
  OfxReading out;
  const QString text = DecodeBankText(bytes);
  // A quick case-insensitive check before the walk.
  if (!text.contains("<OFX", Qt::CaseInsensitive)) {
    out.refusal = "The file is not an OFX or QFX statement";
    return out;
  }
  OfxWalk walk(text);
  if (!walk.Run()) {
    out.refusal = walk.refusal;
    return out;
  }
  if (walk.statements.empty()) {
    out.refusal = walk.investmentStatements > 0
                      ? "The file is an investment statement: only bank and card statements can be imported"
                      : "The file holds no bank or card statement";
    return out;
  }
  // One account per account id, statements of the same account joined.
  std::map<QString, size_t> index;
  // Statements with the same account id, an empty id included, share one account. Its kind comes
  // from the first of them, a later balance replaces an earlier one, and the currency is the first
  // non-empty one. Row order continues across the joined statements because it is taken from the
  // rows already held.
  for (const Statement& s : walk.statements) {
    auto it = index.find(s.account);
    if (it == index.end()) {
      it = index.emplace(s.account, out.accounts.size()).first;
      out.accounts.push_back({s.account, AccountKind(s.acctType, s.card), {}, s.currency, std::nullopt});
    }
    OfxAccount& a = out.accounts[it->second];
    for (const Tran& t : s.trans) a.rows.push_back(RowOf(t, static_cast<int>(a.rows.size())));
    if (s.balance) a.closingBalance = s.balance;
    if (a.currency.isEmpty()) a.currency = s.currency;
  }
  return out;
}

}  // namespace lark::services

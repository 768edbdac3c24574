#include "services/src/import/ofx_reader.h"

#include <libofx/libofx.h>

#include <QRegularExpression>
#include <QTemporaryFile>
#include <map>
#include <mutex>

#include "services/src/import/import_text.h"
#include "services/src/import/import_values.h"

namespace lark::services {

namespace {

// One <STMTTRN> as its text shows it.
struct OfxRawTran {
  QString account;
  QString fitId, posted, amount, name, memo;
};

// The value of a leaf element in a piece of OFX text: what follows <TAG>
// up to the next "<" or line end.
QString OfxLeaf(const QString& block, const QString& tag) {
  const int at = block.indexOf("<" + tag + ">", 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  const int from = at + tag.size() + 2;
  int end = from;
  while (end < block.size() && block[end] != '<' && block[end] != '\n' && block[end] != '\r') ++end;
  return block.mid(from, end - from).trimmed();
}

std::vector<OfxRawTran> ScanOfxTransactions(const QString& text) {
  std::vector<OfxRawTran> out;
  static const QRegularExpression marks("<(STMTTRN|BANKACCTFROM|CCACCTFROM)>", QRegularExpression::CaseInsensitiveOption);
  QString account;
  auto it = marks.globalMatch(text);
  std::vector<std::pair<int, QString>> found;
  while (it.hasNext()) {
    const auto m = it.next();
    found.emplace_back(m.capturedStart(), m.captured(1).toUpper());
  }
  for (size_t i = 0; i < found.size(); ++i) {
    const int start = found[i].first;
    const int stop = i + 1 < found.size() ? found[i + 1].first : text.size();
    const QString block = text.mid(start, stop - start);
    if (found[i].second != "STMTTRN") {
      account = OfxLeaf(block, "ACCTID");
      continue;
    }
    const int close = block.indexOf("</STMTTRN>", 0, Qt::CaseInsensitive);
    const QString body = close >= 0 ? block.left(close) : block;
    out.push_back({account, OfxLeaf(body, "FITID"), OfxLeaf(body, "DTPOSTED"), OfxLeaf(body, "TRNAMT"),
                   OfxLeaf(body, "NAME"), OfxLeaf(body, "MEMO")});
  }
  return out;
}

// Each statement's currency and closing balance, by account id.
struct OfxStatementFacts {
  QString currency;
  std::optional<Money> balance;
};

std::map<QString, OfxStatementFacts> ScanOfxStatements(const QString& text) {
  std::map<QString, OfxStatementFacts> out;
  static const QRegularExpression marks("<(STMTRS|CCSTMTRS)>", QRegularExpression::CaseInsensitiveOption);
  std::vector<int> starts;
  auto it = marks.globalMatch(text);
  while (it.hasNext()) starts.push_back(static_cast<int>(it.next().capturedStart()));
  for (size_t i = 0; i < starts.size(); ++i) {
    const int stop = i + 1 < starts.size() ? starts[i + 1] : static_cast<int>(text.size());
    const QString block = text.mid(starts[i], stop - starts[i]);
    OfxStatementFacts f;
    f.currency = OfxLeaf(block, "CURDEF").toUpper();
    const int ledger = block.indexOf("<LEDGERBAL>", 0, Qt::CaseInsensitive);
    if (ledger >= 0) f.balance = ParseBankAmount(OfxLeaf(block.mid(ledger), "BALAMT"));
    out.emplace(OfxLeaf(block, "ACCTID"), f);
  }
  return out;
}

std::optional<TDateTime> OfxDate(const QString& text) {
  if (text.size() < 8) return std::nullopt;
  for (int i = 0; i < 8; ++i)
    if (!text[i].isDigit()) return std::nullopt;
  const int y = text.left(4).toInt(), m = text.mid(4, 2).toInt(), d = text.mid(6, 2).toInt();
  if (y < 1900 || y > 2999 || !IsValidDate(y, m, d)) return std::nullopt;
  return EncodeDate(y, m, d);
}

QString AccountKind(int type) {
  switch (type) {
    case OfxAccountData::OFX_CHECKING: return "Checking";
    case OfxAccountData::OFX_SAVINGS: return "Savings";
    case OfxAccountData::OFX_MONEYMRKT: return "Money market";
    case OfxAccountData::OFX_CREDITLINE: return "Credit line";
    case OfxAccountData::OFX_CMA: return "Cash management";
    case OfxAccountData::OFX_CREDITCARD: return "Credit card";
    case OfxAccountData::OFX_INVESTMENT: return "Investment";
    default: return "Account";
  }
}

struct LibofxTran {
  QString account, fitId, name, memo;
  double amount = 0;
  bool hasAmount = false;
  bool investment = false;
};

struct LibofxState {
  std::vector<std::pair<QString, int>> accounts;  // id, type
  std::vector<LibofxTran> trans;
  int statements = 0;
};

int OnOfxAccount(const OfxAccountData data, void* p) {
  auto* s = static_cast<LibofxState*>(p);
  const QString id = data.account_id_valid ? QString::fromUtf8(data.account_number_valid ? data.account_number : data.account_id) : QString();
  for (const auto& a : s->accounts)
    if (a.first == id) return 0;
  s->accounts.emplace_back(id, data.account_type_valid ? static_cast<int>(data.account_type) : -1);
  return 0;
}

int OnOfxStatement(const OfxStatementData, void* p) {
  ++static_cast<LibofxState*>(p)->statements;
  return 0;
}

int OnOfxTransaction(const OfxTransactionData data, void* p) {
  auto* s = static_cast<LibofxState*>(p);
  LibofxTran t;
  if (data.account_ptr && data.account_ptr->account_number_valid)
    t.account = QString::fromUtf8(data.account_ptr->account_number);
  if (data.fi_id_valid) t.fitId = QString::fromUtf8(data.fi_id).trimmed();
  if (data.name_valid) t.name = QString::fromUtf8(data.name);
  if (data.memo_valid) t.memo = QString::fromUtf8(data.memo);
  t.hasAmount = data.amount_valid;
  t.amount = data.amount;
  t.investment = data.invtransactiontype_valid ||
                 (data.account_ptr && data.account_ptr->account_type_valid &&
                  data.account_ptr->account_type == OfxAccountData::OFX_INVESTMENT);
  s->trans.push_back(std::move(t));
  return 0;
}

std::mutex& LibofxLock() {
  static std::mutex m;
  return m;
}

}  // namespace

bool LooksLikeOfx(const QByteArray& bytes) {
  const QByteArray head = bytes.left(4096).toUpper();
  return head.contains("OFXHEADER") || head.contains("<OFX>") || head.contains("<?OFX");
}

OfxReading ReadOfx(const QByteArray& bytes) {
  OfxReading out;
  const QString text = DecodeBankText(bytes);
  const QString upper = text.toUpper();
  if (!upper.contains("<OFX")) {
    out.refusal = "The file is not an OFX or QFX statement";
    return out;
  }
  const bool bank = upper.contains("<STMTRS>") || upper.contains("<CCSTMTRS>");
  if (!bank) {
    out.refusal = upper.contains("<INVSTMTRS>")
                      ? "The file is an investment statement: only bank and card statements can be imported"
                      : "The file holds no bank or card statement";
    return out;
  }
  const std::vector<OfxRawTran> raw = ScanOfxTransactions(text);

  LibofxState state;
  {
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
      out.refusal = "The file could not be copied for reading";
      return out;
    }
    std::lock_guard<std::mutex> lock(LibofxLock());
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg =
        ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
    LibofxContextPtr ctx = libofx_get_new_context();
    ofx_set_account_cb(ctx, OnOfxAccount, &state);
    ofx_set_statement_cb(ctx, OnOfxStatement, &state);
    ofx_set_transaction_cb(ctx, OnOfxTransaction, &state);
    libofx_proc_file(ctx, file.fileName().toLocal8Bit().constData(), OFX);
    libofx_free_context(ctx);
  }

  // libofx's transactions, matched to the text's in order (by the bank's id
  // where the two disagree in number).
  std::map<QString, size_t> rawById;
  for (size_t i = 0; i < raw.size(); ++i)
    if (!raw[i].fitId.isEmpty()) rawById.emplace(raw[i].fitId, i);
  std::map<QString, size_t> accountIndex;
  auto accountOf = [&](const QString& id, int type) -> OfxAccount& {
    auto it = accountIndex.find(id);
    if (it == accountIndex.end()) {
      it = accountIndex.emplace(id, out.accounts.size()).first;
      out.accounts.push_back({id, AccountKind(type), {}, {}, std::nullopt});
    }
    return out.accounts[it->second];
  };
  for (const auto& [id, type] : state.accounts)
    if (type != OfxAccountData::OFX_INVESTMENT) accountOf(id, type);
  int investments = 0;
  for (size_t i = 0; i < state.trans.size(); ++i) {
    const LibofxTran& t = state.trans[i];
    if (t.investment) {
      ++investments;
      continue;
    }
    const OfxRawTran* r = nullptr;
    if (state.trans.size() == raw.size()) r = &raw[i];
    else if (auto f = rawById.find(t.fitId); !t.fitId.isEmpty() && f != rawById.end()) r = &raw[f->second];
    int type = -1;
    for (const auto& a : state.accounts)
      if (a.first == t.account) type = a.second;
    OfxAccount& account = accountOf(t.account, type);
    ImportRow row;
    row.order = static_cast<int>(account.rows.size());
    row.line = static_cast<int>(i) + 1;
    row.bankId = t.fitId;
    const QString name = CleanFieldText(t.name), memo = CleanFieldText(t.memo);
    row.details = name.isEmpty() ? memo : name;
    if (!name.isEmpty() && memo != name) row.memo = memo;
    if (r) row.dateText = r->posted;
    if (const auto d = r ? OfxDate(r->posted) : std::nullopt) row.date = *d;
    else row.Fail(row.dateText.isEmpty() ? "no date posted" : "date \"" + row.dateText + "\" is no calendar date");
    // The amount as written where it reads exactly, else libofx's figure.
    std::optional<Money> amount = r ? ParseBankAmount(r->amount) : std::nullopt;
    if (r && !r->amount.isEmpty()) row.amountText = r->amount;
    if (!amount && t.hasAmount) {
      amount = Money::FromStored(t.amount).RoundedToCents();
      if (row.amountText.isEmpty()) row.amountText = QString::number(t.amount, 'f', 2);
    }
    if (amount) row.amount = *amount;
    else row.Fail("no amount");
    account.rows.push_back(std::move(row));
  }
  const std::map<QString, OfxStatementFacts> statements = ScanOfxStatements(text);
  for (OfxAccount& a : out.accounts)
    if (auto f = statements.find(a.id); f != statements.end()) {
      a.currency = f->second.currency;
      a.closingBalance = f->second.balance;
    }
  // Statements without a transaction still name their account; accounts of
  // an investment statement are not offered.
  if (out.accounts.empty() || (state.trans.empty() && raw.empty() && state.statements == 0)) {
    out.accounts.clear();
    out.refusal = investments > 0 ? "The file is an investment statement: only bank and card statements can be imported"
                                  : "The file holds no bank or card statement that could be read";
  }
  return out;
}

}  // namespace lark::services

/*
 * Drives an import from a bank file into one account. SetAccount and LoadFile or LoadBytes pick
 * the account and decide the format from the content; for CSV, a mapping is detected or a
 * remembered one kept, and SetMapping or Redetect can change it. Review converts the rows, marks
 * duplicates against the account's history, flags notices and suggests cost codes. Import refuses
 * until the date-order and direction questions are answered and any currency mismatch is
 * confirmed. It then posts every row marked y inside one data operation. LoadBytes resets all file
 * state and the user's answers, so each new file starts from nothing.
 */
#include "services/src/import/import_file_form.h"

#include <QFile>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <map>

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "common/src/silent_abort.h"
#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/friendly_names.h"
#include "data/src/whole_operation.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/costcodes/fin_year.h"
#include "services/src/import/import_store.h"
#include "services/src/import/import_text.h"
#include "services/src/import/qif_reader.h"

namespace lark::services {

namespace {

// Width the posted details are cut to; PostedDetails trims after cutting, so the result can be
// shorter.
constexpr int kPostedDetails = 45;
// LoadFile refuses any file above this size before reading from it.
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

// Only the first 8192 characters are split, so a long run of blank or comment lines at the start
// makes the text count as not QIF.
bool LooksLikeQif(const QString& text) {
  // The first line that is not blank or a "#" comment starts a list.
  for (const QString& line0 : SplitBankLines(text.left(8192))) {
    const QString line = line0.trimmed().remove(QChar(0xFEFF));
    if (line.isEmpty() || line.startsWith('#')) continue;
    // Only the first meaningful line decides, case ignored; any other first line returns false
    // without looking further.
    return line.startsWith("!Type", Qt::CaseInsensitive) || line.startsWith("!Account", Qt::CaseInsensitive) ||
           line.startsWith("!Option", Qt::CaseInsensitive) || line.startsWith("!Clear", Qt::CaseInsensitive);
  }
  return false;
}

// A card account: its type names a card (the types "Amex", "Visa",
// "MasterCard", "Store Card" and the like).
bool IsCardType(const QString& type) {
  // Substring matching means "MasterCard" and "Store Card" both match, as does any type containing
  // "master".
  const QString t = type.toLower();
  return t.contains("card") || t.contains("amex") || t.contains("visa") || t.contains("master");
}

// The ISO code of an account's currency: a foreign account's currency name
// ("Euro", "US Dollar", or a code itself), the locale's currency for an
// account kept in the home currency.
QString CurrencyCodeOf(const data::AccountRow& a) {
  // A home-currency account takes the ISO code of the default QLocale, so the result follows the
  // system locale.
  if (a.homeCurrency) return QLocale().currencySymbol(QLocale::CurrencyIsoCode).toUpper();
  const QString n = a.currencyType.trimmed().toLower();
  static const std::map<QString, QString> names = {
      {"euro", "EUR"},         {"uk pound", "GBP"},     {"us dollar", "USD"},    {"au dollar", "AUD"},
      {"pound", "GBP"},        {"sterling", "GBP"},     {"swiss franc", "CHF"},  {"canadian dollar", "CAD"},
      {"ca dollar", "CAD"},    {"nz dollar", "NZD"},    {"yen", "JPY"},          {"danish krone", "DKK"},
      {"swedish krona", "SEK"}, {"norwegian krone", "NOK"}, {"zloty", "PLN"}};
  // Names not in the table count as an ISO code when exactly three characters long, so "chf" gives
  // "CHF"; any other unknown name gives empty, which CurrencyMismatch treats as agreeing.
  if (auto it = names.find(n); it != names.end()) return it->second;
  if (n.size() == 3) return n.toUpper();
  return {};
}

// The details as posted: the memo appended where it adds to them, within
// the width of TTransact's details.
QString PostedDetails(const ImportRow& r) {
  QString d = r.details;
  // The memo is added only when the details do not already hold it, case ignored: details "SHOP"
  // and memo "card 1234" give "SHOP - card 1234", then the result is cut to 45 characters.
  if (!r.memo.isEmpty() && !d.contains(r.memo, Qt::CaseInsensitive)) d = d.isEmpty() ? r.memo : d + " - " + r.memo;
  return d.left(kPostedDetails).trimmed();
}

bool HasSign(const QString& amountText) {
  const QString u = amountText.trimmed().toUpper();
  // "12.50" has no sign, while "-12.50", "(12.50)" and "12.50 DR" each have one.
  return u.contains('-') || u.contains('+') || u.startsWith('(') || u.endsWith("CR") || u.endsWith("DR");
}

QString LongDate(TDateTime d) {
  const CivilDate c = DecodeDate(d);
  // The English locale keeps the month names in the questions independent of the system locale.
  return QLocale(QLocale::English).toString(QDate(c.year, c.month, c.day), "d MMMM yyyy");
}

QString CsvQuoted(const QString& s) {
  // A field is quoted only when it holds a comma, quote or line break; inner quotes are doubled,
  // so a"b becomes "a""b".
  if (!s.contains(',') && !s.contains('"') && !s.contains('\n') && !s.contains('\r')) return s;
  QString q = s;
  q.replace("\"", "\"\"");
  return "\"" + q + "\"";
}

}  // namespace

// dm_ is held by reference and must outlive the form; `watch` and the clock go only to the posting
// engine.
ImportFileForm::ImportFileForm(data::TDM& dm, data::Tdc* dc, ledger::TBalanceWatchs* watch, TDateTime today,
                               ledger::PostingEngine::Clock now)
    : dm_(dm), dc_(dc), today_(today), engine_(dm, watch, std::move(now)) {}

// The year of the form's today, passed to every reader and date conversion.
int ImportFileForm::ReferenceYear() const { return DecodeDate(today_).year; }

ledger::Choices ImportFileForm::Accounts() const {
  if (!dc_) return {};
  return ledger::AccountChoices(dm_, *dc_);
}

bool ImportFileForm::SetAccount(const QString& nameOrDisplay) {
  QString name = nameOrDisplay;
  if (dc_) {
    // A display name found through dc_ wins over the text as given; without dc_ only the account's
    // Name is accepted.
    const QString byDisplay = FriendlyNames::AccountNameOf(*dc_, nameOrDisplay);
    if (!byDisplay.isEmpty()) name = byDisplay;
  }
  const std::optional<data::AccountRow> a = data::FindAccountByName(dm_, name);
  // An unknown name clears the account, so Review skips duplicates and Import refuses; card type,
  // currency and balance keep their earlier values.
  if (!a) {
    account_.clear();
    acCode_ = 0;
    return false;
  }
  account_ = a->name;
  acCode_ = a->code;
  // Card type, currency and balance are read once here; BalanceCheck projects from this balance,
  // not from one read at review time.
  cardAccount_ = IsCardType(a->typeAC);
  accountCurrency_ = CurrencyCodeOf(*a);
  accountBalance_ = a->balance;
  return true;
}

ImportLoad ImportFileForm::LoadFile(const QString& path) {
  QFile f(path);
  if (QFileInfo(path).isDir()) return {false, "\"" + path + "\" is a folder, not a file"};
  if (!f.open(QIODevice::ReadOnly)) return {false, "The file \"" + path + "\" cannot be read: " + f.errorString()};
  if (f.size() > kLargestFile) return {false, "The file \"" + path + "\" is too large for a bank statement"};
  // Reads at most one byte past the limit.
  return LoadBytes(f.read(kLargestFile + 1), path);
}

ImportLoad ImportFileForm::LoadBytes(const QByteArray& bytes, const QString& fileName) {
  // Clears every result of an earlier file, including the user's answers and the currency
  // confirmation, so none of them carries over.
  format_ = ImportFormat::None;
  rows_.clear();
  records_.clear();
  qifRows_.clear();
  ofx_ = {};
  ofxAccount_ = 0;
  remembered_ = false;
  text_.clear();
  doubts_ = {};
  qifText_.clear();
  dateOrder_ = DateOrder::Unknown;
  direction_ = Direction::Unknown;
  currencyConfirmed_ = false;
  // Bytes that are only whitespace count as empty.
  if (bytes.trimmed().isEmpty()) return {false, "The file is empty"};
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  // The file is read as OFX when the content says so, or when an .ofx or .qfx name holds a '<'. It
  // is refused when the reader refuses it or when no account in it has rows.
  if (LooksLikeOfx(bytes) || ((suffix == "ofx" || suffix == "qfx") && bytes.contains('<'))) {
    ofx_ = ReadOfx(bytes);
    if (!ofx_.refusal.isEmpty()) return {false, ofx_.refusal};
    bool any = false;
    for (const OfxAccount& a : ofx_.accounts) any = any || !a.rows.empty();
    if (!any) return {false, "The statement holds no transactions"};
    format_ = ImportFormat::Ofx;
    return {true, {}};
  }
  text_ = DecodeBankText(bytes);
  // QIF is chosen by content, or by a .qif name whose text has no semicolon or comma; a .qif file
  // holding either goes on to the CSV path.
  if (LooksLikeQif(text_) || (suffix == "qif" && !text_.contains(';') && !text_.contains(','))) {
    QifReading q = ReadQif(text_, ReferenceYear());
    if (q.rows.empty()) {
      // An empty QIF reading is explained in this order: investment records only, then no header
      // at all, otherwise no bank rows.
      if (q.investmentRecords > 0)
        return {false, "The file holds investment transactions only: only bank and card transactions can be imported"};
      if (!q.anyHeader) return {false, "Invalid File Format - No Header"};
      return {false, "The file holds no bank transactions"};
    }
    qifRows_ = std::move(q.rows);
    format_ = ImportFormat::Qif;
    return {true, {}};
  }
  // An .ofx or .qfx name whose content is neither OFX nor QIF is refused rather than read as CSV.
  if (suffix == "ofx" || suffix == "qfx") return {false, "The file is not an OFX or QFX statement"};
  // CSV: the mapping remembered for the account when it reads this file,
  // else the detected one.
  mapping_ = DetectCsvMapping(text_, ReferenceYear(), {}, {}, &doubts_);
  if (acCode_) {
    // The remembered mapping when it reads at least as many of the first
    // lines as the detected one.
    auto readable = [&](const CsvMapping& m) {
      // Each candidate mapping is scored by the non-error rows it converts from the first 200
      // records.
      const ImportRows rows = CsvRows(ParseCsv(text_, m.separator, 200), m, ReferenceYear());
      return std::count_if(rows.begin(), rows.end(), [](const ImportRow& r) { return !r.IsError(); });
    };
    if (const auto text = RememberedMapping(dm_, acCode_))
      if (const auto old = CsvMapping::FromText(*text)) {
        const auto oldReads = readable(*old);
        // The remembered mapping wins ties but never when it reads nothing: old 40 against
        // detected 40 keeps the old one, while old 0 keeps the detected one.
        if (oldReads > 0 && oldReads >= readable(mapping_)) {
          mapping_ = *old;
          remembered_ = true;
          doubts_ = {};  // the user's own mapping of an earlier file
        }
      }
  }
  ReadCsvRecords();
  // Records are parsed with the final mapping's separator before the refusal check; a mapping that
  // converts no rows is then refused.
  if (const QString refusal = CsvRefusal(records_, mapping_); !refusal.isEmpty()) return {false, refusal};
  if (CsvRows(records_, mapping_, ReferenceYear()).empty()) return {false, "The file holds no lines to import"};
  format_ = ImportFormat::Csv;
  return {true, {}};
}

// Records depend only on the separator; CsvRows applies the rest of the mapping later, which is
// why SetMapping and Redetect reparse only when the separator changes or there are no records.
void ImportFileForm::ReadCsvRecords() { records_ = ParseCsv(text_, mapping_.separator); }

void ImportFileForm::SetMapping(const CsvMapping& m) {
  // Computed before mapping_ is replaced, since it compares against the old separator.
  const bool reparse = m.separator != mapping_.separator || records_.empty();
  // A date format the user chose answers the question of the dates.
  if (m.dateFormat != mapping_.dateFormat && !doubts_.otherDateFormat.isEmpty())
    dateOrder_ = FindDateFormat(m.dateFormat) && FindDateFormat(m.dateFormat)->order == DateFormat::Order::MDY
                     ? DateOrder::MonthFirst
                     : DateOrder::DayFirst;
  mapping_ = m;
  if (reparse) ReadCsvRecords();
}

void ImportFileForm::Redetect(const CsvMapping& known, const CsvFixed& fixed) {
  CsvDoubts doubts;
  const CsvMapping m = DetectCsvMapping(text_, ReferenceYear(), known, fixed, &doubts);
  doubts_ = doubts;
  // A date format held fixed removes the alternative, so AsksDateOrder stops asking.
  if (fixed.dateFormat) doubts_.otherDateFormat.clear();
  const bool reparse = m.separator != mapping_.separator || records_.empty();
  mapping_ = m;
  if (reparse) ReadCsvRecords();
}

bool ImportFileForm::AsksDateOrder() const {
  // Asked for CSV only, while detection left a second date format and no answer has been given.
  return format_ == ImportFormat::Csv && !doubts_.otherDateFormat.isEmpty() && dateOrder_ == DateOrder::Unknown;
}

QString ImportFileForm::DateOrderQuestion() const {
  if (!AsksDateOrder()) return {};
  const auto a = FindDateFormat(mapping_.dateFormat), b = FindDateFormat(doubts_.otherDateFormat);
  const std::vector<CsvRecord>& recs = records_;
  QString example;
  // The example is the first row that converts without error under the current mapping.
  for (const ImportRow& r : CsvRows(recs, mapping_, ReferenceYear()))
    if (!r.IsError()) {
      example = r.dateText;
      break;
    }
  if (!a || !b || example.isEmpty()) return "Are the file's dates written day first or month first?";
  // Both formats must read the example for it to be shown both ways. The labels follow which of
  // the two formats is day first.
  const auto da = ReadBankDate(example, *a, ReferenceYear()).date, db = ReadBankDate(example, *b, ReferenceYear()).date;
  if (!da || !db) return "Are the file's dates written day first or month first?";
  const bool aDayFirst = a->order == DateFormat::Order::DMY;
  return QString("Every date of the file reads both day first and month first: is %1 the %2 (day first) or the %3 "
                 "(month first)?")
      .arg(example, LongDate(aDayFirst ? *da : *db), LongDate(aDayFirst ? *db : *da));
}

void ImportFileForm::AnswerDateOrder(DateOrder order) {
  if (order == DateOrder::Unknown || format_ != ImportFormat::Csv) return;
  const auto a = FindDateFormat(mapping_.dateFormat);
  // When the current format's order disagrees with the answer, it trades places with the
  // alternative. Setting dateOrder_ then stops the question, and rows are rebuilt only if a review
  // already exists.
  if (!doubts_.otherDateFormat.isEmpty() && a &&
      (a->order == DateFormat::Order::DMY) != (order == DateOrder::DayFirst))
    std::swap(mapping_.dateFormat, doubts_.otherDateFormat);
  dateOrder_ = order;
  if (!rows_.empty()) Review();
}

bool ImportFileForm::UnsignedAmounts() const {
  // Returns true only for a single amount column without a direction column, when no non-empty
  // amount text has a sign and at least one row converts. One signed amount makes the whole file
  // count as signed.
  if (format_ != ImportFormat::Csv || mapping_.split || mapping_.directionCol >= 0) return false;
  bool any = false;
  for (const ImportRow& r : CsvRows(records_, mapping_, ReferenceYear())) {
    if (r.amountText.isEmpty()) continue;
    if (HasSign(r.amountText)) return false;
    any = any || !r.IsError();
  }
  return any;
}

bool ImportFileForm::AsksDirection() const {
  // Asked only for card accounts.
  return cardAccount_ && direction_ == Direction::Unknown && UnsignedAmounts();
}

QString ImportFileForm::DirectionQuestion() const {
  if (!AsksDirection()) return {};
  return "The file's amounts carry no sign and no column says which way the money went, so the direction cannot be "
         "told: are they money out (spent) or money in (paid to the account)?";
}

void ImportFileForm::AnswerDirection(Direction d) {
  // Any value is stored, Unknown included, which makes the question open again.
  direction_ = d;
  if (!rows_.empty()) Review();
}

QString ImportFileForm::FileCurrency() const {
  std::map<QString, int> counts;
  for (const ImportRow& r : rows_)
    if (!r.currency.isEmpty()) ++counts[r.currency.toUpper()];
  // The chosen OFX account's own currency counts once more, on top of the rows.
  if (format_ == ImportFormat::Ofx && !ofx_.accounts.empty())
    if (const QString c = ofx_.accounts[static_cast<size_t>(ofxAccount_)].currency; !c.isEmpty()) ++counts[c.toUpper()];
  QString best;
  int most = 0;
  // The map is ordered, and only a strictly larger count replaces the best, so ties go to the
  // alphabetically first code.
  for (const auto& [c, n] : counts)
    if (n > most) best = c, most = n;
  return best;
}

QString ImportFileForm::CurrencyMismatch() const {
  const QString file = FileCurrency();
  // No message when either side is unknown.
  if (file.isEmpty() || accountCurrency_.isEmpty() || file == accountCurrency_) return {};
  return QString("The file's amounts are in %1, but the account %2 is kept in %3: import them only if that is right")
      .arg(file, account_, accountCurrency_);
}

std::optional<Money> ImportFileForm::StatementBalance() const {
  // OFX takes the chosen account's closing balance as stated.
  if (format_ == ImportFormat::Ofx && !ofx_.accounts.empty())
    return ofx_.accounts[static_cast<size_t>(ofxAccount_)].closingBalance;
  // A CSV balance column: the balance after the newest row.
  std::vector<const ImportRow*> rows;
  for (const ImportRow& r : rows_)
    if (!r.IsError() && r.balance) rows.push_back(&r);
  if (rows.empty()) return std::nullopt;
  // Rows are put in file order, then reversed when the first is dated after the last, so a
  // newest-first file is read oldest first.
  std::sort(rows.begin(), rows.end(), [](const ImportRow* a, const ImportRow* b) { return a->order < b->order; });
  if (rows.front()->date > rows.back()->date) std::reverse(rows.begin(), rows.end());
  // Oldest first now; the column holds the balance after each row, or
  // (some banks) before it.
  int after = 0, before = 0;
  // Each neighbouring pair votes. Balances 100 then 90 with amounts -5 then -10 vote after (100 -
  // 10 = 90), not before (100 - 5 = 95), so 90 is returned. Ties go to after, as does a single
  // row.
  for (size_t i = 1; i < rows.size(); ++i) {
    after += *rows[i]->balance == *rows[i - 1]->balance + rows[i]->amount;
    before += *rows[i]->balance == *rows[i - 1]->balance + rows[i - 1]->amount;
  }
  if (before > after) return *rows.back()->balance + rows.back()->amount;
  return *rows.back()->balance;
}

QString ImportFileForm::BalanceCheck() const {
  const std::optional<Money> stated = StatementBalance();
  if (!stated || account_.isEmpty()) return {};
  // Projects from the balance read at SetAccount plus every non-error row marked y, case ignored;
  // the difference shown is the statement minus the projection.
  Money after = accountBalance_;
  for (const ImportRow& r : rows_)
    if (!r.IsError() && r.verdict.toLower() == kVerdictYes) after += r.amount;
  QString text = QString("after this import the account's balance will be %1; the bank's statement says %2")
                     .arg(MoneyToFixed2Text(after), MoneyToFixed2Text(*stated));
  if (after != *stated) text += QString(" (they differ by %1)").arg(MoneyToFixed2Text(*stated - after));
  return text;
}

bool ImportFileForm::BalanceDiffers() const {
  // The same projection as BalanceCheck, but it does not require an account.
  const std::optional<Money> stated = StatementBalance();
  if (!stated) return false;
  Money after = accountBalance_;
  for (const ImportRow& r : rows_)
    if (!r.IsError() && r.verdict.toLower() == kVerdictYes) after += r.amount;
  return after != *stated;
}

int ImportFileForm::ColumnCount() const { return CsvColumnCount(records_, mapping_.skip); }

QStringList ImportFileForm::FirstLines(int n, int skipLines) const {
  const size_t first = FirstRecordAfter(records_, skipLines);
  // Record line numbers start at 1, hence the minus one; with no record after the skipped lines,
  // output starts at the top. Only the first 256 KiB of text are split.
  const int from = first < records_.size() ? records_[first].line - 1 : 0;
  QStringList out;
  int at = 0;
  for (const QString& line : SplitBankLines(text_.left(256 * 1024))) {
    if (out.size() >= n) break;
    if (at++ >= from) out << line;
  }
  return out;
}

QStringList ImportFileForm::SampleLine() const {
  // A header, when the mapping has one, is the record just after the skipped lines, so the sample
  // is the next one.
  const size_t at = FirstRecordAfter(records_, mapping_.skip) + (mapping_.header ? 1 : 0);
  return at < records_.size() ? records_[at].fields : QStringList();
}

QStringList ImportFileForm::OfxAccounts() const {
  QStringList out;
  for (const OfxAccount& a : ofx_.accounts)
    out << QString("%1 (%2, %3 transactions)").arg(a.id.isEmpty() ? QString("no number") : a.id, a.kind).arg(a.rows.size());
  return out;
}

int ImportFileForm::AccountIndexOfId(const QString& id) const {
  for (size_t i = 0; i < ofx_.accounts.size(); ++i)
    if (ofx_.accounts[i].id.trimmed() == id.trimmed()) return static_cast<int>(i);
  return -1;
}

void ImportFileForm::ChooseOfxAccount(int index) {
  // Out-of-range indexes are ignored, keeping the previous choice.
  if (index >= 0 && index < static_cast<int>(ofx_.accounts.size())) ofxAccount_ = index;
}

ImportRows ImportFileForm::ConvertRows() const {
  switch (format_) {
    case ImportFormat::Csv: {
      ImportRows rows = CsvRows(records_, mapping_, ReferenceYear());
      // Unsigned amounts take the direction the user gave.
      if (direction_ != Direction::Unknown && !mapping_.split && mapping_.directionCol < 0 &&
          std::none_of(rows.begin(), rows.end(), [](const ImportRow& r) { return HasSign(r.amountText); }))
        for (ImportRow& r : rows) {
          const Money magnitude = r.amount.IsNegative() ? -r.amount : r.amount;
          r.amount = direction_ == Direction::MoneyOut ? -magnitude : magnitude;
          if (direction_ == Direction::MoneyOut && !r.amountText.isEmpty()) r.amountText = "-" + r.amountText;
        }
      return rows;
    }
    // QIF rows are returned as read; OFX rows come from the chosen account.
    case ImportFormat::Qif: return qifRows_;
    case ImportFormat::Ofx:
      return ofx_.accounts.empty() ? ImportRows() : ofx_.accounts[static_cast<size_t>(ofxAccount_)].rows;
    case ImportFormat::None: break;
  }
  return {};
}

void ImportFileForm::Review(const ImportProgress& progress) {
  rows_ = ConvertRows();
  // `order` is the row's index in the converted file; SortByDate uses it to restore file order,
  // and StatementBalance to find the file's sequence.
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].order = static_cast<int>(i);
  if (progress) progress(0, static_cast<int>(rows_.size()));
  // Without an account only notices are marked: no duplicates and no cost codes.
  if (!acCode_) {
    MarkNotices(rows_);
    return;
  }
  const AccountHistory history = AccountHistory::Load(dm_, acCode_);
  std::map<QString, KnownBankId> ids;
  // Known bank ids are looked up only for OFX, so other formats match by amount, date and details
  // alone.
  if (format_ == ImportFormat::Ofx) ids = KnownBankIds(dm_, acCode_);
  // Duplicates are marked first, and MarkNotices skips rows no longer y, so a duplicate keeps its
  // duplicate reason.
  history.MarkDuplicates(rows_, ids);
  MarkNotices(rows_);
  // Cost codes: the latest use of the details, where the code exists in the
  // row's financial year.
  std::map<int, QString> finYears;  // by year * 12 + month
  std::map<std::pair<QString, QString>, bool> exists;
  for (size_t i = 0; i < rows_.size(); ++i) {
    ImportRow& row = rows_[i];
    // Progress is reported every 500 rows.
    if (progress && i % 500 == 0) progress(static_cast<int>(i), static_cast<int>(rows_.size()));
    if (row.IsError()) continue;
    // The file's own category where a cost code of that name exists, else
    // what the account's history suggests.
    for (const QString& code : {row.category, history.LatestCostCode(row.details)}) {
      if (code.isEmpty() || code == ledger::kNoCostCode) continue;
      const CivilDate d = DecodeDate(row.date);
      auto fy = finYears.find(d.year * 12 + d.month);
      if (fy == finYears.end()) fy = finYears.emplace(d.year * 12 + d.month, ledger::FinYearOf(dm_, row.date)).first;
      auto known = exists.find({code, fy->second});
      if (known == exists.end())
        known =
            exists.emplace(std::make_pair(code, fy->second), ledger::CostCodeExistsInYear(dm_, code, fy->second)).first;
      if (known->second) {
        row.costCode = code;
        break;
      }
    }
  }
  if (progress) progress(static_cast<int>(rows_.size()), static_cast<int>(rows_.size()));
}

void ImportFileForm::MarkNotices(ImportRows& rows) const {
  constexpr double kFar = 366;  // days
  std::vector<TDateTime> dates;
  // The sorted dates of all dated non-error rows, including rows already marked n, serve as
  // neighbours.
  for (const ImportRow& r : rows)
    if (!r.IsError() && r.date) dates.push_back(DateOf(r.date));
  std::sort(dates.begin(), dates.end());
  for (ImportRow& r : rows) {
    if (r.IsError() || r.verdict != kVerdictYes) continue;
    // Zero amounts are tested first, so a zero row that is also far in date gets the amount
    // reason.
    if (r.amount.IsZero()) {
      r.verdict = kVerdictNo;
      r.reason = "amount 0.00: a notice of the bank, not a transaction (enter y to post it all the same)";
      continue;
    }
    const TDateTime d = DateOf(r.date);
    if (d > today_ + kFar) {
      r.verdict = kVerdictNo;
      r.reason = "date " + LongDate(d) + " is more than a year after today: enter y if it is right";
      continue;
    }
    // With fewer than three dated rows there is no isolation test; with two rows, each would be
    // far from the other.
    if (dates.size() < 3) continue;
    // The nearest other date of the file.
    const auto at = std::lower_bound(dates.begin(), dates.end(), d);
    double gap = 1e9;
    if (at != dates.begin()) gap = std::min(gap, d - *(at - 1));
    if (at + 1 != dates.end()) gap = std::min(gap, *(at + 1) - d);
    // A file spread over one month plus one row two years earlier: that row's gap exceeds 366 days
    // and it becomes n.
    if (gap > kFar) {
      r.verdict = kVerdictNo;
      r.reason = "date " + LongDate(d) + " lies more than a year from every other date of the file: enter y if it is "
                 "right";
    }
  }
}

void ImportFileForm::SetVerdict(int row, const QString& verdict) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  ImportRow& r = rows_[static_cast<size_t>(row)];
  if (r.IsError()) return;  // an error row cannot be posted
  // Only an exact "Y" is folded to the yes value; other text is stored trimmed, and Import posts
  // only rows whose lower-cased verdict is yes.
  r.verdict = verdict.trimmed() == "Y" ? QString(kVerdictYes) : verdict.trimmed();
}

void ImportFileForm::SetCostCode(int row, const QString& code) {
  // The code is not checked here; Import posts an empty code as the no-cost-code value.
  if (row >= 0 && row < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(row)].costCode = code;
}

void ImportFileForm::SortByDate(bool on) {
  // A stable sort. Off restores file order through `order`; on places error rows after all others
  // and keeps the current order among equal dates.
  std::stable_sort(rows_.begin(), rows_.end(), [on](const ImportRow& a, const ImportRow& b) {
    if (!on) return a.order < b.order;
    if (a.IsError() != b.IsError()) return !a.IsError();
    return a.date < b.date;
  });
}

int ImportFileForm::CountOf(const QString& verdict) const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [&](const ImportRow& r) {
    // Case is ignored, so "Y" and "y" count together.
    return r.verdict.compare(verdict, Qt::CaseInsensitive) == 0;
  }));
}

ledger::Choices ImportFileForm::CostCodes(int row) const {
  if (!dc_ || row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const ImportRow& r = rows_[static_cast<size_t>(row)];
  // Undated rows take today's financial year.
  return ledger::CostCodeChoices(dm_, *dc_, r.date ? r.date : today_, r.costCode, ledger::kNoCostCode);
}

ImportOutcome ImportFileForm::Import(const ImportProgress& progress) {
  ImportOutcome out;
  // Refusals come in a fixed order and post nothing: no account, open date question, open
  // direction question, then an unconfirmed currency mismatch.
  if (account_.isEmpty()) {
    out.error = "Please select account to import to";
    return out;
  }
  if (AsksDateOrder()) {
    out.error = "Say first whether the file's dates are written day first or month first: nothing was posted";
    return out;
  }
  if (AsksDirection()) {
    out.error = "Say first whether the file's amounts are money out or money in: nothing was posted";
    return out;
  }
  if (const QString mismatch = CurrencyMismatch(); !mismatch.isEmpty() && !currencyConfirmed_) {
    out.error = mismatch + ". Nothing was posted.";
    return out;
  }
  std::vector<const ImportRow*> chosen;
  bool anyBankId = false;
  // Rows are taken in the grid's current order, so SortByDate changes the posting order.
  for (const ImportRow& r : rows_)
    if (!r.IsError() && r.verdict.toLower() == kVerdictYes) {
      chosen.push_back(&r);
      anyBankId = anyBankId || !r.bankId.isEmpty();
    }
  const int total = static_cast<int>(chosen.size());
  try {
    if (anyBankId) PrepareBankIds(dm_);
    if (format_ == ImportFormat::Csv) PrepareMappings(dm_);
    // All postings, bank ids and the remembered mapping happen inside one operation; an exception
    // leaves none of them, which the two messages below report.
    data::AsOneOperation(dm_, [&] {
      int done = 0;
      for (const ImportRow* r : chosen) {
        ledger::PostingRequest req;
        req.ac_name = account_;
        // The engine takes a positive amount; the row's sign chooses withdrawal or deposit.
        req.amount = r->amount.IsNegative() ? -r->amount : r->amount;
        req.details = PostedDetails(*r);
        req.cost_code = r->costCode.isEmpty() ? QString(ledger::kNoCostCode) : r->costCode;
        req.tran_type = kImportedType;
        req.tran_date = DateOf(r->date);
        if (r->amount.IsNegative()) engine_.PostWithdrawal(req);
        else engine_.PostDeposit(req);
        // The balance reported is the one left by the last posting.
        out.balance = req.new_balance;
        // The bank id is stored with the date, the signed amount and the posted details.
        if (!r->bankId.isEmpty()) AddBankId(dm_, acCode_, r->bankId, {req.tran_date, r->amount, req.details});
        ++done;
        if (progress) progress(done, total);
      }
      // The mapping is remembered even when no row is posted.
      if (format_ == ImportFormat::Csv) RememberMapping(dm_, acCode_, mapping_.ToText());
    });
  } catch (const SilentAbort&) {
    out.error = "The import stopped: nothing was posted";
    return out;
  } catch (const std::exception& e) {
    out.error = QString("The import failed, nothing was posted: ") + e.what();
    return out;
  }
  out.posted = true;
  out.count = total;
  // With nothing posted, the balance is read from the account instead.
  if (total == 0) {
    if (const auto a = data::FindAccountByName(dm_, account_)) out.balance = a->balance;
  }
  return out;
}

QString ImportFileForm::RowsAsCsv() const {
  QString out = "date,amount,details,verdict,reason\n";
  for (const ImportRow& r : rows_) {
    QString date;
    if (r.date) {
      const CivilDate d = DecodeDate(r.date);
      // Dates are written year-month-day with zero padding, such as 0001-02-03 for year 1.
      date = QString("%1-%2-%3").arg(d.year, 4, 10, QChar('0')).arg(d.month, 2, 10, QChar('0')).arg(d.day, 2, 10, QChar('0'));
    }
    // An error row with a zero amount gets an empty amount field; details and reason are quoted
    // where needed, the verdict as is.
    const QString amount = r.IsError() && r.amount.IsZero() ? QString() : QString::fromStdString(r.amount.ToFixed2('.'));
    out += date + "," + amount + "," + CsvQuoted(r.details) + "," + r.verdict + "," + CsvQuoted(r.reason) + "\n";
  }
  return out;
}

}  // namespace lark::services

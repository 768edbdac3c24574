#include "services/src/import/import_file_form.h"

#include <QFile>
#include <QFileInfo>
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

constexpr int kPostedDetails = 45;
constexpr qint64 kLargestFile = 64 * 1024 * 1024;

bool LooksLikeQif(const QString& text) {
  // The first line that is not blank or a "#" comment starts a list.
  for (const QString& line0 : SplitBankLines(text.left(8192))) {
    const QString line = line0.trimmed().remove(QChar(0xFEFF));
    if (line.isEmpty() || line.startsWith('#')) continue;
    return line.startsWith("!Type", Qt::CaseInsensitive) || line.startsWith("!Account", Qt::CaseInsensitive) ||
           line.startsWith("!Option", Qt::CaseInsensitive) || line.startsWith("!Clear", Qt::CaseInsensitive);
  }
  return false;
}

QString CsvQuoted(const QString& s) {
  if (!s.contains(',') && !s.contains('"') && !s.contains('\n') && !s.contains('\r')) return s;
  QString q = s;
  q.replace("\"", "\"\"");
  return "\"" + q + "\"";
}

}  // namespace

ImportFileForm::ImportFileForm(data::TDM& dm, data::Tdc* dc, ledger::TBalanceWatchs* watch, TDateTime today,
                               ledger::PostingEngine::Clock now)
    : dm_(dm), dc_(dc), today_(today), engine_(dm, watch, std::move(now)) {}

int ImportFileForm::ReferenceYear() const { return DecodeDate(today_).year; }

ledger::Choices ImportFileForm::Accounts() const {
  if (!dc_) return {};
  return ledger::AccountChoices(dm_, *dc_);
}

bool ImportFileForm::SetAccount(const QString& nameOrDisplay) {
  QString name = nameOrDisplay;
  if (dc_) {
    const QString byDisplay = FriendlyNames::AccountNameOf(*dc_, nameOrDisplay);
    if (!byDisplay.isEmpty()) name = byDisplay;
  }
  const std::optional<data::AccountRow> a = data::FindAccountByName(dm_, name);
  if (!a) {
    account_.clear();
    acCode_ = 0;
    return false;
  }
  account_ = a->name;
  acCode_ = a->code;
  return true;
}

ImportLoad ImportFileForm::LoadFile(const QString& path) {
  QFile f(path);
  if (QFileInfo(path).isDir()) return {false, "\"" + path + "\" is a folder, not a file"};
  if (!f.open(QIODevice::ReadOnly)) return {false, "The file \"" + path + "\" cannot be read: " + f.errorString()};
  if (f.size() > kLargestFile) return {false, "The file \"" + path + "\" is too large for a bank statement"};
  return LoadBytes(f.read(kLargestFile + 1), path);
}

ImportLoad ImportFileForm::LoadBytes(const QByteArray& bytes, const QString& fileName) {
  format_ = ImportFormat::None;
  rows_.clear();
  records_.clear();
  qifRows_.clear();
  ofx_ = {};
  ofxAccount_ = 0;
  remembered_ = false;
  text_.clear();
  if (bytes.trimmed().isEmpty()) return {false, "The file is empty"};
  const QString suffix = QFileInfo(fileName).suffix().toLower();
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
  if (LooksLikeQif(text_) || (suffix == "qif" && !text_.contains(';') && !text_.contains(','))) {
    QifReading q = ReadQif(text_, ReferenceYear());
    if (q.rows.empty()) {
      if (q.investmentRecords > 0)
        return {false, "The file holds investment transactions only: only bank and card transactions can be imported"};
      if (!q.anyHeader) return {false, "Invalid File Format - No Header"};
      return {false, "The file holds no bank transactions"};
    }
    qifRows_ = std::move(q.rows);
    format_ = ImportFormat::Qif;
    return {true, {}};
  }
  if (suffix == "ofx" || suffix == "qfx") return {false, "The file is not an OFX or QFX statement"};
  // CSV: the mapping remembered for the account when it reads this file,
  // else the detected one.
  mapping_ = DetectCsvMapping(text_, ReferenceYear());
  if (acCode_) {
    // The remembered mapping when it reads at least as many of the first
    // lines as the detected one.
    auto readable = [&](const CsvMapping& m) {
      const ImportRows rows = CsvRows(ParseCsv(text_, m.separator, 200), m, ReferenceYear());
      return std::count_if(rows.begin(), rows.end(), [](const ImportRow& r) { return !r.IsError(); });
    };
    if (const auto text = RememberedMapping(dm_, acCode_))
      if (const auto old = CsvMapping::FromText(*text)) {
        const auto oldReads = readable(*old);
        if (oldReads > 0 && oldReads >= readable(mapping_)) {
          mapping_ = *old;
          remembered_ = true;
        }
      }
  }
  ReadCsvRecords();
  if (CsvRows(records_, mapping_, ReferenceYear()).empty()) return {false, "The file holds no lines to import"};
  format_ = ImportFormat::Csv;
  return {true, {}};
}

void ImportFileForm::ReadCsvRecords() { records_ = ParseCsv(text_, mapping_.separator); }

void ImportFileForm::SetMapping(const CsvMapping& m) {
  const bool reparse = m.separator != mapping_.separator || records_.empty();
  mapping_ = m;
  if (reparse) ReadCsvRecords();
}

void ImportFileForm::Redetect(const CsvMapping& known, const CsvFixed& fixed) {
  SetMapping(DetectCsvMapping(text_, ReferenceYear(), known, fixed));
}

int ImportFileForm::ColumnCount() const { return CsvColumnCount(records_, mapping_.skip); }

QStringList ImportFileForm::FirstLines(int n, int skipLines) const {
  const size_t first = FirstRecordAfter(records_, skipLines);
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
  const size_t at = FirstRecordAfter(records_, mapping_.skip) + (mapping_.header ? 1 : 0);
  return at < records_.size() ? records_[at].fields : QStringList();
}

QStringList ImportFileForm::OfxAccounts() const {
  QStringList out;
  for (const OfxAccount& a : ofx_.accounts)
    out << QString("%1 (%2, %3 transactions)").arg(a.id.isEmpty() ? QString("no number") : a.id, a.kind).arg(a.rows.size());
  return out;
}

void ImportFileForm::ChooseOfxAccount(int index) {
  if (index >= 0 && index < static_cast<int>(ofx_.accounts.size())) ofxAccount_ = index;
}

ImportRows ImportFileForm::ConvertRows() const {
  switch (format_) {
    case ImportFormat::Csv: return CsvRows(records_, mapping_, ReferenceYear());
    case ImportFormat::Qif: return qifRows_;
    case ImportFormat::Ofx:
      return ofx_.accounts.empty() ? ImportRows() : ofx_.accounts[static_cast<size_t>(ofxAccount_)].rows;
    case ImportFormat::None: break;
  }
  return {};
}

void ImportFileForm::Review(const ImportProgress& progress) {
  rows_ = ConvertRows();
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i].order = static_cast<int>(i);
  if (progress) progress(0, static_cast<int>(rows_.size()));
  if (!acCode_) return;
  const AccountHistory history = AccountHistory::Load(dm_, acCode_);
  std::map<QString, KnownBankId> ids;
  if (format_ == ImportFormat::Ofx) ids = KnownBankIds(dm_, acCode_);
  history.MarkDuplicates(rows_, ids);
  // Cost codes: the latest use of the details, where the code exists in the
  // row's financial year.
  std::map<int, QString> finYears;  // by year * 12 + month
  std::map<std::pair<QString, QString>, bool> exists;
  for (size_t i = 0; i < rows_.size(); ++i) {
    ImportRow& row = rows_[i];
    if (progress && i % 500 == 0) progress(static_cast<int>(i), static_cast<int>(rows_.size()));
    if (row.IsError()) continue;
    const QString code = history.LatestCostCode(row.details);
    if (code.isEmpty() || code == ledger::kNoCostCode) continue;
    const CivilDate d = DecodeDate(row.date);
    auto fy = finYears.find(d.year * 12 + d.month);
    if (fy == finYears.end()) fy = finYears.emplace(d.year * 12 + d.month, ledger::FinYearOf(dm_, row.date)).first;
    auto known = exists.find({code, fy->second});
    if (known == exists.end())
      known = exists.emplace(std::make_pair(code, fy->second), ledger::CostCodeExistsInYear(dm_, code, fy->second)).first;
    if (known->second) row.costCode = code;
  }
  if (progress) progress(static_cast<int>(rows_.size()), static_cast<int>(rows_.size()));
}

void ImportFileForm::SetVerdict(int row, const QString& verdict) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  ImportRow& r = rows_[static_cast<size_t>(row)];
  if (r.IsError()) return;  // an error row cannot be posted
  r.verdict = verdict.trimmed() == "Y" ? QString(kVerdictYes) : verdict.trimmed();
}

void ImportFileForm::SetCostCode(int row, const QString& code) {
  if (row >= 0 && row < static_cast<int>(rows_.size())) rows_[static_cast<size_t>(row)].costCode = code;
}

void ImportFileForm::SortByDate(bool on) {
  std::stable_sort(rows_.begin(), rows_.end(), [on](const ImportRow& a, const ImportRow& b) {
    if (!on) return a.order < b.order;
    if (a.IsError() != b.IsError()) return !a.IsError();
    return a.date < b.date;
  });
}

int ImportFileForm::CountOf(const QString& verdict) const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [&](const ImportRow& r) {
    return r.verdict.compare(verdict, Qt::CaseInsensitive) == 0;
  }));
}

ledger::Choices ImportFileForm::CostCodes(int row) const {
  if (!dc_ || row < 0 || row >= static_cast<int>(rows_.size())) return {};
  const ImportRow& r = rows_[static_cast<size_t>(row)];
  return ledger::CostCodeChoices(dm_, *dc_, r.date ? r.date : today_, r.costCode, ledger::kNoCostCode);
}

ImportOutcome ImportFileForm::Import(const ImportProgress& progress) {
  ImportOutcome out;
  if (account_.isEmpty()) {
    out.error = "Please select account to import to";
    return out;
  }
  std::vector<const ImportRow*> chosen;
  bool anyBankId = false;
  for (const ImportRow& r : rows_)
    if (!r.IsError() && r.verdict.toLower() == kVerdictYes) {
      chosen.push_back(&r);
      anyBankId = anyBankId || !r.bankId.isEmpty();
    }
  const int total = static_cast<int>(chosen.size());
  try {
    if (anyBankId) PrepareBankIds(dm_);
    if (format_ == ImportFormat::Csv) PrepareMappings(dm_);
    data::AsOneOperation(dm_, [&] {
      int done = 0;
      for (const ImportRow* r : chosen) {
        ledger::PostingRequest req;
        req.ac_name = account_;
        req.amount = r->amount.IsNegative() ? -r->amount : r->amount;
        req.details = r->details.left(kPostedDetails);
        req.cost_code = r->costCode.isEmpty() ? QString(ledger::kNoCostCode) : r->costCode;
        req.tran_type = kImportedType;
        req.tran_date = DateOf(r->date);
        if (r->amount.IsNegative()) engine_.PostWithdrawal(req);
        else engine_.PostDeposit(req);
        out.balance = req.new_balance;
        if (!r->bankId.isEmpty()) AddBankId(dm_, acCode_, r->bankId, {req.tran_date, r->amount, req.details});
        ++done;
        if (progress) progress(done, total);
      }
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
      date = QString("%1-%2-%3").arg(d.year, 4, 10, QChar('0')).arg(d.month, 2, 10, QChar('0')).arg(d.day, 2, 10, QChar('0'));
    }
    const QString amount = r.IsError() && r.amount.IsZero() ? QString() : QString::fromStdString(r.amount.ToFixed2('.'));
    out += date + "," + amount + "," + CsvQuoted(r.details) + "," + r.verdict + "," + CsvQuoted(r.reason) + "\n";
  }
  return out;
}

}  // namespace lark::services

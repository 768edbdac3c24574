#include "ledger/src/check/dataset_check.h"

#include <QHash>

#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "common/src/datetime.h"
#include "common/src/money.h"
#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::ledger {
namespace {

namespace tx = data::transact;
using Months = std::array<Money, 12>;

// Exact: a difference of a fraction of a penny must show in the line.
QString Amount(Money m) { return m.raw() % 100 == 0 ? MoneyToFixed2Text(m) : MoneyToLocaleText(m); }

QString Quoted(const QString& s) { return "\"" + s + "\""; }

QString StampText(TDateTime stamp) {
  const CivilTime t = DecodeTime(stamp);
  return DateToShortText(stamp) + QString(" %1:%2:%3")
                                      .arg(t.hour, 2, 10, QChar('0'))
                                      .arg(t.minute, 2, 10, QChar('0'))
                                      .arg(t.second, 2, 10, QChar('0'));
}

// The fields of one row the check needs, read through field objects fetched
// once per walk: a walk over a hundred thousand rows must stay cheap.
struct RowReader {
  engine::TTblField *acCode, *acIn, *acOut, *costCode, *tranDate, *details, *acName;
  engine::TTblField *transfer = nullptr, *transferID = nullptr, *autoTranID = nullptr;

  RowReader(engine::TTblTable& t, bool live)
      : acCode(&t.FieldByName(tx::kAcCode)),
        acIn(&t.FieldByName(tx::kAcIn)),
        acOut(&t.FieldByName(tx::kAcOut)),
        costCode(&t.FieldByName(tx::kCostCode)),
        tranDate(&t.FieldByName(tx::kTranDate)),
        details(&t.FieldByName(tx::kDetails)),
        acName(&t.FieldByName(tx::kACName)) {
    if (!live) return;  // the archive keeps no instruction stamp, and its legs go together
    transfer = &t.FieldByName(tx::kTransfer);
    transferID = &t.FieldByName(tx::kTransferID);
    autoTranID = &t.FieldByName(tx::kAutoTranID);
  }
};

// A transaction as a problem line shows it.
struct RowNote {
  QString details, acName;
  TDateTime tranDate = 0;
  Money in, out;

  QString Text() const {
    return Quoted(details) + " of " + DateToShortText(tranDate) + ", " +
           (in > Money() ? Amount(in) + " in to " : Amount(out) + " out of ") + acName;
  }
};

RowNote NoteOf(const RowReader& r, Money in, Money out, TDateTime date) {
  return {QStringFromWin1252(r.details->AsString()), QStringFromWin1252(r.acName->AsString()), date, in, out};
}

// Counted in a first walk; the rows of a group that turns out wrong are
// noted in a second one, which runs only then.
struct TransferLegs {
  int received = 0, paid = 0;
  std::vector<RowNote> legs;
  bool Whole() const { return received == paid; }
};

struct Occurrence {
  int times = 0;
  std::optional<RowNote> first;
};

struct MissingAccount {
  int rows = 0;
  std::optional<RowNote> first;
};

// The financial-year label of a date for a fixed start month, with the
// labels made once per calendar year and month.
class YearLabels {
 public:
  explicit YearLabels(int startMonth) : startMonth_(startMonth) {}
  const QString& Of(const CivilDate& d) {
    QString& label = cache_[d.year * 16 + d.month];
    if (label.isEmpty()) {
      const int first = d.month < startMonth_ && startMonth_ != 1 ? d.year - 1 : d.year;
      label = QString("%1/%2").arg(first).arg(startMonth_ == 1 ? first : first + 1);
    }
    return label;
  }

 private:
  int startMonth_;
  std::unordered_map<int, QString> cache_;
};

}  // namespace

bool HasNoCostCode(const QString& costCode) {
  return costCode.isEmpty() || costCode == kNoCostCode || costCode == "- No -";
}

// What the data set holds and what its rows give.
struct DataSetCheck::Books {
  std::vector<data::AccountRow> accounts;  // in name order
  std::map<int, Money> balances;           // from the rows, by account code
  std::vector<data::CostCodeYear> costCodes;
  // From the rows, one entry per row of costCodes; the first row of a cost
  // code and year (names without regard to case, as postings find them)
  // takes its totals, a second row of the same takes none.
  std::vector<Months> expectedMonths;
  std::vector<QString> problems, costCodesWithoutYear;
};

DataSetCheck::DataSetCheck(data::TDM& dm) : dm_(dm) {}

DataSetCheck::Books DataSetCheck::Read() {
  Books b;
  b.accounts = data::AllAccounts(dm_);
  std::unordered_map<int, QString> accountNames;
  for (const data::AccountRow& a : b.accounts) accountNames[a.code] = a.name;

  b.costCodes = data::CostCodeYears(dm_);
  // (lower-case name, year) -> months from the rows.
  QHash<QString, QHash<QString, Months>> fromRows;
  QHash<QString, QString> lower;    // cost code as stored -> lower case
  QHash<QString, QString> display;  // lower case -> as first stored
  YearLabels years(data::StoredFinStartMonth(dm_));

  // Transfers by (id, day): ids recur after 60000 transfers, the day tells
  // them apart. Occurrences by (instruction, account, day, direction), so
  // the two legs of an automatic transfer between the same account count
  // apart.
  std::map<std::pair<int, int>, TransferLegs> transfers;
  std::map<std::tuple<double, int, int, bool>, Occurrence> occurrences;
  std::map<int, MissingAccount> missing;

  auto walk = [&](const char* object, bool live) {
    data::TableHandle t(dm_, object);
    t->ReadOnly = true;
    t->SetIndexName("");
    t->Open();
    const RowReader r(*t, live);
    for (t->First(); !t->Eof(); t->Next()) {
      const int code = r.acCode->AsInteger();
      const Money in = r.acIn->AsMoney(), out = r.acOut->AsMoney();
      const TDateTime date = r.tranDate->AsDateTime();
      b.balances[code] += in - out;

      const QString costCode = QStringFromWin1252(r.costCode->AsString());
      if (!HasNoCostCode(costCode)) {
        const CivilDate d = DecodeDate(date);
        const QString& year = years.Of(d);
        auto lc = lower.find(costCode);
        if (lc == lower.end()) {
          lc = lower.insert(costCode, costCode.toLower());
          if (!display.contains(*lc)) display.insert(*lc, costCode);
        }
        fromRows[*lc][year][d.month - 1] += out - in;
      }
      if (!live) continue;
      if (!accountNames.count(code)) ++missing[code].rows;
      const int day = static_cast<int>(DateOf(date));
      if (r.transfer->AsBoolean()) ++(in > Money() ? transfers[{r.transferID->AsInteger(), day}].received
                                                     : transfers[{r.transferID->AsInteger(), day}].paid);
      const TDateTime instruction = r.autoTranID->AsDateTime();
      if (instruction != 0) ++occurrences[{instruction, code, day, in > Money()}].times;
    }
  };
  walk(tx::kObject, true);
  walk(data::archtransact::kObject, false);

  bool noteRows = !missing.empty();
  for (const auto& [key, legs] : transfers) noteRows = noteRows || !legs.Whole();
  for (const auto& [key, o] : occurrences) noteRows = noteRows || o.times > 1;
  if (noteRows) {
    data::TableHandle t(dm_, tx::kObject);
    t->ReadOnly = true;
    t->SetIndexName("");
    t->Open();
    const RowReader r(*t, true);
    for (t->First(); !t->Eof(); t->Next()) {
      const int code = r.acCode->AsInteger();
      const Money in = r.acIn->AsMoney(), out = r.acOut->AsMoney();
      const TDateTime date = r.tranDate->AsDateTime();
      const int day = static_cast<int>(DateOf(date));
      if (const auto m = missing.find(code); m != missing.end() && !m->second.first)
        m->second.first = NoteOf(r, in, out, date);
      // A row another program added since the first walk is in no group.
      if (r.transfer->AsBoolean())
        if (const auto legs = transfers.find({r.transferID->AsInteger(), day});
            legs != transfers.end() && !legs->second.Whole())
          legs->second.legs.push_back(NoteOf(r, in, out, date));
      const TDateTime instruction = r.autoTranID->AsDateTime();
      if (instruction != 0)
        if (const auto o = occurrences.find({instruction, code, day, in > Money()});
            o != occurrences.end() && o->second.times > 1 && !o->second.first)
          o->second.first = NoteOf(r, in, out, date);
    }
  }

  for (const data::AccountRow& a : b.accounts) {
    const Money rows = b.balances[a.code];
    if (a.balance != rows)
      b.problems.push_back("Account " + a.name + ": the balance is " + Amount(a.balance) +
                           ", its transactions add up to " + Amount(rows));
  }

  b.expectedMonths.resize(b.costCodes.size());
  QHash<QString, QHash<QString, bool>> taken;
  for (size_t i = 0; i < b.costCodes.size(); ++i) {
    const data::CostCodeYear& cc = b.costCodes[i];
    const QString name = cc.name.toLower();
    bool& first = taken[name][cc.finYear];
    if (!first) {
      first = true;
      b.expectedMonths[i] = fromRows.value(name).value(cc.finYear);
      fromRows[name].remove(cc.finYear);
    }
    const Months& expected = b.expectedMonths[i];
    Money year;
    for (int m = 0; m < 12; ++m) {
      year += expected[m];
      if (cc.months[m] != expected[m])
        b.problems.push_back("Cost code " + cc.name + ", " + cc.finYear + ", " + data::costcode::kMonths[m] +
                             ": the total is " + Amount(cc.months[m]) + ", its transactions give " +
                             Amount(expected[m]));
    }
    if (cc.yearActual != year)
      b.problems.push_back("Cost code " + cc.name + ", " + cc.finYear + ": the year total is " +
                           Amount(cc.yearActual) + ", its transactions give " + Amount(year));
  }
  // What is left names a cost code its year lacks.
  for (auto byName = fromRows.cbegin(); byName != fromRows.cend(); ++byName)
    for (auto byYear = byName->cbegin(); byYear != byName->cend(); ++byYear)
      b.costCodesWithoutYear.push_back("Cost code " + display.value(byName.key()) + " has transactions in " +
                                       byYear.key() + ", which has no row for it");

  for (const auto& [key, legs] : transfers) {
    if (legs.Whole()) continue;
    QString line = "Transfer " + QString::number(key.first) + " of " + DateToShortText(key.second) + " has " +
                   QString::number(legs.paid) + " paying and " + QString::number(legs.received) +
                   " receiving legs:";
    for (const RowNote& n : legs.legs) line += " " + n.Text() + ";";
    line.chop(1);
    b.problems.push_back(line);
  }
  for (const auto& [key, o] : occurrences)
    if (o.times > 1 && o.first)
      b.problems.push_back("The standing instruction made " + StampText(std::get<0>(key)) + " posted " +
                           o.first->Text() + " " + QString::number(o.times) + " times");
  for (const auto& [code, m] : missing)
    if (m.first)
      b.problems.push_back(QString::number(m.rows) + (m.rows == 1 ? " transaction names" : " transactions name") +
                           " account code " + QString::number(code) + " (" + m.first->acName +
                           "), which does not exist; the first: " + m.first->Text());
  return b;
}

DataSetFindings DataSetCheck::Run() {
  Books b = Read();
  return {std::move(b.problems), std::move(b.costCodesWithoutYear)};
}

RebuildSummary DataSetCheck::Rebuild() {
  for (const char* db : {"EDAccounts", "EDCostCodes"})
    if (dm_.Database(db).OpenedReadOnly())
      throw std::runtime_error("The data set is open read-only: balances and cost code totals cannot be written");
  const Books b = Read();
  std::vector<std::pair<int, Money>> balances;
  for (const data::AccountRow& a : b.accounts) {
    const auto it = b.balances.find(a.code);
    const Money rows = it == b.balances.end() ? Money() : it->second;
    if (a.balance != rows) balances.emplace_back(a.code, rows);
  }
  std::vector<size_t> costCodes;
  for (size_t i = 0; i < b.costCodes.size(); ++i) {
    Money year;
    for (Money m : b.expectedMonths[i]) year += m;
    if (b.costCodes[i].months != b.expectedMonths[i] || b.costCodes[i].yearActual != year) costCodes.push_back(i);
  }
  RebuildSummary done;
  if (balances.empty() && costCodes.empty()) return done;

  engine::TTblBatch batch(dm_.AllDatabases());
  for (const auto& [code, balance] : balances) {
    if (!data::UpdateAccountBalance(dm_, code, balance))
      throw std::runtime_error("Account code " + std::to_string(code) + " went missing during the rebuild");
    ++done.accounts;
  }
  if (!costCodes.empty()) {
    // The same walk as CostCodeYears, so the n-th row here is the n-th row
    // read.
    data::TableHandle t(dm_, data::costcode::kObject);
    t->Open();
    size_t i = 0, next = 0;
    for (t->First(); !t->Eof() && next < costCodes.size(); t->Next(), ++i) {
      if (i != costCodes[next]) continue;
      const data::CostCodeYear row = data::ReadCostCodeYear(*t);
      if (row.name != b.costCodes[i].name || row.finYear != b.costCodes[i].finYear)
        throw std::runtime_error("The cost code rows changed during the rebuild");
      // Only the totals: targets, group and keys stay as they are.
      Money year;
      t->Edit();
      for (size_t m = 0; m < 12; ++m) {
        year += b.expectedMonths[i][m];
        t->FieldByName(data::costcode::kMonths[m]).SetAsMoney(b.expectedMonths[i][m]);
      }
      t->FieldByName(data::costcode::kYearActual).SetAsMoney(year);
      t->Post();
      ++done.costCodeRows;
      ++next;
    }
    if (next != costCodes.size()) throw std::runtime_error("The cost code rows changed during the rebuild");
  }
  batch.End();
  return done;
}

}  // namespace lark::ledger

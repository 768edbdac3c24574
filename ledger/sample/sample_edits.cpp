/*
 * Corrects and deletes a share of the transaction rows the way a user would, through
 * TransactionEdit, with every prompt answered: YesPrompter says Yes or OK to each box, and answer
 * callbacks filled per row with values from a seeded Dice answer each question. The rows are
 * listed once as bookmarks before any edit. Each row is picked with the given percent chance and
 * given one kind of edit. Only the edits that go through are counted in the summary.
 */
#include "ledger/sample/sample_edits.h"

#include <QStringList>
#include <random>
#include <vector>

#include "common/qt/dialogutils.h"
#include "common/qt/locale_format.h"
#include "common/src/silent_abort.h"
#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/editing/transaction_edit.h"

namespace lark::ledger {
namespace {

// Answers every question Yes and every message OK, for as long as it lives.
class YesPrompter : public Prompter {
 public:
  // Installs itself and keeps the prompter it replaced, which the destructor puts back, so nested
  // instances must end in reverse order.
  YesPrompter() : previous_(SetPrompter(this)) {}
  ~YesPrompter() override { SetPrompter(previous_); }
  Answer Ask(BoxKind kind, const QString&) override {
    const bool yesNo = kind == BoxKind::Confirm || kind == BoxKind::WarnYesNo || kind == BoxKind::PlainYesNo;
    return yesNo ? Answer::Yes : Answer::Ok;
  }

 private:
  Prompter* previous_;
};

// mt19937_64's raw output is the same everywhere; the standard distributions
// are not, so ranges are taken by remainder.
class Dice {
 public:
  explicit Dice(uint64_t seed) : gen_(seed) {}
  // Between(0, 4) takes the raw value modulo 5; Chance(0) is never true and Chance(100) always is.
  int64_t Between(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(gen_() % static_cast<uint64_t>(hi - lo + 1)); }
  bool Chance(int percent) { return Between(1, 100) <= percent; }

 private:
  std::mt19937_64 gen_;
};

enum class Edit { Amount, Date, YearMove, CostCode, Account, Type, Details, Delete };

struct Target {
  engine::TBookmark mark{};
  bool transfer = false;
};

// The rows are read with no index set, and the transfer flag is read now so that each row can be
// given one of the transfer edits.
std::vector<Target> AllRows(data::TDM& dm) {
  std::vector<Target> rows;
  data::TableHandle t(dm, data::transact::kObject);
  t->SetIndexName("");
  t->Open();
  for (t->First(); !t->Eof(); t->Next())
    rows.push_back({t->GetBookmark(), t->FieldByName(data::transact::kTransfer).AsBoolean()});
  return rows;
}

}  // namespace

SampleEditSummary SampleEdits(data::TDM& dm, uint64_t seed, TDateTime today, int percent) {
  YesPrompter yes;
  Dice dice(seed);
  TransactionEdit edit(dm, nullptr);
  SampleEditSummary sum;
  const std::vector<data::AccountRow> accounts = data::ActiveAccounts(dm);
  const TDateTime lastDay = DateOf(today);

  for (const Target& target : AllRows(dm)) {
    if (!dice.Chance(percent)) continue;
    // A transfer leg gets the changes a transfer allows.
    static const Edit kTransferEdits[] = {Edit::Amount, Edit::Amount, Edit::Date, Edit::YearMove, Edit::Delete};
    static const Edit kPlainEdits[] = {Edit::Amount,   Edit::Amount,  Edit::Date, Edit::YearMove,
                                       Edit::CostCode, Edit::CostCode, Edit::Account, Edit::Type,
                                       Edit::Details,  Edit::Delete};
    // Amount, and for plain rows CostCode too, appear twice and so are drawn twice as often:
    // Amount 2 in 5 for a transfer leg and 2 in 10 otherwise.
    const Edit what = target.transfer ? kTransferEdits[dice.Between(0, 4)] : kPlainEdits[dice.Between(0, 9)];
    // An earlier deletion of the other leg may have taken the row.
    const std::optional<data::TransactionRow> row = edit.Row(target.mark);
    if (!row) continue;

    TransactionEditDialogs answers;
    // Every answer value is drawn for each row that is found, whatever the edit, so the number of
    // draws per row does not depend on the edit.
    const int64_t shift = what == Edit::YearMove ? dice.Between(300, 400) : dice.Between(1, 40);
    TDateTime newDate = DateOf(row->tranDate) + static_cast<double>(dice.Chance(50) ? shift : -shift);
    // A move past today goes back instead: a row 10 days before today, shifted 30 forward, lands
    // 40 days before today.
    if (newDate > lastDay) newDate = DateOf(row->tranDate) - static_cast<double>(shift);
    answers.newDate = [newDate](TDateTime) { return std::optional<TDateTime>(newDate); };
    const Money amount = Money::FromUnits(dice.Between(1, 600)) + Money::FromRaw(dice.Between(0, 99) * 100);
    answers.amount = [amount](const QString&, const QString&) { return std::optional<QString>(MoneyToFixed2Text(amount)); };
    const int64_t pick = dice.Between(0, 1 << 20);
    answers.costCode = [&dm, pick, &row](const QString&, const QString&) {
      QStringList codes{kNoCostCode};
      for (const data::CostCodeYear& c : data::CostCodeYears(dm, FinYearOf(dm, row->tranDate))) codes << c.name;
      // Half of the changes of a coded row go to "[none]", of the others to a code.
      if (!IsNoCostCode(row->costCode) && pick % 2 == 0) return std::optional<QString>(kNoCostCode);
      // For example, pick 7 with three codes in the row's year gives codes[1 + 7 % 3] = codes[2];
      // a year with no codes answers kNoCostCode.
      return std::optional<QString>(codes.size() > 1 ? codes[1 + pick % (codes.size() - 1)] : codes[0]);
    };
    answers.account = [&accounts, pick]() {
      // The account drawn may be the row's own account.
      return accounts.empty() ? std::optional<QString>() : std::optional<QString>(accounts[pick % accounts.size()].name);
    };
    answers.tranType = [pick](const QStringList& types, int) {
      return types.isEmpty() ? std::optional<QString>() : std::optional<QString>(types[pick % types.size()]);
    };
    answers.text = [&row](const QString&, const QString&, int maxLength) {
      return std::optional<QString>((row->details + " (corrected)").left(maxLength));
    };

    bool changed = false;
    try {
      switch (what) {
        case Edit::Amount: changed = edit.ChangeAmount(target.mark, answers); sum.amounts += changed; break;
        case Edit::Date: changed = edit.ChangeDate(target.mark, answers); sum.dates += changed; break;
        case Edit::YearMove:
          changed = edit.ChangeDate(target.mark, answers);
          sum.dates += changed;
          // Counted as a year move only when the new date falls in a different financial year from
          // row's date, which was read before the edit.
          sum.yearMoves += changed && FinYearOf(dm, newDate) != FinYearOf(dm, row->tranDate);
          break;
        case Edit::CostCode: changed = edit.ChangeCostCode(target.mark, answers); sum.costCodes += changed; break;
        case Edit::Account: changed = edit.ChangeAccount(target.mark, answers); sum.accounts += changed; break;
        case Edit::Type: changed = edit.ChangeType(target.mark, answers); sum.types += changed; break;
        case Edit::Details: changed = edit.ChangeDetails(target.mark, answers); sum.details += changed; break;
        case Edit::Delete: changed = edit.Delete(target.mark); sum.deletions += changed; break;
      }
    } catch (const SilentAbort&) {
      // A refused edit (a closed account's row) changes nothing.
    }
    // Changed transfer legs are counted, and counted again as conversion legs when the leg's
    // account is an active foreign-currency account.
    if (!changed || !row->transfer) continue;
    ++sum.transferLegs;
    for (const data::AccountRow& a : accounts)
      if (!a.homeCurrency && a.code == row->acCode) ++sum.conversionLegs;
  }
  return sum;
}

}  // namespace lark::ledger

#include "ledger/sample/sample_instructions.h"

#include <QStringList>
#include <vector>

#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/sample/sample_random.h"

namespace lark::ledger {
namespace {

const char* const kStandingPayers[] = {"Employer Salary", "Pension Fund", "Rent From Lodger", "Interest", "Child Benefit"};
const char* const kStandingPayees[] = {"Council Tax", "Electricity", "Water Rates", "Mobile Phone", "Gym",
                               "Car Insurance", "Broadband", "Mortgage", "TV Licence", "Charity"};

}  // namespace

SampleInstructionCount AddSampleInstructions(data::TDM& dm, uint64_t seed, TDateTime today) {
  today = DateOf(today);
  SampleRandom rnd(seed);
  std::vector<data::AccountRow> accounts;
  for (const data::AccountRow& a : data::ActiveAccounts(dm))
    if (a.homeCurrency) accounts.push_back(a);
  SampleInstructionCount count;
  if (accounts.empty()) return count;
  QStringList costCodes;
  for (const data::CostCodeYear& c : data::CostCodeYears(dm, FinYearOf(dm, today))) costCodes << c.name;
  if (costCodes.isEmpty()) costCodes << kNoCostCode;

  // PostStamps a minute apart, a year before today: unique keys.
  TDateTime stamp = today - 365 + 9.0 / 24;
  const QStringList& periods = Periods();
  for (AutoKind kind : {AutoKind::Credit, AutoKind::Debit, AutoKind::Transfer}) {
    if (kind == AutoKind::Transfer && accounts.size() < 2) break;
    const int perPeriod = kind == AutoKind::Debit ? 2 : 1;
    for (const QString& period : periods) {
      for (int n = 0; n < perPeriod + (period == kMonthly ? 2 : 0); ++n) {
        AutoInstruction row;
        row.postStamp = (stamp += 1.0 / 1440);
        const size_t from = static_cast<size_t>(rnd.Between(0, static_cast<int>(accounts.size()) - 1));
        row.acCode = accounts[from].code;
        if (kind == AutoKind::Transfer) {
          const size_t to = (from + 1 + static_cast<size_t>(rnd.Between(0, static_cast<int>(accounts.size()) - 2))) %
                            accounts.size();
          row.toAcCode = accounts[to].code;
          row.details = accounts[from].name + " > " + accounts[to].name;
        } else {
          row.details = kind == AutoKind::Credit ? kStandingPayers[rnd.Between(0, 4)] : kStandingPayees[rnd.Between(0, 9)];
          row.costCode = costCodes[rnd.Between(0, static_cast<int>(costCodes.size()) - 1)];
        }
        row.amount = Money::FromRaw(static_cast<int64_t>(rnd.Between(500, 150000)) * 100);
        row.tranType = KindInfo(kind).tranType;
        row.period = period;
        // A third are one to three months behind, the rest due within a month.
        const int offset = rnd.Between(0, 2) == 0 ? -rnd.Between(28, 92) : rnd.Between(0, 30);
        row.startDate = today + offset;
        if (period == kMonthly) row.dayOfMonth = rnd.Between(1, 28);
        row.tranDate = FirstDueDate(period, row.startDate, row.dayOfMonth);
        row.continuous = rnd.Between(0, 3) != 0;
        if (!row.continuous) row.stopDate = today + rnd.Between(60, 720);
        row.expired = rnd.Between(0, 9) == 0 ? kStopped : kLive;
        AppendInstruction(dm, kind, row);
        ++(kind == AutoKind::Credit ? count.credits : kind == AutoKind::Debit ? count.debits : count.transfers);
      }
    }
  }
  return count;
}

}  // namespace lark::ledger

#include "ledger/sample/sample_instructions.h"

#include <QSet>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "ledger/src/automatic/auto_instructions.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/sample/sample_random.h"

namespace lark::ledger {
namespace {

// What a household uses an account for.
enum class Use { Current, Savings, Card, Loan };

// One standing instruction of the household: who pays whom, how often, into
// or out of which kind of account, under which cost code (when the year has
// it) and roughly how much.
struct Plan {
  AutoKind kind;
  const char* details;  // credits and debits; transfers are named after their accounts
  const char* period;
  Use from;  // credits: unused
  Use to;    // debits: unused
  const char* costCode;
  int lo, hi;  // whole units
};

// Pay and benefits come into a current account, interest and dividends into
// savings; bills go out of a current account; the cards are paid, the loan
// repaid and savings topped up from a current account. Every kind has every
// period.
const Plan kPlans[] = {
    {AutoKind::Credit, "Rent From Lodger", "Weekly", Use::Current, Use::Current, nullptr, 60, 90},
    {AutoKind::Credit, "Fortnightly Wages", "2-Weekly", Use::Current, Use::Current, "Salary", 300, 600},
    {AutoKind::Credit, "Child Benefit", "4-Weekly", Use::Current, Use::Current, nullptr, 80, 110},
    {AutoKind::Credit, "Employer Salary", "Monthly", Use::Current, Use::Current, "Salary", 1800, 3200},
    {AutoKind::Credit, "Pension Fund", "Monthly", Use::Current, Use::Current, "Salary", 300, 700},
    {AutoKind::Credit, "Maintenance Payment", "Monthly", Use::Current, Use::Current, nullptr, 150, 300},
    {AutoKind::Credit, "Savings Interest", "Quarterly", Use::Current, Use::Savings, nullptr, 5, 40},
    {AutoKind::Credit, "Unit Trust Dividend", "Bi-Yearly", Use::Current, Use::Savings, nullptr, 40, 200},
    {AutoKind::Credit, "Tax Refund", "Yearly", Use::Current, Use::Current, nullptr, 50, 400},
    {AutoKind::Debit, "Milk Delivery", "Weekly", Use::Current, Use::Current, "Food", 5, 12},
    {AutoKind::Debit, "Window Cleaner", "Weekly", Use::Current, Use::Current, "House", 12, 25},
    {AutoKind::Debit, "Cleaner", "2-Weekly", Use::Current, Use::Current, "House", 40, 70},
    {AutoKind::Debit, "Veg Box", "2-Weekly", Use::Current, Use::Current, "Food", 15, 25},
    {AutoKind::Debit, "Magazine Subscription", "4-Weekly", Use::Current, Use::Current, "Entertainment", 4, 9},
    {AutoKind::Debit, "Pet Insurance", "4-Weekly", Use::Current, Use::Current, "Insurance", 10, 25},
    {AutoKind::Debit, "Council Tax", "Monthly", Use::Current, Use::Current, "House", 140, 160},
    {AutoKind::Debit, "Electric Co", "Monthly", Use::Current, Use::Current, "Utilities", 55, 120},
    {AutoKind::Debit, "Phone Company", "Monthly", Use::Current, Use::Current, "Utilities", 20, 45},
    {AutoKind::Debit, "Gym", "Monthly", Use::Current, Use::Current, "Entertainment", 25, 45},
    {AutoKind::Debit, "Water Board", "Quarterly", Use::Current, Use::Current, "Utilities", 60, 120},
    {AutoKind::Debit, "Gas Supplier", "Quarterly", Use::Current, Use::Current, "Utilities", 90, 200},
    {AutoKind::Debit, "Car Service Plan", "Bi-Yearly", Use::Current, Use::Current, "Car", 120, 250},
    {AutoKind::Debit, "Dental Plan", "Bi-Yearly", Use::Current, Use::Current, "Medical", 60, 120},
    {AutoKind::Debit, "Car Insurance", "Yearly", Use::Current, Use::Current, "Insurance", 300, 700},
    {AutoKind::Debit, "TV Licence", "Yearly", Use::Current, Use::Current, "Entertainment", 150, 170},
    {AutoKind::Transfer, nullptr, "Weekly", Use::Current, Use::Savings, nullptr, 10, 30},
    {AutoKind::Transfer, nullptr, "2-Weekly", Use::Current, Use::Savings, nullptr, 25, 60},
    {AutoKind::Transfer, nullptr, "4-Weekly", Use::Current, Use::Card, nullptr, 50, 150},
    {AutoKind::Transfer, nullptr, "Monthly", Use::Current, Use::Card, nullptr, 100, 300},
    {AutoKind::Transfer, nullptr, "Monthly", Use::Current, Use::Loan, nullptr, 150, 300},
    {AutoKind::Transfer, nullptr, "Monthly", Use::Current, Use::Savings, nullptr, 50, 200},
    {AutoKind::Transfer, nullptr, "Quarterly", Use::Current, Use::Savings, nullptr, 100, 300},
    {AutoKind::Transfer, nullptr, "Bi-Yearly", Use::Current, Use::Card, nullptr, 100, 400},
    {AutoKind::Transfer, nullptr, "Yearly", Use::Current, Use::Savings, nullptr, 500, 2000},
};

// By the account's balance group, else by its type; a home-currency
// account only.
std::optional<Use> UseOf(const data::AccountRow& a) {
  if (!a.homeCurrency) return std::nullopt;
  const QString group = a.investGroup.trimmed();
  const QString type = a.typeAC.trimmed().toLower();
  if (group.startsWith("Savings")) return Use::Savings;
  if (group == "Debts - Short Term") return Use::Card;
  if (group.startsWith("Debts")) return Use::Loan;
  if (type.contains("loan")) return Use::Loan;
  if (type.contains("card") || type.contains("visa") || type.contains("amex")) return Use::Card;
  if (type.contains("saving") || type.contains("isa") || type.contains("trust")) return Use::Savings;
  return Use::Current;
}

}  // namespace

std::optional<SampleAccountUse> SampleUseOf(const data::AccountRow& account) {
  const std::optional<Use> u = UseOf(account);
  if (!u) return std::nullopt;
  return static_cast<SampleAccountUse>(static_cast<int>(*u));
}

SampleInstructionCount AddSampleInstructions(data::TDM& dm, uint64_t seed, TDateTime today) {
  today = DateOf(today);
  SampleRandom rnd(seed);
  std::map<Use, std::vector<data::AccountRow>> byUse;
  for (const data::AccountRow& a : data::ActiveAccounts(dm))
    if (const auto u = UseOf(a)) byUse[*u].push_back(a);
  SampleInstructionCount count;
  QSet<QString> costCodes;
  for (const data::CostCodeYear& c : data::CostCodeYears(dm, FinYearOf(dm, today))) costCodes << c.name;
  const auto pick = [&](Use use) -> const data::AccountRow* {
    const auto it = byUse.find(use);
    if (it == byUse.end() || it->second.empty()) return nullptr;
    return &it->second[static_cast<size_t>(rnd.Between(0, static_cast<int>(it->second.size()) - 1))];
  };

  // PostStamps a minute apart, a year before today: unique keys.
  TDateTime stamp = today - 365 + 9.0 / 24;
  for (const Plan& plan : kPlans) {
    AutoInstruction row;
    const data::AccountRow* account = pick(plan.kind == AutoKind::Credit ? plan.to : plan.from);
    if (!account) continue;  // the household has no account of that kind
    row.acCode = account->code;
    if (plan.kind == AutoKind::Transfer) {
      const data::AccountRow* to = pick(plan.to);
      if (!to || to->code == account->code) continue;
      row.toAcCode = to->code;
      row.details = account->name + " > " + to->name;
    } else {
      row.details = plan.details;
      row.costCode = plan.costCode && costCodes.contains(plan.costCode) ? QString(plan.costCode) : kNoCostCode;
    }
    row.postStamp = (stamp += 1.0 / 1440);
    row.amount = Money::FromRaw(static_cast<int64_t>(rnd.Between(plan.lo * 100, plan.hi * 100)) * 100);
    row.tranType = KindInfo(plan.kind).tranType;
    row.period = plan.period;
    // A third are one to three months behind, the rest due within a month.
    const int offset = rnd.Between(0, 2) == 0 ? -rnd.Between(28, 92) : rnd.Between(0, 30);
    row.startDate = today + offset;
    if (row.period == kMonthly) row.dayOfMonth = rnd.Between(1, 28);
    row.tranDate = FirstDueDate(row.period, row.startDate, row.dayOfMonth);
    row.continuous = rnd.Between(0, 3) != 0;
    if (!row.continuous) row.stopDate = today + rnd.Between(60, 720);
    row.expired = rnd.Between(0, 9) == 0 ? kStopped : kLive;
    AppendInstruction(dm, plan.kind, row);
    ++(plan.kind == AutoKind::Credit ? count.credits : plan.kind == AutoKind::Debit ? count.debits : count.transfers);
  }
  return count;
}

}  // namespace lark::ledger

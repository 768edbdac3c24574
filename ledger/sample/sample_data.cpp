/*
 * Fills a data set with sample banking from the first of the month four years before the last
 * day's month up to the last day. It first adds the cost code groups, a cost code row for each
 * sample code in every financial year the span touches, and the twelve sample accounts. It then
 * posts one opening on each account, followed by a date-sorted plan of monthly round slots and
 * day-to-day spending, all through the posting engine. A local balance per account, updated with
 * each posting, decides whether a slot can be carried out; a slot that cannot becomes the same
 * number of purchases. Every amount, day and choice comes from one SampleRandom seeded by the
 * options and drawn in a fixed order, and postings are grouped into table batches that are
 * committed every postingsPerCommit calls.
 */
#include "ledger/sample/sample_data.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

#include "common/qt/text_qt.h"
#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "data/src/table_handle.h"
#include "ledger/src/costcodes/fin_year.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "ledger/src/posting/posting_engine.h"
#include "ledger/sample/sample_random.h"

namespace lark::ledger {
namespace {

// What an account is for decides what is paid into and out of it.
enum class Role { Current, Savings, Loan, Card, Foreign };

// One row of Accounts(): creditLimit, in whole units, decides the card warnings and the near-limit
// amount, and role decides what the plan pays into and out of the account.
struct SampleAccount {
  const char* name;
  const char* type;
  const char* bank;
  const char* currency;  // nullptr: home currency
  int creditLimit;       // 0: none
  const char* investGroup;
  Role role;
};

// The order is fixed: the idx constants in FillSampleData and Bill::account index into it, and
// AddAccounts returns its rows in the same order, so moving an entry changes which account gets
// the salary, bills and savings.
const std::vector<SampleAccount>& Accounts() {
  static const std::vector<SampleAccount> a = {
      {"Everyday Current", "Current", "Northgate Bank", nullptr, 0, "[-none-]", Role::Current},
      {"Joint Current", "Current", "Harbour Building Society", nullptr, 0, "[-none-]", Role::Current},
      {"Rainy Day Savings", "Savings", "Northgate Bank", nullptr, 0, "Savings - Short Term", Role::Savings},
      {"Cash ISA", "ISA", "Harbour Building Society", nullptr, 0, "Savings - Long Term", Role::Savings},
      {"Car Loan", "Loan", "Fenwick Finance", nullptr, 0, "Debts - Medium Term", Role::Loan},
      {"Travel Visa", "Visa", "Northgate Bank", nullptr, 3000, "Debts - Short Term", Role::Card},
      {"Shopping MasterCard", "MasterCard", "Crossway Card Services", nullptr, 1500, "Debts - Short Term",
       Role::Card},
      {"Amex Gold", "Amex", "Crossway Card Services", nullptr, 5000, "Debts - Short Term", Role::Card},
      {"Store Card", "Store Card", "Elmtree Stores", nullptr, 600, "Debts - Short Term", Role::Card},
      {"Unit Trust Fund", "Unit Trust", "Oakridge Investments", nullptr, 0, "Savings - Long Term", Role::Savings},
      {"Euro Account", "Current", "Banque Riviere", "Euro", 0, "[-none-]", Role::Foreign},
      {"Dollar Account", "Savings", "Lakeshore Trust", "US Dollar", 0, "Savings - Medium Term", Role::Foreign},
  };
  return a;
}

// monthly is the budget in whole units and the year target is twelve times it, so the income
// codes, with 0, get no target.
struct SampleCostCode {
  const char* name;
  const char* group;
  int monthly;
  bool income;
};

const std::vector<SampleCostCode>& CostCodes() {
  static const std::vector<SampleCostCode> c = {
      {"Car", "Transport", 60, false},       {"Fuel", "Transport", 120, false},
      {"House", "Household", 200, false},    {"Utilities", "Household", 150, false},
      {"Food", "Household", 400, false},     {"Medical", "-None-", 40, false},
      {"Insurance", "Household", 80, false}, {"Holidays", "Leisure", 150, false},
      {"Entertainment", "Leisure", 60, false}, {"Clothes", "Leisure", 50, false},
      {"Salary", "Income", 0, true},         {"Gifts", "Income", 0, true},
  };
  return c;
}

// Who is paid, for what, how and how much: a payee always books to its own
// cost code with the kind of payment it takes.
struct Payee {
  const char* name;
  const char* costCode;
  const char* type;
  int lo, hi;        // units, before the sample's scale
  bool onCard;       // can be paid by credit card
  bool fromCurrent;  // can be paid from a current account
};

// Day-to-day payees for spend(): onCard false keeps a payee off the cards, and fromCurrent false
// keeps it off the current accounts, so Travel Agent can only go on a card and otherwise becomes
// cash paid in. A null costCode posts with no cost code.
const std::vector<Payee>& Shops() {
  static const std::vector<Payee> p = {
      {"Supermarket", "Food", "Card Purchase", 15, 160, true, true},
      {"Corner Shop", "Food", "Card Purchase", 2, 30, true, true},
      {"Fuel Station", "Fuel", "Card Purchase", 30, 85, true, true},
      {"Garage", "Car", "Card Purchase", 60, 450, true, true},
      {"Chemist", "Medical", "Card Purchase", 4, 35, true, true},
      {"Dentist", "Medical", "Cheque", 40, 180, false, true},
      {"Cinema", "Entertainment", "Card Purchase", 8, 35, true, true},
      {"Restaurant", "Entertainment", "Card Purchase", 25, 110, true, true},
      {"Book Shop", "Entertainment", "Internet Buy", 5, 40, true, true},
      {"Clothes Store", "Clothes", "Card Purchase", 15, 140, true, true},
      {"Hardware Store", "House", "Card Purchase", 5, 180, true, true},
      {"Window Cleaner", "House", "Cheque", 12, 25, false, true},
      {"Travel Agent", "Holidays", "Internet Buy", 150, 900, true, false},
      {"Cash Machine", nullptr, "Cash Withdrawal", 20, 150, false, true},
  };
  return p;
}

// Bills paid by direct debit from a current account on their day each month.
struct Bill {
  Payee payee;
  int day;
  // Index into Accounts(): 0 is Everyday Current and 1 is Joint Current.
  int account;  // index into Accounts()
};

// Days are at most 15, so every month has them; Council Tax on day 1 of the first month falls on
// the opening day and is not planned.
const std::vector<Bill>& Bills() {
  static const std::vector<Bill> b = {
      {{"Council Tax", "House", "Direct Debit", 140, 160, false, true}, 1, 1},
      {{"Electric Co", "Utilities", "Direct Debit", 55, 120, false, true}, 6, 1},
      {{"Water Board", "Utilities", "Direct Debit", 30, 45, false, true}, 10, 1},
      {{"Phone Company", "Utilities", "Direct Debit", 20, 45, false, true}, 14, 0},
      {{"Insurer", "Insurance", "Direct Debit", 45, 50, false, true}, 15, 0},
  };
  return b;
}

// Spending abroad, from the euro account.
const Payee kAbroad = {"Cafe du Port", nullptr, "Card Purchase", 4, 60, false, true};

// Each distinct group is added once, in first-seen order, and a group the table already holds in
// any letter case is skipped, so a data set that already has some groups gets only the others.
void AddGroups(data::TDM& dm) {
  std::vector<QString> groups;
  for (const SampleCostCode& c : CostCodes())
    if (std::find(groups.begin(), groups.end(), c.group) == groups.end()) groups.push_back(c.group);
  data::TableHandle t(dm, "TCostCodeGroup");
  t->Open();
  for (const QString& g : groups) {
    t->First();
    if (t->Locate("GroupName", QStringToWin1252(g), engine::loCaseInsensitive)) continue;
    t->Append();
    t->FieldByName("GroupName").SetAsString(QStringToWin1252(g));
    t->FieldByName("System").SetAsBoolean(false);
    t->Post();
  }
}

// Appends each year's row and every sample cost code missing from that year; the count covers
// appended rows only, so codes that already exist are neither duplicated nor counted. Food, for
// example, gets monthly 400 and a year target of 4800.
int AddCostCodeYears(data::TDM& dm, const std::vector<QString>& years) {
  int rows = 0;
  for (const QString& fy : years) {
    data::AddFinYearRow(dm, fy);
    for (const SampleCostCode& c : CostCodes()) {
      if (CostCodeExistsInYear(dm, c.name, fy)) continue;
      data::CostCodeYear row;
      row.name = c.name;
      row.finYear = fy;
      row.group = c.group;
      row.monthly = Money::FromUnits(c.monthly);
      row.yearTarget = Money::FromUnits(c.monthly * 12);
      row.fullCostCode = FullCostCodeOf(row.group, row.name);
      row.finYearCC = FinYearCCOf(fy, row.name);
      data::AppendCostCodeYear(dm, row);
      ++rows;
    }
  }
  return rows;
}

std::vector<data::AccountRow> AddAccounts(data::TDM& dm, SampleRandom& rnd) {
  std::vector<data::AccountRow> rows;
  // Account codes run on consecutively from NextAccountCode.
  int32_t code = data::NextAccountCode(dm);
  for (const SampleAccount& s : Accounts()) {
    data::AccountRow a;
    a.code = code++;
    a.name = s.name;
    a.status = data::kStatusActive;
    a.typeAC = s.type;
    a.bank = s.bank;
    a.homeCurrency = s.currency == nullptr;
    a.currencyType = s.currency ? s.currency : "";
    a.creditLimit = Money::FromUnits(s.creditLimit);
    // Cards (limit above 0) warn at the limit, near it at a tenth of it (Travel Visa's 3000 gives
    // 300) and before the statement is due; accounts with no limit warn when overdrawn.
    a.nearAmount = Money::FromUnits(s.creditLimit / 10);
    a.warnCreditLimit = a.warnNearCreditLimit = s.creditLimit > 0;
    a.warnOverdrawn = s.creditLimit == 0;
    a.statementDay = static_cast<int32_t>(rnd.Between(1, 28));
    a.dueDay = static_cast<int32_t>(rnd.Between(1, 28));
    a.warnStatementDue = s.creditLimit > 0;
    a.investGroup = s.investGroup;
    a.numOrRoll = QString::number(rnd.Between(10000000, 99999999));
    // The draws per account are fixed except this one: && skips Chance for foreign accounts.
    // Changing the order of draws changes every later value from rnd.
    a.fastPay = a.homeCurrency && rnd.Chance(60);
    data::AppendAccount(dm, a);
    rows.push_back(a);
  }
  return rows;
}

}  // namespace

TDateTime SampleLastDay(const SampleOptions& options) {
  return options.lastDay != 0 ? DateOf(options.lastDay) : *EncodeDate(2025, 12, 31);
}

SampleSummary FillSampleData(data::TDM& dm, const SampleOptions& options) {
  // Financial years depend on the start month, so the month is stored before FinYearOf is used
  // below.
  if (FinStartMonthName(dm) == "Not Set") SetFinStartMonth(dm, "April");
  const TDateTime lastDay = SampleLastDay(options);
  const CivilDate last = DecodeDate(lastDay);
  // For example, a last day of 31 December 2025 gives a first day of 1 December 2021.
  const TDateTime firstDay = *EncodeDate(last.year - 4, last.month, 1);
  SampleRandom rnd(options.seed);
  SampleSummary sum;

  std::vector<QString> years;
  // A 28-day step cannot jump over a financial year, and running on to a year past the last day
  // also takes in the year after the last day's.
  for (TDateTime d = firstDay; d <= lastDay + 366; d += 28) {
    const QString fy = FinYearOf(dm, d);
    if (years.empty() || years.back() != fy) years.push_back(fy);
  }
  AddGroups(dm);
  sum.finYears = static_cast<int>(years.size());
  sum.costCodeRows = AddCostCodeYears(dm, years);
  const std::vector<data::AccountRow> accounts = AddAccounts(dm, rnd);
  sum.accounts = static_cast<int>(accounts.size());

  TDateTime stamp = 0;
  // The engine reads the time from stamp, which is set before each opening and each slot, so
  // postings get the planned times rather than the clock.
  PostingEngine engine(dm, nullptr, [&stamp] { return stamp; });
  // A bulk run commits (and syncs) every few hundred postings instead of at
  // each: a run stopped part way keeps whole postings only, and the last
  // commit is durable when the run returns.
  std::optional<engine::TTblBatch> chunk;
  int inChunk = 0;
  // With 500, the first call opens a batch and the 501st ends it and opens the next, so each batch
  // holds 500 calls; a transfer's two legs are one call.
  const auto nextPosting = [&] {
    if (chunk && ++inChunk < options.postingsPerCommit) return;
    if (chunk) chunk->End();
    chunk.emplace(dm.AllDatabases());
    inChunk = 0;
  };

  // Each account's balance in its own currency, starting at Money() and changed by the lambdas
  // below; it only drives the plan's decisions. The loan and the cards go negative as they are
  // owed.
  std::vector<Money> balance(accounts.size());
  // Cheque numbers run up from 100001 across all accounts, one for each Cheque withdrawal.
  int cheque = 100001;
  auto deposit = [&](size_t k, Money amount, const char* details, const char* type, const char* costCode,
                     TDateTime day) {
    nextPosting();
    PostingRequest req;
    req.ac_name = accounts[k].name;
    req.amount = amount;
    req.details = details;
    req.tran_type = type;
    req.tran_date = day;
    // Foreign-currency accounts always post with no cost code.
    req.cost_code = accounts[k].homeCurrency ? QString(costCode) : QString(kNoCostCode);
    engine.PostDeposit(req);
    balance[k] += amount;
    ++sum.deposits;
  };
  auto withdraw = [&](size_t k, const Payee& p, Money amount, TDateTime day) {
    nextPosting();
    PostingRequest req;
    req.ac_name = accounts[k].name;
    req.amount = amount;
    req.details = p.name;
    req.tran_type = p.type;
    req.tran_date = day;
    if (req.tran_type == "Cheque") req.cheque_num = QString::number(cheque++);
    // A payee's cost code is used only on a home-currency account; payees without one, such as
    // Cash Machine and the openings, post kNoCostCode.
    req.cost_code = p.costCode && accounts[k].homeCurrency ? QString(p.costCode) : QString(kNoCostCode);
    engine.PostWithdrawal(req);
    balance[k] -= amount;
    ++sum.withdrawals;
  };
  // Every account opens on the first day: money in the bank accounts, the
  // loan drawn, a small balance brought forward on each card.
  static const Payee kLoanDrawn = {"Loan drawn", nullptr, "Transfer Out", 6000, 12000, false, false};
  static const Payee kBroughtForward = {"Balance brought forward", nullptr, "Card Purchase", 20, 200, true, false};
  // The loan and the cards open with a withdrawal, so their balances start owed. Savings accounts
  // get 2000 to 9000, and current and foreign accounts 600 to 2500.
  for (size_t k = 0; k < accounts.size(); ++k) {
    // 08:00 plus k seconds gives the twelve openings distinct stamps in account order.
    stamp = firstDay + *EncodeTime(8, 0, static_cast<int>(k), 0);
    const Role role = Accounts()[k].role;
    if (role == Role::Loan || role == Role::Card) {
      const Payee& p = role == Role::Loan ? kLoanDrawn : kBroughtForward;
      withdraw(k, p, rnd.Amount(p.lo, p.hi), firstDay);
    } else {
      deposit(k, role == Role::Savings ? rnd.Amount(2000, 9000) : rnd.Amount(600, 2500), "Opening balance",
              "Paid In", kNoCostCode, firstDay);
    }
  }

  // The postings after the openings, as planned slots in date order: the month's
  // round (salary, bills, housekeeping, saving, the loan, paying off the
  // cards, interest) and the day-to-day spending between. A slot that cannot
  // be carried out when its day comes (nothing owed on a card, no money
  // left) becomes spending of as many postings, so the count comes out as
  // asked.
  enum class Slot { Spend, Salary, Bill, Housekeeping, Saving, Loan, CardPayment, Interest, EuroTopUp, Exchange };
  // postings is 2 for a transfer and 1 for a deposit or withdrawal; a slot that fails becomes that
  // many purchases.
  struct Planned {
    TDateTime day;
    Slot slot;
    int postings;
    int which;  // the bill, the savings account or the card
  };
  // These follow Accounts() order; the cards found below are 5 to 8.
  const size_t idxEveryday = 0, idxJoint = 1, idxRainy = 2, idxIsa = 3, idxLoan = 4, idxUnitTrust = 9,
               idxEuro = 10, idxDollar = 11;
  std::vector<size_t> cards;
  for (size_t k = 0; k < Accounts().size(); ++k)
    if (Accounts()[k].role == Role::Card) cards.push_back(k);

  std::vector<Planned> monthly;
  int months = 0;
  for (CivilDate m{DecodeDate(firstDay).year, DecodeDate(firstDay).month, 1};;) {
    const TDateTime start = *EncodeDate(m.year, m.month, 1);
    if (start > lastDay) break;
    ++months;
    auto at = [&](int day, Slot slot, int postings, size_t which = 0) {
      const TDateTime d = start + (day - 1);
      // Slots are kept only after the opening day and up to the last day, so the opening day holds
      // just the openings.
      if (d > firstDay && d <= lastDay) monthly.push_back({d, slot, postings, static_cast<int>(which)});
    };
    // A full month plans 25 postings: salary 1, five bills, housekeeping 2, two savings of 2, loan
    // 2, four card payments of 2, interest 1 and euro top-up 2. Months 3, 6, 9 and 12 add the unit
    // trust, and months 2, 5, 8 and 11 the dollar savings, 2 each.
    at(25, Slot::Salary, 1);
    for (size_t b = 0; b < Bills().size(); ++b) at(Bills()[b].day, Slot::Bill, 1, b);
    at(26, Slot::Housekeeping, 2);
    at(27, Slot::Saving, 2, idxRainy);
    at(27, Slot::Saving, 2, idxIsa);
    if (m.month % 3 == 0) at(27, Slot::Saving, 2, idxUnitTrust);
    at(2, Slot::Loan, 2);
    for (size_t c : cards) at(20, Slot::CardPayment, 2, c);
    at(28, Slot::Interest, 1, idxRainy);
    at(3, Slot::EuroTopUp, 2, idxEuro);
    if (m.month % 3 == 2) at(27, Slot::Saving, 2, idxDollar);
    m = m.month == 12 ? CivilDate{m.year + 1, 1, 1} : CivilDate{m.year, m.month + 1, 1};
  }
  // Half of the postings go to the round at most; a smaller sample keeps a
  // part of each month's round, the salary most of all.
  const int wanted = std::max(0, options.transactions - static_cast<int>(accounts.size()));
  int roundPostings = 0;
  for (const Planned& f : monthly) roundPostings += f.postings;
  // For example, 988 wanted against 1300 planned round postings gives keep 0.38: each slot is kept
  // with chance 0.38, and the salary with min(1, 1.14) = 1.
  const double keep = roundPostings == 0 ? 0 : std::min(1.0, 0.5 * wanted / roundPostings);
  std::vector<Planned> plan;
  int slotPostings = 0, salaries = 0;
  for (const Planned& f : monthly) {
    const double chance = f.slot == Slot::Salary ? std::min(1.0, 3 * keep) : keep;
    // The draw is made for every slot, kept or not, and a slot that would go past wanted is
    // dropped, so the round never takes more than wanted.
    if (rnd.Between(0, 9999) < static_cast<int64_t>(chance * 10000) && slotPostings + f.postings <= wanted) {
      plan.push_back(f);
      slotPostings += f.postings;
      salaries += f.slot == Slot::Salary ? 1 : 0;
    }
  }
  const int daily = wanted - slotPostings;
  const int64_t spanDays = static_cast<int64_t>(lastDay - firstDay);
  // Between the rounds: shopping, and now and then money changed into or
  // out of the foreign accounts.
  for (int left = daily; left > 0;) {
    // Days are drawn from 1 to spanDays after the first day, so spending never falls on the
    // opening day.
    const TDateTime day = firstDay + static_cast<double>(rnd.Between(1, spanDays));
    // An exchange needs two postings left, so the last posting is always a Spend and the daily
    // part comes out at exactly daily.
    if (left >= 2 && rnd.Chance(10)) {
      plan.push_back({day, Slot::Exchange, 2, static_cast<int>(rnd.Chance(60) ? idxEuro : idxDollar)});
      left -= 2;
    } else {
      plan.push_back({day, Slot::Spend, 1, 0});
      --left;
    }
  }
  // Equal days keep their plan order, so a day's round slots run before that day's spending.
  std::stable_sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) { return a.day < b.day; });

  // What comes in each month pays for what goes out: a large sample has many
  // small purchases rather than a household spending twenty times its
  // salary, a small one a smaller salary.
  const double perMonth = months > 0 ? static_cast<double>(daily) / months : 0;
  const double salaryMonths = std::max(1.0, static_cast<double>(salaries) / std::max(1, months));
  const double fixedOut = keep * 830;  // bills, saving and the loan
  double scale = 1.0, salary = 2400;
  // Since a month has at most one salary slot, salaryMonths is 1 here. With keep 0.4 and 10 daily
  // postings a month, fixedOut is 332 and needed is 1332, under 2280, so the salary becomes 1398.6
  // and scale stays 1. With 100 a month and keep 0.5, needed is 10415, so the salary stays 2400
  // and purchases are scaled by (2280 − 415) / 10000 = 0.1865.
  const double needed = perMonth * 100 + fixedOut;
  if (needed > 0.95 * 2400 * salaryMonths)
    scale = std::clamp((0.95 * 2400 * salaryMonths - fixedOut) / std::max(1.0, perMonth * 100), 0.005, 1.0);
  else
    salary = std::max(600.0, needed * 1.05 / salaryMonths);
  const int salaryUnits = static_cast<int>(salary);
  // Each call draws once from rnd; the result is rounded to cents and never below
  // Money::FromRaw(100).
  auto scaled = [&](int lo, int hi, double by) {
    const Money m = rnd.Amount(lo, hi);
    return std::max(Money::FromRaw(100), Money::FromRaw(static_cast<int64_t>(static_cast<double>(m.raw()) * by))
                                             .RoundedToCents());
  };
  // Current accounts may go down to −800 but not below; every affordability test uses this.
  const Money overdraft = Money::FromUnits(-800);
  auto owed = [&](size_t k) { return Money() - balance[k]; };

  auto transfer = [&](size_t from, size_t to, Money amount, TDateTime day) {
    // Into or out of a foreign account the amount converts.
    const bool converts = !accounts[from].homeCurrency || !accounts[to].homeCurrency;
    // The rate is a whole percent from 85 to 125, so 100.00 sent at 110 arrives as 110.00. Only a
    // converting transfer draws a rate.
    const Money received =
        converts ? Money::FromRaw(amount.raw() / 100 * rnd.Between(85, 125)).RoundedToCents() : amount;
    // One call for both legs, so a transfer never straddles two batches.
    nextPosting();
    engine.PostTransfer({accounts[from].name, accounts[to].name, amount, received,
                         accounts[from].name + " > " + accounts[to].name, day});
    balance[from] -= amount;
    balance[to] += received;
    ++sum.transfers;
  };
  // One purchase: by card when the shop takes cards and the card has room,
  // else from a current account that has the money, else cash is paid in.
  auto spend = [&](TDateTime day) {
    const Payee& p = rnd.Pick(Shops());
    const Money amount = scaled(p.lo, p.hi, scale);
    // A payee that can be paid either way uses a card 55% of the time; one that takes only cards
    // always tries one.
    if (p.onCard && (!p.fromCurrent || rnd.Chance(55))) {
      const size_t card = cards[static_cast<size_t>(rnd.Between(0, static_cast<int64_t>(cards.size()) - 1))];
      // Ten per cent of the limit stays free: a 600 limit with 500 owed leaves 40, so a purchase
      // of 45 goes elsewhere.
      const Money room = Money::FromRaw(accounts[card].creditLimit.raw() / 10 * 9) - owed(card);
      if (!(room < amount)) return withdraw(card, p, amount, day);
    }
    if (p.fromCurrent) {
      // Everyday Current is tried first 70% of the time, and then the other current account.
      const size_t first = rnd.Chance(70) ? idxEveryday : idxJoint;
      for (size_t k : {first, first == idxEveryday ? idxJoint : idxEveryday})
        if (!(balance[k] - amount < overdraft)) return withdraw(k, p, amount, day);
    }
    // When neither way works, cash paid in to Everyday Current (100 to 300, unscaled) replaces the
    // purchase; it is still one posting and funds later slots.
    deposit(idxEveryday, scaled(100, 300, 1.0), "Cash paid in", "Paid In", kNoCostCode, day);
  };

  for (const Planned& slot : plan) {
    const TDateTime day = slot.day;
    // A random time from 08:00:00 to 21:59:59 on the slot's day.
    stamp = day + *EncodeTime(static_cast<int>(rnd.Between(8, 21)), static_cast<int>(rnd.Between(0, 59)),
                              static_cast<int>(rnd.Between(0, 59)), 0);
    // True when Everyday Current would stay at or above the overdraft limit.
    const auto affordable = [&](Money amount) { return !(balance[idxEveryday] - amount < overdraft); };
    const size_t which = static_cast<size_t>(slot.which);
    bool done = true;
    switch (slot.slot) {
      case Slot::Spend:
        // The tests draw in turn: 3% interest on Rainy Day Savings, then 3% of the rest birthday
        // money booked to Gifts, then 5% spending abroad when the euro account holds more than 60.
        if (rnd.Chance(3)) {
          deposit(idxRainy, scaled(2, 12, 1.0), "Interest", "Interest - Cred", kNoCostCode, day);
        } else if (rnd.Chance(3)) {
          deposit(idxJoint, scaled(20, 150, scale), "Birthday money", "Paid In", "Gifts", day);
        } else if (rnd.Chance(5) && Money::FromUnits(60) < balance[idxEuro]) {
          withdraw(idxEuro, kAbroad, scaled(kAbroad.lo, kAbroad.hi, scale), day);
        } else {
          spend(day);
        }
        break;
      case Slot::Salary:
        // ±4% around the salary: 2400 gives 2304 to 2496.
        deposit(idxEveryday, rnd.Amount(salaryUnits * 24 / 25, salaryUnits * 26 / 25), "Employer", "Direct Credit",
                "Salary", day);
        break;
      case Slot::Bill: {
        const Bill& b = Bills()[which];
        const Money amount = rnd.Amount(b.payee.lo, b.payee.hi);
        done = !(balance[static_cast<size_t>(b.account)] - amount < overdraft);
        if (done) withdraw(static_cast<size_t>(b.account), b.payee, amount, day);
        break;
      }
      case Slot::Housekeeping: {
        const Money amount = Money::FromUnits(650);
        // Joint Current is topped up only while it holds less than 3000.
        done = affordable(amount) && balance[idxJoint] < Money::FromUnits(3000);
        if (done) transfer(idxEveryday, idxJoint, amount, day);
        break;
      }
      case Slot::Saving: {
        const Money amount = Money::FromUnits(which == idxRainy ? 100 : which == idxIsa ? 50 : 150);
        // Savings in dollars are paid for in the home currency.
        done = affordable(amount + Money::FromUnits(1300));
        if (done) transfer(idxEveryday, which, amount, day);
        break;
      }
      case Slot::Loan: {
        // At most 250 a month and never more than is owed; once the loan is paid off, the slot
        // fails and becomes two purchases.
        const Money amount = std::min(Money::FromUnits(250), owed(idxLoan));
        done = Money() < amount && affordable(amount);
        if (done) transfer(idxEveryday, idxLoan, amount, day);
        break;
      }
      case Slot::CardPayment: {
        const Money amount = owed(which);
        // The whole amount owed is paid; a card owing less than 1 fails the slot.
        done = !(amount < Money::FromUnits(1)) && affordable(amount);
        if (done) transfer(idxEveryday, which, amount, day);
        break;
      }
      case Slot::Interest:
        // 0.2% of the balance: 5000 gives 10, and never less than Money::FromRaw(100).
        deposit(idxRainy, std::max(Money::FromRaw(100), Money::FromRaw(balance[idxRainy].raw() / 500).RoundedToCents()),
                "Interest", "Interest - Cred", kNoCostCode, day);
        break;
      case Slot::EuroTopUp: {
        const Money amount = rnd.Amount(60, 200);
        // Everyday Current must keep at least 0 after the top-up, and the euro account must hold
        // less than 600.
        done = affordable(amount + Money::FromUnits(800)) && balance[idxEuro] < Money::FromUnits(600);
        if (done) transfer(idxEveryday, idxEuro, amount, day);
        break;
      }
      case Slot::Exchange: {
        // Back into the home currency when the foreign account holds plenty.
        const Money amount = rnd.Amount(50, 300);
        // Money moves out only while the foreign account would keep more than 400; otherwise it
        // moves in when Everyday Current keeps at least 0, and if neither is possible the slot
        // fails.
        if (amount + Money::FromUnits(400) < balance[which])
          transfer(which, idxEveryday, amount, day);
        else if ((done = affordable(amount + Money::FromUnits(800))))
          transfer(idxEveryday, which, amount, day);
        break;
      }
    }
    if (!done)
      for (int k = 0; k < slot.postings; ++k) spend(day);
  }
  // Ends the open batch, committing the postings made since the last full batch.
  if (chunk) chunk->End();
  return sum;
}

}  // namespace lark::ledger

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

struct SampleAccount {
  const char* name;
  const char* type;
  const char* bank;
  const char* currency;  // nullptr: home currency
  int creditLimit;       // 0: none
  const char* investGroup;
};

const std::vector<SampleAccount>& Accounts() {
  static const std::vector<SampleAccount> a = {
      {"Everyday Current", "Current", "Northgate Bank", nullptr, 0, "[-none-]"},
      {"Joint Current", "Current", "Harbour Building Society", nullptr, 0, "[-none-]"},
      {"Rainy Day Savings", "Savings", "Northgate Bank", nullptr, 0, "Savings - Short Term"},
      {"Cash ISA", "ISA", "Harbour Building Society", nullptr, 0, "Savings - Long Term"},
      {"Car Loan", "Loan", "Fenwick Finance", nullptr, 0, "Debts - Medium Term"},
      {"Travel Visa", "Visa", "Northgate Bank", nullptr, 3000, "Debts - Short Term"},
      {"Shopping MasterCard", "MasterCard", "Crossway Card Services", nullptr, 1500, "Debts - Short Term"},
      {"Amex Gold", "Amex", "Crossway Card Services", nullptr, 5000, "Debts - Short Term"},
      {"Store Card", "Store Card", "Elmtree Stores", nullptr, 600, "Debts - Short Term"},
      {"Unit Trust Fund", "Unit Trust", "Oakridge Investments", nullptr, 0, "Savings - Long Term"},
      {"Euro Account", "Current", "Banque Riviere", "Euro", 0, "[-none-]"},
      {"Dollar Account", "Savings", "Lakeshore Trust", "US Dollar", 0, "Savings - Medium Term"},
  };
  return a;
}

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

const std::vector<QString> kPayees = {"Corner Shop",    "Fuel Station",  "Electric Co",  "Water Board",
                                      "Supermarket",    "Chemist",       "Garage",       "Cinema",
                                      "Travel Agent",   "Book Shop",     "Restaurant",   "Council Tax",
                                      "Phone Company",  "Insurer",       "Clothes Store", "Hardware Store"};
const std::vector<QString> kOutTypes = {"Card Purchase", "Direct Debit", "Cheque",         "Cash Withdrawal",
                                        "Internet Buy",  "Bank Charges", "Card Purchase", "Direct Debit"};
const std::vector<QString> kInTypes = {"Paid In", "Direct Credit", "Interest - Cred", "Refund"};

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
    a.nearAmount = Money::FromUnits(s.creditLimit / 10);
    a.warnCreditLimit = a.warnNearCreditLimit = s.creditLimit > 0;
    a.warnOverdrawn = s.creditLimit == 0;
    a.statementDay = static_cast<int32_t>(rnd.Between(1, 28));
    a.dueDay = static_cast<int32_t>(rnd.Between(1, 28));
    a.warnStatementDue = s.creditLimit > 0;
    a.investGroup = s.investGroup;
    a.numOrRoll = QString::number(rnd.Between(10000000, 99999999));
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
  if (FinStartMonthName(dm) == "Not Set") SetFinStartMonth(dm, "April");
  const TDateTime lastDay = SampleLastDay(options);
  const CivilDate last = DecodeDate(lastDay);
  const TDateTime firstDay = *EncodeDate(last.year - 4, last.month, 1);
  SampleRandom rnd(options.seed);
  SampleSummary sum;

  std::vector<QString> years;
  for (TDateTime d = firstDay; d <= lastDay + 366; d += 28) {
    const QString fy = FinYearOf(dm, d);
    if (years.empty() || years.back() != fy) years.push_back(fy);
  }
  AddGroups(dm);
  sum.finYears = static_cast<int>(years.size());
  sum.costCodeRows = AddCostCodeYears(dm, years);
  const std::vector<data::AccountRow> accounts = AddAccounts(dm, rnd);
  sum.accounts = static_cast<int>(accounts.size());

  std::vector<SampleCostCode> spending, income;
  for (const SampleCostCode& c : CostCodes()) (c.income ? income : spending).push_back(c);
  std::vector<const data::AccountRow*> home, all;
  for (const data::AccountRow& a : accounts) {
    all.push_back(&a);
    if (a.homeCurrency) home.push_back(&a);
  }

  // Transaction dates first, in order: postings go in date order, each
  // stamped on its own date, as a user entering them day by day would.
  const int64_t spanDays = static_cast<int64_t>(lastDay - firstDay);
  std::vector<TDateTime> dates;
  for (int i = 0; i < options.transactions; ++i) dates.push_back(firstDay + static_cast<double>(rnd.Between(0, spanDays)));
  std::sort(dates.begin(), dates.end());

  TDateTime stamp = 0;
  PostingEngine engine(dm, nullptr, [&stamp] { return stamp; });
  // A bulk run commits (and syncs) every few hundred postings instead of at
  // each: a run stopped part way keeps whole postings only, and the last
  // commit is durable when the run returns.
  std::optional<engine::TTblBatch> chunk;
  int inChunk = 0;
  const auto nextPosting = [&] {
    if (chunk && ++inChunk < options.postingsPerCommit) return;
    if (chunk) chunk->End();
    chunk.emplace(dm.AllDatabases());
    inChunk = 0;
  };
  int cheque = 100001;
  // Every account opens with a deposit on the first day.
  for (const data::AccountRow& a : accounts) {
    stamp = firstDay + *EncodeTime(8, 0, static_cast<int>(sum.deposits), 0);
    PostingRequest req;
    req.ac_name = a.name;
    req.amount = a.creditLimit.IsZero() ? rnd.Amount(500, 5000) : Money::FromUnits(1);
    req.details = "Opening balance";
    req.tran_type = "Paid In";
    req.tran_date = firstDay;
    nextPosting();
    engine.PostDeposit(req);
    ++sum.deposits;
  }
  int posted = static_cast<int>(accounts.size());
  for (size_t i = 0; posted < options.transactions && i < dates.size(); ++i) {
    const TDateTime day = dates[i];
    stamp = day + *EncodeTime(static_cast<int>(rnd.Between(8, 21)), static_cast<int>(rnd.Between(0, 59)),
                              static_cast<int>(rnd.Between(0, 59)), 0);
    const int64_t kind = rnd.Between(1, 100);
    if (kind <= 15 && posted + 2 <= options.transactions) {
      const data::AccountRow* from = rnd.Pick(all);
      size_t toIndex = static_cast<size_t>(rnd.Between(0, static_cast<int64_t>(home.size()) - 1));
      if (home[toIndex] == from) toIndex = (toIndex + 1) % home.size();
      const data::AccountRow* to = home[toIndex];
      const Money amount = rnd.Amount(20, 800);
      // Into or out of a foreign account the amount converts.
      const Money received = from->homeCurrency && to->homeCurrency
                                 ? amount
                                 : Money::FromRaw(amount.raw() / 100 * rnd.Between(85, 125)).RoundedToCents();
      nextPosting();
      engine.PostTransfer({from->name, to->name, amount, received, from->name + " > " + to->name, day});
      ++sum.transfers;
      posted += 2;
      continue;
    }
    nextPosting();
    PostingRequest req;
    const data::AccountRow* account = rnd.Pick(all);
    req.ac_name = account->name;
    req.tran_date = day;
    if (kind <= 40) {
      const bool wage = rnd.Chance(30);
      req.amount = wage ? rnd.Amount(1200, 2600) : rnd.Amount(5, 400);
      req.tran_type = wage ? "Direct Credit" : rnd.Pick(kInTypes);
      req.details = wage ? "Employer" : rnd.Pick(kPayees);
      if (account->homeCurrency)
        req.cost_code = wage ? QString("Salary") : rnd.Chance(50) ? QString(rnd.Pick(income).name)
                                                                  : QString(kNoCostCode);
      engine.PostDeposit(req);
      ++sum.deposits;
    } else {
      req.amount = rnd.Amount(1, 350);
      req.tran_type = rnd.Pick(kOutTypes);
      req.details = rnd.Pick(kPayees);
      if (req.tran_type == "Cheque") req.cheque_num = QString::number(cheque++);
      if (account->homeCurrency && rnd.Chance(90)) req.cost_code = rnd.Pick(spending).name;
      engine.PostWithdrawal(req);
      ++sum.withdrawals;
    }
    ++posted;
  }
  if (chunk) chunk->End();
  return sum;
}

}  // namespace lark::ledger

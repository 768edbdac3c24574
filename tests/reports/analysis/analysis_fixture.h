// A data set (financial years from April) with helpers to add accounts,
// rows and cost codes for the analysis tests.
#pragma once

#include <gtest/gtest.h>

#include "common/src/datetime.h"
#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "data/src/transaction_table.h"
#include "tests/data/data_fixture.h"
#include "tests/support/fixture_values.h"

namespace lark::fixture {

// Each test gets a fresh DataSet; `ds` is declared before `dm`, so it is already built when Bind()
// runs, and every helper writes through `dm`.
struct AnalysisData : ::testing::Test {
  DataSet ds;
  data::TDM& dm = ds.Bind();

  // Amounts are whole units turned into Money by Units, so 500 means 500.00; the row is returned
  // so a test can read back its fields.
  data::AccountRow AddAccount(int code, const QString& name, int64_t balance, const QString& group = {},
                              const QString& status = data::kStatusActive) {
    data::AccountRow a;
    a.code = code;
    a.name = name;
    a.status = status;
    a.balance = Units(balance);
    a.investGroup = group;
    data::AppendAccount(dm, a);
    return a;
  }
  // A row as posted, without moving balances or totals.
  void Row(const QString& account, int code, TDateTime date, int64_t in, int64_t out, const QString& type = "Deposit",
           const QString& costCode = "[none]") {
    // In and out are whole units; type defaults to "Deposit" and cost code to "[none]".
    data::TransactionRow r;
    r.acName = account;
    r.acCode = code;
    r.tranDate = date;
    r.acIn = Units(in);
    r.acOut = Units(out);
    r.tranType = type;
    r.costCode = costCode;
    r.details = "x";
    data::AppendTransaction(dm, r);
  }
  // Target, actual and monthly are whole units; `months` holds twelve values copied in order, all
  // zero unless given.
  void AddCostCode(const QString& name, const QString& year, const QString& group, int64_t yearTarget,
                   int64_t yearActual, int64_t monthly = 0, std::array<int64_t, 12> months = {}) {
    data::CostCodeYear c;
    c.name = name;
    c.finYear = year;
    c.group = group;
    c.yearTarget = Units(yearTarget);
    c.yearActual = Units(yearActual);
    c.monthly = Units(monthly);
    for (int m = 0; m < 12; ++m) c.months[m] = Units(months[m]);
    // Both keys join with a hyphen: group "Home", name "Food" and year "2025/2026" give
    // "Home-Food" and "2025/2026-Food"; an empty group gives "-Car".
    c.fullCostCode = group + "-" + name;
    c.finYearCC = year + "-" + name;
    data::AppendCostCodeYear(dm, c);
  }
};

}  // namespace lark::fixture

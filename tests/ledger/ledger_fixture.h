// A temporary data set for the ledger tests with short ways to add accounts,
// cost code rows and financial years and to read them back.
#pragma once

#include <QString>
#include <optional>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "data/src/account_table.h"
#include "data/src/cost_code_tables.h"
#include "data/src/data_module.h"
#include "tests/data/data_fixture.h"
#include "tests/support/fixture_values.h"

namespace lark::fixture {

// An active home-currency account with no warnings.
inline data::AccountRow ActiveAccount(const QString& name, int code, Money balance = {}) {
  data::AccountRow a;
  a.code = code;
  a.name = name;
  a.status = data::kStatusActive;
  a.balance = balance;
  return a;
}

struct LedgerData {
  DataSet ds;
  data::TDM& dm;

  // month "" leaves the financial-year start month unset.
  explicit LedgerData(const std::string& month = "April") : ds(true, month), dm(ds.Bind()) {}

  void AddAccount(const QString& name, Money balance, int code) {
    data::AppendAccount(dm, ActiveAccount(name, code, balance));
  }
  void AddAccount(const data::AccountRow& a) { data::AppendAccount(dm, a); }
  Money Balance(const QString& name) { return data::FindAccountByName(dm, name)->balance; }

  void AddCostCode(const QString& name, const QString& finYear, Money monthly = {}, Money yearTarget = {}) {
    data::CostCodeYear row;
    row.name = name;
    row.finYear = finYear;
    row.monthly = monthly;
    row.yearTarget = yearTarget;
    row.group = "Sample Group";
    row.fullCostCode = "Sample Group-" + name;
    row.finYearCC = finYear + "-" + name;
    data::AppendCostCodeYear(dm, row);
    data::AddFinYearRow(dm, finYear);
  }
  std::optional<data::CostCodeYear> CostCode(const QString& name, const QString& finYear) {
    return data::FindCostCodeYear(dm, name, finYear);
  }
};

}  // namespace lark::fixture

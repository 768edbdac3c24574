// A data set for the entry forms: the ledger data set with the friendly
// names and the working caches built (cost codes and short codes), dates and
// amounts in the United Kingdom format, and a scripted prompter.
#pragma once

#include <QLocale>
#include <memory>

#include "common/qt/scripted_prompter.h"
#include "data/src/caching.h"
#include "data/src/friendly_names.h"
#include "data/src/transaction_table.h"
#include "ledger/src/costcodes/cost_code_totals.h"
#include "tests/ledger/ledger_fixture.h"

namespace lark::fixture {

struct EntryData : LedgerData {
  std::unique_ptr<data::Tdc> dc;

  EntryData() : dc(std::make_unique<data::Tdc>()) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    FriendlyNames::BuildFriendlyNames(dm, *dc);
    data::CreateWorkingTables(dm, *dc);
    ledger::RebuildCostCodeCache(dm, *dc);
  }
  ~EntryData() {
    data::DropWorkingTables(*dc);
    FriendlyNames::DropFriendlyNames(*dc);
  }

  void Add(const data::AccountRow& a) {
    AddAccount(a);
    FriendlyNames::RefreshFriendlyNames(dm, *dc);
  }
  void Add(const QString& name, int code, Money balance = {}) { Add(ActiveAccount(name, code, balance)); }
  void AddForeign(const QString& name, int code, const QString& currency) {
    data::AccountRow a = ActiveAccount(name, code);
    a.homeCurrency = false;
    a.currencyType = currency;
    Add(a);
  }
  void CostCodes(const QString& finYear, std::initializer_list<const char*> names) {
    for (const char* n : names) AddCostCode(n, finYear);
    ledger::RebuildCostCodeCache(dm, *dc);
  }
  std::vector<data::TransactionRow> Rows() { return data::Transactions(dm); }
};

}  // namespace lark::fixture

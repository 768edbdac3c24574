// A data set for the account tests: the friendly-name cache built, and a
// reminder recorder standing in for the reminders subsystem.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/friendly_names.h"
#include "ledger/src/accounts/account_reminders.h"
#include "tests/data/data_fixture.h"

namespace lark::fixture {

// Records each call as one line, e.g. "add Monthly 1 State Statement Due 5 Visa".
struct RecordedReminders : ledger::AccountReminders {
  QStringList calls;
  void AddSystemReminder(const QString& period, bool system, const QString& remType, const QString& message, int day,
                         const QString& account) override {
    calls << QString("add %1 %2 %3 %4 %5 %6").arg(period).arg(system).arg(remType, message).arg(day).arg(account);
  }
  void RemoveSystemReminder(bool system, const QString& remType, const QString& account) override {
    calls << QString("remove %1 %2 %3").arg(system).arg(remType, account);
  }
  void RemoveAccountReminders(const QString& account) override { calls << "remove all " + account; }
  void GenerateReminders() override { calls << "generate"; }
  void FillReminderDisplay() override { calls << "fill"; }
};

struct AccountsData {
  DataSet ds;  // holds "Sample Account", code 1, active, balance 0
  data::TDM& dm;
  std::unique_ptr<data::Tdc> dc;
  RecordedReminders reminders;

  AccountsData() : dm(ds.Bind()), dc(std::make_unique<data::Tdc>()) { FriendlyNames::BuildFriendlyNames(dm, *dc); }
  ~AccountsData() { FriendlyNames::DropFriendlyNames(*dc); }

  data::AccountRow Add(int code, const QString& name, const QString& status = data::kStatusActive,
                       Money balance = {}) {
    data::AccountRow a;
    a.code = code;
    a.name = name;
    a.status = status;
    a.balance = balance;
    data::AppendAccount(dm, a);
    FriendlyNames::RefreshFriendlyNames(dm, *dc);
    return a;
  }
};

}  // namespace lark::fixture

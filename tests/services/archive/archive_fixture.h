// A data set for the archive tests: accounts and transactions written
// straight into the tables, each transaction keyed by its Details text, so
// that a test can find every row again in whichever table holds it; and an
// independent count of those keys in the live and the archive tables.
#pragma once

#include <QString>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/qt/text_qt.h"
#include "data/src/account_table.h"
#include "data/src/archive_tables.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "data/src/whole_operation.h"
#include "tests/data/data_fixture.h"
#include "tests/support/fixture_values.h"

namespace lark::fixture {

struct PlannedRow {
  int acCode;
  TDateTime date;
  int64_t units;  // paid in when positive, out when negative
  QString costCode = "[none]";
};

// Where each key is, as read back row by row from the four tables.
struct Whereabouts {
  std::map<QString, int> live, archived;          // transaction key -> rows
  std::map<int, int> liveAccounts, archivedAccounts;  // account code -> rows
  std::map<QString, Money> acTot;                  // key -> AcTot, whichever table
};

inline Whereabouts CountKeys(data::TDM& dm) {
  Whereabouts w;
  auto walk = [&](const char* object, std::map<QString, int>& into) {
    data::TableHandle t(dm, object);
    t->ReadOnly = true;
    t->SetIndexName("");
    t->Open();
    for (t->First(); !t->Eof(); t->Next()) {
      const QString key = QStringFromWin1252(t->FieldByName("Details").AsString());
      ++into[key];
      w.acTot[key] = t->FieldByName("AcTot").AsMoney();
    }
  };
  walk(data::transact::kObject, w.live);
  walk(data::archtransact::kObject, w.archived);
  auto codes = [&](const char* object, std::map<int, int>& into) {
    data::TableHandle t(dm, object);
    t->ReadOnly = true;
    t->SetIndexName("");
    t->Open();
    for (t->First(); !t->Eof(); t->Next()) ++into[t->FieldByName("Code").AsInteger()];
  };
  codes(data::account::kObject, w.liveAccounts);
  codes(data::archaccount::kObject, w.archivedAccounts);
  return w;
}

struct ArchiveData {
  DataSet ds;
  data::TDM& dm;
  std::map<int, Money> balances;
  std::map<int, QString> names;
  std::vector<QString> keys;  // in posting order
  std::map<QString, TDateTime> dates;

  ArchiveData() : dm(ds.Bind()) { dm.OpenDatabases(); }

  // closedOn 0 with closed: an account closed without a date.
  void Account(int code, const QString& name, bool closed = false, TDateTime closedOn = 0) {
    data::AccountRow a;
    a.code = code;
    a.name = name;
    a.friendlyName = name + " friend";
    a.status = closed ? data::kStatusClosed : data::kStatusActive;
    a.typeAC = "Current";
    a.bank = "Bank of " + name;
    a.sortCode = "12-34-56";
    a.numOrRoll = "0001";
    a.street1 = "1 High Street";
    a.town = "Town";
    a.comment = "About " + name;
    a.creditLimit = Money::FromUnits(500);
    a.archiveDate = closedOn;
    data::AppendAccount(dm, a);
    names[code] = name;
  }

  // Posts the rows as the posting engine leaves them: each carries its
  // account's new balance in AcTot, and the balances are written last.
  void Post(const std::vector<PlannedRow>& rows) {
    data::AsOneOperation(dm, [&] {
      data::TableHandle t(dm, data::transact::kObject);
      t->Open();
      for (const PlannedRow& p : rows) {
        data::TransactionRow r;
        r.postStamp = p.date + 0.5;
        r.acCode = p.acCode;
        r.acName = names[p.acCode];
        r.tranDate = p.date;
        r.tranType = p.units >= 0 ? "Deposit" : "Withdrawal";
        r.costCode = p.costCode;
        r.onStatement = "n";
        (p.units >= 0 ? r.acIn : r.acOut) = Money::FromUnits(p.units >= 0 ? p.units : -p.units);
        balances[p.acCode] = balances[p.acCode] + Money::FromUnits(p.units);
        r.acTot = balances[p.acCode];
        r.details = QString("K%1").arg(keys.size());
        r.chequeNum = QString::number(keys.size() % 997);
        keys.push_back(r.details);
        dates[r.details] = p.date;
        t->Last();
        t->Append();
        data::WriteTransaction(*t, r);
        t->Post();
      }
      for (const auto& [code, balance] : balances) data::UpdateAccountBalance(dm, code, balance);
    });
  }

  Money BalanceOf(int code) { return data::FindAccountByCode(dm, code)->balance; }
};

}  // namespace lark::fixture

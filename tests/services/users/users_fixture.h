// A new data set with cheap hashing and two users: "admin" (level "admin",
// password "Secret1", answer "Rex") and "Carol" (level "norm", password
// "pw123", no security answer).
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include "common/qt/scripted_prompter.h"
#include "common/qt/text_qt.h"
#include "common/src/password_hash.h"
#include "data/src/secure_table.h"
#include "tests/data/data_fixture.h"

namespace lark::fixture {

struct UsersTest : ::testing::Test {
  DataSet ds;
  data::TDM* dm = nullptr;
  ScriptedPrompter prompter;

  void SetUp() override {
    SetHashCost(HashCost::Minimum);
    dm = &ds.Bind();
    data::AppendUser(*dm, {"admin", "Secret1", "admin", "Pet's name?", "Rex"});
    data::AppendUser(*dm, {"Carol", "pw123", "norm", "", ""});
  }

  static QDateTime At(int hour, int minute = 0) { return QDateTime(QDate(2026, 3, 14), QTime(hour, minute, 5)); }

  struct RawRow {
    QString userName, password, level, answer;
    bool active;
  };
  // TSecure as stored, in the table's order.
  std::vector<RawRow> RawRows() {
    engine::TTblTable& t = dm->Table("TSecure");
    t.Open();
    std::vector<RawRow> rows;
    auto text = [&](const char* f) { return QStringFromWin1252(t.FieldByName(f).AsString()); };
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back({text("Username"), text("Password"), text("AdminLevel"), text("Answer"),
                      t.FieldByName("Active").AsBoolean()});
    t.Close();
    return rows;
  }
};

}  // namespace lark::fixture

// A data set for the import: the entry forms' data set (UK formats, the
// friendly names and caches) with the account "Current" (code 1) and the
// cost code "Food" in 2020/2021, and the rules of the import window over it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "services/src/import/import_file_form.h"
#include "tests/ledger/entry/entry_fixture.h"

namespace lark::fixture {

struct ImportData : EntryData {
  ScriptedPrompter prompter;
  ImportData() {
    Add("Current", 1, Units(100));
    Add("Savings", 2, Units(0));
    CostCodes("2020/2021", {"Food"});
  }
  std::unique_ptr<services::ImportFileForm> Form(const QString& account = "Current") {
    auto f = std::make_unique<services::ImportFileForm>(dm, dc.get(), nullptr, Day(2026, 1, 15));
    f->SetAccount(account);
    return f;
  }
  // Loads and reviews the bytes; the load must succeed.
  std::unique_ptr<services::ImportFileForm> Reviewed(const QByteArray& bytes, const QString& name = "bank.csv") {
    auto f = Form();
    const services::ImportLoad load = f->LoadBytes(bytes, name);
    EXPECT_TRUE(load.ok) << load.message.toStdString();
    f->Review();
    return f;
  }
  // A bank file of these bytes in a folder of the test's own.
  QTemporaryDir files;
  QString Write(const char* name, const QByteArray& bytes) {
    const QString path = files.path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
  }
  QStringList Verdicts(const services::ImportFileForm& f) {
    QStringList v;
    for (const auto& r : f.Rows()) v << r.verdict;
    return v;
  }
};

}  // namespace lark::fixture

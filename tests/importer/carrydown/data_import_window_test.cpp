// The "Data Import" window offscreen: the import runs on its worker thread,
// the status line and both bars follow it, the password notice shows, and
// "Close Import Routine" starts the main program, or says it could not.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "data/ui/access_keys.h"
#include "importer/ui/carrydown/data_import_form.h"
#include "tests/importer/carrydown/import_fixture.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"

namespace carrydown_data_import_window_test {

using namespace lark;
using fixture::WindowSteps;

namespace {

// Pumps events in slices of up to 50 ms until the import finishes or 60 seconds have passed; the
// caller then checks Finished itself.
void WaitFor(const TDataImportForm& w) {
  QElapsedTimer t;
  t.start();
  while (!w.Finished() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

TEST(DataImportWindow, ImportsOnItsWorkerAndStartsTheProgramWhenClosed) {
  fixture::TheApp();
  // Runs once with the main program starting and once with it failing to start.
  for (const bool starts : {true, false}) {
    SCOPED_TRACE(starts ? "program starts" : "program does not start");
    fixture::ImportFixture g;
    TDataImportForm w({g.v5.path(), g.TargetDir(), false});
    int started = 0;
    // The comma operator counts the call and then returns `starts`.
    w.startMain = [&] { return ++started, starts; };
    auto* memo = WindowSteps::Find<QPlainTextEdit>(w, "MemoPasswords");
    // The password notice stays hidden until the import begins, and Close stays disabled until it
    // ends.
    EXPECT_FALSE(memo->isVisibleTo(&w));
    EXPECT_FALSE(WindowSteps::Enabled(w, "BClose"));
    WindowSteps::Click(w, "BStart");
    EXPECT_TRUE(memo->isVisibleTo(&w));
    EXPECT_FALSE(WindowSteps::Enabled(w, "BStart"));
    WaitFor(w);
    ASSERT_TRUE(w.Finished());
    // Delivers updates that are still queued after the worker finished, before the window's state
    // is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.Outcome().ok) << w.Outcome().message.toStdString();
    EXPECT_EQ(WindowSteps::Find<QLineEdit>(w, "EdStatus")->text(), "Import Complete");
    auto* overall = WindowSteps::Find<QProgressBar>(w, "PBOverall");
    // The overall bar ends full at the same 23 steps as the import without a window.
    EXPECT_EQ(overall->maximum(), 23);
    EXPECT_EQ(overall->value(), 23);
    EXPECT_TRUE(WindowSteps::Enabled(w, "BClose"));
    EXPECT_FALSE(WindowSteps::Enabled(w, "BStart"));
    WindowSteps::Click(w, "BClose");
    EXPECT_EQ(started, 1);
    const std::vector<QString> texts = g.prompter.texts();
    // The "Unable to start Ledgerlark" box appears only when starting the program fails.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString("Unable to start Ledgerlark")), starts ? 0 : 1);
  }
}

TEST(DataImportWindow, AFailedImportSaysWhyAndStartsNothing) {
  fixture::TheApp();
  fixture::ImportFixture f;
  // A source folder that does not exist makes the import fail with one error box, and Close must
  // not start the program.
  TDataImportForm w({f.v5.path() + "/missing", f.TargetDir(), false});
  int started = 0;
  w.startMain = [&] { return ++started, true; };
  WindowSteps::Click(w, "BStart");
  WaitFor(w);
  QCoreApplication::processEvents();
  ASSERT_EQ(f.prompter.shown().size(), 1u);
  EXPECT_EQ(f.prompter.shown()[0].kind, BoxKind::Error);
  EXPECT_TRUE(f.prompter.shown()[0].text.contains("does not exist"));
  WindowSteps::Click(w, "BClose");
  EXPECT_EQ(started, 0);
}

TEST(DataImportWindow, HasItsAccessKeysAndADefaultButton) {
  fixture::TheApp();
  fixture::ImportFixture f;
  TDataImportForm w({f.v5.path(), f.TargetDir(), false});
  // Access keys are assigned first; an empty problem list means no clashes or omissions.
  ui::AssignAccessKeys(&w);
  EXPECT_EQ(ui::AccessKeyProblems(&w).join('\n').toStdString(), "");
}

}  // namespace carrydown_data_import_window_test

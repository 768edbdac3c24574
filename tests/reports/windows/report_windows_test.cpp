// The statement, reconciliation, finder and card search windows offscreen:
// one path through each, with their boxes answered by a scripted prompter.
#include <gtest/gtest.h>

#include "common/qt/locale_format.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "tests/support/test_application.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/caching.h"
#include "data/src/transaction_table.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/ui/search/tran_search_card.h"
#include "reports/ui/reconcile/reconciliation.h"
#include "reports/ui/statement/statement_find.h"
#include "reports/ui/statement/statement.h"
#include "data/src/table_handle.h"
#include "reports/src/search/tran_search.h"
#include "reports/ui/search/tran_search.h"
#include "tests/ledger/ledger_fixture.h"

namespace windows_report_windows_test {

using namespace lark;
using namespace lark::reports;
using fixture::Day;
using fixture::Units;

namespace {

// An amount as the window shows it in the user's locale.
QString Fixed2(int64_t raw) { return MoneyToFixed2Text(Money::FromRaw(raw)); }

using fixture::TheApp;

// Each test starts from one Visa account (code 2, balance 100.00, a card number) with two
// unreconciled rows dated 1 June 2025. One pays in 10.00 with details full of markup characters;
// the other pays out 3.00. An empty kStateChk table is already created in dc.
struct WindowTest : ::testing::Test {
  QApplication& app = TheApp();
  fixture::LedgerData data;
  data::Tdc dc;
  const TDateTime today = Day(2025, 6, 10);

  void SetUp() override {
    dc.CreateTable(kStateChk);
    data::AccountRow visa = fixture::ActiveAccount("Visa", 2, Units(100));
    visa.cardNum = "4929 1111";
    data.AddAccount(visa);
    for (const auto& [details, in, out] :
         {std::tuple{"Gas <Bill> & \"co\"", 10.0, 0.0}, {"shop", 0.0, 3.0}}) {
      data::TransactionRow r;
      r.acName = "Visa";
      r.acCode = 2;
      r.tranDate = Day(2025, 6, 1);
      // The in row stamps 0.1 of a day later than the out row, so the two rows never share a post
      // stamp.
      r.postStamp = Day(2025, 6, 1) + in / 100;
      r.acIn = Units(in);
      r.acOut = Units(out);
      // AcTot is 110.00 for the in row and 100.00 for the out row.
      r.acTot = Units(100 + in);
      r.details = details;
      r.onStatement = "n";
      data::AppendTransaction(data.dm, r);
    }
  }
  // Looks a button up by object name; a missing name is reported, but the null pointer is still
  // returned to the caller.
  template <class W>
  QPushButton* Button(W& w, const char* name) {
    QPushButton* b = w.template findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
};

TEST_F(WindowTest, StatementShowsCopiesAndPrintsTheRows) {
  ScriptedPrompter prompter;
  TStatementFindForm find(data.dm, dc, today);
  find.findChild<QComboBox*>("AccName")->setCurrentText("Visa");
  int rows = -1;
  QString opened;
  bool existed = false;
  // Read inside the openDocument hook, because the page and its folder are removed when the
  // statement window closes.
  QFileDevice::Permissions mode;
  QString page;
  // The statement form lives only while this callback runs, so the grid, clipboard and print are
  // all driven from inside it.
  find.showStatement = [&](TStatementForm& f) {
    rows = f.findChild<QTableView*>("DBGrid1")->model()->rowCount();
    EXPECT_EQ(f.findChild<QLabel*>("StatementTitle")->text(), "Statement of Account for Visa");
    // The balance after each row is shown.
    EXPECT_FALSE(f.findChild<QTableView*>("DBGrid1")->isColumnHidden(TStatementForm::kBalance));
    Button(f, "ClipButton")->click();
    f.openDocument = [&](const QString& path) {
      opened = path;
      existed = QFile::exists(path);
      mode = QFile::permissions(path);
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      page = QString::fromLatin1(file.readAll());
      return true;
    };
    Button(f, "BPrint")->click();
    Button(f, "BClose")->click();
  };
  Button(find, "BDisplay")->click();
  // Both SetUp rows fall inside the finder's default range for Visa.
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Date\tAccount\t"));
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Data Copied to Clipboard"});
  EXPECT_TRUE(existed);
  EXPECT_TRUE(opened.endsWith("/report.htm"));
  // A private folder of its own, never the data folder; the page for the
  // user alone, with the running balance; both gone when the window closes.
  const QString folder = QFileInfo(opened).absolutePath();
  EXPECT_NE(QDir(folder), QDir(QString::fromStdString(data.dm.DataDir())));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(data.dm.DataDir()) + "/report.htm"));
  // The 0x0777 mask keeps Qt's user, group and other bits and drops the owner bits. Only user read
  // and write may remain, so group and other have no access.
  EXPECT_EQ(mode & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
  EXPECT_TRUE(page.contains("<TH>Out</TH><TH>Balance</TH></TR>")) << page.toStdString();
  EXPECT_FALSE(QFile::exists(opened));  // removed on close
  EXPECT_FALSE(QDir(folder).exists());
  EXPECT_EQ(find.result(), QDialog::Accepted);
}

// Fills kStateChk by hand and prints it from a bare TStatementForm, without the finder.
TEST_F(WindowTest, StatementPageEscapesItsValues) {
  engine::TTblTable& chk = dc.Table(kStateChk);
  EmptyStateChk(chk);
  data::TransactionRow r;
  r.details = "a<b & \"c\"";
  r.tranDate = today;
  AppendStateChk(chk, r);
  QString folder;
  {
  TStatementForm f(chk);
  f.SetTitle("T");
  QString page;
  f.openDocument = [&](const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    page = QString::fromLatin1(file.readAll());
    // Returning false acts as a browser that could not be started.
    return false;
  };
  ScriptedPrompter prompter;
  Button(f, "BPrint")->click();
  EXPECT_TRUE(page.contains("<TD>a&lt;b &amp; &quot;c&quot;</TD>")) << page.toStdString();
  // No browser: the box names the page, which stays for the user to open
  // until the statement goes.
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Unable to invoke internet browser. The page is " +
                                                   QDir::toNativeSeparators(f.Page().Path())});
  EXPECT_TRUE(QFile::exists(f.Page().Path()));
  folder = QFileInfo(f.Page().Path()).absolutePath();
  }
  EXPECT_FALSE(QDir(folder).exists());
  // The table was filled outside any StatementRun, so the test closes it itself.
  chk.Close();
}

TEST_F(WindowTest, ReconciliationMarksAndSaves) {
  ScriptedPrompter prompter;
  TStateChkForm w(data.dm, dc);
  w.Acc_Nameedit->setText("Visa");
  ASSERT_TRUE(w.ShowForm());
  // The reconciled balance is the balance less every unticked row: 100 - 10 + 3 = 93.00. Since
  // 93.00 is Fixed2(930000), one unit is 10000 raw.
  EXPECT_EQ(w.findChild<QLineEdit*>("EDRecBalance")->text(), Fixed2(930000));
  QAbstractItemModel* m = w.findChild<QTableView*>("DBGrid1")->model();
  ASSERT_EQ(m->rowCount(), 2);
  // Column 7 holds the tick. It is set here as "Y", yet it is saved below as "y".
  ASSERT_TRUE(m->setData(m->index(0, 7), "Y"));
  Button(w, "BReCalculate")->click();
  // With the 10.00 in row ticked, only the 3.00 out row is still to reconcile, shown as -3.00.
  EXPECT_EQ(w.findChild<QLineEdit*>("EDToRec")->text(), Fixed2(-30000));
  Button(w, "OkButton")->click();
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Account Transactions Reconciled"});
  const auto saved = data::Transactions(data.dm);
  EXPECT_EQ(saved[0].onStatement, "y");
  EXPECT_EQ(saved[1].onStatement, "n");

  TStateChkForm missing(data.dm, dc);
  missing.Acc_Nameedit->setText("Nope");
  // An unknown account makes ShowForm fail instead of opening the window.
  EXPECT_FALSE(missing.ShowForm());
}

TEST_F(WindowTest, ReconciliationTicksByClickAndSpaceAndShowsTheDifferenceToTheClosingBalance) {
  ScriptedPrompter prompter;
  TStateChkForm w(data.dm, dc);
  w.Acc_Nameedit->setText("Visa");
  ASSERT_TRUE(w.ShowForm());
  // The window is shown so the grid has real cell geometry for visualRect and the mouse events.
  w.show();
  auto* grid = w.findChild<QTableView*>("DBGrid1");
  QAbstractItemModel* m = grid->model();
  auto* closing = w.findChild<QLineEdit*>("EdClosingBalance");
  auto* difference = w.findChild<QLineEdit*>("EdDifference");
  ASSERT_TRUE(closing && difference);
  // No closing balance is given yet, so no difference is shown.
  EXPECT_EQ(difference->text(), "");
  closing->setText(Fixed2(1030000));
  // Closing 103.00 less reconciled 93.00 gives 10.00.
  EXPECT_EQ(difference->text(), Fixed2(100000));  // reconciled 93.00
  const QRect cell = grid->visualRect(m->index(0, 7));
  const QPointF at = cell.center();
  // A press and release at the centre of the tick cell, sent to the viewport as a real click would
  // be.
  QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(grid->viewport(), &press);
  QCoreApplication::sendEvent(grid->viewport(), &release);
  EXPECT_EQ(m->index(0, 7).data().toString(), "y");
  // Ticking the 10.00 row lifts the reconciled balance to 103.00, which equals the closing
  // balance.
  EXPECT_EQ(w.findChild<QLineEdit*>("EDRecBalance")->text(), Fixed2(1030000));
  EXPECT_EQ(difference->text(), Fixed2(0));
  grid->setFocus();
  // The current cell is in column 2, not the tick column, yet Space still toggles the row's tick.
  grid->setCurrentIndex(m->index(0, 2));
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QCoreApplication::sendEvent(grid, &space);
  EXPECT_EQ(m->index(0, 7).data().toString(), "n");
  EXPECT_EQ(difference->text(), Fixed2(100000));
  closing->setText("lots");
  // Text that is not an amount gives a message in the difference box instead of a number.
  EXPECT_TRUE(difference->text().contains("is not an amount"));
}

TEST_F(WindowTest, FinderShowsDetailsHits) {
  ScriptedPrompter prompter;
  TTranFindForm w(data.dm, dc, today);
  auto* kind = w.findChild<QComboBox*>("CBSearch");
  kind->setCurrentText("Details");
  // Choosing the Details search changes the label beside the search box.
  EXPECT_EQ(w.findChild<QLabel*>("Labsearch")->text(), "Details contain:");
  Button(w, "BSearch")->click();
  // Searching with an empty word only raises a box and opens no results.
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"Please give word to search for"});
  // This matches "Gas <Bill> & ..." despite the different case and the markup characters.
  w.findChild<QLineEdit*>("EdSearch")->setText("<BILL> &");
  int rows = -1;
  w.showResults = [&](TTranFindResultsForm& r) { rows = r.RowCount(); };
  Button(w, "BSearch")->click();
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(WindowTest, FoundAmountsOfAForeignAccountShowItsCurrency) {
  data::AccountRow euro = fixture::ActiveAccount("Euro Account", 3);
  euro.homeCurrency = false;
  euro.currencyType = "Euro";
  data.AddAccount(euro);
  data::TransactionRow r;
  r.acName = "Euro Account";
  r.acCode = 3;
  r.tranDate = Day(2025, 6, 2);
  r.postStamp = Day(2025, 6, 2) + 0.5;
  r.acIn = Units(7);
  r.acTot = Units(7);
  r.details = "hotel refund";
  r.onStatement = "n";
  data::AppendTransaction(data.dm, r);
  // Only the non-home account appears in the map; Visa has no entry.
  EXPECT_EQ(ForeignCurrencyByAccount(data.dm), (QMap<QString, QString>{{"Euro Account", "Euro"}}));

  data::TableHandle rows(data.dm, "TTransact");
  rows->SetIndexName("TranDateIndex");
  rows->Open();
  // The results grid is built on the whole TTransact table: the two Visa rows and the Euro row.
  TTranFindResultsForm results(*rows, ForeignCurrencyByAccount(data.dm));
  const QAbstractItemModel& m = *results.findChild<QTableView*>("DBGrid1")->model();
  ASSERT_EQ(m.rowCount(), 3);
  QStringList shown;
  for (int row = 0; row < m.rowCount(); ++row)
    shown << m.index(row, 1).data().toString() + ": " + m.index(row, 6).data().toString() + "|" +
                 m.index(row, 7).data().toString();
  // Sorting makes the check independent of the order the grid shows. An empty cell stays blank,
  // and only the Euro account's amount gains " Euro".
  shown.sort();
  EXPECT_EQ(shown.join(", "), "Euro Account: " + Fixed2(70000) + " Euro|, Visa: " + Fixed2(100000) + "|, Visa: |" +
                                  Fixed2(30000));
}

TEST_F(WindowTest, CardSearchSelectsTheFirstMatch) {
  ScriptedPrompter prompter;
  TCardSearchForm w(data.dm);
  w.findChild<QLineEdit*>("cardnum")->setText("9999");
  // "9999" matches no card, so Select has no account to return and raises a box.
  Button(w, "searchbutton")->click();
  Button(w, "selectbutton")->click();
  EXPECT_EQ(prompter.texts(), std::vector<QString>{"No Account Selected"});
  // "929" is a fragment inside Visa's card number "4929 1111", and that is enough for a match.
  w.findChild<QLineEdit*>("cardnum")->setText("929");
  Button(w, "searchbutton")->click();
  Button(w, "selectbutton")->click();
  EXPECT_EQ(w.ResultName->text(), "Visa");
  EXPECT_EQ(w.result(), QDialog::Accepted);
}

}  // namespace

}  // namespace windows_report_windows_test

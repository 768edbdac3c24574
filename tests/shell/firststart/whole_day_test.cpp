// A user's whole day with the program, through the main window's menus and
// buttons only: every window that comes up is answered through its widgets,
// as the user would, and the books are checked against sums worked out here
// by hand from the amounts typed in.
#include <gtest/gtest.h>

#include <QTableWidget>

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <deque>
#include <memory>

#include "common/qt/locale_format.h"
#include "common/qt/scripted_prompter.h"
#include "common/src/datetime.h"
#include "common/src/password_hash.h"
#include "data/src/account_table.h"
#include "data/src/caching.h"
#include "data/src/data_module.h"
#include "data/src/transaction_table.h"
#include "ledger/src/check/dataset_check.h"
#include "services/src/archive/archive_utils.h"
#include "shell/ui/lark_application.h"
#include "shell/ui/window/main_menu.h"
#include "shell/ui/window/main_menu_openers.h"
#include "tests/support/window_steps.h"

namespace firststart_whole_day_test {

using namespace lark;


namespace {

LarkApplication& TheApp() {
  static int argc = 1;
  static char name[] = "test_shell_firststart";
  static char* argv[] = {name, nullptr};
  static LarkApplication* app = new LarkApplication(argc, argv);
  return *app;
}

QString Amount(Money m) { return MoneyToFixed2Text(m); }
// An amount as failure messages show it.
std::string Sum(Money m) { return Amount(m).toStdString(); }
Money Units(int64_t units, int64_t cents = 0) { return Money::FromRaw(units * 10000 + cents * 100); }

void WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000 && !done(); ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

// The user at the keyboard: answers the set-up wizard and the login whenever
// they come up, and every other modal window in the order the day expects
// them (by the window's name). A window nobody expected fails the test and is
// closed, and so is one that stays up after it was answered, so that a fault
// never hangs the test.
struct User : fixture::WindowSteps {
  struct Expected {
    QString window;
    std::function<void(QDialog&)> act;
  };
  QString dataDir;
  std::deque<Expected> expected;
  QStringList seen;        // every answered window, in order
  QStringList unexpected;  // windows that came up with no step for them
  QTimer timer;
  QPointer<QWidget> answered;
  QElapsedTimer answeredFor;
  int acting = 0;  // answers being given (one may wait for its window, or open another)

  User() {
    QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
    timer.start(10);
  }
  void Then(const QString& window, std::function<void(QDialog&)> act) { expected.push_back({window, std::move(act)}); }

  // The window of due processing at start-up runs by itself and closes when
  // done.
  static bool ClosesItself(const QString& name) { return name == "UpdateAccountsForm"; }

  void Look() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal) return;
    const QString name = modal->objectName().isEmpty() ? modal->metaObject()->className() : modal->objectName();
    if (modal->property("answered").toBool()) {
      if (modal != answered) {
        answered = modal;
        answeredFor.start();
      } else if (acting > 0) {
        answeredFor.start();
      } else if (answeredFor.elapsed() > 5000 && !ClosesItself(name)) {
        ADD_FAILURE() << name.toStdString() << " stayed open after it was answered";
        modal->reject();
      }
      return;
    }
    modal->setProperty("answered", true);
    if (ClosesItself(name)) return;
    std::function<void(QDialog&)> act;
    if (name == "NewInstallForm") {
      act = [this](QDialog& w) { Setup(w); };
    } else if (name == "LoginForm") {
      act = [](QDialog& w) {
        Enter(w, "username", "ANN");
        Enter(w, "password", "Secret1");
        Click(w, "BLogin");
      };
    } else if (!expected.empty() && expected.front().window == name) {
      act = std::move(expected.front().act);
      expected.pop_front();
    } else {
      unexpected << name;
      ADD_FAILURE() << "unexpected window " << name.toStdString();
      QTimer::singleShot(0, modal, [modal] { modal->reject(); });
      return;
    }
    seen << name;
    // Acted on from the event loop, so that a window it opens in turn is
    // seen by the next look.
    QPointer<QDialog> p(modal);
    QTimer::singleShot(0, [this, p, act] {
      if (!p) return;
      ++acting;
      act(*p);
      --acting;
    });
  }

  void Setup(QDialog& wizard) {
    Click(wizard, "ButPan1Next");
    Find<QComboBox>(wizard, "CBFinYear")->setCurrentText("April");
    Click(wizard, "ButPan5Next");
    Enter(wizard, "EdDataPath", dataDir);
    Click(wizard, "ButPan2Next");
    Click(wizard, "ButPan3Next");
    Enter(wizard, "edusername", "Ann");
    Enter(wizard, "edpass", "Secret1");
    Enter(wizard, "edpass2", "Secret1");
    Enter(wizard, "Edquestion", "First pet?");
    Enter(wizard, "Edanswer", "Rex");
    Click(wizard, "ButPan4Next");
    Click(wizard, "Butpan5Complete");
  }
};

struct WholeDay : ::testing::Test, fixture::WindowSteps {
  QTemporaryDir config, data, backups;
  std::unique_ptr<ScriptedPrompter> boxes;
  std::unique_ptr<User> user;

  void SetUp() override {
    TheApp();
    qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
    qunsetenv("LEDGERLARK_DB_PASSWORD");
    SetHashCost(HashCost::Minimum);
    boxes = std::make_unique<ScriptedPrompter>();
    user = std::make_unique<User>();
    user->dataDir = data.path() + "/Money/";
  }

  // Starts the program as from the desktop: set-up or login, then the main
  // window ready for work.
  std::unique_ptr<Tmain1> Start() {
    auto w = std::make_unique<Tmain1>();
    ConnectWindows(*w);
    InstallStartupWindows(*w);
    w->endProgram = [](int code) { ADD_FAILURE() << "the program ended with " << code; };
    w->show();
    Tmain1* p = w.get();
    WaitFor([p] { return p->activated() && p->CacheModule(); });
    EXPECT_EQ(w->startupResult(), shell::StartupResult::Ready);
    return w;
  }

  // A menu entry chosen, or a panel button pressed, and every window the
  // step expected has come and gone.
  void Menu(Tmain1& w, const char* key) {
    QAction* a = w.ActionFor(key);
    ASSERT_NE(a, nullptr) << key;
    ASSERT_TRUE(a->isEnabled()) << key;
    a->trigger();
    Done(key);
  }
  void Button(Tmain1& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(b->isEnabled()) << name;
    b->click();
    Done(name);
  }
  void Done(const char* step) {
    EXPECT_TRUE(user->expected.empty()) << step << ": " << user->expected.front().window.toStdString()
                                        << " never came up";
    user->expected.clear();
  }

  // The box texts shown since the last call, one a line.
  std::string Boxes() {
    QStringList t;
    for (const QString& s : boxes->texts()) t << s;
    boxes->clear();
    return t.join("\n").toStdString();
  }

  static std::string BalanceOf(Tmain1& w, const QString& account) {
    const auto a = data::FindAccountByName(*w.DataModule(), account);
    EXPECT_TRUE(a) << account.toStdString();
    return a ? Sum(a->balance) : "no account";
  }

  static int RowsOf(Tmain1& w, const QString& details) {
    int n = 0;
    for (const data::TransactionRow& r : data::Transactions(*w.DataModule())) n += r.details == details;
    return n;
  }

  // A click on a cell of a grid, as the mouse gives it.
  static void ClickCell(QTableView& grid, const QModelIndex& cell) {
    const QPointF at = grid.visualRect(cell).center();
    const QPointF global = grid.viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &press);
    QCoreApplication::sendEvent(grid.viewport(), &release);
  }
  static int ColumnOf(const QAbstractItemModel& m, const QString& heading) {
    for (int c = 0; c < m.columnCount(); ++c)
      if (m.headerData(c, Qt::Horizontal).toString() == heading) return c;
    ADD_FAILURE() << "no column " << heading.toStdString();
    return 0;
  }
  static Money MoneyIn(const QAbstractItemModel& m, int row, int column) {
    // Grids group thousands; the amount is read without the grouping.
    const QString text = m.index(row, column).data().toString().trimmed().remove(QLocale().groupSeparator());
    if (text.isEmpty()) return Money();
    const std::optional<Money> v = MoneyFromLocaleText(text);
    EXPECT_TRUE(v) << text.toStdString();
    return v.value_or(Money());
  }

  // The report after a posting names the new balance; read, it is closed.
  static std::function<void(QDialog&)> Reads(const QString& text, Money balance) {
    return [=](QDialog& d) {
      const QString shown = Find<QLineEdit>(d, "textin")->text();
      EXPECT_TRUE(shown.contains(text) && shown.contains(Amount(balance))) << shown.toStdString();
      Click(d, "BOk");
    };
  }

  void OpenAccount(Tmain1& w, const QString& name, const QString& bank, const QString& limit) {
    user->Then("accnewform", [=](QDialog& d) {
      Type(d, "AccountName", name);
      Type(d, "Bank", bank);
      Type(d, "CreditLimit", limit);
      Click(d, "OKButton");
    });
    Menu(w, "openaccount");
    EXPECT_EQ(Boxes(), "Account created successfully");
  }
};

TEST_F(WholeDay, FromSetUpToTheLastLogoutTheBooksAgreeWithTheAmountsTyped) {
  const Money salary = Units(1000), groceries = Units(120, 50), toCard = Units(200), rent = Units(300);
  // A monthly order due today; a month's day past the 28th cannot be chosen,
  // so on those days it fell due on the 28th, which the next start posts too.
  const CivilDate today = DecodeDate(data::Today());
  const int dueDay = std::min(today.day, 28);
  const TDateTime firstDue = *EncodeDate(today.year, today.month, dueDay);

  {
    // First start: the set-up wizard, the login and the main window.
    std::unique_ptr<Tmain1> w = Start();
    EXPECT_EQ(user->seen, (QStringList{"NewInstallForm", "LoginForm"}));
    EXPECT_EQ(Boxes(), "");

    OpenAccount(*w, "Current", "Home Bank", Amount(Money()));
    OpenAccount(*w, "Visa", "Card Bank", Amount(Units(500)));
    EXPECT_EQ(Sum(data::FindAccountByName(*w->DataModule(), "Visa")->creditLimit), Sum(Units(500)));

    user->Then("DepositForm", [&](QDialog& d) {
      Choose(d, "AccName", "Current");
      Choose(d, "TranType", "Paid In");
      Type(d, "payee", "Salary");
      Type(d, "Amount", Amount(salary));
      Click(d, "OkButton1");
    });
    user->Then("dialogmemoform", Reads("The Balance of Current is now", salary));
    Button(*w, "depositbut");
    EXPECT_EQ(BalanceOf(*w, "Current"), Sum(salary));

    user->Then("WithdrawForm", [&](QDialog& d) {
      Choose(d, "AccName", "Current");
      Choose(d, "TranType", "Card Purchase");
      Type(d, "payee", "Groceries");
      Type(d, "Amount", Amount(groceries));
      Click(d, "OkButton1");
    });
    user->Then("dialogmemoform", Reads("The Balance of Current is now", salary - groceries));
    Button(*w, "withdrawbut");
    EXPECT_EQ(BalanceOf(*w, "Current"), Sum(salary - groceries));

    user->Then("TransferForm", [&](QDialog& d) {
      Choose(d, "AccName", "Current");
      Choose(d, "toaccname", "Visa");
      Type(d, "Amount", Amount(toCard));
      Click(d, "OkButton1");
    });
    Button(*w, "transferbut");
    EXPECT_EQ(Boxes(), "The amount of " + Sum(toCard) + " has been transferred");

    user->Then("AutoDebtNewForm", [&](QDialog& d) {
      Choose(d, "AccName", "Current");
      Type(d, "payee", "Rent");
      Type(d, "Amount", Amount(rent));
      Find<QComboBox>(d, "period")->setCurrentText("Monthly");
      Type(d, "monthday", QString::number(dueDay));
      Type(d, "StartDate", DateToShortText(firstDue));
      Find<QCheckBox>(d, "Continuous")->click();
      Click(d, "OkButton1");
    });
    Menu(*w, "CreateAutoDebit");
    EXPECT_EQ(Boxes(), "Auto Debit Set up successfully");
    // Nothing is posted until the next start.
    EXPECT_EQ(BalanceOf(*w, "Current"), Sum(salary - groceries - toCard));
    w->close();
  }

  user->seen.clear();
  // After the login the user sees what the start posted: the rent, from its
  // instruction, with the current account's total.
  user->Then("DueRunPostingsForm", [&](QDialog& d) {
    const auto* grid = Find<QTableWidget>(d, "GridPostings");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), "Current");
    EXPECT_EQ(grid->item(0, 2)->text(), "Rent");
    EXPECT_EQ(grid->item(0, 3)->text(), MoneyToDisplayText(-rent));
    EXPECT_EQ(grid->item(0, 5)->text(), "Auto Debit: Rent");
    EXPECT_EQ(Find<QTableWidget>(d, "GridTotals")->item(0, 2)->text(), MoneyToDisplayText(-rent));
    Click(d, "BClose");
  });
  std::unique_ptr<Tmain1> w = Start();
  EXPECT_EQ(user->seen, (QStringList{"LoginForm", "DueRunPostingsForm"}));
  // The order was posted at this start, once.
  const Money current = salary - groceries - toCard - rent;
  EXPECT_EQ(BalanceOf(*w, "Current"), Sum(current));
  EXPECT_EQ(BalanceOf(*w, "Visa"), Sum(toCard));
  EXPECT_EQ(RowsOf(*w, "Rent"), 1);
  EXPECT_EQ(Boxes(), "");

  // The statement of the account shows the balance after every row, from
  // nothing to what the account holds now.
  QStringList details;
  user->Then("StatementFindForm", [](QDialog& d) {
    Choose(d, "AccName", "Current");
    Click(d, "BDisplay");
  });
  user->Then("StatementForm", [&](QDialog& d) {
    auto* grid = Find<QTableView>(d, "DBGrid1");
    const QAbstractItemModel& m = *grid->model();
    const int in = ColumnOf(m, "In"), out = ColumnOf(m, "Out"), balance = ColumnOf(m, "Balance");
    EXPECT_FALSE(grid->isColumnHidden(balance));
    Money running;
    for (int r = 0; r < m.rowCount(); ++r) {
      running = running + MoneyIn(m, r, in) - MoneyIn(m, r, out);
      EXPECT_EQ(Sum(MoneyIn(m, r, balance)), Sum(running)) << "row " << r;
      details << m.index(r, ColumnOf(m, "Details")).data().toString();
    }
    EXPECT_EQ(Sum(running), Sum(current));
    Click(d, "BClose");
  });
  Button(*w, "Bstatement");
  details.sort();
  EXPECT_EQ(details.join(", ").toStdString(), "Current > Visa, Groceries, Rent, Salary");

  // Reconciled against a bank statement that closes before the rent went.
  user->Then("AccFindForm", [](QDialog& d) {
    Choose(d, "AccName", "Current");
    Click(d, "BSearch");
  });
  user->Then("StateChkForm", [&](QDialog& d) {
    auto* grid = Find<QTableView>(d, "DBGrid1");
    const QAbstractItemModel& m = *grid->model();
    ASSERT_EQ(m.rowCount(), 4);
    const Money closing = salary - groceries - toCard;
    Type(d, "EdClosingBalance", Amount(closing));
    EXPECT_EQ(Find<QLineEdit>(d, "EdDifference")->text(), Amount(closing));  // nothing ticked yet
    const int onStatement = ColumnOf(m, "On Statement"), what = ColumnOf(m, "Details");
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.index(r, what).data().toString() != "Rent") ClickCell(*grid, m.index(r, onStatement));
    EXPECT_EQ(Find<QLineEdit>(d, "EdDifference")->text(), Amount(Money()));
    Click(d, "OkButton");
  });
  Button(*w, "Breconcile");
  EXPECT_EQ(Boxes(), "Account Transactions Reconciled");
  for (const data::TransactionRow& r : data::Transactions(*w->DataModule())) {
    if (r.acName == "Current") {
      EXPECT_EQ(r.onStatement, r.details == "Rent" ? "n" : "y") << r.details.toStdString();
    }
  }

  // The search finds the withdrawal by a word of its details.
  user->Then("TranFindForm", [](QDialog& d) {
    Choose(d, "CBSearch", "Details");
    Type(d, "EdSearch", "ocer");
    Click(d, "BSearch");
  });
  user->Then("TranFindResultsForm", [&](QDialog& d) {
    const QAbstractItemModel& m = *Find<QTableView>(d, "DBGrid1")->model();
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.index(0, ColumnOf(m, "Details")).data().toString(), "Groceries");
    EXPECT_EQ(Sum(MoneyIn(m, 0, ColumnOf(m, "Out"))), Sum(groceries));
    Click(d, "BClose");
  });
  Button(*w, "BFindtrans");

  // The card's bank file is imported: a purchase and a refund, each posted
  // once, dated as the file says.
  const Money coffee = Units(4, 50), refund = Units(10);
  const QString bankFile = backups.path() + "/visa.csv";
  {
    QFile f(bankFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    f.write(("Date,Description,Amount\n" + day + ",Coffee Shop,-4.50\n" + day + ",Refund,10.00\n").toUtf8());
  }
  user->Then("ImportGetFileForm", [&](QDialog& d) {
    auto* account = Find<QComboBox>(d, "accname");
    account->setCurrentIndex(account->findText("Visa", Qt::MatchStartsWith));
    Click(d, "BSelectFile");
    EXPECT_EQ(Find<QLineEdit>(d, "EdFileName")->text(), bankFile);
    Click(d, "BLoadfromfile");
    Click(d, "BcsvPrepImport");
    const QAbstractItemModel& m = *Find<QTableView>(d, "DBGrid1")->model();
    EXPECT_EQ(m.rowCount(), 2);
    Click(d, "BImport");
  });
  user->Then("QFileDialog", [&](QDialog& d) {
    Enter(d, "fileNameEdit", bankFile);
    Find<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Open)->click();
  });
  Menu(*w, "ImportTrans");
  EXPECT_EQ(Boxes(), "Import Complete - 2 transactions posted");
  const Money visa = toCard - coffee + refund;
  EXPECT_EQ(BalanceOf(*w, "Visa"), Sum(visa));
  EXPECT_EQ(RowsOf(*w, "Coffee Shop"), 1);

  // The forecast chart is drawn: its picture holds the forecasts' lines
  // (blue and green; where they agree the second covers the first) across
  // its width.
  user->Then("BalanceForecastForm", [&](QDialog& d) {
    Choose(d, "AccName", "Current");
    Click(d, "BForecast");
    EXPECT_EQ(Caption(d, "LabBalance"), "Current Balance is " + Amount(current));
    const QImage picture = Find<QWidget>(d, "ChartForecast")->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    int line = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        line += c.red() < 60 && ((c.blue() > 200 && c.green() < 60) || (c.green() > 100 && c.blue() < 60));
      }
    EXPECT_GT(line, picture.width());
    Click(d, "BClose");
  });
  Button(*w, "BBalanceForecast");

  // A backup into a folder chosen in the folder window.
  user->Then("QFileDialog", [&](QDialog& d) {
    Enter(d, "fileNameEdit", backups.path());
    auto* buttons = Find<QDialogButtonBox>(d, "buttonBox");
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Open)->click();
  });
  Menu(*w, "FileBackup");
  const std::string backedUp = Boxes();
  EXPECT_EQ(backedUp.rfind("The data set was backed up to " + backups.path().toStdString() + "/", 0), 0u) << backedUp;
  const QStringList copies = QDir(backups.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_FALSE(QDir(backups.filePath(copies.front())).isEmpty());

  // Archiving switched on runs at once; today's rows are too young to go.
  // Its window is closed once it has finished.
  user->Then("ArchiveSettingsForm", [](QDialog& d) {
    Find<QCheckBox>(d, "CBArchive")->click();
    Click(d, "BOk");
  });
  user->Then("ArchiveForm", [](QDialog& d) {
    auto* running = Find<QCheckBox>(d, "CBThreadRun");
    WaitFor([running] { return !running->isChecked(); });
    EXPECT_FALSE(running->isChecked());
    EXPECT_EQ(Find<QLineEdit>(d, "EdRecArch")->text(), "0");
    EXPECT_EQ(Find<QLineEdit>(d, "EdNewRec")->text(), "7");
    PressKey(d, Qt::Key_Escape);
  });
  Menu(*w, "ArchiveSettings");
  EXPECT_EQ(Boxes(), "");
  EXPECT_TRUE(services::ArchiveUtils::GetArchiveFlag(*w->DataModule()));

  // Logged out and in again: the books hold what was typed, nothing twice.
  w->close();
  user->seen.clear();
  w = Start();
  EXPECT_EQ(user->seen, QStringList{"LoginForm"});
  EXPECT_EQ(BalanceOf(*w, "Current"), Sum(current));
  EXPECT_EQ(BalanceOf(*w, "Visa"), Sum(visa));
  for (const data::AccountRow& a : data::AllAccounts(*w->DataModule()))
    EXPECT_TRUE(a.name == "Current" || a.name == "Visa" || a.balance.IsZero()) << a.name.toStdString();
  // The balances window shows the same.
  QStringList shown;
  user->Then("BalanceForm", [&](QDialog& d) {
    const QAbstractItemModel& m = *Find<QTableView>(d, "DBGrid1")->model();
    for (int r = 0; r < m.rowCount(); ++r)
      shown << m.index(r, ColumnOf(m, "Name")).data().toString() + " " +
                   QString::fromStdString(Sum(MoneyIn(m, r, ColumnOf(m, "Balance"))));
    Click(d, "BClose");
  });
  Button(*w, "Bdispbal");
  shown.sort();
  EXPECT_EQ(shown.join(", ").toStdString(), "Current " + Sum(current) + ", Sample Account " + Sum(Money()) +
                                                ", Visa " + Sum(visa));
  EXPECT_EQ(RowsOf(*w, "Rent"), 1);
  // Four rows of the current account, the transfer's second leg and the two
  // imported rows.
  EXPECT_EQ(data::Transactions(*w->DataModule()).size(), 7u);
  const ledger::DataSetFindings check = ledger::DataSetCheck(*w->DataModule()).Run();
  EXPECT_TRUE(check.Sound()) << check.problems.front().toStdString();
  EXPECT_EQ(Boxes(), "");
  EXPECT_TRUE(user->unexpected.isEmpty()) << user->unexpected.join(", ").toStdString();
  w->close();
}

}  // namespace

}  // namespace firststart_whole_day_test

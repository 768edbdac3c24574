// The analysis windows offscreen: each draws its chart (rendered to an image
// that must show the series' colours), and the wiring of their buttons,
// lists, drill-down, clipboard copies, chart saving and tips.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QApplication>
#include <QAreaSeries>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <memory>
#include <QPieSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "common/qt/klv_reg_utils.h"
#include "common/qt/locale_format.h"
#include "common/qt/run_context.h"
#include "common/qt/scripted_prompter.h"
#include "data/src/balance_hist_table.h"
#include "data/src/caching.h"
#include "data/src/friendly_names.h"
#include "data/src/settings_db.h"
#include "reports/src/analysis/balance_forecast.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/ui/analysis/balance_forecast.h"
#include "reports/ui/analysis/balance_history_overview.h"
#include "reports/ui/analysis/balance_history_view.h"
#include "reports/ui/analysis/chart_view.h"
#include "reports/ui/analysis/cost_code_analysis.h"
#include "reports/ui/analysis/cost_code_status.h"
#include "reports/ui/analysis/cost_code_summary.h"
#include "reports/ui/analysis/financial_summary.h"
#include "reports/ui/statement/statement.h"
#include "tests/reports/analysis/analysis_fixture.h"
#include "tests/support/test_application.h"
#include "tests/support/window_steps.h"

namespace analysis_analysis_windows_test {

using namespace lark;
using namespace lark::reports;
using fixture::Day;
using fixture::Units;

namespace {

// Pixels close to `colour`; with no colour given, pixels of any strong colour.
int Pixels(const QImage& image, QColor colour = QColor()) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (colour.isValid()) {
        // The sum of the three channel differences must be under 24: (0,0,240) counts as blue
        // (0,0,255), a gap of 15, while (0,0,220), a gap of 35, does not.
        if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                std::abs(c.blue() - colour.blue()) < 24)
          ++n;
      } else if (c.hsvSaturation() > 100 && c.value() > 60) {
        ++n;
      }
    }
  return n;
}

// Every chart is rendered off screen at 640 by 400, so the pixel thresholds in the tests are set
// against that size.
QImage Drawn(TChartView* view) { return RenderChart(*view, QSize(640, 400)); }

// Bases are built first, so the data set exists before `app`; `prompter` records each message text
// for `texts()`, and `today` is fixed at 20 May 2025 so the chosen years and forecast days never
// move.
struct AnalysisWindowTest : fixture::AnalysisData, fixture::WindowSteps {
  QApplication& app = fixture::TheApp();
  data::Tdc dc;
  ScriptedPrompter prompter;
  const TDateTime today = Day(2025, 5, 20);
  // The forecast window's account list is read from these names, so this runs after the rows are
  // added and before the form is built.
  void Friendly() { FriendlyNames::BuildFriendlyNames(dm, dc); }
};

TEST_F(AnalysisWindowTest, ForecastRefusesWithoutAnAccountAndDrawsBothForecasts) {
  AddAccount(7, "Bank", 500);
  Row("Bank", 7, Day(2025, 4, 21), 90, 0);  // the 21st: 30 a month
  Row("Bank", 7, Day(2024, 5, 25), 0, 40);  // the 25th a year ago
  Friendly();
  TBalanceForecastForm w(dm, dc, today);
  EXPECT_EQ(w.windowTitle(), "Balance Forecast");
  auto* list = Find<QComboBox>(w, "AccName");
  // With no account chosen, Forecast only shows kForecastNoAccount and the labels stay empty.
  ASSERT_EQ(list->currentIndex(), -1);  // no default account
  Click(w, "BForecast");
  EXPECT_EQ(prompter.texts(), std::vector<QString>{kForecastNoAccount});
  EXPECT_EQ(Caption(w, "LabForecast1_0"), "");

  // List items only start with the account name, so the item is looked up by prefix and chosen by
  // its full text.
  Choose(w, "AccName", list->itemText(list->findText("Bank", Qt::MatchStartsWith)));
  EXPECT_EQ(Caption(w, "LabBalance"), "Current Balance is 500.00");
  Click(w, "BForecast");
  // A label's suffix k is the day k after today: _0 is 20 May, _1 is 21 May and _5 is 25 May.
  EXPECT_EQ(Caption(w, "LabDate1"), DateToShortText(today + 1));
  EXPECT_EQ(Caption(w, "LabForecast1_0"), "500.00");
  // April's 90 in on the 21st, divided by three, adds 30 to the 500 balance.
  EXPECT_EQ(Caption(w, "LabForecast1_1"), "530.00");   // the 21st
  // Forecast 2 repeats last year's month: 40 out on 25 May 2024 takes 500 to 460.
  EXPECT_EQ(Caption(w, "LabForecast2_5"), "460.00");   // the 25th
  // The balance carries on unchanged to _27, 16 June.
  EXPECT_EQ(Caption(w, "LabForecast2_27"), "460.00");
  EXPECT_TRUE(Find<QPushButton>(w, "BClose")->isEnabled());
  const QImage image = Drawn(w.Chart());
  // Both forecasts are drawn, one in blue and one in green, and each must cover over 500 pixels.
  EXPECT_GT(Pixels(image, QColor(0, 0, 255)), 500);
  EXPECT_GT(Pixels(image, QColor(0, 128, 0)), 500);

  // Tips name the day and amount; the chart saves and copies.
  auto series = w.Chart()->chart()->series();
  ASSERT_EQ(series.size(), 2);
  // The x value is the day offset from today, so point 1 names 21 May in the tip.
  emit static_cast<QLineSeries*>(series[0])->hovered(QPointF(1, 530), true);
  EXPECT_EQ(w.Chart()->LastTip(), "Forecast 1  " + DateToShortText(today + 1) + "  530.00");
  QTemporaryDir dir;
  // The folder last saved to is remembered in the program's registry.
  qputenv("LEDGERLARK_CONFIG_DIR", dir.filePath("config").toLocal8Bit());
  for (const QString& name : {QString("chart.png"), QString("chart.svg")}) {
    const QString path = dir.filePath(name);
    // chooseFile stands in for the file dialog and returns the path at once, so no dialog opens.
    w.Chart()->chooseFile = [path] { return path; };
    w.Chart()->SaveChartClick();
    // Over 1000 bytes shows that a real picture was written, not an empty file.
    EXPECT_GT(QFileInfo(path).size(), 1000) << name.toStdString();
  }
  EXPECT_FALSE(QImage(dir.filePath("chart.png")).isNull());
  // The SVG is a drawing: vector paths and text, no picture inside.
  QFile svg(dir.filePath("chart.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray drawing = svg.readAll();
  EXPECT_TRUE(drawing.contains("<path")) << drawing.left(400).toStdString();
  EXPECT_FALSE(drawing.contains("<image"));
  EXPECT_TRUE(drawing.contains("<text"));
  // The type chosen in the dialog decides the file written when the name
  // has no ending of its own.
  const struct {
    const char* typed;
    const char* filter;
    const char* written;
  } names[] = {{"chart", "SVG drawing (*.svg)", "chart.svg"},
               {"chart", "PNG image (*.png)", "chart.png"},
               {"chart.v2", "SVG drawing (*.svg)", "chart.v2.svg"},
               {"chart.png", "SVG drawing (*.svg)", "chart.png"},
               {"chart.SVG", "PNG image (*.png)", "chart.SVG"},
               {"chart", "", "chart.png"}};
  for (const auto& n : names) EXPECT_EQ(ChartFileName(n.typed, n.filter), n.written) << n.typed << " " << n.filter;
  const QString typedSvg = dir.filePath("typed");
  // A name typed without an ending, saved with the SVG filter, becomes typed.svg.
  w.Chart()->chooseFile = [&] { return ChartFileName(typedSvg, "SVG drawing (*.svg)"); };
  w.Chart()->SaveChartClick();
  QFile typed(typedSvg + ".svg");
  ASSERT_TRUE(typed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(typed.readAll().startsWith("<?xml"));
  // After the saves, the remembered folder is the absolute path of the temporary folder.
  EXPECT_EQ(KLVRegUtils::RegReadString("HKCU", kRegistryKey, "LastChartDir"), QDir(dir.path()).absolutePath());
  qunsetenv("LEDGERLARK_CONFIG_DIR");
  // The dialog starts where the last chart went, else in Pictures or Documents.
  EXPECT_EQ(ChartStartFolder(dir.path()), dir.path());
  // A folder that no longer exists falls back to Pictures, Documents or the home folder, whichever
  // one is returned.
  const QString fallback = ChartStartFolder(dir.filePath("gone"));
  EXPECT_TRUE(fallback == QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) ||
              fallback == QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) ||
              fallback == QDir::homePath())
      << fallback.toStdString();
  // Writing into folders that don't exist fails, and the last message names the full path.
  w.Chart()->chooseFile = [&] { return dir.filePath("missing/folder/chart.png"); };
  w.Chart()->SaveChartClick();
  EXPECT_EQ(prompter.texts().back(), "Unable to save the chart to " + dir.filePath("missing/folder/chart.png"));
  // The clipboard is emptied first, so an image found afterwards can only come from the copy
  // action.
  QApplication::clipboard()->clear();
  // The test owns the returned menu and frees it at the end of the test.
  std::unique_ptr<QMenu> menu(w.Chart()->MakeContextMenu());
  auto* copy = menu->findChild<QAction*>("CopyChart");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(menu->findChild<QAction*>("SaveChart"), nullptr);
  copy->trigger();
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

TEST_F(AnalysisWindowTest, HistoryDrawsItsFourGraphsAndComputedMonthsOnRequest) {
  // Setting "defaultac" makes the account list open on Bank.
  AddAccount(7, "Bank", 900, "Savings - Long Term");
  settingsDB::SetText(dm, "defaultac", "Bank");
  Row("Bank", 7, Day(2025, 1, 10), 100, 0);
  // Snapshots for March to May hold Bank at 800+m, the loan at -300 and the total at 500+m, so
  // May's total is 505.
  for (int m : {3, 4, 5}) {
    const TDateTime month = Day(2025, m, 1);
    data::AppendBalanceHist(dm, {{"Bank", month, Units(800 + m), "Savings - Long Term"},
                                 {"Loan", month, Units(-300), "Debts - Long Term"},
                                 {"zTotal", month, Units(500 + m), {}}});
  }
  TBalanceHistoryViewForm w(dm, today);
  EXPECT_EQ(w.windowTitle(), "Balance History");
  EXPECT_EQ(Find<QComboBox>(w, "CBAccName")->currentText(), "Bank");
  EXPECT_FALSE(Find<QCheckBox>(w, "CBComputed")->isChecked());
  // Each graph has its own colour: the overview and account in blue, savings in green and debts in
  // dark red (0x8B0000).
  EXPECT_GT(Pixels(Drawn(w.Overview()), QColor(0, 0, 255)), 500);
  EXPECT_GT(Pixels(Drawn(w.Account()), QColor(0, 0, 255)), 200);
  EXPECT_GT(Pixels(Drawn(w.Savings()), QColor(0, 128, 0)), 500);
  EXPECT_GT(Pixels(Drawn(w.Debts()), QColor(0x8B, 0, 0)), 500);
  // With computed months off, there is one series and almost no grey.
  EXPECT_LT(Pixels(Drawn(w.Overview()), QColor(0xA0, 0xA0, 0xA0)), 300);
  EXPECT_EQ(w.Overview()->chart()->series().size(), 1);
  auto* area = static_cast<QAreaSeries*>(w.Overview()->chart()->series().first());
  // Position 12 is the current month, May, so the tip shows May's 505.
  emit area->hovered(QPointF(12, 505), true);
  EXPECT_EQ(w.Overview()->LastTip(), "May  505.00");

  // Computed months add a second, grey series covering more than 5000 pixels.
  Find<QCheckBox>(w, "CBComputed")->setChecked(true);
  EXPECT_GT(Pixels(Drawn(w.Overview()), QColor(0xA0, 0xA0, 0xA0)), 5000);
  EXPECT_EQ(w.Overview()->chart()->series().size(), 2);
}

TEST_F(AnalysisWindowTest, OverviewPiesInTheGroupColours) {
  AddAccount(1, "S", 300, "Savings - Long Term");
  AddAccount(2, "M", 100, "Savings - Medium Term");
  AddAccount(3, "D", -250, "Debts - Medium Term");
  data::AccountRow dollars;  // never added to the home-currency totals
  dollars.code = 4;
  dollars.name = "Dollars";
  dollars.status = data::kStatusActive;
  dollars.balance = Units(700);
  dollars.investGroup = "Savings - Long Term";
  // Not being in the home currency keeps Dollars out of the totals: savings are 300 + 100 = 400
  // and overall 400 - 250 = 150, with Dollars listed apart.
  dollars.homeCurrency = false;
  dollars.currencyType = "US Dollar";
  data::AppendAccount(dm, dollars);
  TBalanceOverviewForm w(dm);
  EXPECT_EQ(Caption(w, "LSavings"), "Total Savings  400.00");
  EXPECT_EQ(Caption(w, "LDebts"), "Total Debts  -250.00 owed");
  EXPECT_EQ(Caption(w, "LOverall"), "Overall Balance  150.00");
  EXPECT_EQ(Caption(w, "LabApart"), "Shown apart, not in these totals (other currencies): US Dollar 700.00 (Dollars)");
  EXPECT_EQ(Caption(w, "LabSign"), kOwedLegend);
  EXPECT_GT(Pixels(Drawn(w.SavingsPie()), QColor(0, 128, 0)), 1000);
  EXPECT_GT(Pixels(Drawn(w.DebtsPie()), QColor(255, 0, 0)), 1000);
  auto* pie = static_cast<QPieSeries*>(w.OverallPie()->chart()->series().first());
  ASSERT_EQ(pie->count(), 3);
  // Shares are taken of the sizes' sum, 300 + 100 + 250 = 650: 300/650 is 46.2% and 250/650 is
  // 38.5%.
  EXPECT_EQ(pie->slices()[0]->label(), "Saving Long 300.00 (46.2%)");
  EXPECT_EQ(pie->slices()[2]->label(), "Debt Medium -250.00 (38.5%)");
  // The slice's size is positive even though its label keeps the sign.
  EXPECT_DOUBLE_EQ(pie->slices()[2]->value(), 250.0);
}

TEST_F(AnalysisWindowTest, StatusColumnsRedCellsDrillDownAndCopy) {
  AddAccount(7, "Bank", 0);
  // Food has a year target of 100, an actual of 150 and a monthly target of 10, with 12 in one
  // month's slot.
  AddCostCode("Food", "2025/2026", "Home", 100, 150, 10, {0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0});
  Row("Bank", 7, Day(2025, 5, 3), 0, 12, "Withdrawal", "Food");
  Row("Bank", 7, Day(2025, 6, 3), 0, 99, "Withdrawal", "Food");
  // The drill-down writes its rows into this table, so it must exist first.
  dc.CreateTable(kStateChk);
  TCCStatusForm w(dm, dc, today);
  EXPECT_EQ(w.windowTitle(), "Cost Code Status");
  // 20 May 2025 falls in the year from April 2025, so the list opens on 2025/2026.
  EXPECT_EQ(Find<QComboBox>(w, "getyear")->currentText(), "2025/2026");  // today's year
  auto* grid = Find<QTableWidget>(w, "CostCodeGrid");
  // The month columns run from April in column 4 to March in column 15.
  EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), "Apr");
  EXPECT_EQ(grid->horizontalHeaderItem(15)->text(), "Mar");
  const int row = grid->findItems("Food", Qt::MatchExactly).first()->row();
  // Column 2 is the actual spend, and 150 over the target of 100 is red; May's 12 over the monthly
  // 10 is red too, while April is not.
  EXPECT_EQ(grid->item(row, 2)->foreground().color(), QColor(Qt::red));
  EXPECT_EQ(grid->item(row, 5)->foreground().color(), QColor(Qt::red));   // May
  EXPECT_NE(grid->item(row, 4)->foreground().color(), QColor(Qt::red));   // April
  int shown = 0;
  // The hook takes the place of showing the statement, so the test checks the form in place and
  // counts the calls.
  w.showStatement = [&](TStatementForm& f) {
    ++shown;
    EXPECT_EQ(Caption(f, "StatementTitle"), "Drill down for Costcode = Food");
    // Rows of many accounts have no running balance.
    EXPECT_TRUE(Find<QTableView>(f, "DBGrid1")->isColumnHidden(TStatementForm::kBalance));
    // Double-clicking May's column keeps only May's 12 out; the 99 in June is left out.
    const auto rows = StateChkRows(dc.Table(kStateChk));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].acOut, Units(12));
  };
  emit grid->cellDoubleClicked(row, 5);
  EXPECT_EQ(shown, 1);
  Click(w, "Button1");
  // The copy is tab-separated text that starts with the header row.
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Name\tTarget\tActual Spend\tMonthly Target\tApr"));
  EXPECT_EQ(prompter.texts().back(), "Data Copied to Clipboard");
}

TEST_F(AnalysisWindowTest, SummaryRowsInRedAndCopied) {
  AddCostCode("Food", "2025/2026", "Home", 100, 150);
  AddCostCode("Gift", "2025/2026", "Home", 100, 50);
  data::AddFinYearRow(dm, "2025/2026");
  TCCSummaryForm w(dm, today);
  EXPECT_EQ(Find<QComboBox>(w, "CBFinYear")->currentText(), "2025/2026");
  auto* grid = Find<QTableWidget>(w, "DBGrid1");
  ASSERT_EQ(grid->rowCount(), 2);
  const int food = grid->findItems("Food", Qt::MatchExactly).first()->row();
  const int gift = grid->findItems("Gift", Qt::MatchExactly).first()->row();
  // Food's 150 over its target of 100 turns all four columns red and gives 100 - 150 = -50; Gift,
  // under its target, stays uncoloured.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->item(food, c)->foreground().color(), QColor(Qt::red)) << c;
  EXPECT_NE(grid->item(gift, 0)->foreground().color(), QColor(Qt::red));
  EXPECT_EQ(grid->item(food, 3)->text(), "-50.00");
  Click(w, "copytoclipbut");
  // Amounts on the clipboard carry no decimals.
  EXPECT_TRUE(QApplication::clipboard()->text().contains("Food\t100\t150\t-50\n"));
  EXPECT_EQ(prompter.texts().back(), "Data Copied to Clipboard");
}

TEST_F(AnalysisWindowTest, AnalysisPiesOfSpendingAndIncome) {
  AddCostCode("Food", "2025/2026", "Home", 0, 300);
  AddCostCode("Car", "2025/2026", "", 0, 100);
  // The negative actual makes Salary income rather than spending.
  AddCostCode("Salary", "2025/2026", "Work", 0, -900);
  data::AddFinYearRow(dm, "2025/2026");
  TCCAnalysisForm1 w(dm, today);
  EXPECT_EQ(w.windowTitle(), "Cost Code Analysis");
  const auto series = w.GroupOverview()->chart()->series();
  ASSERT_EQ(series.size(), 2);
  // Two pies are drawn, and every slice size is positive, including the income slice.
  for (QAbstractSeries* s : series)
    for (QPieSlice* slice : static_cast<QPieSeries*>(s)->slices()) EXPECT_GT(slice->value(), 0);
  EXPECT_GT(Pixels(Drawn(w.GroupOverview())), 2000);
  auto* groups = Find<QComboBox>(w, "CBDrillDown");
  EXPECT_GE(groups->findText("-none-"), 0);
  Choose(w, "CBDrillDown", "Home");
  EXPECT_GT(Pixels(Drawn(w.DrillDown())), 2000);
  const auto home = static_cast<QPieSeries*>(w.DrillDown()->chart()->series().first());
  ASSERT_EQ(home->count(), 1);
  // Home holds only Food, so its one slice is 100%.
  EXPECT_EQ(home->slices()[0]->label(), "Food 300.00 (100.0%)");
}

TEST_F(AnalysisWindowTest, FinancialSummaryOfTheLatestYearWhenTodaysIsMissing) {
  // The row's account was never added; only the row's date and amount matter here.
  Row("Bank", 7, Day(2030, 4, 1), 0, 25, "Withdrawal");
  data::AddFinYearRow(dm, "2030/2031");
  // Today's year has no row yet: the latest is chosen.
  THealthCheckForm w(dm, Day(2045, 1, 10));
  EXPECT_EQ(w.windowTitle(), "Financial Summary");
  auto* years = Find<QComboBox>(w, "yearbox");
  ASSERT_LT(years->findText("2044/2045"), 0);
  EXPECT_EQ(years->currentText(), "2030/2031");
  EXPECT_EQ(Caption(w, "LabMonth11"), "Feburary");
  Choose(w, "yearbox", "2030/2031");
  // The year starts in April, so the 25 out on 1 April 2030 lands in month 1 and makes the year's
  // change -25.
  Click(w, "calcbut");
  EXPECT_EQ(Caption(w, "LabMonth1"), "April");
  EXPECT_EQ(Caption(w, "LabOutgoing1"), "25.00");
  EXPECT_EQ(Caption(w, "LabChangeTotal"), "-25.00");
  // A month with a loss is styled red (#FF0000), and a month with no change is styled white
  // (#FFFFFF).
  EXPECT_TRUE(Find<QLabel>(w, "LabChange1")->styleSheet().contains("#FF0000"));
  EXPECT_TRUE(Find<QLabel>(w, "LabChange2")->styleSheet().contains("#FFFFFF"));
}

}  // namespace

}  // namespace analysis_analysis_windows_test

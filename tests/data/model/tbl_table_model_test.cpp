// The shared grid model over a table cursor: shown texts, red negative
// amounts, editable and read-only columns, percent column widths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <memory>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>

#include "tests/support/test_application.h"
#include "data/ui/tbl_table_model.h"
#include "engine/tbl.h"

namespace model_tbl_table_model_test {

using namespace lark;
using namespace lark::data;
using namespace lark::engine;

namespace {

using fixture::TheApp;

// Builds an in-memory ModelRows table with a string, a currency and a date field, and leaves it
// open with two rows: a negative rent and a positive pay.
struct ModelTest : ::testing::Test {
  TTblTable t;
  void SetUp() override {
    TheApp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    t.TableName = "ModelRows";
    t.DatabaseName = "MEMORY";
    t.FieldDefs.Add("Details", FieldType::ftString, 20);
    t.FieldDefs.Add("Amount", FieldType::ftCurrency);
    t.FieldDefs.Add("TranDate", FieldType::ftDate);
    t.CreateTable();
    t.Open();
    // FromRaw counts ten-thousandths, as the shown texts prove: -12345678 displays as -1,234.57
    // (rounded to two decimals) and 25000000 as 2,500.00.
    Add("Rent", Money::FromRaw(-12345678), 2025, 1, 31);
    Add("Pay", Money::FromRaw(25000000), 2025, 2, 1);
  }
  void TearDown() override {
    t.Close();
    t.DeleteTable();
  }
  void Add(const char* details, Money m, int y, int mo, int d) {
    t.Append();
    t.FieldByName("Details").SetAsString(details);
    t.FieldByName("Amount").SetAsMoney(m);
    t.FieldByName("TranDate").SetAsDateTime(*EncodeDate(y, mo, d));
    t.Post();
  }
  // Each column gives its field, its header text, its width as a percent of the grid, and whether
  // it can be edited; only TranDate is read-only.
  std::vector<GridColumn> Columns() {
    return {{"TranDate", "Date", 20, false}, {"Details", "Details", 50, true}, {"Amount", "Amount", 25, true}};
  }
};

// The display text groups thousands and rounds to two decimals, while EditRole gives the ungrouped
// figure to type over. Only negative amounts get a red foreground; others have none.
TEST_F(ModelTest, ShowsRowsWithTwoDecimalsAndRedNegatives) {
  TblTableModel m(t, Columns());
  ASSERT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "Amount");
  EXPECT_EQ(m.index(0, 0).data().toString(), "31/01/2025");
  // Shown with thousands grouped; the editor gets the plain amount to type over.
  EXPECT_EQ(m.index(0, 2).data().toString(), "-1,234.57");
  EXPECT_EQ(m.index(1, 2).data().toString(), "2,500.00");
  EXPECT_EQ(m.index(0, 2).data(Qt::EditRole).toString(), "-1234.57");
  EXPECT_EQ(m.index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_FALSE(m.index(1, 2).data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(m.index(0, 0).flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(m.index(0, 1).flags() & Qt::ItemIsEditable);
}

TEST_F(ModelTest, EditsWriteThroughAndBadAmountsAreRefused) {
  TblTableModel m(t, Columns());
  // "-3.5" is stored as raw -35000 and shown as "-3.50". Text that is not a number, and any write
  // to the read-only date column, is refused with false.
  EXPECT_TRUE(m.setData(m.index(1, 2), "-3.5"));
  EXPECT_EQ(m.index(1, 2).data().toString(), "-3.50");
  EXPECT_FALSE(m.setData(m.index(1, 2), "lots"));
  EXPECT_FALSE(m.setData(m.index(1, 0), "01/01/2020"));  // read-only column
  EXPECT_TRUE(m.setData(m.index(0, 1), "Rent May"));
  // Reading the cursor back finds both new values and the table in browse state, so each setData
  // has already posted its edit.
  t.First();
  EXPECT_EQ(t.FieldByName("Details").AsString(), "Rent May");
  t.Next();
  EXPECT_EQ(t.FieldByName("Amount").AsMoney(), Money::FromRaw(-35000));
  EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
  Add("New", Money(), 2025, 3, 1);
  // A row appended after the model was built is counted only after Reload.
  m.Reload();
  EXPECT_EQ(m.rowCount(), 3);
}

TEST_F(ModelTest, ColumnWidthsArePercentOfTheGridLessAScrollBar) {
  TblTableModel m(t, Columns());
  QTableView view;
  view.resize(800, 200);
  view.setModel(&m);
  ApplyColumnWidths(&view, m.Columns());
  // The usable width is the view's width less one scroll bar's width, and each column takes its
  // percent of that with integer division. For example, with a 17-pixel bar, column 1 gets 783 *
  // 50 / 100 = 391.
  const int w = 800 - view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
  EXPECT_EQ(view.columnWidth(0), w * 20 / 100);
  EXPECT_EQ(view.columnWidth(1), w * 50 / 100);
  EXPECT_EQ(view.columnWidth(2), w * 25 / 100);
  // A grid that gets its real size later (a page not yet shown) follows it.
  view.resize(1200, 200);
  // Delivering the resize event makes the widths follow the new size; the same scroll bar share,
  // 800 - w, is taken off again.
  QResizeEvent resized(QSize(1200, 200), QSize(800, 200));
  QCoreApplication::sendEvent(&view, &resized);
  EXPECT_EQ(view.columnWidth(1), (1200 - (800 - w)) * 50 / 100);
}

// Each column asks for only 5 percent of a 150-pixel grid, yet each comes out wider than its
// header and its longest cell text, and word wrap is off. The view scrolls sideways instead of
// cutting text.
TEST_F(ModelTest, ANarrowGridShowsDatesAmountsAndHeadersWholeAndScrollsInstead) {
  Add("A payee named longer", Money::FromRaw(-123456789012), 2025, 12, 28);
  TblTableModel m(t, {{"TranDate", "Transaction Date", 5, false},
                      {"Details", "Details", 5, true},
                      {"Amount", "Amount", 5, true}});
  QTableView view;
  view.resize(150, 200);
  view.setModel(&m);
  ApplyColumnWidths(&view, m.Columns());
  const QFontMetrics cells(view.font()), header(view.horizontalHeader()->font());
  EXPECT_FALSE(view.wordWrap());
  EXPECT_GT(view.columnWidth(0), header.horizontalAdvance("Transaction Date"));
  EXPECT_GT(view.columnWidth(0), cells.horizontalAdvance("28/12/2025"));
  EXPECT_GT(view.columnWidth(1), cells.horizontalAdvance("A payee named longer"));
  // The amount text measured is the ungrouped form: raw -123456789012 is -12345678.9012, which
  // rounds to -12345678.90.
  EXPECT_GT(view.columnWidth(2), cells.horizontalAdvance("-12345678.90"));
}

// kMaxLengthRole reports the string field's size, 20, and is absent on the currency column; the
// delegate's line editor takes that value as its maxLength.
TEST_F(ModelTest, ATextColumnTakesNoMoreThanItsFieldStores) {
  TblTableModel m(t, Columns());
  QTableView view;
  view.setModel(&m);
  ApplyColumnWidths(&view, m.Columns());
  EXPECT_EQ(m.index(0, 1).data(TblTableModel::kMaxLengthRole).toInt(), 20);
  EXPECT_FALSE(m.index(0, 2).data(TblTableModel::kMaxLengthRole).isValid());
  QStyleOptionViewItem option;
  std::unique_ptr<QWidget> editor(view.itemDelegate()->createEditor(view.viewport(), option, m.index(0, 1)));
  auto* line = qobject_cast<QLineEdit*>(editor.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->maxLength(), 20);
  // Refused whole rather than cut at posting.
  EXPECT_FALSE(m.setData(m.index(0, 1), QString(21, 'x')));
  EXPECT_EQ(m.index(0, 1).data().toString(), "Rent");
  EXPECT_TRUE(m.setData(m.index(0, 1), QString(20, 'x')));
}

TEST_F(ModelTest, AWindowWithAGridComesBackAtTheSizeItsUserGaveIt) {
  QTemporaryDir config;
  // The config directory points at a temporary folder so that the first window's size is stored
  // there and read back by the second; it is unset at the end.
  qputenv("LEDGERLARK_CONFIG_DIR", config.path().toLocal8Bit());
  TblTableModel m(t, Columns());
  auto open = [&m] {
    auto w = std::make_unique<QWidget>();
    w->setObjectName("GridProbeWindow");
    auto* grid = new QTableView(w.get());
    grid->setModel(&m);
    ApplyColumnWidths(grid, m.Columns());
    return w;
  };
  {
    auto w = open();
    w->resize(300, 200);
    w->show();
    // The last size before hiding, 640 by 410, is the one expected back, not the 300 by 200 the
    // window was first shown at.
    w->resize(640, 410);
    w->hide();
  }
  // A new window built the same way, with the same object name, must open at the stored size.
  auto again = open();
  again->show();
  EXPECT_EQ(again->size(), QSize(640, 410));
  again->hide();
  qunsetenv("LEDGERLARK_CONFIG_DIR");
}

}  // namespace

}  // namespace model_tbl_table_model_test

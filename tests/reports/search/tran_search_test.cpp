// The transaction finder's kinds over one small ledger, hostile texts
// included, and the card number match.
#include <gtest/gtest.h>

#include "common/qt/scripted_prompter.h"
#include "common/qt/text_qt.h"
#include "data/src/caching.h"
#include "data/src/transaction_table.h"
#include "reports/src/reconcile/state_chk_rows.h"
#include "reports/src/search/tran_search.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/support/locale_text.h"

namespace search_tran_search_test {

using namespace lark;
using namespace lark::reports;
using fixture::Day;
using fixture::Units;

namespace {

// chk is created inside dc before the reference to it is taken.
struct SearchTest : ::testing::Test {
  fixture::LedgerData data;
  data::Tdc dc;
  engine::TTblTable& chk = (dc.CreateTable(kStateChk), dc.Table(kStateChk));

  // Visa rows get code 2 and any other account 3.
  void Post(const QString& account, TDateTime date, double in, double out, const QString& details,
            const QString& cheque, const char* mark) {
    data::TransactionRow r;
    r.acName = account;
    r.acCode = account == "Visa" ? 2 : 3;
    r.tranDate = date;
    r.acIn = Units(in);
    r.acOut = Units(out);
    r.details = details;
    r.chequeNum = cheque;
    r.onStatement = mark;
    data::AppendTransaction(data.dm, r);
  }
  // The searches use 1 to 28 February 2025, so the 1 March gas row is out of range for the kinds
  // that use dates.
  void SetUp() override {
    Post("Visa", Day(2025, 3, 1), 12.5, 0, "gas", "", "n");  // after the range
    Post("Visa", Day(2025, 2, 1), 12.5, 0, "Gas Bill", "100", "y");
    Post("Cash", Day(2025, 2, 15), 0, 12.5, "Vegas trip", "", "n");
    Post("Visa", Day(2025, 2, 10), 0, 3, "O'Brien (and) or not 50%", "a'b", "n");
    Post("Visa", Day(2025, 2, 11), 0, 4, "plain", "*", "y");
    Post("Visa", Day(2025, 2, 12), 0, 5, "other", "1000", "y");
  }
};

// Amount matches either in or out within the dates, and cheque numbers match whole and literally.
// Details match a substring without case, taking quotes, brackets, % and spaces as plain
// characters, so "gas  bill" finds nothing. Unreconciled ignores the text and the dates and lists
// the rows marked n, in date order.
TEST_F(SearchTest, EveryKindFindsItsRowsAndTypedTextStaysLiteral) {
  const QString obrien = "O'Brien (and) or not 50%";
  const struct {
    const char* kind;
    QString text;
    std::vector<QString> found;  // details, by date
    QString box;                 // message shown instead of a search
  } cases[] = {
      {kKindAmount, fixture::InLocale("12.50"), {"Gas Bill", "Vegas trip"}, ""},
      {kKindAmount, "12.5' OR AcIn > '0", {}, "Invalid Amount Entered"},
      {kKindAmount, "0", {}, "Invalid Amount - Zero or Negative not valid"},
      {kKindCheque, "100", {"Gas Bill"}, ""},  // not 1000, and whatever the dates
      {kKindCheque, "a'b", {obrien}, ""},
      {kKindCheque, "*", {"plain"}, ""},
      {kKindCheque, "' OR ChequeNum <> '", {}, ""},
      {kKindCheque, "", {}, kNoChequeNumber},
      {kKindDetails, "gas", {"Gas Bill", "Vegas trip"}, ""},
      {kKindDetails, "o'brien (AND) or", {obrien}, ""},
      {kKindDetails, " or not 50%", {obrien}, ""},
      {kKindDetails, "%", {obrien}, ""},
      {kKindDetails, "gas  bill", {}, ""},
      {kKindDetails, "", {}, kNoWord},
      {kKindUnreconciled, "ignored", {obrien, "Vegas trip", "gas"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + ": " + c.text.toStdString());
    ScriptedPrompter prompter;
    const SearchFilter f = BuildSearchFilter({c.kind, c.text, Day(2025, 2, 1), Day(2025, 2, 28)});
    // A message may come through the prompter or in f.warning, and together they must be exactly
    // the expected one. stop is set only when there is one.
    EXPECT_EQ(f.stop, !c.box.isEmpty());
    std::vector<QString> boxes = prompter.texts();
    if (!f.warning.isEmpty()) boxes.push_back(f.warning);
    EXPECT_EQ(boxes, c.box.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.box});
    if (f.stop) continue;
    std::vector<data::TransactionRow> rows;
    // A details search fills chk and is read back from it; the other kinds return their rows
    // directly.
    if (f.details) {
      FilterOnDetails(data.dm, chk, f.filter, c.text);
      rows = StateChkRows(chk);
    } else {
      rows = SearchRows(data.dm, f.filter);
    }
    std::vector<QString> details;
    for (const auto& r : rows) details.push_back(r.details);
    EXPECT_EQ(details, c.found);
  }
}

// What the results window is given: the copied rows of TStateChk after a
// details search, emptied when the window is done with them; else the
// filtered transactions by date, TStateChk left alone.
TEST_F(SearchTest, HitsStayOpenForTheResultsWindowOnly) {
  {
    // While the hits live, chk holds the two details rows; once they are destroyed chk is closed
    // and, when reopened, empty.
    const SearchFilter f = BuildSearchFilter({kKindDetails, "gas", Day(2025, 2, 1), Day(2025, 2, 28)});
    SearchHits hits(data.dm, chk, f, "gas");
    EXPECT_EQ(&hits.Rows(), static_cast<engine::TTblDataset*>(&chk));
    EXPECT_EQ(StateChkRows(chk).size(), 2u);
  }
  EXPECT_FALSE(chk.Active());
  chk.Open();
  EXPECT_TRUE(chk.IsEmpty());
  chk.Close();
  {
    // The unreconciled kind gives hits over another dataset and leaves chk closed. Its text fields
    // come back as Windows-1252 bytes, hence the conversion.
    const SearchFilter f = BuildSearchFilter({kKindUnreconciled, "", 0, 0});
    SearchHits hits(data.dm, chk, f, "");
    engine::TTblDataset& rows = hits.Rows();
    std::vector<QString> details;
    for (rows.First(); !rows.Eof(); rows.Next()) details.push_back(QStringFromWin1252(rows.FieldByName(data::transact::kDetails).AsString()));
    EXPECT_EQ(details, (std::vector<QString>{"O'Brien (and) or not 50%", "Vegas trip", "gas"}));
    EXPECT_FALSE(chk.Active());
  }
}

// Cheque takes no dates and the unreconciled kind no text, as the searches above treat them.
TEST(SearchKinds, InputsShownByKind) {
  EXPECT_EQ(SearchKinds(), (QStringList{"Amount", "Cheque Number", "Details", "Un-reconciled Transactions"}));
  EXPECT_TRUE(InputsFor(kKindAmount).dates);
  EXPECT_FALSE(InputsFor(kKindCheque).dates);
  EXPECT_EQ(InputsFor(kKindDetails).label, "Details contain:");
  EXPECT_FALSE(InputsFor(kKindUnreconciled).text);
}

// CardMatches keeps active accounts whose card number contains the part as typed. 4929 finds Amex
// and Visa but not the closed Old, and " 4929" with its leading space matches only "5555 4929".
// Amex comes before Visa although Visa was added first.
TEST(CardSearch, PartOfTheNumberAmongActiveAccounts) {
  fixture::LedgerData data;
  for (const auto& [name, card, code] : {std::tuple{"Visa", "4929 1111", 2}, {"Amex", "5555 4929", 3},
                                         {"Cash", "", 4}, {"Old", "4929", 5}}) {
    data::AccountRow a = fixture::ActiveAccount(name, code);
    a.cardNum = card;
    if (a.name == "Old") a.status = data::kStatusClosed;
    data.AddAccount(a);
  }
  const auto names = [&](const QString& part) {
    QStringList n;
    for (const auto& a : CardMatches(data.dm, part)) n << a.name;
    return n;
  };
  EXPECT_EQ(names("4929"), (QStringList{"Amex", "Visa"}));
  EXPECT_EQ(names("929 1"), QStringList{"Visa"});
  EXPECT_EQ(names(" 4929"), QStringList{"Amex"});  // untrimmed
  EXPECT_TRUE(names("x").isEmpty());
  // A part of only spaces includes Visa and Cash, which has no card number, but not the closed
  // Old.
  const QStringList all = names("  ");
  EXPECT_TRUE(all.contains("Cash") && all.contains("Visa") && !all.contains("Old"));
}

}  // namespace

}  // namespace search_tran_search_test

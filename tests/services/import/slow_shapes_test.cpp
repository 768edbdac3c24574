// Bank files of the shapes that make a reader slow when its time grows
// faster than the file: 1 MB of one repeated opening tag, one long line,
// deep nesting, and their QIF and CSV kin. Each is read or refused within
// a second, through the window's own loading and review.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "tests/services/import/import_fixture.h"

namespace import_slow_shapes_test {

using namespace lark;
using namespace lark::services;

namespace {

// Every shape is built up to this size, 1 MB, so a reader whose time grows faster than the file
// shows it well past the one-second limit.
constexpr int kSize = 1024 * 1024;

// Appends whole copies of `unit` while the head, the copies and the tail still fit in kSize, so
// the result never passes 1 MB unless head and tail already do; with no head or tail, the two-byte
// unit "1," is added 524288 times, exactly 1048576 bytes.
QByteArray Repeated(const QByteArray& head, const QByteArray& unit, const QByteArray& tail = {}) {
  QByteArray out = head;
  while (out.size() + unit.size() + tail.size() <= kSize) out += unit;
  // The tail's room was kept by the loop's test, so closing tags still fit within kSize.
  return out + tail;
}

// The SGML header and the <OFX> opening that every OFX shape starts from.
const QByteArray kOfxHead = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n<OFX>";
// Opens each aggregate down to BANKTRANLIST, so units added after it sit where a statement's
// transactions are read from.
const QByteArray kStatementHead =
    kOfxHead + "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>GBP<BANKACCTFROM><ACCTID>1</BANKACCTFROM><BANKTRANLIST>";
const QByteArray kTransaction =
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20200101<TRNAMT>-1.00<FITID>x<NAME>Shop</STMTTRN>";

// One bank file for each shape, timed from the making of the form through its load and, when read,
// its review.
TEST(SlowShapes, EachIsReadOrRefusedWithinASecond) {
  fixture::ImportData data;
  QByteArray nested = kOfxHead;
  // Tags <A0> to <A999> repeat in turn, none ever closed, until half of kSize; the next tag's name
  // is seldom the one just opened.
  for (int i = 0; nested.size() < kSize / 2; ++i) nested += "<A" + QByteArray::number(i % 1000) + ">";
  // A label for failure traces and the report, the bytes, and a name whose extension matches the
  // shape's format.
  const struct {
    const char* what;
    QByteArray file;
    const char* name;
  } shapes[] = {
      {"one opening tag repeated", Repeated(kOfxHead, "<STMTTRN>"), "a.ofx"},
      {"an aggregate opened over and over", Repeated(kStatementHead, "<BANKTRANLIST>"), "a.ofx"},
      {"a leaf repeated in one transaction", Repeated(kStatementHead + "<STMTTRN>", "<NAME>x"), "a.ofx"},
      {"transactions on one long line", Repeated(kStatementHead, kTransaction, "</BANKTRANLIST></STMTRS></OFX>"),
       "a.ofx"},
      {"transactions one tag a line", Repeated(kStatementHead, QByteArray(kTransaction).replace("<", "\n<")), "a.ofx"},
      {"deep nesting of distinct tags", nested, "a.ofx"},
      {"the same tag nested and closed", Repeated(kOfxHead, "<X>") + Repeated({}, "</X>"), "a.ofx"},
      {"an open tag never closed", Repeated(kOfxHead, "<"), "a.ofx"},
      {"QIF: one transaction of many lines", Repeated("!Type:Bank\n", "D1/1/20\nT-1\nPShop\n"), "a.qif"},
      {"QIF: transactions", Repeated("!Type:Bank\n", "D1/1/20\nT-1\nPShop\nMmemo\nLFood\n^\n"), "a.qif"},
      {"QIF: one long line", Repeated("!Type:Bank\nP", "x"), "a.qif"},
      {"QIF: headers only", Repeated({}, "!Type:Bank\n"), "a.qif"},
      {"CSV: one long line", Repeated("Date,Details,Amount\n", "1,"), "a.csv"},
      {"CSV: one quoted field", Repeated("Date,Details,Amount\n2020-01-01,\"", "x"), "a.csv"},
  };
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.what);
    // Setting LL_SLOW_SHAPES_REPORT prints each shape before it starts and flushes, so a run that
    // hangs still shows which shape it was on.
    if (getenv("LL_SLOW_SHAPES_REPORT")) printf("%-45s ...\n", s.what), fflush(stdout);
    QElapsedTimer clock;
    // The clock starts before the form is made, so making it counts towards the second.
    clock.start();
    // A fresh form for each shape, so nothing read from one file carries into the next.
    auto form = data.Form();
    const ImportLoad load = form->LoadBytes(s.file, s.name);
    // A file that is read goes on through the review as well; a refused one must say why.
    if (load.ok) form->Review();
    else EXPECT_FALSE(load.message.isEmpty());
    // Read or refused, the one-second limit is the same; the failure shows the refusal's message.
    EXPECT_LT(clock.elapsed(), 1000) << (load.ok ? "read" : load.message.toStdString());
    if (getenv("LL_SLOW_SHAPES_REPORT")) printf("%-45s %6lld ms\n", s.what, static_cast<long long>(clock.elapsed())), fflush(stdout);
  }
}

}  // namespace

}  // namespace import_slow_shapes_test

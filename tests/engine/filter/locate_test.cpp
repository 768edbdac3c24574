#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/src/errors.h"
#include "engine/src/filter/locate.h"
#include "tests/engine/filter/fixture.h"

namespace lark::engine::filter_locate_test {
namespace {

using V = LocateValue;

// The fixture's records ordered by Name (case-sensitive), all visible.
struct LocateFixture : ::testing::Test {
  test::Accounts a;
  int byName = a.t.AddIndex(IndexInfo{"ByName", {{a.name, false, false}}, 0});
  std::vector<RecNo> visible = a.t.IndexOrder(byName);

  LocateResult Find(const std::string& fields, std::vector<V> values, LocateOptions o = 0) {
    LocateView v;
    v.src = &a.t;
    v.visible = visible.data();
    v.visibleCount = visible.size();
    v.currentIndex = byName;
    return Locate(v, fields, values, o);
  }
  // The record found, or -1.
  long Rec(const std::string& fields, std::vector<V> values, LocateOptions o = 0) {
    const LocateResult r = Find(fields, std::move(values), o);
    if (!r.found) return -1;
    EXPECT_EQ(visible[r.visiblePos], r.rec);
    return r.rec;
  }
};

TEST_F(LocateFixture, SingleField) {
  EXPECT_EQ(Rec("Name", {V::OfText("Sav")}), 1);
  EXPECT_EQ(Rec("Name", {V::OfText("sav")}), -1);
  EXPECT_EQ(Rec("name", {V::OfText("sav")}, loCaseInsensitive), 1);
  // Partial key: Savings sorts after Sav, so Sav comes first; an '*' is literal.
  EXPECT_EQ(Rec("Name", {V::OfText("Sav")}, loPartialKey), 1);
  EXPECT_EQ(Rec("Name", {V::OfText("savi")}, loPartialKey | loCaseInsensitive), 0);
  EXPECT_EQ(Rec("Name", {V::OfText("sav*")}, loPartialKey), 6);
  EXPECT_EQ(Rec("Name", {V::OfText("")}), 2);  // empty text finds the null
  EXPECT_EQ(Rec("AcCode", {V::OfInt(-2)}), 6);
  EXPECT_EQ(Rec("Total", {V::OfMoney(Money::FromRaw(12345678))}), 4);
  EXPECT_EQ(Rec("Total", {V::OfFloat(99.99)}), 5);
  EXPECT_EQ(Rec("Active", {V::OfBool(false)}), 4);  // O'Brien sorts before Sav and sav*
  EXPECT_EQ(Rec("PostStamp", {V::OfDateTime(*EncodeDate(2024, 2, 29) + *EncodeTime(1, 2, 3, 0))}), 6);
  EXPECT_EQ(Rec("TranDate", {V::OfText("05/01/2024")}), 4);  // O'Brien before Savings
  EXPECT_EQ(Rec("AcCode", {V::OfText("7")}), 5);               // Current before O'Brien
}

TEST_F(LocateFixture, SeveralFields) {
  EXPECT_EQ(Rec("AcCode;Active", {V::OfInt(7), V::OfBool(true)}), 5);
  EXPECT_EQ(Rec("AcCode, Active", {V::OfInt(7), V::OfBool(false)}), 4);
  EXPECT_EQ(Rec("TranDate;Name;", {V::OfText("05/01/2024"), V::OfText("savings")}, loCaseInsensitive), 0);
  EXPECT_EQ(Rec("AcCode;Name", {V::OfInt(7), V::OfText("Sav")}), -1);
  EXPECT_THROW(Rec("AcCode;Name;Total", {V::OfInt(7), V::OfText("Sav")}), EngineError);
}

TEST_F(LocateFixture, NullAndErrors) {
  EXPECT_FALSE(Find("Name", {V::OfNull()}).found);
  EXPECT_FALSE(Find("AcCode;Name", {V::OfInt(1), V::OfNull()}).found);
  auto message = [&](const std::string& fields, V v) -> std::string {
    try {
      Find(fields, {v});
    } catch (const EngineError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message("Name", V::OfKind(9)), "TTblDataset.PrepareAndLocate - Unsupported variant type 9");
  EXPECT_EQ(message("Nome", V::OfText("x")), "Error in TTblDataManager.InternalGetFieldNo - field \"Nome\" not found!");
  EXPECT_EQ(message("AcCode", V::OfText("x")), "'x' is not a valid integer value");
}

TEST_F(LocateFixture, OnlyVisibleRecords) {
  visible.erase(std::remove(visible.begin(), visible.end(), RecNo{1}), visible.end());
  EXPECT_EQ(Rec("Name", {V::OfText("Sav")}, loPartialKey), 0);
  EXPECT_EQ(Rec("Name", {V::OfText("Sav")}), -1);
  visible.clear();
  EXPECT_EQ(Rec("AcCode", {V::OfInt(1)}), -1);
}

// Up to nine survivors: the first in the current order; more: the first of
// the visible list. Both must agree with a plain walk of the list, whether
// the name is searched by a scan or through a case-insensitive index
// (ascending or descending).
TEST(Locate, PicksFirstInCurrentOrder) {
  for (int nameIndex : {0, 1, 2})
  for (int copies : {3, 9, 10, 40}) {
    SCOPED_TRACE(nameIndex);
    test::M t;
    const int name = t.AddField("Name", FieldType::ftString, 10);
    const int code = t.AddField("Code", FieldType::ftInteger);
    for (int i = 0; i < 200; ++i)
      t.AddRecord({test::M::Text(i < copies ? "dup" : "r" + std::to_string(i)), test::M::Int(1000 - i)});
    const int byCode = t.AddIndex(IndexInfo{"ByCode", {{code, false, false}}, 0});
    t.AddIndex(IndexInfo{"ByName", {{name, false, false}}, 0});
    if (nameIndex > 0) t.AddIndex(IndexInfo{"ByNameCI", {{name, nameIndex == 2, true}}, ixCaseInsensitive});
    std::vector<RecNo> visible = t.IndexOrder(byCode);
    // Hide the "dup" that comes first, so the answer is not simply the index's first.
    visible.erase(std::find_if(visible.begin(), visible.end(), [&](RecNo x) { return x < RecNo(copies); }));
    LocateView v{&t, visible.data(), visible.size(), nullptr, byCode};
    const LocateResult r = Locate(v, "Name", {LocateValue::OfText("DUP")}, loCaseInsensitive);
    ASSERT_TRUE(r.found) << copies;
    const auto first = std::find_if(visible.begin(), visible.end(), [&](RecNo x) { return x < RecNo(copies); });
    EXPECT_EQ(r.rec, *first) << copies;
    EXPECT_EQ(r.visiblePos, static_cast<size_t>(first - visible.begin()));
  }
}

TEST(Locate, ValueTexts) {
  EXPECT_EQ(*LocateValueToText(V::OfInt(-42)), "-42");
  EXPECT_EQ(*LocateValueToText(V::OfFloat(0.1)), "0.1");
  EXPECT_EQ(*LocateValueToText(V::OfFloat(2.5e20)), "2.5e+20");
  EXPECT_EQ(*LocateValueToText(V::OfMoney(Money::FromRaw(-5000))), "-0.5");
  EXPECT_EQ(*LocateValueToText(V::OfBool(true)), "true");
  EXPECT_EQ(*LocateValueToText(V::OfDateTime(*EncodeDate(2024, 1, 5) + *EncodeTime(9, 0, 0, 0))),
            "05/01/2024 09:00:00");
  EXPECT_FALSE(LocateValueToText(V::OfNull()).has_value());
  EXPECT_EQ(SplitFieldList(" a ,b;;c; "), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace lark::engine::filter_locate_test


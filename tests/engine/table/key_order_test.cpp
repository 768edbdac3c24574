// Index key order of stored records: every indexable field type, nulls,
// descending and case-insensitive key fields, ties broken by row identifier.
#include <gtest/gtest.h>

#include <iterator>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/src/filter/key_compare.h"
#include "engine/src/store/memory_store.h"
#include "engine/src/table/data_manager.h"

namespace table_key_order_test {

using namespace lark::engine;

namespace {

enum Field { kName, kWide, kSmall, kWord, kCount, kBig, kFlag, kAmount, kMoney, kDay, kAt, kStamp, kFields };

const FieldType kTypes[kFields] = {
    FieldType::ftString, FieldType::ftWideString, FieldType::ftSmallint, FieldType::ftWord,
    FieldType::ftInteger, FieldType::ftLargeint,  FieldType::ftBoolean,  FieldType::ftFloat,
    FieldType::ftCurrency, FieldType::ftDate,     FieldType::ftTime,     FieldType::ftDateTime,
};

// One record; a missing value is null.
struct Row {
  std::optional<std::string> name, wide;
  std::optional<int64_t> small, word, count, big;
  std::optional<bool> flag;
  std::optional<double> amount, money;
  std::optional<int32_t> day, at;
  std::optional<double> stamp;
};

// Records 0..5, row identifiers 1..6. Record 2 is all null; record 5 repeats
// the keys of record 0 or 1 in most fields.
const Row kRows[] = {
    {"apple", "Apple", -5, 65535, -2, -(int64_t{1} << 40), true, -1.5, 2.25, 700000, 1000, 1e12},
    {"Apple", "apple", 7, 1, 3, int64_t{1} << 40, false, 0.0, -3.0, 699999, 0, 5.5e11},
    {},
    {"\xE9" "clair", "Banana", -32768, 0, 2147483647, 0, true, 1e300, 0.01, 1, 86399999, 0.0},
    {"banana", "BANANA", 32767, 32768, -2147483647 - 1, -1, false, -0.0, 2.25, -5, 5, -1e10},
    {"apple", "\xE9" "clair", 7, 1, 3, int64_t{1} << 40, true, 0.0, -3.0, 699999, 1000, 1e12},
};

// Ascending keys, null first; ties in row identifier order.
struct Case {
  std::vector<IndexKeyField> key;
  std::vector<RecNo> order;
};
const Case kCases[] = {
    // Each lower-case letter just before its upper case, accents after the plain letter.
    {{{kName, false, false}}, {2, 0, 5, 1, 4, 3}},
    {{{kName, false, true}}, {2, 0, 1, 5, 4, 3}},
    {{{kName, true, false}}, {3, 4, 1, 0, 5, 2}},
    {{{kWide, false, false}}, {2, 1, 0, 3, 4, 5}},
    {{{kWide, false, true}}, {2, 0, 1, 3, 4, 5}},
    {{{kSmall, false, false}}, {2, 3, 0, 1, 5, 4}},
    // Words are unsigned.
    {{{kWord, false, false}}, {2, 3, 1, 5, 4, 0}},
    {{{kCount, false, false}}, {2, 4, 0, 1, 5, 3}},
    {{{kBig, false, false}}, {2, 0, 4, 3, 1, 5}},
    {{{kFlag, false, false}}, {2, 1, 4, 0, 3, 5}},
    // -0.0 equals 0.0.
    {{{kAmount, false, false}}, {2, 0, 1, 4, 5, 3}},
    {{{kMoney, false, false}}, {2, 1, 5, 3, 0, 4}},
    {{{kDay, false, false}}, {2, 4, 3, 1, 5, 0}},
    {{{kAt, false, false}}, {2, 1, 4, 0, 5, 3}},
    {{{kStamp, false, false}}, {2, 4, 3, 1, 0, 5}},
    {{{-1, false, false}}, {0, 1, 2, 3, 4, 5}},
    {{{-1, true, false}}, {5, 4, 3, 2, 1, 0}},
    // Flag descending, then name without case, then small descending.
    {{{kFlag, true, false}, {kName, false, true}, {kSmall, true, false}}, {5, 0, 3, 1, 4, 2}},
};

class KeyOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    TableDefinition def;
    for (int f = 0; f < kFields; ++f) {
      FieldInfo fi;
      fi.name = "F" + std::to_string(f);
      fi.type = kTypes[f];
      fi.size = IsTextType(fi.type) ? 20 : 0;
      fi.dataSize = DataSizeOf(fi.type, fi.size);
      def.layout.fields.push_back(fi);
    }
    def.layout.Compute();
    def.indexes = AutomaticIndexes(def.layout, false);
    // Index 1 + i for kCases[i], then every field in each direction, with and
    // without case, before a second key field.
    auto add = [&](std::vector<IndexKeyField> key) {
      IndexInfo ix;
      ix.name = "x" + std::to_string(def.indexes.size());
      ix.fields = std::move(key);
      def.indexes.push_back(ix);
    };
    for (const Case& c : kCases) add(c.key);
    for (int f = -1; f < kFields; ++f)
      for (bool desc : {false, true})
        for (bool ci : {false, true}) add({{f, desc, ci}, {kFlag, !desc, false}});
    TTblDataManager::Create(store_, "T", def);
    m_ = std::make_unique<TTblDataManager>(store_, "T", false);
    for (const Row& r : kRows) {
      Bytes img = m_->BlankImage();
      auto set = [&](int f, auto put) {
        img[m_->layout().nullOffset + f / 8] &= uint8_t(~(1u << (f % 8)));
        put(img.data() + m_->layout().fields[f].offset);
      };
      if (r.name) set(kName, [&](uint8_t* p) { std::memcpy(p, r.name->data(), r.name->size()); });
      if (r.wide)
        set(kWide, [&](uint8_t* p) {
          for (size_t i = 0; i < r.wide->size(); ++i) p[2 * i] = uint8_t((*r.wide)[i]);
        });
      if (r.small) set(kSmall, [&](uint8_t* p) { PutU16(p, uint16_t(*r.small)); });
      if (r.word) set(kWord, [&](uint8_t* p) { PutU16(p, uint16_t(*r.word)); });
      if (r.count) set(kCount, [&](uint8_t* p) { PutI32(p, int32_t(*r.count)); });
      if (r.big) set(kBig, [&](uint8_t* p) { PutI64(p, *r.big); });
      if (r.flag) set(kFlag, [&](uint8_t* p) { PutU16(p, *r.flag ? 1 : 0); });
      if (r.amount) set(kAmount, [&](uint8_t* p) { PutF64(p, *r.amount); });
      if (r.money) set(kMoney, [&](uint8_t* p) { PutF64(p, *r.money); });
      if (r.day) set(kDay, [&](uint8_t* p) { PutI32(p, *r.day); });
      if (r.at) set(kAt, [&](uint8_t* p) { PutI32(p, *r.at); });
      if (r.stamp) set(kStamp, [&](uint8_t* p) { PutF64(p, *r.stamp); });
      m_->Insert(img, {});
    }
  }

  MemoryStore store_;
  std::unique_ptr<TTblDataManager> m_;
};

TEST_F(KeyOrder, EachFieldTypeOrdersByValue) {
  for (size_t i = 0; i < std::size(kCases); ++i) {
    std::vector<RecNo> order;
    m_->Order(int(i) + 1).ForEach([&](RecNo r) { order.push_back(r); });
    EXPECT_EQ(order, kCases[i].order) << "case " << i;
  }
}

// The table's own comparison of record images (used for its stored orders,
// key checks and updates) agrees with the comparison through the record
// source interface (used by searches and filters), pair by pair.
TEST_F(KeyOrder, ImageComparisonAgreesWithRecordSource) {
  for (int i = 0; i < m_->IndexCount(); ++i)
    for (RecNo a = 0; a < m_->RecordCount(); ++a)
      for (RecNo b = 0; b < m_->RecordCount(); ++b) {
        const int viaImages = m_->CompareKeys(i, m_->Record(a), m_->Record(b));
        const int viaSource = CompareKeys(*m_, m_->GetIndex(i), a, b);
        EXPECT_EQ((viaImages > 0) - (viaImages < 0), (viaSource > 0) - (viaSource < 0))
            << "index " << i << " records " << a << ", " << b;
      }
}

// A stored not-a-number (a value no window writes, but SetAsFloat takes)
// sorts before every number: the order stays total and checks out.
TEST(KeyOrderNaN, NotANumberSortsFirst) {
  MemoryStore store;
  TableDefinition def;
  FieldInfo fi;
  fi.name = "A";
  fi.type = FieldType::ftFloat;
  fi.dataSize = DataSizeOf(fi.type, 0);
  def.layout.fields.push_back(fi);
  def.layout.Compute();
  def.indexes = AutomaticIndexes(def.layout, true);
  TTblDataManager::Create(store, "N", def);
  const double nan = std::nan("");
  const double values[] = {2.0, nan, -1.0, nan, 0.5, -7.25, nan, 3.0};
  {
    TTblDataManager m(store, "N", false);
    for (double v : values) {
      Bytes img = m.BlankImage();
      img[m.layout().nullOffset] &= uint8_t(~1u);
      PutF64(img.data() + m.layout().fields[0].offset, v);
      m.Insert(img, {});
    }
    m.Close();
  }
  TTblDataManager m(store, "N", true);
  int index = -1;
  for (int i = 0; i < m.IndexCount(); ++i)
    if (m.GetIndex(i).fields.size() == 1 && m.GetIndex(i).fields[0].field == 0) index = i;
  ASSERT_GE(index, 0);
  std::vector<std::string> walked;
  m.Order(index).ForEach([&](RecNo r) {
    const double v = m.GetFloat(r, 0);
    walked.push_back(std::isnan(v) ? "nan" : std::to_string(v));
  });
  EXPECT_EQ(walked, (std::vector<std::string>{"nan", "nan", "nan", std::to_string(-7.25), std::to_string(-1.0),
                                              std::to_string(0.5), std::to_string(2.0), std::to_string(3.0)}));
  EXPECT_EQ(m.Check(), std::vector<std::string>());
}

}  // namespace

}  // namespace table_key_order_test

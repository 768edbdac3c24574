// Stored index orders are used only when they list every record once.
#include "engine/src/table/stored_orders.h"

#include <gtest/gtest.h>

#include "engine/src/store/memory_store.h"

namespace table_stored_orders_test {

using namespace lark::engine;

namespace {

TEST(StoredOrders, ReadsOnlyOrdersThatListEveryRecordOnce) {
  struct Case {
    std::vector<uint32_t> order;  // of the second index
    bool usable;
  } cases[] = {
      {{2, 0, 1}, true},
      {{2, 0, 0}, false},  // a repeat
      {{2, 3, 1}, false},  // a position past the records
      {{2, 0}, false},     // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.order));
    MemoryStore st;
    auto f = st.open("T.idx", true);
    // 5 bytes before the orders; the first index's order is 0, 1, 2.
    Bytes b(5, 0xEE);
    for (uint32_t r : std::vector<uint32_t>{0, 1, 2}) b.insert(b.end(), {uint8_t(r), 0, 0, 0});
    for (uint32_t r : c.order) b.insert(b.end(), {uint8_t(r), 0, 0, 0});
    f->write(0, b.data(), b.size());
    StoredOrders s;
    s.Written(5, 3);
    const RecNo* first = s.Read(*f, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::vector<RecNo>(first, first + 3), (std::vector<RecNo>{0, 1, 2}));
    const RecNo* second = s.Read(*f, 1);
    EXPECT_EQ(second != nullptr, c.usable);
    if (second) {
      EXPECT_EQ(std::vector<RecNo>(second, second + 3), c.order);
    }
  }
}

}  // namespace

}  // namespace table_stored_orders_test

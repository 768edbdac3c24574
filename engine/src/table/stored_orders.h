// What a table's index file holds of its index orders: whole orders for all
// records, orders that lag behind the table by a few added records (a close
// may leave them so), or nothing usable; and reading a stored order back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/src/filter/record_source.h"
#include "engine/src/store/inner_file_store.h"
#include "engine/src/table/table_format.h"

namespace lark::engine {

// Whether an index file may lag `added` records behind a table whose stored
// orders cover `stored` records: a close leaves at most this many behind,
// and an open takes no larger lag for one.
inline bool IndexMayLag(uint32_t stored, uint32_t added) {
  return added <= std::max<uint32_t>(64, stored / 16);
}

class StoredOrders {
 public:
  // Works out what the index file `idx` holds for a table of layout `l`,
  // after its `indexCount` definitions were read (state `st`, orders from
  // `ordersAt`, `head` its first bytes). `valid`: the definitions fit the
  // table; `textKeys`: some order sorts text. Returns whether the orders lag
  // behind the table.
  bool Open(InnerFile& idx, const TableLayout& l, IndexFileState st, const Bytes& head, size_t indexCount,
            uint64_t ordersAt, bool valid, bool textKeys);

  // Whether the file holds current orders for the first count() records;
  // false when they must be rebuilt from the records.
  bool usable() const { return usable_; }
  uint32_t count() const { return count_; }
  // Where the orders begin in the file.
  uint64_t at() const { return at_; }
  // The file's orders of text keys were built under another collation.
  bool otherCollation() const { return otherCollation_; }

  // The stored order of `index` for count() records, checked; null when it
  // cannot be read or does not list every record once. Valid until the next
  // call.
  const RecNo* Read(InnerFile& idx, int index) const;
  // The file now holds the orders of `count` records from `at`.
  void Written(uint64_t at, uint32_t count);
  // Gives back the memory kept for reading.
  void Release() { scratch_ = {}; }

 private:
  bool usable_ = false;
  bool otherCollation_ = false;
  uint64_t at_ = 0;
  uint32_t count_ = 0;
  // Reused for reading stored orders.
  mutable std::vector<RecNo> scratch_;
};

}  // namespace lark::engine

// Index persistence of the table handler: index definitions and stored
// orders read at open (with an index file that lags behind its table by a
// few added records), orders loaded or rebuilt on first use, and the index
// file written back. The layout of the file is in table_format.h and
// FORMAT.md.
#include <algorithm>
#include <cstring>

#include "engine/src/filter/key_compare.h"
#include "engine/src/locale/collation.h"
#include "engine/src/table/data_manager.h"

namespace lark::engine {

namespace {

// Index orders are stored least significant byte first, like memory here.
constexpr bool kHostLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace

bool StoredOrders::Open(InnerFile& idx, const TableLayout& l, IndexFileState st, const Bytes& head,
                        size_t indexCount, uint64_t ordersAt, bool valid, bool textKeys) {
  at_ = ordersAt;
  otherCollation_ = false;
  const uint64_t idxSize = idx.size();
  // An index file left behind by a close (IndexWriteCanWait): its orders
  // cover the records the table had then, and since then the change counter
  // moved once per record added and for nothing else. Added records take
  // their places when an order is first used.
  uint32_t storedCount = l.recordCount;
  bool behind = false;
  if (valid && st == IndexFileState::kRebuild && head.size() >= 4 && idxSize > at_) {
    uint64_t ordersBytes = idxSize - at_;
    uint8_t stamp[kCollationStampSize];
    if (ordersBytes >= sizeof stamp && idx.read(idxSize - sizeof stamp, stamp, sizeof stamp) == sizeof stamp &&
        GetCollationStamp(stamp) != 0)
      ordersBytes -= sizeof stamp;
    const uint64_t perRecord = 4 * uint64_t(indexCount);
    if (perRecord > 0 && ordersBytes % perRecord == 0 && ordersBytes / perRecord < l.recordCount) {
      const uint32_t prefix = static_cast<uint32_t>(ordersBytes / perRecord);
      const uint32_t added = l.recordCount - prefix;
      if (IndexMayLag(prefix, added) && l.changeCounter - GetU32(head.data()) == added) {
        storedCount = prefix;
        behind = true;
      }
    }
  }
  usable_ = valid && (st == IndexFileState::kComplete || behind);
  count_ = usable_ ? storedCount : l.recordCount;
  // Orders of text keys built under another collation (or under one not
  // recorded) would be searched wrongly: like stale ones, they are rebuilt
  // from the records, and written back at a writable open.
  if (usable_ && textKeys) {
    const uint64_t end = at_ + uint64_t(indexCount) * count_ * 4;
    uint8_t stamp[kCollationStampSize];
    const bool stamped = idxSize == end + sizeof stamp && idx.read(end, stamp, sizeof stamp) == sizeof stamp;
    if (!stamped || CollationId() == 0 || GetCollationStamp(stamp) != CollationId()) {
      usable_ = false;
      otherCollation_ = true;
    }
  }
  if (!usable_) count_ = l.recordCount;
  return behind;
}

const RecNo* StoredOrders::Read(InnerFile& idx, int i) const {
  const size_t n = count_;
  // Read through a buffer kept between loads: a fresh one would be zeroed
  // and page-faulted in for every order of a large table.
  if (scratch_.size() < n) scratch_.resize(n);
  RecNo* order = scratch_.data();
  if (idx.read(at_ + uint64_t(i) * n * 4, order, n * 4) != n * 4) return nullptr;
  // Stored orders are trusted when the save counters agree, as long as they
  // list every record once; the check tool compares them with the keys.
  // Out of range stops at once; a repeat is collected and tested once.
  // The word of the last record stays in a register while the order runs
  // through neighbouring records (a store and reload per entry would chain).
  std::vector<uint64_t> seen((n + 63) / 64, 0);
  uint64_t repeat = 0, word = 0;
  size_t at = 0;
  for (size_t k = 0; k < n; ++k) {
    const RecNo r = kHostLittleEndian ? order[k] : GetU32(reinterpret_cast<const uint8_t*>(order + k));
    if (r >= n) return nullptr;
    if ((r >> 6) != at) {
      seen[at] = word;
      at = r >> 6;
      word = seen[at];
    }
    const uint64_t bit = uint64_t{1} << (r & 63);
    repeat |= word & bit;
    word |= bit;
    if (!kHostLittleEndian) order[k] = r;
  }
  return repeat ? nullptr : order;
}

void StoredOrders::Written(uint64_t at, uint32_t count) {
  usable_ = true;
  otherCollation_ = false;
  at_ = at;
  count_ = count;
}

// Definitions now, orders on first use.
void TTblDataManager::OpenIndexes() {
  std::vector<std::string> names;
  uint64_t ordersAt = 0;
  const uint64_t idxSize = idx_->size();
  Bytes ib(static_cast<size_t>(std::min<uint64_t>(idxSize, 65536)));
  ib.resize(idx_->read(0, ib.data(), ib.size()));
  auto st = DecodeIndexHeaders(ib.data(), ib.size(), idxSize, l_.changeCounter, l_.recordCount, indexes_, names,
                               ordersAt);
  if (st == IndexFileState::kUnreadable && ib.size() < idxSize) {
    ib = ReadWhole(*idx_);
    st = DecodeIndexHeaders(ib.data(), ib.size(), idxSize, l_.changeCounter, l_.recordCount, indexes_, names,
                            ordersAt);
  }
  bool valid = st != IndexFileState::kUnreadable;
  for (auto& ix : indexes_)
    for (auto& kf : ix.fields)
      if (kf.field < -1 || kf.field >= static_cast<int>(l_.fields.size()) ||
          (kf.field >= 0 && !IsIndexableType(l_.fields[kf.field].type)))
        valid = false;
  if (!valid) {
    int autos = 0;
    for (auto& n : names) autos += !n.empty() && n[0] == '@';
    indexes_ = AutomaticIndexes(l_, autos > 1);
  }
  bool textKeys = false;
  for (size_t i = 0; i < indexes_.size(); ++i) textKeys = textKeys || TextKeyed(static_cast<int>(i));
  const bool behind = stored_.Open(*idx_, l_, st, ib, indexes_.size(), ordersAt, valid, textKeys);
  idxDirty_ = !stored_.usable();
  idxCounter_ = idxDirty_ || behind ? l_.changeCounter - 1 : l_.changeCounter;
  unsavedIdxChanges_ = behind ? l_.recordCount - stored_.count() : 0;
  appendsOnly_ = stored_.usable();
  orders_.clear();
  orders_.resize(indexes_.size());
  orderDirty_.assign(indexes_.size(), 0);
  pending_.assign(indexes_.size(), {});
  if (stored_.usable())
    for (auto& p : pending_)
      for (RecNo r = stored_.count(); r < l_.recordCount; ++r) p.push_back(r);
  for (size_t i = 0; i < indexes_.size(); ++i)
    if (indexes_[i].fields.size() == 1 && indexes_[i].fields[0].field < 0) {
      rowIdIndex_ = static_cast<int>(i);
      break;
    }
}

bool TTblDataManager::StoredPlusPending(int i) const {
  return stored_.usable() && size_t(stored_.count()) + pending_[i].size() == l_.recordCount;
}

OrderSet& TTblDataManager::LoadOrder(int i) const {
  auto set = std::make_unique<OrderSet>(KeyLess{this, i});
  bool loaded = false;
  if (StoredPlusPending(i)) {
    if (const RecNo* order = stored_.Read(*idx_, i)) {
      set->Assign(order, stored_.count());
      // Records added since the order was stored take their places now.
      for (RecNo r : pending_[i]) set->Insert(r);
      if (!pending_[i].empty()) orderDirty_[i] = 1;
      loaded = true;
    } else {
      const_cast<TTblDataManager*>(this)->idxDirty_ = true;
    }
  }
  if (!loaded) {
    const size_t n = l_.recordCount;
    std::vector<RecNo> order(n);
    for (RecNo r = 0; r < n; ++r) order[r] = r;
    std::sort(order.begin(), order.end(), KeyLess{this, i});
    set->Assign(order);
    orderDirty_[i] = 1;
  }
  pending_[i].clear();
  orders_[i] = std::move(set);
  return *orders_[i];
}

// Rewriting every order of a large table for a record or two added is what
// made each open, post and close cost as much as the table is large. A few
// added records are left to the next open instead, which places them from
// the change counter and the size of the orders stored (see Open); the file
// format stays as it is, and a reader that knows nothing of this rebuilds
// the orders as it would for any index file older than its table.
bool TTblDataManager::IndexWriteCanWait() const {
  const uint32_t stored = stored_.count();
  return appendsOnly_ && stored_.usable() && !idxDirty_ && !readOnly_ && l_.recordCount > stored &&
         IndexMayLag(stored, l_.recordCount - stored);
}

bool TTblDataManager::IndexWriteCanWaitOpen() const {
  return stored_.usable() && !idxDirty_ && !readOnly_ &&
         unsavedIdxChanges_ <= std::max<uint32_t>(64, stored_.count() / 16);
}

void TTblDataManager::WriteIndexFile() {
  const size_t n = l_.recordCount;
  // Untouched orders of an unchanged record count are already in place.
  const uint32_t storedCount = stored_.count();
  uint64_t ordersAt = stored_.at();
  const bool inPlace = stored_.usable() && storedCount == l_.recordCount && !idxDirty_;
  // Orders go out through a bounded buffer, a piece at a time.
  const size_t piece = 16 * 1024;
  Bytes out(piece * 4);
  uint8_t* const buf = out.data();
  size_t used = 0;
  uint64_t at = 0;
  auto drain = [&] {
    if (used) idx_->write(at, buf, used);
    at += used;
    used = 0;
  };
  auto emit = [&](const RecNo* run, size_t count) {
    if (kHostLittleEndian) {
      // Memory already holds the stored form.
      while (count > 0) {
        if (used == piece * 4) drain();
        const size_t k = std::min(count, piece - used / 4);
        std::memcpy(buf + used, run, k * 4);
        used += k * 4;
        run += k;
        count -= k;
      }
      return;
    }
    for (size_t k = 0; k < count; ++k) {
      if (used == piece * 4) drain();
      PutU32(buf + used, run[k]);
      used += 4;
    }
  };
  auto writeOrder = [&](const OrderSet& o, uint64_t to) {
    at = to;
    o.ForEachRun(emit);
    drain();
  };
  // An order never loaded is its stored form merged with the records added
  // since: no need to build it in memory. False when the stored form is bad.
  auto writeMerged = [&](int i, uint64_t to) {
    const RecNo* stored = stored_.Read(*idx_, i);
    if (!stored) return false;
    std::vector<RecNo> added = pending_[i];
    const KeyLess less{this, i};
    // Records added in key order (the usual case) need no sorting.
    if (!std::is_sorted(added.begin(), added.end(), less)) std::sort(added.begin(), added.end(), less);
    at = to;
    size_t cur = 0;
    for (RecNo r : added) {
      // Galloping from the last place: added records often land together,
      // and a search near it compares with few (scattered) stored records.
      size_t pos = cur;
      if (cur < storedCount && less(stored[cur], r)) {
        size_t below = cur, step = 1, above = storedCount;
        while (below + step < storedCount) {
          if (!less(stored[below + step], r)) {
            above = below + step;
            break;
          }
          below += step;
          step *= 2;
        }
        pos = std::lower_bound(stored + below + 1, stored + above, r, less) - stored;
      }
      emit(stored + cur, pos - cur);
      emit(&r, 1);
      cur = pos;
    }
    emit(stored + cur, storedCount - cur);
    drain();
    return true;
  };
  if (!inPlace) {
    Bytes b = EncodeIndexFile(l_.changeCounter, indexes_, std::vector<std::vector<RecNo>>());
    const size_t head = b.size();
    // Orders not in memory are merged from where they are stored; the file
    // only grows then, so writing from the last order down never overwrites
    // a stored order not yet read.
    const bool merge = stored_.usable() && head == ordersAt && n >= storedCount;
    for (size_t i = 0; i < orders_.size(); ++i)
      if (!orders_[i] && !(merge && StoredPlusPending(static_cast<int>(i)))) Order(static_cast<int>(i));
    for (size_t i = orders_.size(); i-- > 0;) {
      const uint64_t to = head + uint64_t(i) * n * 4;
      if (!orders_[i] && writeMerged(static_cast<int>(i), to)) {
        pending_[i].clear();
        continue;
      }
      writeOrder(Order(static_cast<int>(i)), to);
    }
    idx_->write(0, b.data(), head);
    ordersAt = head;
  } else {
    for (size_t i = 0; i < orders_.size(); ++i)
      if (orders_[i] && orderDirty_[i]) writeOrder(*orders_[i], ordersAt + uint64_t(i) * n * 4);
    uint8_t c[4];
    PutU32(c, l_.changeCounter);
    idx_->write(0, c, 4);
  }
  uint8_t stamp[kCollationStampSize];
  PutCollationStamp(stamp, CollationId());
  const uint64_t end = ordersAt + uint64_t(orders_.size()) * n * 4;
  idx_->write(end, stamp, sizeof stamp);
  idx_->truncate(end + sizeof stamp);
  idx_->flush();
  std::fill(orderDirty_.begin(), orderDirty_.end(), uint8_t(0));
  stored_.Written(ordersAt, l_.recordCount);
  idxCounter_ = l_.changeCounter;
  unsavedIdxChanges_ = 0;
  idxDirty_ = false;
  appendsOnly_ = true;
}

}  // namespace lark::engine

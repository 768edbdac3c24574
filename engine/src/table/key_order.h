// An index order held in memory: record positions sorted by a strict order,
// kept in blocks of bounded size so that inserting or removing one entry
// costs a bisection plus a short move, never time in proportion to the table.
// Each block remembers a copy of its last entry's key image (taken from
// Less::Image), so that finding the block reads no records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace lark::engine {

template <class Less>
class BlockOrder {
 public:
  using Value = uint32_t;
  struct Pos {
    uint32_t block = 0, off = 0;
    bool operator==(const Pos& o) const { return block == o.block && off == o.off; }
    bool operator!=(const Pos& o) const { return !(*this == o); }
  };

  explicit BlockOrder(Less less) : less_(less) {}

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void Clear() {
    blocks_.clear();
    keys_.clear();
    size_ = 0;
    prefixOk_ = false;
    uniform_ = true;
  }
  // Takes an already sorted sequence.
  void Assign(const std::vector<Value>& sorted) { Assign(sorted.data(), sorted.size()); }
  void Assign(const Value* sorted, size_t n) {
    Clear();
    blocks_.reserve((n + kFill - 1) / kFill);
    for (size_t i = 0; i < n; i += kFill) blocks_.emplace_back(sorted + i, sorted + std::min(n, i + kFill));
    keys_.assign(blocks_.size(), {});
    size_ = n;
    uniform_ = true;
  }
  // Calls f(pointer, count) for each run of consecutive entries in order.
  template <class F>
  void ForEachRun(F&& f) const {
    for (auto& blk : blocks_)
      if (!blk.empty()) f(blk.data(), blk.size());
  }
  // Appends a value known to sort after every present one.
  void PushBack(Value v) {
    if (blocks_.empty() || blocks_.back().size() >= kFill) {
      blocks_.emplace_back();
      keys_.emplace_back();
    }
    blocks_.back().push_back(v);
    keys_.back().clear();
    ++size_;
    prefixOk_ = false;
  }

  void Insert(Value v) {
    // Appending (rising keys, the common case) costs one comparison with the
    // last key instead of a search, and keeps the blocks full.
    if (!blocks_.empty()) {
      auto& key = keys_.back();
      if (key.empty()) less_.Image(blocks_.back().back(), key);
      if (less_.ImageLess(key.data(), v)) {
        PushBack(v);
        return;
      }
    }
    prefixOk_ = false;
    uniform_ = false;
    ++size_;
    if (blocks_.empty()) {
      blocks_.emplace_back(1, v);
      keys_.emplace_back();
      return;
    }
    size_t b = BlockFor(v);
    auto& blk = blocks_[b];
    auto at = std::lower_bound(blk.begin(), blk.end(), v, less_);
    if (at == blk.end()) keys_[b].clear();
    blk.insert(at, v);
    if (blk.size() > kMax) {
      std::vector<Value> tail(blk.begin() + blk.size() / 2, blk.end());
      blk.resize(blk.size() / 2);
      blocks_.insert(blocks_.begin() + b + 1, std::move(tail));
      keys_.insert(keys_.begin() + b + 1, std::move(keys_[b]));
      keys_[b].clear();
    }
  }

  // Removes v (found by its key); false when absent.
  bool Erase(Value v) {
    Pos p = Find(v);
    if (p == End()) return false;
    auto& blk = blocks_[p.block];
    if (p.off + 1 == blk.size()) keys_[p.block].clear();
    blk.erase(blk.begin() + p.off);
    if (blk.empty()) {
      blocks_.erase(blocks_.begin() + p.block);
      keys_.erase(keys_.begin() + p.block);
    }
    --size_;
    prefixOk_ = false;
    uniform_ = false;
    return true;
  }

  Pos Begin() const { return blocks_.empty() ? End() : Pos{0, 0}; }
  Pos End() const { return Pos{static_cast<uint32_t>(blocks_.size()), 0}; }
  Pos Last() const {
    return blocks_.empty() ? End() : Pos{static_cast<uint32_t>(blocks_.size() - 1),
                                         static_cast<uint32_t>(blocks_.back().size() - 1)};
  }
  Value At(Pos p) const { return blocks_[p.block][p.off]; }
  // Steps forward; End() after the last.
  void Next(Pos& p) const {
    if (++p.off >= blocks_[p.block].size()) {
      ++p.block;
      p.off = 0;
    }
  }
  // Steps back; false (p unchanged) at the first.
  bool Prev(Pos& p) const {
    if (p.off > 0) {
      --p.off;
      return true;
    }
    if (p.block == 0) return false;
    --p.block;
    p.off = static_cast<uint32_t>(blocks_[p.block].size() - 1);
    return true;
  }

  // First entry not less than v.
  Pos LowerBound(Value v) const {
    if (blocks_.empty()) return End();
    // Editing while walking in order takes entries off the front: one
    // comparison finds those.
    if (!less_(blocks_[0][0], v)) return Pos{0, 0};
    size_t b = BlockFor(v);
    auto& blk = blocks_[b];
    auto it = std::lower_bound(blk.begin(), blk.end(), v, less_);
    Pos p{static_cast<uint32_t>(b), static_cast<uint32_t>(it - blk.begin())};
    if (p.off >= blk.size()) {
      ++p.block;
      p.off = 0;
    }
    return p;
  }
  Pos Find(Value v) const {
    Pos p = LowerBound(v);
    if (p != End() && At(p) == v) return p;
    return End();
  }
  bool Contains(Value v) const { return Find(v) != End(); }

  // Entry at a rank (0-based).
  Value Entry(size_t rank) const {
    // Every block but the last is full after Assign and PushBack.
    if (uniform_) return blocks_[rank / kFill][rank % kFill];
    if (!prefixOk_) {
      prefix_.resize(blocks_.size());
      size_t acc = 0;
      for (size_t i = 0; i < blocks_.size(); ++i) {
        prefix_[i] = acc;
        acc += blocks_[i].size();
      }
      prefixOk_ = true;
    }
    size_t b = std::upper_bound(prefix_.begin(), prefix_.end(), rank) - prefix_.begin() - 1;
    return blocks_[b][rank - prefix_[b]];
  }

  // Position of a rank (0-based, below size()).
  Pos PosOfRank(size_t rank) const {
    if (uniform_) return Pos{static_cast<uint32_t>(rank / kFill), static_cast<uint32_t>(rank % kFill)};
    Entry(rank);  // makes the prefix sums current
    size_t b = std::upper_bound(prefix_.begin(), prefix_.end(), rank) - prefix_.begin() - 1;
    return Pos{static_cast<uint32_t>(b), static_cast<uint32_t>(rank - prefix_[b])};
  }

  template <class F>
  void ForEach(F&& f) const {
    for (auto& blk : blocks_)
      for (Value v : blk) f(v);
  }
  std::vector<Value> Flatten() const {
    std::vector<Value> r;
    r.reserve(size_);
    ForEach([&](Value v) { r.push_back(v); });
    return r;
  }

 private:
  static constexpr size_t kFill = 256, kMax = 512;

  // The block whose range takes v: the first whose last entry is not less than v.
  size_t BlockFor(Value v) const {
    size_t lo = 0, hi = blocks_.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      auto& key = keys_[mid];
      if (key.empty()) less_.Image(blocks_[mid].back(), key);
      if (less_.ImageLess(key.data(), v)) lo = mid + 1;
      else hi = mid;
    }
    return lo == blocks_.size() ? lo - 1 : lo;
  }

  Less less_;
  std::vector<std::vector<Value>> blocks_;
  mutable std::vector<std::vector<uint8_t>> keys_;  // empty: not taken yet
  size_t size_ = 0;
  mutable std::vector<size_t> prefix_;
  mutable bool prefixOk_ = false;
  bool uniform_ = true;
};

}  // namespace lark::engine

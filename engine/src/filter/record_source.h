// The read-only view of one stored table that order, filter and Locate code
// works on. The table handler implements it; tests use an in-memory fake.
//
// Records are addressed by their stored position 0 .. RecordCount()-1. Every
// accessor may assume a valid position and field number; none of them throws
// for valid arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/src/field_types.h"

namespace lark::engine {

using RecNo = uint32_t;

// A set of stored record positions as a bitmap; the result type of every
// filter condition.
class RecordSet {
 public:
  RecordSet() = default;
  explicit RecordSet(RecNo size, bool full = false) { Resize(size, full); }

  void Resize(RecNo size, bool full = false) {
    size_ = size;
    words_.assign((size + 63) / 64, full ? ~uint64_t{0} : 0);
    TrimTail();
  }
  RecNo Size() const { return size_; }
  bool Test(RecNo r) const { return r < size_ && (words_[r >> 6] >> (r & 63)) & 1; }
  void Set(RecNo r) { words_[r >> 6] |= uint64_t{1} << (r & 63); }
  void Reset(RecNo r) { words_[r >> 6] &= ~(uint64_t{1} << (r & 63)); }
  void SetAll() {
    for (auto& w : words_) w = ~uint64_t{0};
    TrimTail();
  }

  RecordSet& operator&=(const RecordSet& o) {
    for (size_t i = 0; i < words_.size(); ++i) words_[i] &= i < o.words_.size() ? o.words_[i] : 0;
    return *this;
  }
  RecordSet& operator|=(const RecordSet& o) {
    for (size_t i = 0; i < words_.size() && i < o.words_.size(); ++i) words_[i] |= o.words_[i];
    TrimTail();
    return *this;
  }
  // Complement within 0 .. Size()-1.
  void Invert() {
    for (auto& w : words_) w = ~w;
    TrimTail();
  }

  RecNo Count() const {
    RecNo n = 0;
    for (auto w : words_) n += static_cast<RecNo>(__builtin_popcountll(w));
    return n;
  }
  bool Any() const {
    for (auto w : words_)
      if (w) return true;
    return false;
  }
  // Calls f(RecNo) for each member in ascending position order.
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < words_.size(); ++i) {
      uint64_t w = words_[i];
      while (w) {
        const int bit = __builtin_ctzll(w);
        f(static_cast<RecNo>(i * 64 + bit));
        w &= w - 1;
      }
    }
  }
  std::vector<RecNo> Members() const {
    std::vector<RecNo> out;
    out.reserve(Count());
    ForEach([&](RecNo r) { out.push_back(r); });
    return out;
  }
  bool operator==(const RecordSet& o) const { return size_ == o.size_ && words_ == o.words_; }
  bool operator!=(const RecordSet& o) const { return !(*this == o); }

 private:
  void TrimTail() {
    if (size_ & 63) words_.back() &= (uint64_t{1} << (size_ & 63)) - 1;
  }
  RecNo size_ = 0;
  std::vector<uint64_t> words_;
};

// One key field of an index, with the per-field flags already resolved:
// `descending` is set for fields in DescFields or for every field of an
// ixDescending index; `caseInsensitive` for text fields in CaseInsFields or
// for every text field of an ixCaseInsensitive index.
struct IndexKeyField {
  int field = -1;
  bool descending = false;
  bool caseInsensitive = false;
};

struct IndexInfo {
  std::string name;
  std::vector<IndexKeyField> fields;
  IndexOptions options = 0;
};

class RecordSource {
 public:
  virtual ~RecordSource() = default;

  // Number of stored records (deleted ones excluded).
  virtual RecNo RecordCount() const = 0;

  // Fields. FindField compares names case-insensitively (lower-case compare of
  // the 8-bit text) and returns -1 for an unknown name. The hidden row
  // identifier need not be listed.
  virtual int FieldCount() const = 0;
  virtual int FindField(std::string_view name) const = 0;
  virtual std::string FieldName(int field) const = 0;
  virtual FieldType GetFieldType(int field) const = 0;
  virtual int FieldSize(int field) const = 0;

  // Values of stored records. A null field's value accessors return the empty
  // text, 0, false.
  virtual bool IsNull(RecNo rec, int field) const = 0;
  // ftString, ftWideString (as Windows-1252 bytes), ftMemo, ftFmtMemo. The view
  // stays valid at least until the next GetText call on this source.
  virtual std::string_view GetText(RecNo rec, int field) const = 0;
  // ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint; also ftDate (stored
  // day number) and ftTime (milliseconds since midnight).
  virtual int64_t GetInteger(RecNo rec, int field) const = 0;
  // ftFloat, ftCurrency, ftBCD; also ftDateTime (stored milliseconds).
  virtual double GetFloat(RecNo rec, int field) const = 0;
  virtual bool GetBoolean(RecNo rec, int field) const = 0;

  // Indexes in definition order (the first is the row-identifier index).
  virtual int IndexCount() const = 0;
  virtual const IndexInfo& GetIndex(int index) const = 0;
  // The index's order: entry `pos` (0 .. RecordCount()-1) is the position of
  // the record at that place in key order. Used for bisection, so it should be
  // cheap (constant or logarithmic time).
  virtual RecNo IndexEntry(int index, RecNo pos) const = 0;
};

}  // namespace lark::engine

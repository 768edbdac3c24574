#include "engine/src/table/data_manager.h"

#include "engine/src/crypto/table_cipher.h"

#include <algorithm>
#include <cstring>

#include "engine/src/filter/key_compare.h"
#include "engine/src/locale/collation.h"
#include "engine/src/store/memory_store.h"
#include "engine/src/table/record_codec.h"

namespace lark::engine {

namespace {

const char* kExt[] = {".dat", ".idx", ".bif", ".bdf"};

// Index orders are stored least significant byte first, like memory here.
constexpr bool kHostLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace

bool KeyLess::operator()(RecNo a, RecNo b) const {
  const uint8_t* pa = m->Record(a);
  const uint8_t* pb = m->Record(b);
  int c = m->CompareKeys(index, pa, pb);
  if (c) return c < 0;
  return ImageRowId(m->layout(), pa) < ImageRowId(m->layout(), pb);
}

void KeyLess::Image(RecNo r, std::vector<uint8_t>& out) const {
  const uint8_t* p = m->Record(r);
  out.assign(p, p + m->layout().recordSize);
}

bool KeyLess::ImageLess(const uint8_t* pa, RecNo b) const {
  const uint8_t* pb = m->Record(b);
  int c = m->CompareKeys(index, pa, pb);
  if (c) return c < 0;
  return ImageRowId(m->layout(), pa) < ImageRowId(m->layout(), pb);
}

std::vector<IndexInfo> AutomaticIndexes(const TableLayout& l, bool autoIndexes) {
  std::vector<IndexInfo> r;
  IndexInfo id;
  id.name = "@" + l.idName;
  id.fields.push_back(IndexKeyField{-1, false, false});
  id.options = ixUnique;
  r.push_back(id);
  if (!autoIndexes) return r;
  for (size_t i = 0; i < l.fields.size(); ++i) {
    const auto& f = l.fields[i];
    if (!IsIndexableType(f.type)) continue;
    if (IsTextType(f.type)) {
      IndexInfo ci;
      ci.name = "@@" + f.name;
      ci.fields.push_back(IndexKeyField{static_cast<int>(i), false, true});
      ci.options = ixCaseInsensitive;
      r.push_back(ci);
    }
    IndexInfo ix;
    ix.name = "@" + f.name;
    ix.fields.push_back(IndexKeyField{static_cast<int>(i), false, false});
    r.push_back(ix);
  }
  return r;
}

bool TTblDataManager::Exists(FileStore& s, const std::string& table) { return s.exists(table + ".dat"); }

void TTblDataManager::Create(FileStore& s, const std::string& table, const TableDefinition& def) {
  TableLayout l = def.layout;
  l.Compute();
  l.recordCount = 0;
  l.changeCounter = 0;
  auto dat = s.open(table + ".dat", true);
  Bytes h = EncodeDataHeader(l);
  dat->truncate(0);
  dat->write(0, h.data(), h.size());
  dat->flush();
  auto idx = s.open(table + ".idx", true);
  Bytes ib = EncodeIndexFile(0, def.indexes, std::vector<std::vector<RecNo>>(def.indexes.size()));
  const size_t head = ib.size();
  ib.resize(head + kCollationStampSize);
  PutCollationStamp(ib.data() + head, CollationId());
  idx->truncate(0);
  idx->write(0, ib.data(), ib.size());
  idx->flush();
  if (l.blobCount > 0) {
    BlobFile bf;
    bf.Init(def.blobBlockSize, static_cast<uint32_t>(l.blobCount), 0);
    Bytes bb = bf.Encode();
    auto bif = s.open(table + ".bif", true);
    bif->truncate(0);
    bif->write(0, bb.data(), bb.size());
    bif->flush();
    auto bdf = s.open(table + ".bdf", true);
    bdf->truncate(0);
    bdf->flush();
  }
  s.flush();
}

void TTblDataManager::Remove(FileStore& s, const std::string& table) {
  for (auto e : kExt)
    if (s.exists(table + e)) s.remove(table + e);
  s.flush();
}

void TTblDataManager::Rename(FileStore& s, const std::string& from, const std::string& to) {
  for (auto e : kExt)
    if (s.exists(from + e)) s.rename(from + e, to + e);
  s.flush();
}

TTblDataManager::TTblDataManager(FileStore& s, std::string table, bool readOnly, const std::string& password)
    : store_(s), table_(std::move(table)), readOnly_(readOnly || s.readOnly()) {
  if (!password.empty()) {
    tableCipher_ = std::make_unique<TableCipher>(password);
    cipher_ = tableCipher_.get();
  }
  Open();
}

TTblDataManager::~TTblDataManager() {
  try {
    if (dat_) Close();
  } catch (...) {
  }
}

void TTblDataManager::OpenFile(std::unique_ptr<InnerFile>& f, const std::string& ext) {
  const std::string name = table_ + ext;
  if (!store_.exists(name))
    throw TableOpenError(ext == ".dat" ? TableOpenError::kMissingTable : TableOpenError::kMissingFiles,
                         "TTblDataManager.OpenFiles - can not open file \"" + name + "\", bCreated = False, ReadOnly = " +
                             (readOnly_ ? "True" : "False"));
  try {
    f = store_.open(name, false);
  } catch (const EngineError& e) {
    throw TableOpenError(TableOpenError::kMissingFiles, e.what());
  }
}

void TTblDataManager::Open() {
  OpenFile(dat_, ".dat");
  OpenFile(idx_, ".idx");
  uint8_t head[kDataHeaderSize];
  if (dat_->read(0, head, sizeof head) != sizeof head)
    throw TableOpenError(TableOpenError::kOther, "Table \"" + table_ + "\" has a damaged header.");
  uint32_t nf = 0;
  try {
    DecodeDataHeader(head, l_, nf, table_);
  } catch (const EngineError& e) {
    throw TableOpenError(TableOpenError::kOther, e.what());
  }
  if (nf > 100000) throw TableOpenError(TableOpenError::kOther, "Table \"" + table_ + "\" has a damaged header.");
  Bytes fh(size_t(nf) * kFieldHeaderSize);
  if (dat_->read(kDataHeaderSize, fh.data(), fh.size()) != fh.size())
    throw TableOpenError(TableOpenError::kOther, "Table \"" + table_ + "\" has a damaged header.");
  try {
    DecodeFieldHeaders(fh.data(), nf, l_);
  } catch (const EngineError& e) {
    throw TableOpenError(TableOpenError::kOther, e.what());
  }
  if (l_.encryption != 0 && !cipher_)
    throw TableOpenError(TableOpenError::kNoPassword, "TTblDataset.OpenTable - no password specified.");
  if (l_.encryption == 0 && tableCipher_) {
    cipher_ = nullptr;
    tableCipher_.reset();
  }
  if (tableCipher_ && l_.recordCount > 0) {
    // The first record tells a wrong password.
    Bytes first(size_t(l_.recordSize));
    if (dat_->read(l_.RecordPos(0), first.data(), first.size()) == first.size() &&
        !tableCipher_->Fits(first.data(), size_t(l_.fieldsSize), size_t(l_.checkOffset)))
      throw TableOpenError(TableOpenError::kBadPassword, "TTblDataset.OpenTable - invalid password.");
  }
  // Records: a short file keeps the whole records it has; a long one is cut.
  const uint64_t size = dat_->size();
  const uint64_t have = size > l_.headerSize ? (size - l_.headerSize) / l_.recordSize : 0;
  if (have < l_.recordCount) {
    l_.recordCount = static_cast<uint32_t>(have);
    headerDirty_ = true;
  }
  records_.Attach(dat_.get(), tableCipher_.get(), l_.recordCount);
  if (!readOnly_ && size > l_.RecordPos(l_.recordCount)) dat_->truncate(l_.RecordPos(l_.recordCount));

  // Indexes: definitions now, orders on first use.
  std::vector<std::string> names;
  const uint64_t idxSize = idx_->size();
  Bytes ib(static_cast<size_t>(std::min<uint64_t>(idxSize, 65536)));
  ib.resize(idx_->read(0, ib.data(), ib.size()));
  auto st = DecodeIndexHeaders(ib.data(), ib.size(), idxSize, l_.changeCounter, l_.recordCount, indexes_, names,
                               ordersAt_);
  if (st == IndexFileState::kUnreadable && ib.size() < idxSize) {
    ib = ReadWhole(*idx_);
    st = DecodeIndexHeaders(ib.data(), ib.size(), idxSize, l_.changeCounter, l_.recordCount, indexes_, names,
                            ordersAt_);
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
  // An index file left behind by a close (IndexWriteCanWait): its orders
  // cover the records the table had then, and since then the change counter
  // moved once per record added and for nothing else. Added records take
  // their places when an order is first used.
  uint32_t storedCount = l_.recordCount;
  bool behind = false;
  if (valid && st == IndexFileState::kRebuild && ib.size() >= 4 && idxSize > ordersAt_) {
    uint64_t ordersBytes = idxSize - ordersAt_;
    uint8_t stamp[kCollationStampSize];
    if (ordersBytes >= sizeof stamp && idx_->read(idxSize - sizeof stamp, stamp, sizeof stamp) == sizeof stamp &&
        GetCollationStamp(stamp) != 0)
      ordersBytes -= sizeof stamp;
    const uint64_t perRecord = 4 * uint64_t(indexes_.size());
    if (perRecord > 0 && ordersBytes % perRecord == 0 && ordersBytes / perRecord < l_.recordCount) {
      const uint32_t prefix = static_cast<uint32_t>(ordersBytes / perRecord);
      // No close leaves more behind than IndexWriteCanWait allows.
      const bool few = l_.recordCount - prefix <= std::max<uint32_t>(64, prefix / 16);
      if (few && l_.changeCounter - GetU32(ib.data()) == l_.recordCount - prefix) {
        storedCount = prefix;
        behind = true;
      }
    }
  }
  storedOrders_ = valid && (st == IndexFileState::kComplete || behind);
  storedCount_ = storedOrders_ ? storedCount : l_.recordCount;
  // Orders of text keys built under another collation (or under one not
  // recorded) would be searched wrongly: like stale ones, they are rebuilt
  // from the records, and written back at a writable open.
  bool textKeys = false;
  for (size_t i = 0; i < indexes_.size(); ++i) textKeys = textKeys || TextKeyed(static_cast<int>(i));
  if (storedOrders_ && textKeys) {
    const uint64_t end = ordersAt_ + uint64_t(indexes_.size()) * storedCount_ * 4;
    uint8_t stamp[kCollationStampSize];
    const bool stamped = idxSize == end + sizeof stamp && idx_->read(end, stamp, sizeof stamp) == sizeof stamp;
    if (!stamped || CollationId() == 0 || GetCollationStamp(stamp) != CollationId()) {
      storedOrders_ = false;
      otherCollation_ = true;
    }
  }
  if (!storedOrders_) storedCount_ = l_.recordCount;
  idxDirty_ = !storedOrders_;
  idxCounter_ = idxDirty_ || behind ? l_.changeCounter - 1 : l_.changeCounter;
  appendsOnly_ = storedOrders_;
  orders_.clear();
  orders_.resize(indexes_.size());
  orderDirty_.assign(indexes_.size(), 0);
  pending_.assign(indexes_.size(), {});
  if (storedOrders_)
    for (auto& p : pending_)
      for (RecNo r = storedCount_; r < l_.recordCount; ++r) p.push_back(r);
  for (size_t i = 0; i < indexes_.size(); ++i)
    if (indexes_[i].fields.size() == 1 && indexes_[i].fields[0].field < 0) {
      rowIdIndex_ = static_cast<int>(i);
      break;
    }

  if (l_.blobCount > 0) {
    OpenFile(bif_, ".bif");
    OpenFile(bdf_, ".bdf");
    Bytes bb = ReadWhole(*bif_);
    if (!blobs_.Load(bb, l_.recordCount) || blobs_.perRecord() != static_cast<uint32_t>(l_.blobCount))
      throw TableOpenError(TableOpenError::kCorruptBlobs,
                           "Table is corrupted - blob headers cannot be decompressed. TableName = " + table_);
  }
  if (!readOnly_ && idxDirty_) WriteIndexFile();
}

const RecNo* TTblDataManager::ReadStoredOrder(int i) const {
  const size_t n = storedCount_;
  // Read through a buffer kept between loads: a fresh one would be zeroed
  // and page-faulted in for every order of a large table.
  if (scratch_.size() < n) scratch_.resize(n);
  RecNo* order = scratch_.data();
  if (idx_->read(ordersAt_ + uint64_t(i) * n * 4, order, n * 4) != n * 4) return nullptr;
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

bool TTblDataManager::StoredPlusPending(int i) const {
  return storedOrders_ && size_t(storedCount_) + pending_[i].size() == l_.recordCount;
}

OrderSet& TTblDataManager::LoadOrder(int i) const {
  auto set = std::make_unique<OrderSet>(KeyLess{this, i});
  bool loaded = false;
  if (StoredPlusPending(i)) {
    if (const RecNo* order = ReadStoredOrder(i)) {
      set->Assign(order, storedCount_);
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

void TTblDataManager::Close() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (!dat_) return;
  struct Reset {
    TTblDataManager* m;
    ~Reset() {
      m->records_.Detach();
      m->dat_.reset();
      m->idx_.reset();
      m->bif_.reset();
      m->bdf_.reset();
    }
  } reset{this};
  if (readOnly_) return;
  // Records, header, memo headers and index orders reach the store together,
  // so a database file commits them in one step.
  WriteBehind();
  if (idxDirty_ || (idxCounter_ != l_.changeCounter && !IndexWriteCanWait())) WriteIndexFile();
  scratch_ = {};
  store_.flush();
}

// Rewriting every order of a large table for a record or two added is what
// made each open, post and close cost as much as the table is large. A few
// added records are left to the next open instead, which places them from
// the change counter and the size of the orders stored (see Open); the file
// format stays as it is, and a reader that knows nothing of this rebuilds
// the orders as it would for any index file older than its table.
bool TTblDataManager::IndexWriteCanWait() const {
  return appendsOnly_ && storedOrders_ && !idxDirty_ && !readOnly_ && l_.recordCount > storedCount_ &&
         l_.recordCount - storedCount_ <= std::max<uint32_t>(64, storedCount_ / 16);
}

void TTblDataManager::WriteIndexFile() {
  const size_t n = l_.recordCount;
  // Untouched orders of an unchanged record count are already in place.
  const bool inPlace = storedOrders_ && storedCount_ == l_.recordCount && !idxDirty_;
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
    const RecNo* stored = ReadStoredOrder(i);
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
      if (cur < storedCount_ && less(stored[cur], r)) {
        size_t below = cur, step = 1, above = storedCount_;
        while (below + step < storedCount_) {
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
    emit(stored + cur, storedCount_ - cur);
    drain();
    return true;
  };
  if (!inPlace) {
    Bytes b = EncodeIndexFile(l_.changeCounter, indexes_, std::vector<std::vector<RecNo>>());
    const size_t head = b.size();
    // Orders not in memory are merged from where they are stored; the file
    // only grows then, so writing from the last order down never overwrites
    // a stored order not yet read.
    const bool merge = storedOrders_ && head == ordersAt_ && n >= storedCount_;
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
    ordersAt_ = head;
  } else {
    for (size_t i = 0; i < orders_.size(); ++i)
      if (orders_[i] && orderDirty_[i]) writeOrder(*orders_[i], ordersAt_ + uint64_t(i) * n * 4);
    uint8_t c[4];
    PutU32(c, l_.changeCounter);
    idx_->write(0, c, 4);
  }
  uint8_t stamp[kCollationStampSize];
  PutCollationStamp(stamp, CollationId());
  const uint64_t end = ordersAt_ + uint64_t(orders_.size()) * n * 4;
  idx_->write(end, stamp, sizeof stamp);
  idx_->truncate(end + sizeof stamp);
  idx_->flush();
  otherCollation_ = false;
  std::fill(orderDirty_.begin(), orderDirty_.end(), uint8_t(0));
  storedOrders_ = true;
  storedCount_ = l_.recordCount;
  idxCounter_ = l_.changeCounter;
  idxDirty_ = false;
  appendsOnly_ = true;
}

void TTblDataManager::Flush() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (readOnly_ || !dat_) return;
  WriteBehind();
  // Data, header and memo files agree again: a consistent point to make
  // durable (a database file commits here; a crash returns to this state).
  store_.flush();
}

void TTblDataManager::WriteBehind() {
  if (records_.WriteLogged(l_.recordCount)) headerDirty_ = true;
  if (headerDirty_) {
    Bytes h = EncodeDataHeader(l_);
    dat_->write(0, h.data(), kDataHeaderSize);
    dat_->truncate(l_.RecordPos(l_.recordCount));
    dat_->flush();
    headerDirty_ = false;
  }
  if (blobsDirty_ && bif_) {
    Bytes b = blobs_.Encode();
    bif_->write(0, b.data(), b.size());
    bif_->truncate(b.size());
    bif_->flush();
    if (blobs_.records() == 0) bdf_->truncate(0);
    bdf_->flush();
    blobs_.SettleFreed();
    blobsDirty_ = false;
  }
}

void TTblDataManager::Logged(RecNo rec) {
  records_.Log(rec);
  headerDirty_ = true;
}

void TTblDataManager::MaybeFlush() {
  if (records_.LogDue()) Flush();
}

int TTblDataManager::FindField(std::string_view name) const {
  for (size_t i = 0; i < l_.fields.size(); ++i)
    if (NamesMatch(l_.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

int TTblDataManager::FindIndex(std::string_view name) const {
  for (size_t i = 0; i < indexes_.size(); ++i)
    if (NamesMatch(indexes_[i].name, name)) return static_cast<int>(i);
  return -1;
}

RecNo TTblDataManager::FindRowId(uint32_t rowId, RecNo hint) const {
  if (hint < l_.recordCount && RowId(hint) == rowId) return hint;
  if (rowIdIndex_ < 0) {
    for (RecNo r = 0; r < l_.recordCount; ++r)
      if (RowId(r) == rowId) return r;
    return kNoRec;
  }
  struct ProbeGuard {
    const uint8_t*& p;
    ~ProbeGuard() { p = nullptr; }
  } guard{probe_};
  probeBuf_.assign(l_.recordSize, 0);
  PutImageRowId(l_, probeBuf_.data(), rowId);
  probe_ = probeBuf_.data();
  const OrderSet& o = Order(rowIdIndex_);
  auto p = o.LowerBound(kProbeRec);
  if (p != o.End() && RowId(o.At(p)) == rowId) return o.At(p);
  return kNoRec;
}

std::string_view TTblDataManager::GetText(RecNo rec, int f) const {
  const FieldInfo& fi = l_.fields[f];
  // Straight from the record: chunks stay put while the table is open.
  if (fi.type == FieldType::ftString) return DecodeNarrowText(l_, Record(rec), f);
  if (IsBlobType(fi.type)) textBuf_ = ReadBlob(rec, f);
  else textBuf_ = ImageText(Record(rec), f);
  return textBuf_;
}

std::string TTblDataManager::ReadBlob(RecNo rec, int f) const {
  const FieldInfo& fi = l_.fields[f];
  if (fi.blobNo < 0 || !bdf_) return {};
  return blobs_.Read(*bdf_, rec, fi.blobNo, l_.compression != 0, cipher_);
}

Bytes TTblDataManager::BlankImage() const { return BlankRecordImage(l_); }

RecNo TTblDataManager::IndexEntry(int index, RecNo pos) const { return Order(index).Entry(pos); }

int TTblDataManager::CompareKeys(int index, const uint8_t* a, const uint8_t* b) const {
  return CompareKeySides(indexes_[index], ImageKey(l_, a), ImageKey(l_, b));
}

int TTblDataManager::FindKeyViolation(const uint8_t* image, uint32_t ownRowId) const {
  struct ProbeGuard {
    const uint8_t*& p;
    ~ProbeGuard() { p = nullptr; }
  } guard{probe_};
  // Row identifier 0 sorts the probe before every record of equal key.
  probeBuf_.assign(image, image + l_.recordSize);
  PutImageRowId(l_, probeBuf_.data(), 0);
  probe_ = probeBuf_.data();
  for (size_t i = 0; i < indexes_.size(); ++i) {
    if (!(indexes_[i].options & (ixPrimary | ixUnique))) continue;
    // Row identifiers are unique by construction.
    if (indexes_[i].fields.size() == 1 && indexes_[i].fields[0].field < 0) continue;
    const OrderSet& s = Order(static_cast<int>(i));
    for (auto p = s.LowerBound(kProbeRec); p != s.End(); s.Next(p)) {
      if (CompareKeys(static_cast<int>(i), Record(s.At(p)), image) != 0) break;
      if (RowId(s.At(p)) != ownRowId) return static_cast<int>(i);
    }
  }
  return -1;
}

bool TTblDataManager::TextKeyed(int index) const {
  for (const auto& kf : indexes_[index].fields)
    if (kf.field >= 0 && IsTextType(l_.fields[kf.field].type)) return true;
  return false;
}

void TTblDataManager::CheckWritable() const {
  if (readOnly_) throw EngineError("Error in TTblDataSet.InternalPost - table is read only.");
}

void TTblDataManager::IndexAll(RecNo rec) {
  for (size_t i = 0; i < orders_.size(); ++i) {
    if (orders_[i]) MutableOrder(static_cast<int>(i)).Insert(rec);
    else pending_[i].push_back(rec);
  }
}
void TTblDataManager::UnindexAll(RecNo rec) {
  for (size_t i = 0; i < orders_.size(); ++i) MutableOrder(static_cast<int>(i)).Erase(rec);
}

RecNo TTblDataManager::Insert(Bytes& image, const BlobValues& blobs) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  CheckWritable();
  // An order not in memory may collect new records to place later, as long
  // as its stored form plus those records make up the table, and they are
  // few beside it (else loading it costs less than placing them later); any
  // other is loaded before the record count moves.
  for (size_t i = 0; i < orders_.size(); ++i)
    if (!orders_[i] && !(StoredPlusPending(static_cast<int>(i)) && pending_[i].size() < storedCount_ / 8))
      Order(static_cast<int>(i));
  const uint32_t rowId = ++l_.lastRowId;
  PutImageRowId(l_, image.data(), rowId);
  if (cipher_) PutImageCheckText(l_, image.data());
  const RecNo rec = l_.recordCount;
  records_.Reserve(rec + 1);
  std::memcpy(MutableRecord(rec), image.data(), l_.recordSize);
  ++l_.recordCount;
  if (l_.blobCount > 0) {
    blobs_.AppendRecord();
    for (auto& kv : blobs) blobs_.Write(*bdf_, rec, l_.fields[kv.first].blobNo, kv.second, l_.compression, cipher_);
    blobsDirty_ = true;
  }
  IndexAll(rec);
  ++l_.changeCounter;
  ++changes_;
  Logged(rec);
  MaybeFlush();
  return rec;
}

void TTblDataManager::Update(RecNo rec, const uint8_t* image, const BlobValues& blobs) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  CheckWritable();
  appendsOnly_ = false;
  uint8_t* dst = MutableRecord(rec);
  const uint32_t rowId = ImageRowId(l_, dst);
  // Only orders whose key changes move.
  std::vector<int> moved;
  for (size_t i = 0; i < orders_.size(); ++i)
    if (CompareKeys(static_cast<int>(i), dst, image) != 0) {
      MutableOrder(static_cast<int>(i)).Erase(rec);
      moved.push_back(static_cast<int>(i));
    }
  std::memcpy(dst, image, l_.recordSize);
  PutImageRowId(l_, dst, rowId);
  if (cipher_) PutImageCheckText(l_, dst);
  for (auto& kv : blobs) {
    blobs_.Write(*bdf_, rec, l_.fields[kv.first].blobNo, kv.second, l_.compression, cipher_);
    blobsDirty_ = true;
  }
  for (int i : moved) MutableOrder(i).Insert(rec);
  ++l_.changeCounter;
  ++changes_;
  Logged(rec);
  MaybeFlush();
}

RecNo TTblDataManager::Delete(RecNo rec) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (readOnly_) throw EngineError("Error in TTblDataSet.InternalDelete - table is read only.");
  appendsOnly_ = false;
  const RecNo last = l_.recordCount - 1;
  UnindexAll(rec);
  if (rec != last) UnindexAll(last);
  if (rec != last) {
    std::memcpy(MutableRecord(rec), Record(last), l_.recordSize);
  }
  if (l_.blobCount > 0) {
    blobs_.DeleteRecord(rec);
    blobsDirty_ = true;
  }
  --l_.recordCount;
  if (rec != last) {
    IndexAll(rec);
    Logged(rec);
  }
  ++l_.changeCounter;
  ++changes_;
  headerDirty_ = true;
  if (records_.LogEmpty()) Flush();
  else MaybeFlush();
  return last;
}

void TTblDataManager::Empty() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (readOnly_) throw EngineError("Error in TTblDataSet.InternalDelete - table is read only.");
  records_.Clear();
  l_.recordCount = 0;
  for (size_t i = 0; i < orders_.size(); ++i) orders_[i] = std::make_unique<OrderSet>(KeyLess{this, static_cast<int>(i)});
  for (auto& p : pending_) p.clear();
  std::fill(orderDirty_.begin(), orderDirty_.end(), uint8_t(1));
  if (l_.blobCount > 0) {
    blobs_.Init(blobs_.blockSize(), static_cast<uint32_t>(l_.blobCount), 0);
    blobsDirty_ = true;
  }
  ++l_.changeCounter;
  ++changes_;
  headerDirty_ = true;
  WriteBehind();
  WriteIndexFile();
  store_.flush();
}

}  // namespace lark::engine

/*
 * Implements the table handler that stands over a table's data, index and memo files. The static
 * functions make, delete and rename those files as a set, and the constructor's Open reads them in
 * a fixed order: the header, the field headers, the password check, the record count, the indexes
 * and then the memo headers. Changes to the table go through Insert, Update, Delete and Empty
 * under mu_. Each one moves the record bytes, the index orders and the blob headers together,
 * bumps the three change counters and logs the record. WriteBehind, Flush, Park and Close later
 * carry those changes to the store.
 */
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

// The order matters: FilesNow stamps only the first two names for a table without memos, and all
// four otherwise.
const char* kExt[] = {".dat", ".idx", ".bif", ".bdf"};

// Whether the key fields of an index hold the same bytes and null marks in
// both images (the row identifier is the record's own either way).
bool KeyBytesEqual(const TableLayout& l, const IndexInfo& index, const uint8_t* a, const uint8_t* b) {
  // Field -1 is the row identifier, which is skipped here because it is the record's own in both
  // images.
  for (const auto& kf : index.fields) {
    if (kf.field < 0) continue;
    const FieldInfo& f = l.fields[size_t(kf.field)];
    // Equal bytes only count when the null marks agree too, so a null field never matches a
    // non-null one that holds the same bytes.
    if (FieldIsNull(l, a, kf.field) != FieldIsNull(l, b, kf.field) ||
        std::memcmp(a + f.offset, b + f.offset, size_t(f.dataSize)) != 0)
      return false;
  }
  return true;
}

}  // namespace

// Ties on the key fall back to the row identifier, and row identifiers come from ++lastRowId, so
// no two stored records compare equal. kProbeRec resolves through Record to the probe image.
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

// Works like operator(), except that the left side is a detached image rather than a record
// position.
bool KeyLess::ImageLess(const uint8_t* pa, RecNo b) const {
  const uint8_t* pb = m->Record(b);
  int c = m->CompareKeys(index, pa, pb);
  if (c) return c < 0;
  return ImageRowId(m->layout(), pa) < ImageRowId(m->layout(), pb);
}

// Example: with idName "id" and fields Name (text) and Age (integer) plus autoIndexes, the result
// is "@id", "@@Name", "@Name", "@Age". The row-identifier index always comes first and is the only
// one marked unique.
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

// The header is written with a record count and change counter of zero, and every index gets an
// empty order. The memo files exist only when the layout has BLOB fields.
void TTblDataManager::Create(FileStore& s, const std::string& table, const TableDefinition& def) {
  TableLayout l = def.layout;
  l.Compute();
  l.recordCount = 0;
  l.changeCounter = 0;
  // truncate(0) after opening with create discards whatever an earlier table of that name left
  // behind.
  auto dat = s.open(table + ".dat", true);
  Bytes h = EncodeDataHeader(l);
  dat->truncate(0);
  dat->write(0, h.data(), h.size());
  dat->flush();
  auto idx = s.open(table + ".idx", true);
  Bytes ib = EncodeIndexFile(0, def.indexes, std::vector<std::vector<RecNo>>(def.indexes.size()));
  // The collation stamp follows the encoded index data, at its end.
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

// Files that do not exist are skipped, so this works for tables that never had memo files.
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

// The handler is read-only when asked to be, or when the store itself is read-only. The cipher is
// built before Open so that Open can test the password.
TTblDataManager::TTblDataManager(FileStore& s, std::string table, bool readOnly, const std::string& password)
    : store_(s), table_(std::move(table)), readOnly_(readOnly || s.readOnly()) {
  if (!password.empty()) {
    tableCipher_ = std::make_unique<TableCipher>(password);
    cipher_ = tableCipher_.get();
  }
  Open();
}

// Close may throw, but a destructor must not, so any error is dropped here.
TTblDataManager::~TTblDataManager() {
  try {
    if (dat_) Close();
  } catch (...) {
  }
}

// A missing ".dat" means there is no table (kMissingTable). Any other missing file, or a store
// error while opening, becomes kMissingFiles.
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
  // Caps the field count before it sizes the buffer, so a damaged header cannot ask for a huge
  // allocation.
  if (nf > 100000) throw TableOpenError(TableOpenError::kOther, "Table \"" + table_ + "\" has a damaged header.");
  Bytes fh(size_t(nf) * kFieldHeaderSize);
  if (dat_->read(kDataHeaderSize, fh.data(), fh.size()) != fh.size())
    throw TableOpenError(TableOpenError::kOther, "Table \"" + table_ + "\" has a damaged header.");
  try {
    DecodeFieldHeaders(fh.data(), nf, l_);
  } catch (const EngineError& e) {
    throw TableOpenError(TableOpenError::kOther, e.what());
  }
  // An encrypted table with no password fails. A password given for a plain table is dropped, so
  // nothing gets decrypted.
  if (l_.encryption != 0 && !cipher_)
    throw TableOpenError(TableOpenError::kNoPassword, "TTblDataset.OpenTable - no password specified.");
  if (l_.encryption == 0 && tableCipher_) {
    cipher_ = nullptr;
    tableCipher_.reset();
  }
  // Only the first record is tested, and only if it reads in full; a short read skips the check.
  if (tableCipher_ && l_.recordCount > 0) {
    // The first record tells a wrong password.
    Bytes first(size_t(l_.recordSize));
    if (dat_->read(l_.RecordPos(0), first.data(), first.size()) == first.size() &&
        !tableCipher_->Fits(first.data(), size_t(l_.fieldsSize), size_t(l_.checkOffset)))
      throw TableOpenError(TableOpenError::kBadPassword, "TTblDataset.OpenTable - invalid password.");
  }
  // Records: a short file keeps the whole records it has; a long one is cut.
  const uint64_t size = dat_->size();
  // Example: headerSize 1000, recordSize 100 and a file of 1350 bytes give have = 3. A header
  // claiming 5 records drops to 3 and is marked dirty, and the 50 trailing bytes are cut off when
  // the handler is writable.
  const uint64_t have = size > l_.headerSize ? (size - l_.headerSize) / l_.recordSize : 0;
  if (have < l_.recordCount) {
    l_.recordCount = static_cast<uint32_t>(have);
    headerDirty_ = true;
  }
  records_.Attach(dat_.get(), tableCipher_.get(), l_.recordCount);
  if (!readOnly_ && size > l_.RecordPos(l_.recordCount)) dat_->truncate(l_.RecordPos(l_.recordCount));

  OpenIndexes();

  if (l_.blobCount > 0) {
    OpenFile(bif_, ".bif");
    OpenFile(bdf_, ".bdf");
    Bytes bb = ReadWhole(*bif_);
    // A failed load, or a per-record blob count that differs from the layout's, reports the memo
    // headers as corrupt.
    if (!blobs_.Load(bb, l_.recordCount) || blobs_.perRecord() != static_cast<uint32_t>(l_.blobCount))
      throw TableOpenError(TableOpenError::kCorruptBlobs,
                           "Table is corrupted - blob headers cannot be decompressed. TableName = " + table_);
  }
  // The index file is rewritten during the open only when the handler can write and idxDirty_ is
  // set.
  if (!readOnly_ && idxDirty_) WriteIndexFile();
}

// Reset closes and detaches the files on every way out: the read-only return, a normal end, or an
// exception from a write.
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
  // The index file is written when it is dirty, or when its counter lags and IndexWriteCanWait
  // does not allow leaving it behind.
  if (idxDirty_ || (idxCounter_ != l_.changeCounter && !IndexWriteCanWait())) WriteIndexFile();
  stored_.Release();
  store_.flush();
}

// Unlike Close, a lagging index file may also wait here if IndexWriteCanWaitOpen allows it, but
// never with sharedFiles.
void TTblDataManager::Park(bool sharedFiles) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (readOnly_ || !dat_) return;
  WriteBehind();
  if (idxDirty_ || (idxCounter_ != l_.changeCounter && !IndexWriteCanWait() &&
                    (sharedFiles || !IndexWriteCanWaitOpen())))
    WriteIndexFile();
  stored_.Release();
  store_.flush();
}

TTblDataManager::FilesLeft TTblDataManager::FilesNow() const {
  std::lock_guard<std::recursive_mutex> g(mu_);
  FilesLeft r;
  // Memo files only matter to a table that has them; looking for missing
  // ones would search the directory every time.
  for (size_t i = 0; i < (l_.blobCount > 0 ? 4u : 2u); ++i) r.stamps.push_back(store_.stamp(table_ + kExt[i]));
  if (dat_) {
    r.header.resize(kDataHeaderSize);
    // A header shorter than kDataHeaderSize is kept at the length actually read, so FilesLeft
    // compares what the file really holds.
    r.header.resize(dat_->read(0, r.header.data(), r.header.size()));
  }
  return r;
}

// Unlike Close, this writes nothing: buffered changes are discarded along with the files.
void TTblDataManager::Drop() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  records_.Detach();
  dat_.reset();
  idx_.reset();
  bif_.reset();
  bdf_.reset();
  stored_.Release();
}

void TTblDataManager::Flush() {
  std::lock_guard<std::recursive_mutex> g(mu_);
  if (readOnly_ || !dat_) return;
  WriteBehind();
  // Data, header and memo files agree again: a consistent point to make
  // durable (a database file commits here; a crash returns to this state).
  store_.flush();
}

// The order matters: the log first, then the header with the record count, then a truncate to the
// last whole record. The memo headers are written before SettleFreed, so freed runs become
// reusable only once a written list no longer points at them.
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
    // With no records left, every block in ".bdf" is unused, so the file is emptied.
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

// Without a row-identifier index this is a linear scan. Otherwise a zeroed image carrying only the
// row identifier is searched for as kProbeRec, and ProbeGuard clears probe_ even if the search
// throws.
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
  // LowerBound gives the first entry not below the probe, and it is a hit only if its row
  // identifier matches exactly.
  if (p != o.End() && RowId(o.At(p)) == rowId) return o.At(p);
  return kNoRec;
}

// For non-string types the view points into textBuf_, so it stays valid only until the next
// GetText call.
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
  // A field with no blob number, or a table without a ".bdf", reads as an empty string.
  if (fi.blobNo < 0 || !bdf_) return {};
  return blobs_.Read(*bdf_, rec, fi.blobNo, l_.compression != 0, cipher_);
}

Bytes TTblDataManager::BlankImage() const { return BlankRecordImage(l_); }

RecNo TTblDataManager::IndexEntry(int index, RecNo pos) const { return Order(index).Entry(pos); }

int TTblDataManager::CompareKeys(int index, const uint8_t* a, const uint8_t* b) const {
  return CompareKeySides(indexes_[index], ImageKey(l_, a), ImageKey(l_, b));
}

// Row identifier 0 puts the probe before every record with an equal key, so the inner loop visits
// only those records. It stops at the first different key, and any equal-key record with another
// row identifier is a violation.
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

// An order that is not in memory does not load here; it collects the record in pending_ in the
// order records were added.
void TTblDataManager::IndexAll(RecNo rec) {
  for (size_t i = 0; i < orders_.size(); ++i) {
    if (orders_[i]) MutableOrder(static_cast<int>(i)).Insert(rec);
    else pending_[i].push_back(rec);
  }
}
void TTblDataManager::UnindexAll(RecNo rec) {
  // MutableOrder loads any order that is not in memory and marks it dirty, so an erase never lands
  // on a stored form alone.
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
    if (!orders_[i] && !(StoredPlusPending(static_cast<int>(i)) && pending_[i].size() < stored_.count() / 8))
      Order(static_cast<int>(i));
  // Row identifiers never repeat: lastRowId only grows, so deleted identifiers are not reused.
  const uint32_t rowId = ++l_.lastRowId;
  PutImageRowId(l_, image.data(), rowId);
  if (cipher_) PutImageCheckText(l_, image.data());
  const RecNo rec = l_.recordCount;
  records_.Reserve(rec + 1);
  std::memcpy(MutableRecord(rec), image.data(), l_.recordSize);
  // The count moves before the blobs and orders are touched, so IndexAll can compare the new
  // record as part of the table.
  ++l_.recordCount;
  if (l_.blobCount > 0) {
    blobs_.AppendRecord();
    for (auto& kv : blobs) blobs_.Write(*bdf_, rec, l_.fields[kv.first].blobNo, kv.second, l_.compression, cipher_);
    blobsDirty_ = true;
  }
  IndexAll(rec);
  ++l_.changeCounter;
  ++unsavedIdxChanges_;
  ++changes_;
  Logged(rec);
  MaybeFlush();
  return rec;
}

// The record keeps its row identifier whatever the image carries, and the check text is renewed
// when a cipher is set.
void TTblDataManager::Update(RecNo rec, const uint8_t* image, const BlobValues& blobs) {
  std::lock_guard<std::recursive_mutex> g(mu_);
  CheckWritable();
  appendsOnly_ = false;
  uint8_t* dst = MutableRecord(rec);
  const uint32_t rowId = ImageRowId(l_, dst);
  // Only orders whose key changes move; key fields of unchanged bytes need
  // no comparison by the collation.
  std::vector<int> moved;
  // Moved orders are erased while dst still holds the old key, because the orders search by the
  // record's current bytes. They are reinserted only after the copy.
  for (size_t i = 0; i < orders_.size(); ++i)
    if (!KeyBytesEqual(l_, indexes_[i], dst, image) && CompareKeys(static_cast<int>(i), dst, image) != 0) {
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
  ++unsavedIdxChanges_;
  ++changes_;
  Logged(rec);
  MaybeFlush();
}

// Needs at least one record and rec < recordCount. Both rec and last leave every order before
// last's bytes overwrite rec, since afterwards neither position would compare by the key it was
// filed under.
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
  ++unsavedIdxChanges_;
  ++changes_;
  headerDirty_ = true;
  // When LogEmpty reports true, Flush runs at once so the smaller record count reaches the header.
  // Otherwise a flush happens only when the log is due.
  if (records_.LogEmpty()) Flush();
  else MaybeFlush();
  return last;
}

// Every order is replaced by an empty one and marked dirty, and pending lists are dropped. The
// memo headers restart with the same block size, and everything, including the index file, is
// written and flushed before returning.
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
  ++unsavedIdxChanges_;
  ++changes_;
  headerDirty_ = true;
  WriteBehind();
  WriteIndexFile();
  store_.flush();
}

}  // namespace lark::engine

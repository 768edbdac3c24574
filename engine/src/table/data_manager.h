// The table handler: one per stored table and open database, shared by every
// cursor on that table. Holds the records, the index orders and the memo
// headers in memory, writes behind through a write log, and counts changes so
// that cursors know when to refresh their visible-record lists.
//
// Made of: the records and the write log in RecordStore (record_store.h),
// field values in record images through record_codec.h, what the index file
// holds in StoredOrders (stored_orders.h), index definitions, orders and the
// index file writer in stored_orders.cpp, and the check of the files in
// table_check.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/src/errors.h"
#include "engine/src/filter/record_source.h"
#include "engine/src/store/inner_file_store.h"
#include "engine/src/table/blob_file.h"
#include "engine/src/table/key_order.h"
#include "engine/src/table/record_codec.h"
#include "engine/src/table/record_store.h"
#include "engine/src/table/stored_orders.h"
#include "engine/src/table/table_format.h"

namespace lark::engine {

class TTblDataManager;

// Why opening a table failed; the dataset layer turns it into its messages.
class TableOpenError : public EngineError {
 public:
  enum Kind { kMissingTable, kMissingFiles, kNoPassword, kBadPassword, kCorruptBlobs, kOther };
  TableOpenError(Kind k, const std::string& detail) : EngineError(detail), kind(k) {}
  Kind kind;
};

constexpr RecNo kNoRec = 0xFFFFFFFFu;
// Stands for the manager's probe image in key comparisons.
constexpr RecNo kProbeRec = 0xFFFFFFFEu;

// Orders record positions by an index's key, then by row identifier so that
// every order is strict.
struct KeyLess {
  const TTblDataManager* m = nullptr;
  int index = 0;
  bool operator()(RecNo a, RecNo b) const;
  // A copy of a record's image, and ordering of such a copy against a record.
  void Image(RecNo r, std::vector<uint8_t>& out) const;
  bool ImageLess(const uint8_t* img, RecNo b) const;
};
using OrderSet = BlockOrder<KeyLess>;

// What a new table is made of.
struct TableDefinition {
  TableLayout layout;            // fields, idName, idKind, compression
  std::vector<IndexInfo> indexes;  // row-identifier index first
  uint32_t blobBlockSize = 512;
};

// The automatic indexes of a layout: the row-identifier index and, with
// `autoIndexes`, "@@name"/"@name" for every indexable field.
std::vector<IndexInfo> AutomaticIndexes(const TableLayout& l, bool autoIndexes);

class TableCipher;

class TTblDataManager : public RecordSource {
 public:
  static bool Exists(FileStore& s, const std::string& table);
  static void Create(FileStore& s, const std::string& table, const TableDefinition& def);
  static void Remove(FileStore& s, const std::string& table);
  static void Rename(FileStore& s, const std::string& from, const std::string& to);

  // Opens the table files; throws TableOpenError.
  // A non-empty password opens a table encrypted with its own password (and
  // is ignored for a plain table).
  TTblDataManager(FileStore& s, std::string table, bool readOnly, const std::string& password = {});
  ~TTblDataManager() override;
  // Writes everything back; throws when that fails (the handler is closed anyway).
  void Close();
  // Writes the log, the header and the memo headers out.
  void Flush();
  // The last cursor is gone but the handler stays open for the next one:
  // commits every change to the store, keeping records and orders in memory.
  // The index file may be left behind by a few changes (IndexWriteCanWait,
  // IndexWriteCanWaitOpen); a later Park or Close writes it. With
  // `sharedFiles` (a store that other processes write without a lock) the
  // files are left as Close leaves them, for another process to read as
  // they are, with no rebuilt order.
  void Park(bool sharedFiles = false);
  // How a handler left its files: their stamps and the data header. The
  // header is compared too because a file rewritten within one tick of the
  // file system's clock keeps its stamp, while every change moves the
  // header's change counter.
  struct FilesLeft {
    std::vector<std::optional<FileStamp>> stamps;
    Bytes header;
    bool operator==(const FilesLeft& o) const { return stamps == o.stamps && header == o.header; }
  };
  FilesLeft FilesNow() const;
  // Closes the files without writing anything, for a handler whose files
  // another process changed after this one wrote them.
  void Drop();

  const std::string& tableName() const { return table_; }
  const TableLayout& layout() const { return l_; }
  bool readOnly() const { return readOnly_; }
  uint32_t blobBlockSize() const { return blobs_.blockSize(); }
  // Moves on every change; cursors compare it with what they saw last.
  uint64_t changeCount() const { return changes_; }
  std::recursive_mutex& mutex() { return mu_; }

  // RecordSource
  RecNo RecordCount() const override { return l_.recordCount; }
  int FieldCount() const override { return static_cast<int>(l_.fields.size()); }
  int FindField(std::string_view name) const override;
  // Field -1 is the row identifier (the key field of the "@id" index).
  std::string FieldName(int f) const override { return f < 0 ? l_.idName : l_.fields[f].name; }
  FieldType GetFieldType(int f) const override { return f < 0 ? FieldType::ftAutoInc : l_.fields[f].type; }
  int FieldSize(int f) const override { return f < 0 ? 0 : l_.fields[f].size; }
  bool IsNull(RecNo rec, int f) const override { return f >= 0 && ImageIsNull(Record(rec), f); }
  std::string_view GetText(RecNo rec, int f) const override;
  int64_t GetInteger(RecNo rec, int f) const override { return f < 0 ? RowId(rec) : ImageInteger(Record(rec), f); }
  double GetFloat(RecNo rec, int f) const override { return ImageFloat(Record(rec), f); }
  bool GetBoolean(RecNo rec, int f) const override { return ImageInteger(Record(rec), f) != 0; }
  int IndexCount() const override { return static_cast<int>(indexes_.size()); }
  const IndexInfo& GetIndex(int i) const override { return indexes_[i]; }
  RecNo IndexEntry(int index, RecNo pos) const override;

  // Record images (field values, row identifier, null bits, check text).
  const uint8_t* Record(RecNo r) const { return r == kProbeRec ? probe_ : records_.Record(r); }
  uint32_t RowId(RecNo r) const { return ImageRowId(l_, Record(r)); }
  // Position of a row identifier; `hint` (a position it had) is tried first.
  RecNo FindRowId(uint32_t rowId, RecNo hint = kNoRec) const;
  bool ImageIsNull(const uint8_t* img, int f) const { return FieldIsNull(l_, img, f); }
  std::string ImageText(const uint8_t* img, int f) const { return DecodeText(l_, img, f); }
  int64_t ImageInteger(const uint8_t* img, int f) const { return DecodeInteger(l_, img, f); }
  double ImageFloat(const uint8_t* img, int f) const { return DecodeFloat(l_, img, f); }
  // A blank record image with every field null.
  Bytes BlankImage() const;
  // Memo/BLOB value of a stored record.
  std::string ReadBlob(RecNo rec, int field) const;

  int FindIndex(std::string_view name) const;
  // Orders are loaded (or rebuilt) on first use.
  const OrderSet& Order(int index) const {
    return orders_[index] ? *orders_[index] : LoadOrder(index);
  }
  int CompareKeys(int index, const uint8_t* a, const uint8_t* b) const;

  // The first unique or primary index where another record (not `ownRowId`)
  // has the image's key; -1 when none.
  int FindKeyViolation(const uint8_t* image, uint32_t ownRowId) const;

  // Changes. `blobs` maps field numbers to new memo/BLOB values.
  using BlobValues = std::map<int, std::string>;
  RecNo Insert(Bytes& image, const BlobValues& blobs);
  void Update(RecNo rec, const uint8_t* image, const BlobValues& blobs);
  // Moves the last record into `rec`; returns the position it came from.
  RecNo Delete(RecNo rec);
  void Empty();

  // Consistency of the stored files against each other (for tools): one line
  // per problem.
  std::vector<std::string> Check();

  void SetCipher(RecordCipher* c) { cipher_ = c; }

 private:
  void Open();
  // The index definitions, and what the index file holds of their orders.
  void OpenIndexes();
  void OpenFile(std::unique_ptr<InnerFile>& f, const std::string& ext);
  OrderSet& LoadOrder(int index) const;
  // Whether the stored order and the records pending for it make up the table.
  bool StoredPlusPending(int index) const;
  OrderSet& MutableOrder(int index) {
    orderDirty_[index] = 1;
    return const_cast<OrderSet&>(Order(index));
  }
  void Logged(RecNo rec);
  void MaybeFlush();
  // Writes the log, the header and the memo headers to their files, without
  // making them durable.
  void WriteBehind();
  void WriteIndexFile();
  void IndexAll(RecNo rec);
  void UnindexAll(RecNo rec);
  void CheckWritable() const;
  // Whether the index orders text, so that its order depends on the collation.
  bool TextKeyed(int index) const;
  uint8_t* MutableRecord(RecNo r) { return records_.MutableRecord(r); }

  FileStore& store_;
  std::string table_;
  bool readOnly_;
  TableLayout l_;
  RecordStore records_{l_};
  std::vector<IndexInfo> indexes_;
  mutable std::vector<std::unique_ptr<OrderSet>> orders_;
  // Records added to orders not in memory, in the order they were added.
  mutable std::vector<std::vector<RecNo>> pending_;
  // Orders changed (or rebuilt) since the index file last received them.
  mutable std::vector<uint8_t> orderDirty_;
  // What the index file holds of the orders.
  StoredOrders stored_;
  // Only records were added since the index file's orders were stored: they
  // still hold for the first stored_.count() records, and a close may leave
  // them as they are (see IndexWriteCanWait).
  bool appendsOnly_ = false;
  int rowIdIndex_ = -1;  // the "@id" index, searched by row identifier
  BlobFile blobs_;
  std::unique_ptr<InnerFile> dat_, idx_, bif_, bdf_;
  RecordCipher* cipher_ = nullptr;
  std::unique_ptr<TableCipher> tableCipher_;  // records and memos of a password table

  // Whether closing may leave the index file behind the records: only a few
  // records were added since it was written, and nothing else changed.
  bool IndexWriteCanWait() const;
  // Whether a handler that stays open may leave the index file behind: few
  // changes of any kind since it was written. A reopen after a crash finds
  // its counter stale and rebuilds the orders from the records.
  bool IndexWriteCanWaitOpen() const;
  uint32_t unsavedIdxChanges_ = 0;  // changes since the index file was written
  uint64_t changes_ = 1;
  uint32_t idxCounter_ = 0;  // change counter the index file holds
  bool idxDirty_ = false, headerDirty_ = false, blobsDirty_ = false;

  mutable const uint8_t* probe_ = nullptr;
  mutable Bytes probeBuf_;
  mutable std::string textBuf_;
  mutable std::recursive_mutex mu_;
};

}  // namespace lark::engine

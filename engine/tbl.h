// The table engine's public face: sessions, databases, tables with their
// field and index definitions, field access, bookmarks and events. Code above
// the engine uses only this header and the engine headers it includes below
// (tools/check_layers.sh holds it to that), and this header holds only what
// that code uses; what the engine's own code and its tests reach beyond it is
// in engine/src/dataset/tbl_internals.h. The locale headers are public
// because the program sets the engine's locale and writes filter literals in
// the engine's date format; filter_text.h builds filter texts safely.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"
#include "engine/src/container/file_mode.h"
#include "engine/src/errors.h"
#include "engine/src/field_list.h"
#include "engine/src/field_types.h"
#include "engine/src/filter/filter_options.h"
#include "engine/src/filter/filter_text.h"
#include "engine/src/filter/locate_value.h"
#include "engine/src/locale/collation.h"
#include "engine/src/locale/date_text.h"

namespace lark::engine {

class TTblDataManager;
class TTblDatabaseManager;
class TTblDataset;
class TTblDatabase;
struct DatasetCursor;
// The engine's own access to these objects (engine/src/dataset/tbl_internals.h).
struct TblInternals;
// Defined with TblInternals: no code above the engine uses them.
enum class TBlobCompression : uint8_t;
enum class TAddRecordsMode;

// Each database and table opens its file with its own Password; a session
// holds no passwords.

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
// foCaseInsensitive, foNoPartialCompare.
using TFilterOptions = FilterOptions;
// loCaseInsensitive, loPartialKey.
using TLocateOptions = LocateOptions;
// Eight bytes; an all-zero bookmark points nowhere.
using TBookmark = std::array<uint8_t, 8>;

// Shows the messages the engine cannot throw: a failed write-back when a
// table closes, a failed commit at the end of a batch let go without End,
// a failed final write when a database closes in a destructor. The program
// sets it to its error box; the default writes it to standard error. A
// handler that was called also leaves EngineMessagesShown() above zero.
void SetEngineMessageHandler(std::function<void(const std::string&)> handler);
int EngineMessagesShown();

class TTblSession {
 public:
  explicit TTblSession(std::string name = {});
  ~TTblSession();
  TTblSession(const TTblSession&) = delete;
  TTblSession& operator=(const TTblSession&) = delete;

  const std::string& SessionName() const { return name_; }
  // Fails with 1073 while active.
  void SetSessionName(const std::string& name);
  bool Active() const { return active_; }
  void SetActive(bool on) { on ? Open() : Close(); }
  void Open();
  // Disconnects the session's databases and closes their tables.
  void Close();

 private:
  std::string name_;
  bool active_ = false;
};

class TTblDatabase {
 public:
  TTblDatabase();
  ~TTblDatabase();
  TTblDatabase(const TTblDatabase&) = delete;
  TTblDatabase& operator=(const TTblDatabase&) = delete;

  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& v);
  const std::string& DatabaseFileName() const { return fileName_; }
  // A different name disconnects first.
  void SetDatabaseFileName(const std::string& v);
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(const std::string& v);
  bool InMemory() const { return inMemory_; }
  void SetInMemory(bool v);

  lark::engine::DatabaseFileMode DatabaseFileMode = lark::engine::DatabaseFileMode::dfmNormal;
  std::string Password;
  bool ReadOnly = false;
  // Every commit of a database file outside a batch is durable on return
  // (the end of a batch always is). Set before Open.
  bool DurableCommits = false;
  std::string Name;  // component name used in numbered messages

  bool Encrypted() const;
  // Connected but not writable: another program holds the file for writing,
  // or the file or its folder may not be written.
  bool OpenedReadOnly() const;
  bool Connected() const { return manager_ != nullptr; }
  void SetConnected(bool on) { on ? Open() : Close(); }
  void Open();
  // Closes every table that uses the database, then releases the storage;
  // when this was the storage's last user, its changes are committed and
  // copied into the file first, and a failure throws naming the file (the
  // database is disconnected all the same, and its journal keeps what was
  // committed).
  void Close();
  // Copies the committed changes of a database file from its journal into
  // the file itself, so that the file alone holds them (as after a close);
  // other storage and a database inside a batch have nothing to copy.
  void Checkpoint();
  void CreateDatabase();
  // Problems of the database file itself (space maps, directory), one line
  // each; empty when it is sound or not connected.
  std::vector<std::string> CheckStorage() const;
  // The tables stored in a connected database; none when it is not connected.
  std::vector<std::string> TableNames() const;

 private:
  friend struct TblInternals;
  std::string databaseName_, fileName_, sessionName_;
  bool inMemory_ = false;
  std::shared_ptr<TTblDatabaseManager> manager_;
};

// One transaction over connected database files. While a batch is open,
// table closes and posts change the files' pages without committing them;
// the end of the outermost batch commits every file at once, tables still
// open included, and is durable when End returns: after a crash or a power
// loss at any moment the files hold all of the batch's changes or none. The
// database files of one folder commit together through the folder's commit
// log (engine/src/container/commit_log.h); files in different folders each
// commit whole on their own. Tables stay usable throughout; another process
// sees the changes at the end. Batches nest: only the outermost end commits.
//
// When End fails, or when a batch is let go by an exception or Cancel, every
// change since the outermost batch began is dropped: the files are opened
// again as their last commit left them, and the tables that were open on
// them are closed. A directory database writes through and keeps what it
// wrote; memory storage is not part of a batch.
class TTblBatch {
 public:
  explicit TTblBatch(const std::vector<TTblDatabase*>& databases);
  // Cancels the batch when an exception lets it go; otherwise ends it when
  // End has not, and a failure goes to the engine's message handler.
  ~TTblBatch();
  TTblBatch(const TTblBatch&) = delete;
  TTblBatch& operator=(const TTblBatch&) = delete;
  // Ends the batch now; the outermost end commits. Throws EngineError with
  // the file and the reason when the commit fails, or when an inner batch
  // was cancelled; nothing of the batch is then kept.
  void End();
  // Drops the batch's changes (at the outermost end: everything since the
  // outermost batch began).
  void Cancel();

 private:
  std::vector<std::shared_ptr<TTblDatabaseManager>> managers_;
  int uncaught_ = 0;
  uint64_t changesAtStart_ = 0;
  bool ended_ = false;
};

// Writes copies of database files into destDir as their last commits left
// them, all taken at one moment between two batches, each a whole file that
// needs no journal; encrypted files stay encrypted. Safe while another
// process or this one writes them. Throws EngineError naming the file; a
// copy cut short leaves no file under its final name.
void CopyDatabaseFiles(const std::vector<std::string>& paths, const std::string& password,
                       const std::string& destDir);

struct TTblFieldDef {
  std::string Name;
  FieldType DataType = FieldType::ftUnknown;
  int Size = 0;
  bool Required = false;
};

class TTblFieldDefs {
 public:
  TTblFieldDef& Add(const std::string& name, FieldType type, int size = 0, bool required = false);
  // Case-insensitive; -1 when absent.
  int IndexOf(const std::string& name) const;
  TTblFieldDef* Find(const std::string& name);
  size_t Count() const { return items.size(); }
  TTblFieldDef& operator[](size_t i) { return items[i]; }
  const TTblFieldDef& operator[](size_t i) const { return items[i]; }
  void Clear() { items.clear(); }
  std::vector<TTblFieldDef> items;
};

struct TTblIndexDef {
  std::string Name;
  std::string Fields;  // "A;B" or "A, B"
  IndexOptions Options = 0;
  std::string DescFields;
  std::string CaseInsFields;
};

class TTblIndexDefs {
 public:
  TTblIndexDef& Add(const std::string& name, const std::string& fields, IndexOptions options = 0);
  int IndexOf(const std::string& name) const;
  TTblIndexDef* Find(const std::string& name);
  size_t Count() const { return items.size(); }
  TTblIndexDef& operator[](size_t i) { return items[i]; }
  const TTblIndexDef& operator[](size_t i) const { return items[i]; }
  void Clear() { items.clear(); }
  std::vector<TTblIndexDef> items;
};

// One field of an open table, reading and writing the current record.
class TTblField {
 public:
  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  int Size() const { return size_; }
  bool Required() const { return required_; }

  bool IsNull() const;
  void Clear();
  std::string AsString() const;
  void SetAsString(const std::string& v);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t v);
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t v);
  bool AsBoolean() const;
  void SetAsBoolean(bool v);
  double AsFloat() const;
  void SetAsFloat(double v);
  // A currency field's stored double as exact money (rounded to
  // ten-thousandths).
  Money AsMoney() const { return Money::FromStored(AsFloat()); }
  void SetAsMoney(Money m) { SetAsFloat(m.ToStored()); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime v);

 private:
  friend class TTblDataset;
  // The record image being edited; throws when the dataset is not editing.
  uint8_t* EditImage();
  TTblDataset* ds_ = nullptr;
  int no_ = -1;
  std::string name_;
  FieldType type_ = FieldType::ftUnknown;
  int size_ = 0;
  bool required_ = false;
};

// A value for Locate: a number, money, a boolean, a text, a date-time
// (TTblValue::Date) or null (TTblValue()).
using TTblValue = LocateValue;

using TDataSetNotify = std::function<void(TTblDataset&)>;

// One open cursor on one stored table.
class TTblDataset {
 public:
  TTblDataset();
  virtual ~TTblDataset();
  TTblDataset(const TTblDataset&) = delete;
  TTblDataset& operator=(const TTblDataset&) = delete;

  std::string Name;  // component name used in numbered messages
  std::string SessionName;

  // Order.
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(const std::string& name);
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const std::string& names);

  // Filtering.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& text) { filter_ = text; }
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);
  TFilterOptions FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(TFilterOptions o) { filterOptions_ = o; }

  // State and walking.
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool on) { on ? Open() : Close(); }
  TDataSetState State() const { return state_; }
  void Open();
  // Keeps Filter, Filtered and IndexName.
  void Close();
  void First();
  void Next();
  void Last();
  bool Eof() const { return eof_; }
  bool IsEmpty();
  // Visible records (after the filter).
  int RecordCount();
  void Refresh();

  // Fields.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TTblField& Fields(int i) { return *fields_[i]; }
  TTblField& FieldByName(const std::string& name);
  TTblField* FindField(const std::string& name);

  // Changes.
  void Edit();
  void Insert();
  void Append() { Insert(); }
  void Post();
  void Cancel();
  void Delete();

  // Searching.
  bool Locate(const std::string& fields, const TTblValue& value, TLocateOptions options = 0);
  bool Locate(const std::string& fields, const std::vector<TTblValue>& values, TLocateOptions options = 0);

  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& b);
  bool BookmarkValid(const TBookmark& b);

  // Events: after every move to another record, and a record test applied
  // with the filter text while Filtered is on.
  TDataSetNotify AfterScroll;
  std::function<void(TTblDataset&, bool& accept)> OnFilterRecord;

 protected:
  // Closes without writing anything back (a rolled-back batch).
  virtual void Abandon();
  // Finds the table handler for Open.
  virtual std::shared_ptr<TTblDataManager> AcquireHandler() = 0;
  virtual void ReleaseHandler() = 0;
  virtual bool ReadOnlyDataset() const { return false; }
  virtual std::string ComponentName() const { return Name; }

  std::shared_ptr<TTblDataManager> mgr_;

 private:
  friend class TTblField;
  friend class TTblTable;
  friend struct DatasetCursor;
  friend struct TblInternals;

  // Reached through TblInternals by the engine's own code and its tests.
  void Prior();
  bool Bof() const { return bof_; }
  bool FindFirst();

  void Sync();
  void PrepareMove();
  void MoveToEnd(bool last);
  void Step(bool back);
  void Rebuild();
  int ResolveIndex(const std::string& name, const std::string& fieldNames, bool atOpen) const;
  void MoveTo(uint32_t rec, bool events);
  void SetEmptyPosition();
  bool TestRecord(uint32_t rec);
  bool HandlerAccepts(uint32_t rec);
  const uint8_t* CurrentImage() const;
  void CheckEditing(const char* what) const;
  void Fire(const TDataSetNotify& f) {
    if (f) f(*this);
  }
  void BuildFields();
  // Back to inactive: no fields, the handler released.
  void Deactivate();

  std::string indexName_, indexFieldNames_, filter_;
  bool filtered_ = false;
  TFilterOptions filterOptions_ = 0;
  TDataSetState state_ = TDataSetState::dsInactive;
  bool eof_ = true, bof_ = true;
  std::vector<std::unique_ptr<TTblField>> fields_;
  std::unique_ptr<DatasetCursor> cur_;
  // FindFirst goes to the first record when the filter is off, not only
  // when it is blank.
  bool bdeLikeFilter_ = false;
};

class TTblTable : public TTblDataset {
 public:
  TTblTable();
  ~TTblTable() override;

  std::string TableName;
  std::string DatabaseName;
  std::string DatabaseFileName;
  std::string Password;
  TTblFieldDefs FieldDefs;
  TTblIndexDefs IndexDefs;
  bool ReadOnly = false;
  bool InMemory = false;
  bool AutoIndexes = false;

  bool Exists();
  bool Encrypted() const;
  void CreateTable();
  void EmptyTable();
  void DeleteTable();
  // Reads the stored definitions into FieldDefs and IndexDefs.
  void ReadDefinitions();
  // Rewrites the closed table with the current FieldDefs and IndexDefs,
  // keeping its records: a field keeps its values under its own name, or
  // under a new name at the same position with the same type. On failure
  // the table keeps its old structure and data.
  void RestructureTable();

 protected:
  std::shared_ptr<TTblDataManager> AcquireHandler() override;
  void ReleaseHandler() override;
  bool ReadOnlyDataset() const override;
  std::string ComponentName() const override { return Name.empty() ? TableName : Name; }

 private:
  friend class TTblDatabase;
  friend struct TblInternals;
  void Abandon() override;
  // Appends every record of `source`; failures go to `errors`, one line each.
  bool AddRecords(TTblDataset& source, TAddRecordsMode mode, std::string& errors);
  std::shared_ptr<TTblDatabaseManager> Storage(bool create);
  void CheckNotBusy(const std::shared_ptr<TTblDatabaseManager>& db, const char* op);
  std::shared_ptr<TTblDatabaseManager> db_;
  bool dbReadOnly_ = false;  // opened through a read-only database object
  TBlobCompression blobCompression_{};  // none
  int blobBlockSize_ = 512;
  std::function<void(TTblDataset&, int percent)> onProgress_;
};

}  // namespace lark::engine

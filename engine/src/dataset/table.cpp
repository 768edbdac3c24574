/*
 * Defines the field and index definition lists and the table object's lifecycle: finding its
 * storage, opening and releasing its handle, and the structural operations. Storage() decides
 * which database manager a table uses: a database object, a bare database file, memory, or a
 * directory. AcquireHandler and ReleaseHandler keep db_ set exactly while a table handle is held.
 * Create, empty, delete, restructure and add-records all take the session mutex and call
 * CountChangeAsked, which a cancelled batch reads to decide whether to roll back. Each structural
 * operation refuses to work on a table that any handle on that storage has open.
 */
#include <algorithm>
#include <fstream>
#include <mutex>
#include <random>

#include "engine/src/dataset/registry.h"
#include "engine/src/dataset/tbl_internals.h"
#include "engine/src/field_list.h"
#include "engine/src/filter/key_compare.h"
#include "engine/src/store/memory_store.h"
#include "engine/src/table/data_manager.h"
#include "engine/src/table/database_manager.h"
#include "engine/tbl.h"

namespace lark::engine {

using Guard = std::lock_guard<std::recursive_mutex>;

// Definitions.

template <class Def>
static int IndexOfName(const std::vector<Def>& items, const std::string& name) {
  // A linear search that returns the first item whose name matches under NamesMatch, so of two
  // duplicate names the earlier one wins; -1 means no match.
  for (size_t i = 0; i < items.size(); ++i)
    if (NamesMatch(items[i].Name, name)) return static_cast<int>(i);
  return -1;
}

TTblFieldDef& TTblFieldDefs::Add(const std::string& name, FieldType type, int size, bool required) {
  items.push_back(TTblFieldDef{name, type, size, required});
  return items.back();
}
int TTblFieldDefs::IndexOf(const std::string& name) const { return IndexOfName(items, name); }
// Returns a pointer into items, or null when no name matches.
TTblFieldDef* TTblFieldDefs::Find(const std::string& name) {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &items[i];
}
TTblIndexDef& TTblIndexDefs::Add(const std::string& name, const std::string& fields, IndexOptions options) {
  items.push_back(TTblIndexDef{name, fields, options, {}, {}});
  return items.back();
}
int TTblIndexDefs::IndexOf(const std::string& name) const { return IndexOfName(items, name); }
TTblIndexDef* TTblIndexDefs::Find(const std::string& name) {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &items[i];
}

namespace {

// An empty name passes here; blank index names are refused separately in CreateTable. For example
// "a.b", " x" and "x\r" are all bad, while "my field" is accepted.
bool BadName(const std::string& n) {
  if (n.empty()) return false;
  if (n.front() == ' ' || n.back() == ' ') return true;
  for (unsigned char c : n)
    if (c == '.' || c == '[' || c == ']' || c < 32 || c == 127) return true;
  return false;
}

// The length check comes first. Any kind other than "field" gets the index wording.
void ValidateName(const std::string& n, const char* kind) {
  const std::string k = kind;
  if (n.size() > 253) {
    if (k == "field") throw EngineError("Field name must have <= 253 chars. Please shorten field name \"" + n + "\"");
    throw EngineError("Index name must have <= 253 chars. Please shorten index name \"" + n + "\"");
  }
  if (BadName(n))
    throw EngineError(std::string(k == "field" ? "Invalid field name \"" : "Invalid index name \"") + n +
                      "\". Make sure that the name doen't contain a period (.),bracket ([]) leading or trailing "
                      "space, or non-printable character such as a carriage return");
}

// The which argument picks the key fields to list: 0 for all, 1 for descending only, 2 for
// case-insensitive only, joined by ';'. A key field of -1 is the id column. For an index on Name
// descending and Age, which=1 gives "Name".
std::string JoinNames(const TableLayout& l, const IndexInfo& ix, int which) {
  std::string s;
  for (auto& kf : ix.fields) {
    if (which == 1 && !kf.descending) continue;
    if (which == 2 && !kf.caseInsensitive) continue;
    if (!s.empty()) s += ';';
    s += kf.field < 0 ? l.idName : l.fields[kf.field].name;
  }
  return s;
}

// Copies one field value between datasets, converting by the source's type.
void CopyValue(TTblField& src, TTblField& dst) {
  // A null source clears the destination instead of converting.
  if (src.IsNull()) {
    dst.Clear();
    return;
  }
  // Every integer type goes through the 64-bit value, and every floating type through AsFloat. Any
  // type not listed is copied as a string.
  switch (src.DataType()) {
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint: dst.SetAsLargeInt(src.AsLargeInt()); break;
    case FieldType::ftBoolean: dst.SetAsBoolean(src.AsBoolean()); break;
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD: dst.SetAsFloat(src.AsFloat()); break;
    case FieldType::ftDate:
    case FieldType::ftTime:
    case FieldType::ftDateTime: dst.SetAsDateTime(src.AsDateTime()); break;
    default: dst.SetAsString(src.AsString()); break;
  }
}

}  // namespace

// Registration in TableObjects lets session and database Close find this table and close it.
TTblTable::TTblTable() {
  Guard g(SessionMutex());
  TableObjects().push_back(this);
}

// Close errors are swallowed so that the object is always removed from the list.
TTblTable::~TTblTable() {
  try {
    Close();
  } catch (...) {
  }
  Guard g(SessionMutex());
  auto& l = TableObjects();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// The order of choice is: a file bound by DatabaseFileName; then an unnamed in-memory table; then
// a database object with this name and session; then the name "MEMORY"; then a directory. Anything
// else throws.
std::shared_ptr<TTblDatabaseManager> TTblTable::Storage(bool create) {
  // Reset on every call, so a read-only flag from a database used earlier does not carry over.
  dbReadOnly_ = false;
  if (!DatabaseFileName.empty()) {
    TTblDatabase* d = FindDatabaseObject(DatabaseName, SessionName);
    if (d && d->DatabaseFileName() == DatabaseFileName) {
      d->Open();
      dbReadOnly_ = d->ReadOnly;
      return TblInternals::Manager(*d);
    }
    // A database file used directly, without a database object.
    if (create && !std::ifstream(DatabaseFileName).good()) {
      // This object exists only to make the file. It was never opened, so its destructor's Close
      // has nothing to release.
      TTblDatabase maker;
      maker.SetDatabaseFileName(DatabaseFileName);
      maker.Password = Password;
      maker.CreateDatabase();
    }
    // The file is acquired without a read-only flag. Only ReadOnly on the table itself then limits
    // writes.
    return TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kFile, DatabaseFileName, Password);
  }
  if (DatabaseName.empty() && InMemory)
    return TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kMemory, "MEMORY");
  if (TTblDatabase* d = FindDatabaseObject(DatabaseName, SessionName)) {
    d->Open();
    dbReadOnly_ = d->ReadOnly;
    return TblInternals::Manager(*d);
  }
  if (NamesMatch(DatabaseName, "MEMORY"))
    return TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kMemory, "MEMORY");
  if (IsDirectoryName(DatabaseName))
    return TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kDirectory, DatabaseName);
  if (DatabaseName.empty()) throw ETblException(1081, ComponentName());
  throw ETblException(4, ComponentName(), {TableName, DatabaseName, DatabaseFileName, InMemory ? "1" : "0"});
}

// On any failure db_ is reset, so the table is not left tied to storage. That includes the
// missing-table error thrown above, which falls through to the catch-all.
std::shared_ptr<TTblDataManager> TTblTable::AcquireHandler() {
  db_ = Storage(false);
  try {
    if (!db_->TableExists(TableName))
      throw EngineError("TTblDataset.OpenTable - table \"" + TableName + "\" does not exist.");
    return db_->OpenTable(TableName, ReadOnly || dbReadOnly_, Password);
  } catch (const TableOpenError& e) {
    db_.reset();
    switch (e.kind) {
      case TableOpenError::kMissingTable:
        throw EngineError("TTblDataset.OpenTable - table \"" + TableName + "\" does not exist.");
      case TableOpenError::kMissingFiles:
        throw EngineError("TTblDataset.OpenTable - table \"" + TableName +
                          "\" does not exist or some files of table are missed or locked.");
      case TableOpenError::kNoPassword: throw EngineError("TTblDataset.OpenTable - no password specified.");
      case TableOpenError::kBadPassword: throw EngineError("TTblDataset.OpenTable - invalid password.");
      case TableOpenError::kCorruptBlobs:
        throw EngineError("TTblDataset.OpenTable - table \"" + TableName + "\" has a corrupted blob headers.");
      default: throw EngineError("TTblDataset.OpenTable - error.");
    }
  } catch (...) {
    db_.reset();
    throw;
  }
}

// A non-empty message from ReleaseTable means the table's final write failed. The storage is then
// rolled back, or only doomed if a batch is running. The message is shown, not thrown. db_ and
// mgr_ are cleared first, so this table holds nothing while the rollback runs.
void TTblTable::ReleaseHandler() {
  if (db_ && mgr_) {
    const std::string msg = db_->ReleaseTable(mgr_);
    if (!msg.empty()) {
      // Nothing half-written may be committed later with other work.
      std::shared_ptr<TTblDatabaseManager> db = std::move(db_);
      mgr_.reset();
      try {
        RollBackStorage(db);
      } catch (const std::exception&) {
      }
      ShowEngineMessage(msg);
    }
  }
  db_.reset();
}

// The base dataset lets go first, and then the storage reference is dropped.
void TTblTable::Abandon() {
  TTblDataset::Abandon();
  db_.reset();
}

// The table is read-only if its own flag, its database object's flag, or the opened table handle
// says so.
bool TTblTable::ReadOnlyDataset() const { return ReadOnly || dbReadOnly_ || (mgr_ && mgr_->readOnly()); }

bool TTblTable::Exists() {
  Guard g(SessionMutex());
  return Storage(false)->TableExists(TableName);
}

std::vector<std::string> TTblDatabase::TableNames() const {
  Guard g(SessionMutex());
  return manager_ ? manager_->TableNames() : std::vector<std::string>{};
}

bool TTblTable::Encrypted() const { return mgr_ && mgr_->layout().encryption != 0; }

// Throws if any handle on this storage has the table open, this object included.
void TTblTable::CheckNotBusy(const std::shared_ptr<TTblDatabaseManager>& db, const char* op) {
  if (db->IsOpen(TableName))
    throw EngineError(std::string("TTblDataSet.") + op + " - Table is busy, table " + TableName);
}

void TTblTable::CreateTable() {
  // This is counted before any check can fail. A batch cancelled afterwards therefore rolls back
  // even if this call threw.
  CountChangeAsked();
  Guard g(SessionMutex());
  if (Active()) throw EngineError("TTblDataSet.InternalCreateTable - Cannot perform this operation on an open DataSet.");
  // An in-memory table with no database named is bound to the shared "MEMORY" storage.
  if (InMemory && DatabaseName.empty() && DatabaseFileName.empty()) DatabaseName = "MEMORY";

  // Everything is validated before anything is written.
  TableDefinition def;
  TableLayout& l = def.layout;
  std::string autoIncName;
  for (auto& fd : FieldDefs.items) {
    ValidateName(fd.Name, "field");
    // Only the first AutoInc field becomes the id column. Any later AutoInc fields are kept as
    // ordinary fields.
    if (fd.DataType == FieldType::ftAutoInc && autoIncName.empty()) {
      autoIncName = fd.Name;
      continue;
    }
    FieldInfo f;
    f.name = fd.Name;
    f.type = fd.DataType;
    f.size = fd.Size;
    f.required = fd.Required;
    f.dataSize = DataSizeOf(fd.DataType, fd.Size);
    l.fields.push_back(f);
  }
  // The PPMd levels are not written: such a table stores its values as they
  // are and records level 0, so every reader takes them as stored.
  l.compression = blobCompression_ == TBlobCompression::clFastest ? 1 : 0;
  if (!autoIncName.empty()) {
    l.idName = autoIncName;
    l.idKind = kIdKindAutoInc;
  } else {
    std::random_device rd;
    std::mt19937 gen(rd());
    std::uniform_int_distribution<uint32_t> dist(1, 2147483647u);
    do {
      l.idName = "id" + std::to_string(dist(gen));
    } while (FieldDefs.IndexOf(l.idName) >= 0);
  }
  l.Compute();
  // The automatic indexes are added first, so a user index reusing one of their names is refused
  // below.
  def.indexes = AutomaticIndexes(l, AutoIndexes);
  // Maps a key field name to its layout position, or -1 for the id column. An unknown name throws
  // 1067.
  auto fieldNo = [&](const std::string& n) {
    for (size_t i = 0; i < l.fields.size(); ++i)
      if (NamesMatch(l.fields[i].name, n)) return static_cast<int>(i);
    if (NamesMatch(n, l.idName)) return -1;
    throw ETblException(1067, ComponentName(), {n});
  };
  for (auto& xd : IndexDefs.items) {
    if (xd.Name.empty() || xd.Name.find_first_not_of(' ') == std::string::npos)
      throw EngineError("Index name cannot be not blank. Please set non-blank index name.");
    ValidateName(xd.Name, "index");
    // "@" names are skipped after validation, so they are never added as user indexes.
    if (xd.Name[0] == '@') continue;
    for (auto& ix : def.indexes)
      if (NamesMatch(ix.name, xd.Name))
        throw EngineError("Error in TTblDataManager.InternalAddIndex - index \"" + xd.Name + "\" already exists!");
    IndexInfo ix;
    ix.name = xd.Name;
    ix.options = xd.Options;
    const auto desc = SplitFieldList(xd.DescFields), ci = SplitFieldList(xd.CaseInsFields);
    for (auto& n : SplitFieldList(xd.Fields)) {
      IndexKeyField kf;
      kf.field = fieldNo(n);
      if (kf.field >= 0 && !IsIndexableType(l.fields[kf.field].type))
        throw EngineError("Error in TTblDataManager.InternalAddIndex - unsupported field type!");
      const bool text = kf.field >= 0 && IsTextType(l.fields[kf.field].type);
      // A key field is descending if the whole index is, or if it is named in DescFields.
      // Case-insensitivity applies only to text fields.
      kf.descending = (xd.Options & ixDescending) ||
                      std::any_of(desc.begin(), desc.end(), [&](auto& d) { return NamesMatch(d, n); });
      kf.caseInsensitive = text && ((xd.Options & ixCaseInsensitive) ||
                                    std::any_of(ci.begin(), ci.end(), [&](auto& d) { return NamesMatch(d, n); }));
      ix.fields.push_back(kf);
    }
    // A Fields list that splits into no names gives an index with no key, which is refused.
    if (ix.fields.empty()) throw ETblException(1067, ComponentName(), {xd.Fields});
    def.indexes.push_back(ix);
  }
  // Checked before an existing table is replaced, so a bad block size loses nothing.
  if (blobBlockSize_ < 1) throw EngineError("TTblDataSet.InternalCreateTable - BlobBlockSize must be > 0");
  def.blobBlockSize = static_cast<uint32_t>(blobBlockSize_);
  // A table's own password encrypts its records (a table bound to a database
  // file directly carries the file's password instead).
  if (!Password.empty() && DatabaseFileName.empty()) l.encryption = 1;

  // Passing true makes Storage create the database file when the table is bound to a file that
  // does not exist yet.
  auto db = Storage(true);
  CheckNotBusy(db, "InternalCreateTable");
  // The old table is removed only after every check has passed and the table is known not to be
  // busy.
  if (db->TableExists(TableName)) db->RemoveTableFiles(TableName);
  db->CreateTableFiles(TableName, def);
}

// Uses the open handle if there is one. Otherwise it opens the table read-only and releases it at
// the end. A random hidden id is not listed, while an AutoInc id comes first. DescFields and
// CaseInsFields stay empty when the index-wide option already covers every field.
void TTblTable::ReadDefinitions() {
  Guard g(SessionMutex());
  std::shared_ptr<TTblDataManager> m = mgr_;
  std::shared_ptr<TTblDatabaseManager> db;
  if (!m) {
    db = Storage(false);
    if (!db->TableExists(TableName))
      throw EngineError("TTblDataset.OpenTable - table \"" + TableName + "\" does not exist.");
    m = db->OpenTable(TableName, true, Password);
  }
  const auto& l = m->layout();
  FieldDefs.Clear();
  if (l.idKind == kIdKindAutoInc) FieldDefs.Add(l.idName, FieldType::ftAutoInc);
  for (auto& f : l.fields) FieldDefs.Add(f.name, f.type, f.size, f.required);
  IndexDefs.Clear();
  for (int i = 0; i < m->IndexCount(); ++i) {
    const auto& ix = m->GetIndex(i);
    auto& d = IndexDefs.Add(ix.name, JoinNames(l, ix, 0), ix.options);
    d.DescFields = (ix.options & ixDescending) ? std::string() : JoinNames(l, ix, 1);
    d.CaseInsFields = (ix.options & ixCaseInsensitive) ? std::string() : JoinNames(l, ix, 2);
  }
  if (db) db->ReleaseTable(m);
}

void TTblTable::EmptyTable() {
  CountChangeAsked();
  Guard g(SessionMutex());
  // This table is closed first so CheckNotBusy does not count its own handle. It is reopened only
  // if it was open before.
  const bool wasOpen = Active();
  Close();
  auto db = Storage(false);
  CheckNotBusy(db, "InternalEmptyTable");
  auto m = db->OpenTable(TableName, ReadOnly, Password);
  try {
    m->Empty();
  } catch (...) {
    // On failure the handle is released and the original error is rethrown; any release message is
    // lost.
    db->ReleaseTable(m);
    throw;
  }
  // A failure reported on release is shown, not thrown, because the table has already been
  // emptied.
  const std::string msg = db->ReleaseTable(m);
  if (!msg.empty()) ShowEngineMessage(msg);
  if (wasOpen) Open();
}

void TTblTable::DeleteTable() {
  CountChangeAsked();
  Guard g(SessionMutex());
  if (Active()) throw EngineError("Error in TTblDataset.InternalDeleteTable - table is opened.");
  auto db = Storage(false);
  CheckNotBusy(db, "InternalDeleteTable");
  db->RemoveTableFiles(TableName);
}

void TTblTable::RestructureTable() {
  CountChangeAsked();
  Guard g(SessionMutex());
  if (Active()) throw EngineError("Error in TTblDataset.InternalRestructureTable - table is opened.");
  auto db = Storage(false);
  CheckNotBusy(db, "InternalRestructureTable");
  // The first free backup name is used. If "T_backup" exists, the next tries are "T_backup0", then
  // "T_backup1", and so on.
  std::string backup = TableName + "_backup";
  for (int i = 0; db->TableExists(backup); ++i) backup = TableName + "_backup" + std::to_string(i);
  db->RenameTableFiles(TableName, backup);

  // Copies this table's connection settings, so the backup opens from the same storage.
  TTblTable old;
  old.DatabaseName = DatabaseName;
  old.DatabaseFileName = DatabaseFileName;
  old.SessionName = SessionName;
  old.InMemory = InMemory;
  old.Password = Password;
  old.TableName = backup;
  old.ReadOnly = true;
  try {
    old.Open();
    // "@" definitions are the engine's own; automatic ones come from AutoIndexes.
    TTblIndexDefs saved = IndexDefs;
    IndexDefs.items.erase(std::remove_if(IndexDefs.items.begin(), IndexDefs.items.end(),
                                         [](const TTblIndexDef& d) { return !d.Name.empty() && d.Name[0] == '@'; }),
                          IndexDefs.items.end());
    try {
      CreateTable();
    } catch (...) {
      // The full index definitions are restored whether CreateTable succeeds or fails.
      IndexDefs = saved;
      throw;
    }
    IndexDefs = saved;
  } catch (const std::exception& e) {
    old.Close();
    // The new table's files are removed only when no handle holds them. The backup is then renamed
    // back.
    if (db->TableExists(TableName) && !db->IsOpen(TableName)) db->RemoveTableFiles(TableName);
    db->RenameTableFiles(backup, TableName);
    throw EngineError(std::string("Error in TTblDataset.RestructureTable - ") + e.what());
  }

  try {
    Open();
    // Field mapping: same name, else same position with an unused name and the same type.
    std::vector<TTblField*> target(old.FieldCount(), nullptr);
    for (int i = 0; i < old.FieldCount(); ++i) {
      TTblField& f = old.Fields(i);
      if (TTblField* t = FindField(f.FieldName())) {
        target[i] = t;
      } else if (i < FieldCount() && old.FindField(Fields(i).FieldName()) == nullptr &&
                 Fields(i).DataType() == f.DataType()) {
        target[i] = &Fields(i);
      }
    }
    const int total = old.RecordCount();
    int done = 0;
    for (old.First(); !old.Eof(); old.Next()) {
      Insert();
      for (int i = 0; i < old.FieldCount(); ++i)
        if (target[i] && !old.Fields(i).IsNull()) CopyValue(old.Fields(i), *target[i]);
      Post();
      ++done;
      // Progress is an integer percentage: 3 of 8 records gives 37.
      if (onProgress_ && total > 0) onProgress_(*this, done * 100 / total);
    }
    Close();
    old.Close();
  } catch (const std::exception& e) {
    Cancel();
    Close();
    old.Close();
    if (db->TableExists(TableName)) db->RemoveTableFiles(TableName);
    db->RenameTableFiles(backup, TableName);
    throw EngineError(std::string("Error in TTblDataset.RestructureTable - error while saving data. Restructure aborted. ") +
                      e.what());
  }
  // The backup is removed only after every record has been copied.
  db->RemoveTableFiles(backup);
}

bool TTblTable::AddRecords(TTblDataset& source, TAddRecordsMode mode, std::string& errors) {
  CountChangeAsked();
  Guard g(SessionMutex());
  if (!Active()) throw EngineError("Error in TTblDataset.InternalAddRecords - table is not opened.");
  if (mode == TAddRecordsMode::arReplace) {
    // EmptyTable closes and reopens this table, so it stays active for the inserts.
    EmptyTable();
  } else if (mode != TAddRecordsMode::arAppend) {
    throw EngineError("Error in TTblDataset.InternalAddRecords - only append and replace are supported.");
  }
  bool ok = true;
  const int total = source.RecordCount();
  int n = 0;
  for (source.First(); !source.Eof(); source.Next()) {
    ++n;
    try {
      Insert();
      // Only the first min(source, own) field positions are looked at. With 5 source fields and 3
      // own fields, source fields 4 and 5 are never copied, even if their names match.
      for (int i = 0; i < source.FieldCount() && i < FieldCount(); ++i) {
        TTblField& sf = source.Fields(i);
        if (TTblField* df = FindField(sf.FieldName())) CopyValue(sf, *df);
      }
      Post();
    } catch (const std::exception& e) {
      // A failed record cancels only its own insert. Its number is added to errors and the loop
      // goes on, so the result is false if any record failed.
      Cancel();
      errors += "Adding records error, record number = " + std::to_string(n) + " " + e.what() + "\n";
      ok = false;
    }
    if (onProgress_ && total > 0) onProgress_(*this, n * 100 / total);
  }
  if (onProgress_) onProgress_(*this, 100);
  return ok;
}

}  // namespace lark::engine

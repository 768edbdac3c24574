#include "engine/src/table/database_manager.h"

#include <sys/stat.h>

#include <filesystem>

#include "engine/src/container/container_store.h"
#include "engine/src/errors.h"
#include "engine/src/store/directory_store.h"
#include "engine/src/store/memory_store.h"

namespace lark::engine {

namespace {

// Never destroyed: handlers released during exit still find them.
std::mutex& ListMutex() {
  static auto* m = new std::mutex();
  return *m;
}
std::map<std::string, std::weak_ptr<TTblDatabaseManager>>& Handlers() {
  static auto* h = new std::map<std::string, std::weak_ptr<TTblDatabaseManager>>();
  return *h;
}
// Memory storages live as long as the process.
std::map<std::string, std::shared_ptr<TTblDatabaseManager>>& Pinned() {
  static auto* p = new std::map<std::string, std::shared_ptr<TTblDatabaseManager>>();
  return *p;
}

void CheckDirectory(const std::string& location) {
  struct stat st {};
  if (::stat(location.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw EngineError("TTblDatabase.Open - Directory \"" + location + "\" doesn't exist.");
}

}  // namespace

std::recursive_mutex& SessionMutex() {
  static auto* m = new std::recursive_mutex();
  return *m;
}

std::shared_ptr<TTblDatabaseManager> TTblDatabaseManager::Acquire(Kind kind, const std::string& location,
                                                                  const std::string& password, bool readOnly) {
  std::lock_guard<std::mutex> g(ListMutex());
  // One handler per file however it is named, so a process never locks
  // itself out of its own database.
  std::error_code ec;
  const std::string file = kind == Kind::kFile ? std::filesystem::weakly_canonical(location, ec).string() : location;
  const std::string key = (kind == Kind::kMemory ? "mem:" : kind == Kind::kFile ? "file:" : "dir:") +
                          (kind == Kind::kFile ? (ec ? location : file) : LowerName(location));
  // A directory kept for its parked tables may have gone since.
  if (kind == Kind::kDirectory) CheckDirectory(location);
  auto it = Handlers().find(key);
  if (it != Handlers().end())
    if (auto sp = it->second.lock()) {
      // Sharing an open database file still requires its password.
      if (kind == Kind::kFile && sp->encrypted_ && sp->password_ != password)
        throw EngineError("TTblDatabase.Open - Invalid password or corrupted database file.");
      return sp;
    }
  std::unique_ptr<FileStore> store;
  bool encrypted = false;
  switch (kind) {
    case Kind::kMemory: store = std::make_unique<MemoryStore>(); break;
    case Kind::kDirectory: store = std::make_unique<DirectoryStore>(location); break;
    case Kind::kFile:
      store = OpenContainerFile(location, password, readOnly, &encrypted);
      break;
  }
  auto sp = std::make_shared<TTblDatabaseManager>(std::move(store), kind, key);
  sp->location_ = location;
  sp->openPassword_ = password;
  sp->openReadOnly_ = readOnly;
  sp->encrypted_ = encrypted;
  if (encrypted) sp->password_ = password;
  Handlers()[key] = sp;
  if (kind == Kind::kMemory) Pinned()[key] = sp;
  return sp;
}

TTblDatabaseManager::TTblDatabaseManager(std::unique_ptr<FileStore> store, Kind kind, std::string key)
    : store_(std::move(store)), kind_(kind), key_(std::move(key)) {}

TTblDatabaseManager::~TTblDatabaseManager() {
  for (auto& kv : tables_) End(kv.second);
  try {
    store_->flush();
  } catch (...) {
  }
}

namespace {

// Stands in for storage that could not be opened again after a rollback:
// every use reports why.
class UnavailableStore : public FileStore {
 public:
  explicit UnavailableStore(std::string why) : why_(std::move(why)) {}
  bool readOnly() const override { return true; }
  bool exists(const std::string&) const override { return false; }
  std::unique_ptr<InnerFile> open(const std::string&, bool) override { throw EngineError(why_); }
  void remove(const std::string&) override { throw EngineError(why_); }
  void rename(const std::string&, const std::string&) override { throw EngineError(why_); }
  std::vector<std::string> list() const override { return {}; }
  void flush() override {}

 private:
  std::string why_;
};

}  // namespace

void TTblDatabaseManager::BeginBatch() {
  if (batchDepth_++ == 0) doomed_ = false;
  store_->beginGroup();
}

bool TTblDatabaseManager::EndBatch() {
  if (batchDepth_ == 0) return false;
  store_->endGroup();
  return --batchDepth_ == 0;
}

void TTblDatabaseManager::FlushOpenTables() {
  for (auto& kv : tables_)
    if (kv.second.users > 0 && !kv.second.m->readOnly()) kv.second.m->Flush();
}

bool TTblDatabaseManager::Rollback() {
  doomed_ = false;
  for (auto& kv : tables_) {
    try {
      kv.second.m->Drop();
    } catch (...) {
    }
  }
  tables_.clear();
  KeepWhileParked();
  if (kind_ != Kind::kFile || !store_->abandon()) return false;
  // The file's lock goes with the old store, so that the new one gets it.
  store_.reset();
  try {
    bool encrypted = false;
    store_ = OpenContainerFile(location_, openPassword_, openReadOnly_, &encrypted);
    store_->setSyncCommits(durable_);
  } catch (const std::exception& e) {
    store_ = std::make_unique<UnavailableStore>(
        "The database file '" + location_ + "' could not be opened again after a failed write: " + e.what());
  }
  return true;
}

void TTblDatabaseManager::CloseStore() {
  CloseParkedTables();
  store_->close();
}

bool TTblDatabaseManager::TableExists(const std::string& table) const {
  return TTblDataManager::Exists(*store_, table);
}

std::vector<std::string> TTblDatabaseManager::TableNames() const {
  std::vector<std::string> r;
  for (auto& n : store_->list())
    if (n.size() > 4 && LowerName(n.substr(n.size() - 4)) == ".dat") r.push_back(n.substr(0, n.size() - 4));
  return r;
}

std::shared_ptr<TTblDataManager> TTblDatabaseManager::OpenTable(const std::string& table, bool readOnly,
                                                                const std::string& password) {
  const std::string k = LowerName(table);
  auto it = tables_.find(k);
  if (it != tables_.end()) {
    Entry& e = it->second;
    // A parked handler is taken again only as it was opened: for a table
    // with its own password, the password is checked again by opening it.
    const bool reusable =
        e.users > 0 || (e.readOnly == readOnly && (e.m->layout().encryption == 0 || e.password == password) &&
                        FilesAsLeft(e));
    if (reusable) {
      ++e.users;
      KeepWhileParked();
      return e.m;
    }
    CloseParked(k);
  }
  auto m = std::make_shared<TTblDataManager>(*store_, table, readOnly, password);
  tables_[k] = Entry{m, 1, readOnly, m->layout().encryption != 0 ? password : std::string(), 0, std::nullopt};
  KeepWhileParked();
  return m;
}

std::string TTblDatabaseManager::ReleaseTable(const std::shared_ptr<TTblDataManager>& m) {
  const std::string k = LowerName(m->tableName());
  auto it = tables_.find(k);
  if (it == tables_.end() || it->second.m != m || it->second.users <= 0) return {};
  if (--it->second.users > 0) return {};
  const bool park = kind_ != Kind::kMemory;
  try {
    if (park) {
      const bool shared = kind_ == Kind::kDirectory;
      m->Park(shared);
      if (shared) it->second.left = m->FilesNow();
      it->second.parkedAt = ++parkClock_;
      TrimParked();
      KeepWhileParked();
      return {};
    }
    tables_.erase(it);
    m->Close();
  } catch (const std::exception& e) {
    // A handler that failed to write is not kept.
    if (park) {
      tables_.erase(k);
      try {
        m->Close();
      } catch (...) {
      }
      KeepWhileParked();
    }
    // The engine's fixed text, which guesses at another program holding the
    // table, then what really went wrong (the file and the system's reason).
    return "TTblDataManager.CloseTable - Cannot flush changes. Probably the table is opened by other application. " +
           std::string(e.what());
  }
  return {};
}

void TTblDatabaseManager::CloseParked(const std::string& k) {
  auto it = tables_.find(k);
  if (it == tables_.end() || it->second.users > 0) return;
  const Entry e = std::move(it->second);
  tables_.erase(it);
  End(e);
  KeepWhileParked();
}

void TTblDatabaseManager::CloseParkedTables() {
  std::vector<std::string> parked;
  for (auto& kv : tables_)
    if (kv.second.users == 0) parked.push_back(kv.first);
  for (auto& k : parked) CloseParked(k);
}

void TTblDatabaseManager::End(const Entry& e) {
  // A parked handler's changes are committed; what Close adds is the index
  // file, which a later open rebuilds when it is behind. Over files another
  // process has changed since, it writes nothing.
  try {
    if (e.users > 0 || FilesAsLeft(e)) e.m->Close();
    else e.m->Drop();
  } catch (...) {
  }
}

bool TTblDatabaseManager::FilesAsLeft(const Entry& e) {
  if (!e.left) return true;
  try {
    return e.m->FilesNow() == *e.left;
  } catch (...) {
    return false;
  }
}

void TTblDatabaseManager::KeepWhileParked() {
  if (kind_ != Kind::kDirectory) return;
  bool parked = false;
  for (auto& kv : tables_) parked = parked || kv.second.users == 0;
  // Tables opened by a directory's path have no database object to hold its
  // handler, so the handler holds itself while it has parked tables. A
  // process that ends leaves them as they were written when parked.
  std::shared_ptr<TTblDatabaseManager> released;
  if (parked && !self_) self_ = weak_from_this().lock();
  if (!parked) released = std::move(self_);
  // `released` may be the last reference: nothing of this object is used
  // after it goes.
}

void TTblDatabaseManager::TrimParked() {
  for (;;) {
    size_t parked = 0;
    const std::string* oldest = nullptr;
    uint64_t oldestAt = UINT64_MAX;
    for (auto& kv : tables_) {
      if (kv.second.users > 0) continue;
      ++parked;
      if (kv.second.parkedAt < oldestAt) {
        oldestAt = kv.second.parkedAt;
        oldest = &kv.first;
      }
    }
    if (parked <= kMaxParked || !oldest) return;
    CloseParked(std::string(*oldest));
  }
}

void TTblDatabaseManager::CreateTableFiles(const std::string& table, const TableDefinition& def) {
  CloseParked(LowerName(table));
  TTblDataManager::Create(*store_, table, def);
}

void TTblDatabaseManager::RemoveTableFiles(const std::string& table) {
  CloseParked(LowerName(table));
  TTblDataManager::Remove(*store_, table);
}

void TTblDatabaseManager::RenameTableFiles(const std::string& from, const std::string& to) {
  CloseParked(LowerName(from));
  CloseParked(LowerName(to));
  TTblDataManager::Rename(*store_, from, to);
}

bool TTblDatabaseManager::IsOpen(const std::string& table) const {
  auto it = tables_.find(LowerName(table));
  return it != tables_.end() && it->second.users > 0;
}

int TTblDatabaseManager::OpenCount() const {
  int n = 0;
  for (auto& kv : tables_) n += kv.second.users > 0;
  return n;
}

}  // namespace lark::engine

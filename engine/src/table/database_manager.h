// The database handler: one per storage (directory, database file, memory),
// shared by every database object naming the same storage, and owner of the
// table handlers of its tables.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/src/store/inner_file_store.h"
#include "engine/src/table/data_manager.h"

namespace lark::engine {

class TTblDatabaseManager : public std::enable_shared_from_this<TTblDatabaseManager> {
 public:
  enum class Kind { kMemory, kDirectory, kFile };

  // The process-wide handler for a storage; created on first use. Throws the
  // connection messages (missing directory, bad password...). A database
  // file asked for read-only is never written; a handler already open for
  // writing is shared as it is.
  static std::shared_ptr<TTblDatabaseManager> Acquire(Kind kind, const std::string& location,
                                                      const std::string& password = {}, bool readOnly = false);

  explicit TTblDatabaseManager(std::unique_ptr<FileStore> store, Kind kind, std::string key);
  ~TTblDatabaseManager();

  FileStore& store() { return *store_; }
  // "file:" and the canonical path for a database file.
  const std::string& key() const { return key_; }
  Kind kind() const { return kind_; }
  bool readOnly() const { return store_->readOnly(); }
  bool encrypted() const { return encrypted_; }

  bool TableExists(const std::string& table) const;
  // Problems of the storage itself (space maps, directory), one line each.
  std::vector<std::string> CheckStorage() { return store_->check(); }
  std::vector<std::string> TableNames() const;
  // Opens (or shares) the handler of a table.
  std::shared_ptr<TTblDataManager> OpenTable(const std::string& table, bool readOnly,
                                             const std::string& password = {});
  // Drops one user. The last one commits the handler's changes; in a
  // database file or a directory the handler then stays open (parked) with
  // its records and orders for the next cursor; in memory it is closed. A
  // database file's writer holds the file's lock, so no other process changes
  // a parked table; a directory has no such lock, so a parked directory table
  // remembers how it left its files, and once another process has changed
  // them it is dropped unwritten and the table is read afresh. A directory
  // with parked tables stays acquired, so that they outlast the last table
  // object of a directory used without a database object. Returns the
  // message of a failed write-back, empty on success.
  std::string ReleaseTable(const std::shared_ptr<TTblDataManager>& m);
  // Closes every parked handler (a database being disconnected).
  void CloseParkedTables();
  // Commit groups of the storage (FileStore::beginGroup); see TTblBatch.
  // EndBatch says whether it ended the outermost one, whose changes are then
  // the batch's to commit or roll back.
  void BeginBatch();
  bool EndBatch();
  bool InBatch() const { return batchDepth_ > 0; }
  bool OutermostBatch() const { return batchDepth_ == 1; }
  // A batch that was let go by an exception: its outermost end rolls back.
  void Doom() { doomed_ = true; }
  bool Doomed() const { return doomed_; }
  // Writes the changes of tables still open into the storage, uncommitted.
  void FlushOpenTables();
  // Drops every change not yet committed: table handlers are closed
  // unwritten, the storage is let go without writing and opened again as
  // its last commit left it. Cursors must have let go of their handlers
  // first. Returns false for storage that writes through (a directory),
  // where what was written stays.
  bool Rollback();
  // Commits and copies everything into place before the handler is let go;
  // throws when that fails, naming the file.
  void CloseStore();
  void Checkpoint() { store_->checkpoint(); }
  // Every commit outside a batch durable on return, for good (a batch's
  // end always is).
  void SetDurable() {
    durable_ = true;
    store_->setSyncCommits(true);
  }
  // Whether some cursor has the table open.
  bool IsOpen(const std::string& table) const;
  int OpenCount() const;

  // Table files are created, removed and renamed through these, which first
  // close a parked handler of the names involved.
  void CreateTableFiles(const std::string& table, const TableDefinition& def);
  void RemoveTableFiles(const std::string& table);
  void RenameTableFiles(const std::string& from, const std::string& to);

 private:
  struct Entry {
    std::shared_ptr<TTblDataManager> m;
    int users = 0;  // 0: parked
    bool readOnly = false;
    std::string password;  // of a table with its own password
    uint64_t parkedAt = 0;
    // How a parked directory table left its files.
    std::optional<TTblDataManager::FilesLeft> left;
  };
  // Parked handlers kept at most; the one parked longest ago goes first.
  static constexpr size_t kMaxParked = 24;
  void CloseParked(const std::string& table);
  void TrimParked();
  // Whether a parked handler's files are as it left them.
  static bool FilesAsLeft(const Entry& e);
  // Closes a handler being let go; one whose files another process changed
  // is dropped unwritten.
  static void End(const Entry& e);
  // Keeps a directory acquired while it has parked tables.
  void KeepWhileParked();
  uint64_t parkClock_ = 0;
  std::unique_ptr<FileStore> store_;
  Kind kind_;
  std::string key_;
  // How the storage was opened, to open it again after a rollback.
  std::string location_, openPassword_;
  bool openReadOnly_ = false;
  int batchDepth_ = 0;
  bool doomed_ = false;
  bool durable_ = false;
  bool encrypted_ = false;
  std::string password_;  // held only while connected, to check sharers
  std::map<std::string, Entry> tables_;  // lower-case table name
  std::shared_ptr<TTblDatabaseManager> self_;  // held while a directory has parked tables
};

// The engine's process-wide lock for all table work.
std::recursive_mutex& SessionMutex();

}  // namespace lark::engine

// The database handler: one per storage (directory, database file, memory),
// shared by every database object naming the same storage, and owner of the
// table handlers of its tables.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/src/store/inner_file_store.h"
#include "engine/src/table/data_manager.h"

namespace lark::engine {

class TTblDatabaseManager {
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
  // Drops one user; the last one closes the handler. Returns the message of a
  // failed write-back, empty on success.
  std::string ReleaseTable(const std::shared_ptr<TTblDataManager>& m);
  // Whether some cursor has the table open.
  bool IsOpen(const std::string& table) const;
  int OpenCount() const;

 private:
  struct Entry {
    std::shared_ptr<TTblDataManager> m;
    int users = 0;
  };
  std::unique_ptr<FileStore> store_;
  Kind kind_;
  std::string key_;
  bool encrypted_ = false;
  std::string password_;  // held only while connected, to check sharers
  std::map<std::string, Entry> tables_;  // lower-case table name
};

// The engine's process-wide lock for all table work.
std::recursive_mutex& SessionMutex();

}  // namespace lark::engine

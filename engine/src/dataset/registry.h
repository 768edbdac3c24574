// Process-wide lists of the engine's public objects, so that closing a
// session or a database can close the tables that depend on it; the list of
// sessions finds a session by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tbl.h"

namespace lark::engine {

// The process's sessions; names compare case-insensitively.
class TTblSessionList {
 public:
  static TTblSessionList& Instance();
  // The session of that name; an empty name gives the default session.
  TTblSession* FindSession(const std::string& name) const;
  TTblSession& DefaultSession();
  std::vector<TTblSession*> List() const { return sessions_; }

 private:
  friend class TTblSession;
  std::vector<TTblSession*> sessions_;
};

std::vector<TTblDatabase*>& DatabaseObjects();
std::vector<TTblTable*>& TableObjects();
void ShowEngineMessage(const std::string& text);
// Counts the changes asked of tables (posts, deletions, table rewrites), so
// that a batch can tell whether anything was changed since it began.
uint64_t ChangesAsked();
void CountChangeAsked();
// After a failed write: the tables open on the storage are closed unwritten
// and the storage goes back to its last commit (inside a batch, the batch's
// end does it).
void RollBackStorage(const std::shared_ptr<TTblDatabaseManager>& m);
// Whether a database name is a folder path rather than an alias.
inline bool IsDirectoryName(const std::string& n) {
  return n.find(':') != std::string::npos || n.find('\\') != std::string::npos || n.find('/') != std::string::npos;
}
// A database object of that name in that session, or null.
TTblDatabase* FindDatabaseObject(const std::string& name, const std::string& session);

}  // namespace lark::engine

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <cstdio>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/src/container/commit_log.h"
#include "engine/src/container/file_io.h"
#include "engine/src/container/folder_journals.h"
#include "engine/src/container/page_file.h"
#include "engine/src/dataset/registry.h"
#include "engine/src/dataset/tbl_internals.h"
#include "engine/src/store/memory_store.h"
#include "engine/src/table/database_manager.h"

namespace lark::engine {

namespace {
// The process-wide lists are never destroyed, so objects destroyed at exit
// can still unregister themselves.
std::function<void(const std::string&)>& MessageHandler() {
  static auto* h = new std::function<void(const std::string&)>();
  return *h;
}
std::atomic<int> g_messagesShown{0};
}  // namespace

void SetEngineMessageHandler(std::function<void(const std::string&)> handler) {
  MessageHandler() = std::move(handler);
}
// A failure is never dropped: without a handler it goes to standard error.
void ShowEngineMessage(const std::string& text) {
  ++g_messagesShown;
  if (MessageHandler()) MessageHandler()(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
}
int EngineMessagesShown() { return g_messagesShown.load(); }

namespace {
std::atomic<uint64_t> g_changesAsked{0};
}  // namespace
uint64_t ChangesAsked() { return g_changesAsked.load(); }
void CountChangeAsked() { ++g_changesAsked; }

std::vector<TTblDatabase*>& DatabaseObjects() {
  static auto* v = new std::vector<TTblDatabase*>();
  return *v;
}
std::vector<TTblTable*>& TableObjects() {
  static auto* v = new std::vector<TTblTable*>();
  return *v;
}

TTblDatabase* FindDatabaseObject(const std::string& name, const std::string& session) {
  for (auto* d : DatabaseObjects())
    if (NamesMatch(d->DatabaseName(), name) && (session.empty() || d->SessionName().empty() ||
                                               NamesMatch(d->SessionName(), session)))
      return d;
  return nullptr;
}

// Sessions.

TTblSessionList& TTblSessionList::Instance() {
  static auto* list = new TTblSessionList();
  return *list;
}

TTblSession* TTblSessionList::FindSession(const std::string& name) const {
  if (name.empty()) return &const_cast<TTblSessionList*>(this)->DefaultSession();
  for (auto* s : sessions_)
    if (NamesMatch(s->SessionName(), name)) return s;
  return nullptr;
}

TTblSession& TTblSessionList::DefaultSession() {
  static auto* def = new TTblSession("Default");
  return *def;
}

TTblSession::TTblSession(std::string name) : name_(std::move(name)) {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  auto& l = TTblSessionList::Instance().sessions_;
  for (auto* s : l)
    if (!name_.empty() && NamesMatch(s->name_, name_)) throw ETblException(1075, "", {name_});
  l.push_back(this);
}

TTblSession::~TTblSession() {
  try {
    Close();
  } catch (...) {
  }
  auto& l = TTblSessionList::Instance().sessions_;
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void TTblSession::SetSessionName(const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  if (active_) throw ETblException(1073, "");
  for (auto* s : TTblSessionList::Instance().sessions_)
    if (s != this && !name.empty() && NamesMatch(s->name_, name)) throw ETblException(1075, "", {name});
  name_ = name;
}

void TTblSession::Open() {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  if (name_.empty()) throw ETblException(1076, "");
  active_ = true;
}

void TTblSession::Close() {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  if (!active_) return;
  auto mine = [&](const std::string& s) { return (s.empty() && this == &TTblSessionList::Instance().DefaultSession()) || NamesMatch(s, name_); };
  for (auto* t : std::vector<TTblTable*>(TableObjects()))
    if (mine(t->SessionName) && t->Active()) t->Close();
  for (auto* d : std::vector<TTblDatabase*>(DatabaseObjects()))
    if (mine(d->SessionName())) d->Close();
  active_ = false;
}

// Databases.

TTblDatabase::TTblDatabase() {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  DatabaseObjects().push_back(this);
}

TTblDatabase::~TTblDatabase() {
  try {
    Close();
  } catch (const std::exception& e) {
    ShowEngineMessage(e.what());
  }
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  auto& l = DatabaseObjects();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void TTblDatabase::SetDatabaseName(const std::string& v) {
  if (Connected() && v != databaseName_) throw ETblException(1080, Name);
  databaseName_ = v;
}
void TTblDatabase::SetSessionName(const std::string& v) {
  if (Connected() && v != sessionName_) throw ETblException(1080, Name);
  sessionName_ = v;
}
void TTblDatabase::SetInMemory(bool v) {
  if (Connected() && v != inMemory_) throw ETblException(1080, Name);
  inMemory_ = v;
}
void TTblDatabase::SetDatabaseFileName(const std::string& v) {
  if (v != fileName_) Close();
  fileName_ = v;
}

bool TTblDatabase::Encrypted() const { return manager_ && manager_->encrypted(); }

bool TTblDatabase::OpenedReadOnly() const { return manager_ && manager_->readOnly(); }

std::vector<std::string> TTblDatabase::CheckStorage() const {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  return manager_ ? manager_->CheckStorage() : std::vector<std::string>{};
}

void TTblDatabase::Open() {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  if (manager_) return;
  TTblSession* s = TTblSessionList::Instance().FindSession(sessionName_);
  if (!s) throw ETblException(1072, Name, {sessionName_});
  if (!s->Active()) s->Open();
  if (IsDirectoryName(databaseName_)) {
    manager_ = TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kDirectory, databaseName_);
  } else if (!fileName_.empty()) {
    // Only a file that is not there is made, and never for reading; any
    // other failure is the open's to report, and nothing is replaced.
    struct stat st {};
    if (!inMemory_ && !ReadOnly && ::stat(fileName_.c_str(), &st) != 0 && errno == ENOENT) {
      // A journal left without its file is refused with its folder, never
      // dropped for a new empty file.
      container::RequireFolderWhole(std::filesystem::path(fileName_).parent_path().string(), std::string());
      CreateDatabase();
    }
    manager_ = TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kFile, fileName_, Password, ReadOnly);
    if (!manager_->encrypted()) Password.clear();
    if (DurableCommits) manager_->SetDurable();
  } else if (NamesMatch(databaseName_, "MEMORY") || inMemory_) {
    manager_ = TTblDatabaseManager::Acquire(TTblDatabaseManager::Kind::kMemory, "MEMORY");
  } else {
    if (databaseName_.empty()) throw ETblException(1081, Name);
    throw EngineError("TTblDatabase.Open - Directory \"" + databaseName_ + "\" doesn't exist.");
  }
}

void TTblDatabase::Close() {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  if (!manager_) return;
  for (auto* t : std::vector<TTblTable*>(TableObjects()))
    if (t->Active() && t->db_ == manager_) t->Close();
  // A directory stays acquired while it has parked tables; a disconnect
  // ends them.
  if (manager_->kind() == TTblDatabaseManager::Kind::kDirectory) manager_->CloseParkedTables();
  std::shared_ptr<TTblDatabaseManager> last = std::move(manager_);
  // Only the storage's last user writes it out; the registry holds it weakly.
  if (last.use_count() == 1 && last->kind() == TTblDatabaseManager::Kind::kFile) last->CloseStore();
}

void TTblDatabase::Checkpoint() {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  if (manager_) manager_->Checkpoint();
}

TTblBatch::TTblBatch(const std::vector<TTblDatabase*>& databases)
    : uncaught_(std::uncaught_exceptions()), changesAtStart_(ChangesAsked()) {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  for (TTblDatabase* d : databases) {
    // A database is connected when its first table opens; one not yet
    // connected is connected now, or the tables opened inside the batch would
    // commit on their own. A database file that is not there is left for its
    // tables' own open to report (or make).
    struct stat st {};
    if (d && !d->Connected() && !d->InMemory() &&
        (d->DatabaseFileName().empty() || ::stat(d->DatabaseFileName().c_str(), &st) == 0))
      d->Open();
    std::shared_ptr<TTblDatabaseManager> m = d ? TblInternals::Manager(*d) : nullptr;
    // A database named twice, or two objects on one file, group once.
    if (!m || m->kind() == TTblDatabaseManager::Kind::kMemory ||
        std::find(managers_.begin(), managers_.end(), m) != managers_.end())
      continue;
    m->BeginBatch();
    managers_.push_back(std::move(m));
  }
}

TTblBatch::~TTblBatch() {
  if (ended_) return;
  if (std::uncaught_exceptions() > uncaught_) {
    Cancel();
    return;
  }
  try {
    End();
  } catch (const std::exception& e) {
    ShowEngineMessage(e.what());
  }
}

namespace {

using Managers = std::vector<std::shared_ptr<TTblDatabaseManager>>;

// Back to the last commit: cursors on the storage let go first, then the
// storage drops what it holds and is opened again.
void RollBack(const Managers& ms) {
  for (auto& m : ms) {
    for (auto* t : std::vector<TTblTable*>(TableObjects()))
      if (t->Active() && TblInternals::UsesStorage(*t, m.get())) TblInternals::Abandon(*t);
    m->Rollback();
  }
}

// Commits the managers' changes together: one file commits alone; files of
// one folder through its commit log; files of several folders each on their
// own.
void CommitTogether(const Managers& ms) {
  Managers changed;
  for (auto& m : ms)
    if (m->store().pendingChanges()) changed.push_back(m);
  // Files take their locks in one order, the order readers take them in.
  std::sort(changed.begin(), changed.end(), [](const auto& x, const auto& y) { return x->key() < y->key(); });
  std::string dir = changed.size() > 1 ? changed[0]->store().groupDirectory() : std::string();
  for (auto& m : changed)
    if (m->store().groupDirectory() != dir) dir.clear();
  if (dir.empty()) {
    for (auto& m : changed) m->store().commitNow();
    return;
  }
  auto log = container::CommitLog::ForDirectory(dir);
  const container::GroupId id = log->Next();
  for (auto& m : changed) m->store().prepareGroup(id.epoch, id.number, uint32_t(changed.size()));
  // Every part is durable before the record that makes the group count. The
  // journals are synced side by side: the disk then waits once for them all
  // rather than once for each.
  std::vector<std::exception_ptr> failures(changed.size());
  std::vector<std::thread> syncs;
  for (size_t i = 1; i < changed.size(); ++i) {
    const auto sync = [&failures, &changed, i] {
      try {
        changed[i]->store().syncPrepared();
      } catch (...) {
        failures[i] = std::current_exception();
      }
    };
    if (container::SystemIo()) syncs.emplace_back(sync);
    else sync();
  }
  try {
    changed[0]->store().syncPrepared();
  } catch (...) {
    failures[0] = std::current_exception();
  }
  for (auto& t : syncs) t.join();
  for (auto& f : failures)
    if (f) std::rethrow_exception(f);
  log->Record(id);
  for (auto& m : changed) m->store().groupRecorded();
}

}  // namespace

void RollBackStorage(const std::shared_ptr<TTblDatabaseManager>& m) {
  if (m->InBatch()) {
    m->Doom();
    return;
  }
  RollBack({m});
}

void TTblBatch::End() {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  if (ended_) return;
  ended_ = true;
  Managers finishing;
  bool doomed = false;
  for (auto& m : managers_) doomed = doomed || m->Doomed();
  std::string failure;
  // Tables still open write their changes while the group still holds the
  // commits back.
  if (!doomed) {
    try {
      for (auto& m : managers_)
        if (m->OutermostBatch()) m->FlushOpenTables();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  for (auto& m : managers_)
    if (m->EndBatch()) finishing.push_back(m);
  managers_.clear();
  if (finishing.empty()) return;
  if (doomed || !failure.empty()) {
    RollBack(finishing);
    throw EngineError(!failure.empty() ? failure
                                       : "The changes were not saved: a part of them failed, so none of them was kept.");
  }
  try {
    CommitTogether(finishing);
  } catch (const std::exception& e) {
    const std::string why = e.what();
    RollBack(finishing);
    throw EngineError(why);
  }
  // The batch is saved: what failed after its commit is told, never thrown.
  for (auto& m : finishing)
    if (m->kind() == TTblDatabaseManager::Kind::kFile) {
      const std::string late = m->store().takeLateFailure();
      if (!late.empty()) ShowEngineMessage(late);
    }
}

void TTblBatch::Cancel() {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  if (ended_) return;
  ended_ = true;
  // A batch in which nothing was changed (a check that refused before the
  // first write) leaves the outer batch and the files as they are.
  const bool changed = ChangesAsked() != changesAtStart_;
  Managers finishing;
  for (auto& m : managers_) {
    if (changed) m->Doom();
    if (m->EndBatch() && (changed || m->Doomed())) finishing.push_back(m);
  }
  managers_.clear();
  try {
    RollBack(finishing);
  } catch (const std::exception& e) {
    ShowEngineMessage(e.what());
  }
}

void CopyDatabaseFiles(const std::vector<std::string>& paths, const std::string& password,
                       const std::string& destDir) {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  container::PageFile::CopyCommitted(paths, password, destDir);
}

void TTblDatabase::CreateDatabase() {
  std::lock_guard<std::recursive_mutex> g(SessionMutex());
  if (fileName_.empty()) throw EngineError("DatabaseFileName property is blank.");
  if (manager_) throw EngineError("CreateDatabase error. Database is connected.");
  const auto slash = fileName_.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : fileName_.substr(0, slash);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir.empty() ? "/" : dir, ec))
    throw EngineError("TTblDatabaseManager.CreateDatabase - Cannot create database file \"" + fileName_ +
                      "\" as the directory \"" + dir + "\" does not exist");
  CreateContainerFile(fileName_, DatabaseFileMode, Password);
}

}  // namespace lark::engine

// The cache module: in-memory working tables that live for one run of the
// program, built at start-up and deleted at shut-down. They are table-engine
// tables in the engine's memory storage, reached through one in-memory
// database of the "Ledgerlark" session that stays connected while the module
// exists (memory tables vanish with their last connection). Start-up makes
// the program's one and hands it down; only one exists at a time.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/tbl.h"

namespace lark::data {

inline constexpr const char* kCacheDatabase = "LarkCache";

class Tdc {
 public:
  Tdc();
  ~Tdc();
  Tdc(const Tdc&) = delete;
  Tdc& operator=(const Tdc&) = delete;

  // "TFriendlyAccounts", "TStateChk", "TCacheReminders", "TCacheCostCodes",
  // "TCacheFastCodes", "TCostCodeTempStore" (case-insensitive).
  engine::TTblTable& Table(const std::string& name);
  engine::TTblDatabase& Database() { return db_; }

  // Creates a table from its definition (replacing one left over) with its
  // default current index.
  void CreateTable(const std::string& name);
  // Deletes it (closing it first); a table that does not exist is skipped.
  void DeleteTable(const std::string& name);

 private:
  engine::TTblDatabase db_;
  std::map<std::string, std::unique_ptr<engine::TTblTable>> tables_;  // lower-case name
  std::map<std::string, std::string> defaultIndex_;
};

class TDM;

// Start-up, after BuildFriendlyNames: TStateChk, TCacheReminders (left open
// for the run), TCacheCostCodes and TCacheFastCodes, then the short codes.
void CreateWorkingTables(TDM& dm, Tdc& dc);
// Shut-down: closes TCacheReminders and deletes the four tables.
void DropWorkingTables(Tdc& dc);
// Empties TCacheFastCodes and copies every TFastDetails row of dm into it.
void RebuildShortCodeCache(TDM& dm, Tdc& dc);

}  // namespace lark::data

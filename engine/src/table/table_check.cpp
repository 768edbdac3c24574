// The check of a table's stored files against each other (for the tools).
#include <algorithm>
#include <unordered_map>

#include "engine/src/table/data_manager.h"

namespace lark::engine {

std::vector<std::string> TTblDataManager::Check() {
  std::vector<std::string> problems;
  const std::string t = "Table \"" + table_ + "\": ";
  // Stored index orders against a fresh sort of the records.
  Bytes ib = ReadWhole(*idx_);
  std::vector<IndexInfo> defs;
  std::vector<std::vector<RecNo>> stored;
  std::vector<std::string> names;
  auto st = DecodeIndexFile(ib, l_.changeCounter, l_.recordCount, defs, stored, names);
  // An index file from an older save (a crash leaves one) is not damage: the
  // next writable open rebuilds it from the records, so its stale orders are
  // not compared.
  if (st == IndexFileState::kUnreadable) problems.push_back(t + "index file is unreadable");
  if (st != IndexFileState::kComplete) stored.clear();
  // An index file left behind a few added records is checked as it is used:
  // its orders with those records placed.
  if (st == IndexFileState::kRebuild && stored_.usable() && stored_.count() < l_.recordCount)
    for (size_t i = 0; i < orders_.size(); ++i) stored.push_back(Order(static_cast<int>(i)).Flatten());
  for (size_t i = 0; i < stored.size() && i < orders_.size(); ++i) {
    // Nor are orders of text keys from another collation: rebuilt before any use.
    if (stored_.otherCollation() && TextKeyed(static_cast<int>(i))) continue;
    std::vector<RecNo> want(l_.recordCount);
    for (RecNo r = 0; r < l_.recordCount; ++r) want[r] = r;
    std::sort(want.begin(), want.end(), KeyLess{this, static_cast<int>(i)});
    for (size_t k = 0; k < want.size(); ++k)
      if (CompareKeys(static_cast<int>(i), Record(want[k]), Record(stored[i][k])) != 0) {
        problems.push_back(t + "index \"" + indexes_[i].name + "\" is out of order at entry " + std::to_string(k));
        break;
      }
  }
  std::unordered_map<uint32_t, RecNo> seen;
  for (RecNo r = 0; r < l_.recordCount; ++r) {
    const uint32_t id = RowId(r);
    if (id == 0 || id > l_.lastRowId)
      problems.push_back(t + "record " + std::to_string(r) + " has an invalid row identifier " + std::to_string(id));
    if (!seen.emplace(id, r).second)
      problems.push_back(t + "record " + std::to_string(r) + " repeats row identifier " + std::to_string(id));
    for (size_t f = 0; f < l_.fields.size(); ++f) {
      if (!IsBlobType(l_.fields[f].type)) continue;
      try {
        ReadBlob(r, static_cast<int>(f));
      } catch (const std::exception& e) {
        problems.push_back(t + "record " + std::to_string(r) + " field \"" + l_.fields[f].name + "\": " + e.what());
      }
    }
  }
  for (size_t i = 0; i < indexes_.size(); ++i) {
    if (!(indexes_[i].options & (ixPrimary | ixUnique))) continue;
    std::vector<RecNo> o = Order(static_cast<int>(i)).Flatten();
    for (size_t k = 1; k < o.size(); ++k)
      if (CompareKeys(static_cast<int>(i), Record(o[k - 1]), Record(o[k])) == 0)
        problems.push_back(t + "unique index \"" + indexes_[i].name + "\" holds a duplicate key (record " +
                           std::to_string(o[k]) + ")");
  }
  return problems;
}

}  // namespace lark::engine

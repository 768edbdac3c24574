// The rules of "Archive View - Accounts": the archived accounts in code
// order, one at a time, with "Previous" and "Next".
#pragma once

#include <vector>

#include "data/src/archive_tables.h"

namespace lark::data {
class TDM;
}

namespace lark::services {

class ArchiveAccountsView {
 public:
  explicit ArchiveAccountsView(data::TDM& dm);

  bool Empty() const { return rows_.empty(); }
  int Count() const { return static_cast<int>(rows_.size()); }
  int Position() const { return pos_; }
  // Call only when not Empty().
  const data::ArchivedAccount& Current() const { return rows_[pos_]; }
  bool CanGoBack() const { return pos_ > 0; }
  bool CanGoOn() const { return pos_ + 1 < Count(); }
  void Previous();
  void Next();

 private:
  std::vector<data::ArchivedAccount> rows_;
  int pos_ = 0;
};

}  // namespace lark::services

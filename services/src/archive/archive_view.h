// The rules of "Archive View - Transactions": the archived transactions in
// date order, the optional filters on account name, dates and cost code,
// and the tab-separated copy for the clipboard. Nothing here writes.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "common/src/datetime.h"
#include "data/src/archive_tables.h"
#include "data/src/table_handle.h"

namespace lark::services {

// The ticked filter boxes and their values.
struct ArchiveFilter {
  bool byAccount = false;
  QString account;
  bool byDates = false;
  TDateTime from = 0;  // both ends excluded
  TDateTime to = 0;
  bool byCostCode = false;
  QString costCode;
};

// The filter text for the ticked boxes, joined by " AND "; every value
// quoted, so no text typed can change what the filter does. Empty when no
// box is ticked.
std::string ArchiveFilterText(const ArchiveFilter& filter);

// The grid's titles and whole-percent widths.
struct ArchiveColumn {
  const char* title;
  int percent;
};
const std::vector<ArchiveColumn>& ArchiveViewColumns();

// The clipboard's header line and one row's line (tab-separated, no tab at
// the end, amounts with two decimals).
QString ArchiveCopyHeader();
QString ArchiveCopyLine(const data::ArchivedTransaction& row);

class ArchiveView {
 public:
  // Opens TArchTransact in date order and reads its rows.
  ArchiveView(data::TDM& dm, TDateTime today);

  int Years() const { return years_; }
  // "Archive holds records over N years old".
  QString YearsText() const;
  // The date boxes: today moved back the archive years, and one more.
  TDateTime DateTo() const { return to_; }
  TDateTime DateFrom() const { return from_; }

  // The rows shown. Only their places are kept: a row is read when it is
  // asked for, so a large archive is ready at once.
  int Count() const { return static_cast<int>(marks_.size()); }
  data::ArchivedTransaction Row(int i);
  // Every row shown, in order.
  std::vector<data::ArchivedTransaction> Rows();
  // With no box ticked nothing changes and the result is false. Otherwise
  // text comparisons ignore case and match a field that begins with the
  // text given, and only the matching rows are shown.
  bool ApplyFilter(const ArchiveFilter& filter);
  void ClearFilter();
  // The header and a line per row shown.
  QString ClipboardText();

 private:
  void Load();

  data::TableHandle table_;
  int years_;
  TDateTime to_, from_;
  std::vector<engine::TBookmark> marks_;
};

}  // namespace lark::services

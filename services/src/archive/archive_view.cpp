/*
 * Backs the archived-transactions viewer. It builds the filter text from the ticked boxes,
 * supplies the grid columns and the tab-separated clipboard lines, and wraps a read-only
 * TArchTransact opened on its date index. The view keeps only bookmarks of the rows shown. Load
 * refreshes them after opening and after every filter change, and Row reads one row through its
 * bookmark on demand.
 */
#include "services/src/archive/archive_view.h"

#include "common/qt/locale_format.h"
#include "common/qt/text_qt.h"
#include "services/src/archive/archive_utils.h"

namespace lark::services {

std::string ArchiveFilterText(const ArchiveFilter& f) {
  namespace at = data::archtransact;
  std::vector<std::string> parts;
  // Typed text is converted to Windows-1252 before it is quoted into the filter.
  if (f.byAccount) parts.push_back(engine::FilterEquals("AcName", QStringToWin1252(f.account)));
  // Both comparisons are strict, so rows dated exactly `from` or `to` are left out.
  if (f.byDates)
    parts.push_back(engine::FilterField("TRANDATE") + " > " + engine::FilterDate(DateOf(f.from)) + " AND " +
                    engine::FilterField("TRANDATE") + " < " + engine::FilterDate(DateOf(f.to)));
  if (f.byCostCode) parts.push_back(engine::FilterEquals(at::kCostCode, QStringToWin1252(f.costCode)));
  std::string text;
  // " AND " goes only between parts: one ticked box gives no separator, and none gives an empty
  // string.
  for (const std::string& p : parts) text += (text.empty() ? "" : " AND ") + p;
  return text;
}

const std::vector<ArchiveColumn>& ArchiveViewColumns() {
  static const std::vector<ArchiveColumn> columns = {{"Account Name", 17}, {"Date", 8},      {"Type", 10},
                                                     {"Cheque Num", 8},    {"Details", 25},  {"Cost Code", 12},
                                                     {"In", 8},            {"Out", 8}};
  return columns;
}

QString ArchiveCopyHeader() {
  return QStringList{"Account Name", "Date", "Transaction", "Cheque Num", "Details", "Costcode", "In", "Out"}.join('\t');
}

QString ArchiveCopyLine(const data::ArchivedTransaction& r) {
  return QStringList{r.acName,
                     r.tranDate == 0 ? QString() : DateToShortText(r.tranDate),
                     r.tranType,
                     r.chequeNum,
                     r.details,
                     r.costCode,
                     MoneyToFixed2Text(r.acIn),
                     MoneyToFixed2Text(r.acOut)}
      .join('\t');
}

ArchiveView::ArchiveView(data::TDM& dm, TDateTime today)
    : table_(dm, data::archtransact::kObject), years_(ArchiveUtils::GetArchiveYears(dm)) {
  // With 7 archive years the date boxes run from 8 years back to 7 years back, which is the
  // cut-off itself.
  to_ = ArchiveUtils::CutOffDate(today, years_);
  from_ = ArchiveUtils::CutOffDate(today, years_ + 1);
  table_->ReadOnly = true;
  table_->SetIndexName(data::archtransact::kTranDateIndex);
  table_->Open();
  Load();
}

QString ArchiveView::YearsText() const { return QString("Archive holds records over %1 years old").arg(years_); }

void ArchiveView::Load() {
  marks_.clear();
  // Keeps one bookmark per row that passes the active filter, in index order; Count is their
  // number.
  for (table_->First(); !table_->Eof(); table_->Next()) marks_.push_back(table_->GetBookmark());
}

data::ArchivedTransaction ArchiveView::Row(int i) {
  // An index out of range gives a default row and leaves the cursor where it was.
  if (i < 0 || i >= Count()) return {};
  table_->GotoBookmark(marks_[i]);
  return data::ReadArchivedTransaction(*table_);
}

std::vector<data::ArchivedTransaction> ArchiveView::Rows() { return data::ReadArchivedTransactions(*table_); }

bool ArchiveView::ApplyFilter(const ArchiveFilter& filter) {
  const std::string text = ArchiveFilterText(filter);
  // An empty filter leaves both the table and the bookmarks as they were.
  if (text.empty()) return false;
  table_->SetFilterOptions(engine::foCaseInsensitive);
  table_->SetFilter(text);
  table_->SetFiltered(true);
  Load();
  return true;
}

void ArchiveView::ClearFilter() {
  // The filter is switched off and its text cleared, then Load takes bookmarks of every row again.
  table_->SetFiltered(false);
  table_->SetFilter("");
  Load();
}

QString ArchiveView::ClipboardText() {
  QStringList lines{ArchiveCopyHeader()};
  for (const data::ArchivedTransaction& r : Rows()) lines << ArchiveCopyLine(r);
  return lines.join('\n');
}

}  // namespace lark::services

/*
 * Loads every archived account once, in code order, and steps a position through them.
 */
#include "services/src/archive/archive_view_accounts.h"

#include "data/src/table_handle.h"

namespace lark::services {

ArchiveAccountsView::ArchiveAccountsView(data::TDM& dm) {
  data::TableHandle t(dm, data::archaccount::kObject);
  t->ReadOnly = true;
  t->SetIndexName(data::archaccount::kCodeIndex);
  t->Open();
  rows_ = data::ReadArchivedAccounts(*t);
}

void ArchiveAccountsView::Previous() {
  // Previous and Next do nothing at either end, so pos_ stays within the rows when any exist.
  if (CanGoBack()) --pos_;
}

void ArchiveAccountsView::Next() {
  if (CanGoOn()) ++pos_;
}

}  // namespace lark::services

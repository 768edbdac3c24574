#include "services/src/archive/archive_form.h"

#include <exception>
#include <filesystem>

#include "data/src/account_table.h"
#include "data/src/archive_tables.h"
#include "data/src/data_module.h"
#include "data/src/table_handle.h"
#include "data/src/transaction_table.h"
#include "services/src/archive/archive_utils.h"

namespace lark::services {
namespace {

using engine::TTblBatch;
using engine::TTblDatabase;
using engine::TTblField;

bool CancelAsked(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// An empty date counts as earlier than any cut-off.
TDateTime DayOf(TTblField& f) { return f.IsNull() ? 0 : DateOf(f.AsDateTime()); }

}  // namespace

QString ArchiveFailureText(const QString& reason) {
  return "Archiving stopped before it was finished; everything archived so far is kept.\n" + reason;
}

ArchiveRun::ArchiveRun(data::TDM& dm, TDateTime today, int rowsPerCommit)
    : dm_(dm),
      today_(DateOf(today)),
      cutOff_(ArchiveUtils::ArchiveCutOffDate(dm, today)),
      rowsPerCommit_(rowsPerCommit > 0 ? rowsPerCommit : 1) {}

int ArchiveRun::LiveCount() { return data::TransactionCount(dm_); }

ArchiveOutcome ArchiveRun::Run(const Progress& progress, const std::atomic<bool>* cancel) {
  ArchiveOutcome out;
  try {
    // A data set another copy of the program holds can only be read here.
    for (const char* name : {"EDTransactions", "EDArchive", "EDAccounts"}) {
      TTblDatabase& db = dm_.Database(name);
      if (!db.Connected()) db.Open();
      if (db.OpenedReadOnly()) {
        out.error = ArchiveFailureText(
            QString::fromStdString(std::filesystem::path(db.DatabaseFileName()).filename().string()) +
            " can only be read: another copy of the program may have the data set open.");
        return out;
      }
    }
    out.liveBefore = LiveCount();
    if (!MoveTransactions(out, progress, cancel)) {
      out.cancelled = true;
      out.liveAfter = LiveCount();
      return out;
    }
    out.liveAfter = LiveCount();
    // Written after the transactions and before the accounts: a run that
    // stops in between has moved every old transaction.
    ArchiveUtils::SetLastArchiveDate(dm_, today_);
    MoveAccounts(out);
  } catch (const std::exception& e) {
    out.error = ArchiveFailureText(QString::fromLocal8Bit(e.what()));
  }
  return out;
}

bool ArchiveRun::MoveTransactions(ArchiveOutcome& out, const Progress& progress, const std::atomic<bool>* cancel) {
  const std::vector<TTblDatabase*> databases = {&dm_.Database("EDTransactions"), &dm_.Database("EDArchive")};
  data::TableHandle live(dm_, data::transact::kObject);
  data::TableHandle arch(dm_, data::archtransact::kObject);
  // One pass in stored order: no index is needed to find the old rows.
  live->SetIndexName("");
  live->Open();
  arch->SetIndexName("");
  arch->Open();
  data::RecordCopier copier(*live, *arch, data::ArchivedTransactionFields());
  TTblField& date = live->FieldByName(data::transact::kTranDate);
  auto tell = [&](const ArchiveCounts& c) {
    if (progress) progress(c);
  };

  ArchiveCounts seen;  // this batch's rows included
  live->First();
  while (!live->Eof()) {
    TTblBatch batch(databases);
    int moved = 0;
    while (!live->Eof() && moved < rowsPerCommit_ && !CancelAsked(cancel)) {
      ++seen.processed;
      bool tens = seen.processed % 10 == 0;
      if (DayOf(date) < cutOff_) {
        // Copied first, deleted second, both inside the batch: the commit
        // takes the pair whole or not at all.
        arch->Append();
        copier.Copy();
        arch->Post();
        live->Delete();  // on to the row that followed
        ++seen.archived;
        ++moved;
        tens = tens || seen.archived % 10 == 0;
      } else {
        live->Next();
      }
      if (tens) tell(seen);
    }
    batch.End();
    out.counts = seen;
    tell(seen);
    if (CancelAsked(cancel)) return false;
  }
  out.counts = seen;
  return true;
}

void ArchiveRun::MoveAccounts(ArchiveOutcome& out) {
  const std::vector<TTblDatabase*> databases = {&dm_.Database("EDAccounts"), &dm_.Database("EDArchive")};
  data::TableHandle accounts(dm_, data::account::kObject);
  accounts->SetFilter(engine::FilterEquals(data::account::kStatus, data::kStatusClosed));
  accounts->SetFiltered(true);
  accounts->Open();
  data::TableHandle archived(dm_, data::archaccount::kObject);
  archived->SetIndexName(data::archaccount::kCodeIndex);
  archived->Open();
  data::TableHandle rows(dm_, data::transact::kObject);
  rows->ReadOnly = true;
  rows->SetIndexName("AcCodeIndex");
  rows->Open();
  data::RecordCopier copier(*accounts, *archived, data::ArchivedAccountFields());
  TTblField& code = accounts->FieldByName(data::account::kCode);
  TTblField& closedOn = accounts->FieldByName(data::account::kArchiveDate);

  TTblBatch batch(databases);
  accounts->First();
  while (!accounts->Eof()) {
    if (DayOf(closedOn) >= cutOff_) {
      accounts->Next();
      continue;
    }
    const engine::TTblValue key(code.AsInteger());
    // An account its live transactions still name stays until they have
    // been archived; a code the archive already holds cannot be added twice.
    if (rows->Locate(data::transact::kAcCode, key) || archived->Locate(data::archaccount::kCode, key)) {
      ++out.accountsKept;
      accounts->Next();
      continue;
    }
    archived->Append();
    copier.Copy();
    archived->Post();
    accounts->Delete();
    ++out.accountsArchived;
  }
  batch.End();
}

}  // namespace lark::services

// The rules of "Import from file" (TImportGetFileForm): one account, one
// bank file (CSV, QIF, OFX or QFX), the review rows, and the import as one
// batch of commits.
//
// Stage 1: the account (by display name in the window, by Name or display
// name from larkdb) and the file. The format is decided by the content (an
// OFX header or <OFX>; a "!Type:" line or D/T/^ lines of QIF), the name's
// extension only when the content does not tell; an empty file, a QIF or
// OFX file without bank transactions and an investment statement are
// refused with a message.
// Stage 2 (CSV only): the column mapping, detected (DetectCsvMapping) or the
// one last used for the account when it still fits the file; every part can
// be changed and the rest detected again.
// Stage 3: the review rows: every line with its converted date and amount
// (rows that cannot be posted are "Error" with the reason, never dropped),
// duplicates of transactions already in the account "n" with the reason,
// notices of amount 0 and dates far from the rest of the file or from today
// "n" with the reason until the user ticks them, the cost codes suggested
// from the account's history. What the file cannot tell is asked, never
// guessed: which way round the dates are when each reads both ways, and
// whether unsigned amounts of a card account are money out or money in;
// nothing can be posted before the answer. A file in another currency than
// the account's is posted only once the user confirms it. Where the file
// gives the balance after its last row, the review compares it with the
// account's balance after the import.
// Import: every row whose verdict is "y" (in the grid's order) is posted
// through the posting engine as a deposit or withdrawal of type "Imported",
// all of them in one batch of commits: a failure anywhere leaves the data
// set without any of them. The mapping used is remembered for the account;
// OFX rows keep the bank's id.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/posting/posting_engine.h"
#include "services/src/import/csv_reader.h"
#include "services/src/import/import_duplicates.h"
#include "services/src/import/import_rows.h"
#include "services/src/import/ofx_reader.h"

namespace lark::services {

inline constexpr char kImportedType[] = "Imported";

enum class ImportFormat { None, Csv, Qif, Ofx };

struct ImportLoad {
  bool ok = false;
  QString message;  // why the file cannot be read
};

// The questions of a file that only the user can answer.
enum class DateOrder { Unknown, DayFirst, MonthFirst };
enum class Direction { Unknown, MoneyOut, MoneyIn };

struct ImportOutcome {
  bool posted = false;
  int count = 0;
  Money balance;  // of the account afterwards
  QString error;  // why nothing was posted
};

// Called with the rows done and the rows in all.
using ImportProgress = std::function<void(int done, int total)>;

class ImportFileForm {
 public:
  // `dc` may be null (larkdb): no display names, no cost code cache; `watch`
  // may be null.
  ImportFileForm(data::TDM& dm, data::Tdc* dc, ledger::TBalanceWatchs* watch, TDateTime today,
                 ledger::PostingEngine::Clock now = ledger::SystemNow);

  // Active accounts by display name with the "defaultac" account selected.
  ledger::Choices Accounts() const;
  // The account by its Name or display name; false when there is none.
  bool SetAccount(const QString& nameOrDisplay);
  QString AccountName() const { return account_; }
  int AccountCode() const { return acCode_; }

  ImportLoad LoadFile(const QString& path);
  ImportLoad LoadBytes(const QByteArray& bytes, const QString& fileName);
  ImportFormat Format() const { return format_; }

  // CSV: the mapping in force (detected at loading, or remembered) and the
  // records it reads.
  const CsvMapping& Mapping() const { return mapping_; }
  bool MappingRemembered() const { return remembered_; }
  void SetMapping(const CsvMapping& m);
  // Detects again what `fixed` does not hold fixed in `known`.
  void Redetect(const CsvMapping& known, const CsvFixed& fixed);
  const std::vector<CsvRecord>& Records() const { return records_; }
  int ColumnCount() const;
  // `n` lines of the file as text from the first record after `skipLines`
  // lines (for the window's line boxes: the header and the first data line).
  QStringList FirstLines(int n, int skipLines = 0) const;
  // The fields of the first data line of the mapping (the sample line).
  QStringList SampleLine() const;

  // What detection could not settle on the mapping page ("Date", "Amount"...).
  QStringList UnsureParts() const { return doubts_.unsure; }

  // The questions: asked while unanswered; answering reviews the rows again.
  bool AsksDateOrder() const;
  QString DateOrderQuestion() const;  // with the first date read both ways
  void AnswerDateOrder(DateOrder order);
  bool AsksDirection() const;
  QString DirectionQuestion() const;
  void AnswerDirection(Direction d);
  // The file's currency where it differs from the account's: the message
  // naming both; empty when they agree or the file names none.
  QString CurrencyMismatch() const;
  void ConfirmCurrency() { currencyConfirmed_ = true; }
  // "after this import the account's balance will be X; the bank's
  // statement says Y" where the file states its closing balance, with
  // "differ by Z" when they disagree; empty otherwise.
  QString BalanceCheck() const;
  bool BalanceDiffers() const;

  // OFX: the accounts of the statements ("id (kind)"), the first chosen.
  QStringList OfxAccounts() const;
  void ChooseOfxAccount(int index);
  // The index of the account with this id (as the file writes it), -1 when
  // the file holds none.
  int AccountIndexOfId(const QString& id) const;

  // Builds the review rows: reading, duplicates, cost codes.
  void Review(const ImportProgress& progress = {});
  const ImportRows& Rows() const { return rows_; }
  // The user's "y"/"n" ("Y" counts as "y"), and the cost code dialog's choice.
  void SetVerdict(int row, const QString& verdict);
  void SetCostCode(int row, const QString& code);
  // Orders the rows by converted date (errors last), or back to file order.
  void SortByDate(bool on);
  int CountOf(const QString& verdict) const;
  // The cost codes of the row's financial year and "[none]", its own selected.
  ledger::Choices CostCodes(int row) const;

  ImportOutcome Import(const ImportProgress& progress = {});

  // The CSV text of the rows with a header line, as `larkdb import` prints it.
  QString RowsAsCsv() const;

 private:
  void ReadCsvRecords();
  ImportRows ConvertRows() const;
  int ReferenceYear() const;
  void MarkNotices(ImportRows& rows) const;
  bool UnsignedAmounts() const;
  QString FileCurrency() const;
  std::optional<Money> StatementBalance() const;

  data::TDM& dm_;
  data::Tdc* dc_;
  TDateTime today_;
  ledger::PostingEngine engine_;
  QString account_;
  int acCode_ = 0;
  ImportFormat format_ = ImportFormat::None;
  QString text_;
  CsvMapping mapping_;
  bool remembered_ = false;
  std::vector<CsvRecord> records_;
  CsvDoubts doubts_;
  QString qifText_;
  DateOrder dateOrder_ = DateOrder::Unknown;
  bool qifAmbiguous_ = false;
  Direction direction_ = Direction::Unknown;
  bool cardAccount_ = false;
  QString accountCurrency_;
  Money accountBalance_;
  bool currencyConfirmed_ = false;
  ImportRows qifRows_;
  OfxReading ofx_;
  int ofxAccount_ = 0;
  ImportRows rows_;
};

}  // namespace lark::services

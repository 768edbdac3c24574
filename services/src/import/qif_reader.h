// Quicken interchange files (.qif).
//
// The format: lines, each a one-letter code and its value. A line
// "!Type:Bank" (or Cash, CCard, Oth A, Oth L) starts a list of bank
// transactions; "!Type:Invst" starts investment transactions, and
// "!Type:Cat", "!Type:Class", "!Type:Memorized", "!Account" and "!Option"
// lines start lists that hold no transactions of an account. Each
// transaction is a group of lines ended by "^": D the date, T (or U) the
// amount, P the payee, M the memo, N the number, L the category, S/E/$ the
// parts of a split (their sum is the T amount, which is what is posted).
// The payee is the row's details, the memo is kept beside it and the
// category (L) is offered as the row's cost code. Other codes are ignored.
//
// Dates are read by their parts, not by position: "12/31/99", "1/ 5'08",
// "01/05/2008", "2020-05-01", "22.12.2017". Quicken writes the month first;
// a file where some date has a first part over 12 writes the day first, and
// is read so throughout, as is one whose dates all read both ways but keep
// their order or lie close together only when read day first. An apostrophe before the year marks this century
// in old files; two-digit years are placed as everywhere else. Amounts
// carry a sign and may group thousands ("T-1,000.00").
//
// Empty lines are skipped. A transaction without a date or an amount, or
// whose date or amount does not read, is one "Error" row with the reason;
// the rest of the file is read all the same. Lines outside any list, and the
// lists that hold no bank transactions, are skipped.
#pragma once

#include <QString>

#include "services/src/import/import_rows.h"

namespace lark::services {

struct QifReading {
  ImportRows rows;
  int investmentRecords = 0;  // transactions of "!Type:Invst" lists, not read
  bool anyHeader = false;     // a "!" line was found
};

QifReading ReadQif(const QString& text, int referenceYear);

// A QIF date's text, month first unless `dayFirst`.
std::optional<TDateTime> ReadQifDate(const QString& text, bool dayFirst, int referenceYear);

}  // namespace lark::services

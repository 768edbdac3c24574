// The review rows of an import (what the working table ETImport held, kept
// as values): one per transaction found in the file, in file order,
// with the text as found, the converted date and amount, the cost code to
// post with and the verdict: "y" to post, "n" not to (a duplicate, a notice
// of amount 0, a date far from the rest, or the user's choice), "Error" for
// a row that cannot be posted, with the reason. What else the bank gave
// (the memo, the file's category, the row's currency and the balance after
// it) is kept beside them.
// Texts are kept whole, however long: nothing is cut before the user has
// seen it (the details are cut to the 45 characters of TTransact only when
// posted).
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::services {

inline constexpr char kVerdictYes[] = "y";
inline constexpr char kVerdictNo[] = "n";
inline constexpr char kVerdictError[] = "Error";

struct ImportRow {
  int line = 0;       // where it starts in the file (1 = first line)
  QString dateText;   // TranDateTxt
  TDateTime date = 0; // TranDateDate; 0 when it did not read
  QString details;
  QString amountText; // AmountTxt; a leading "-" marks money going out
  Money amount;       // AmountCurr, signed
  QString costCode = "[none]";
  QString verdict = kVerdictYes;  // OKtoImport
  QString reason;                 // why "Error" or "n"
  QString bankId;                 // the bank's transaction id (OFX FITID, CAMT entry reference)
  int order = 0;                  // index in file order
  QString memo;                   // the bank's second text (OFX MEMO, QIF M, a CSV purpose column)
  QString category;               // the category the file gives (QIF L)
  QString currency;               // the row's currency code where the file gives one
  std::optional<Money> balance;   // the balance after the row where the file gives one

  bool IsError() const { return verdict == kVerdictError; }
  void Fail(const QString& why) {
    verdict = kVerdictError;
    if (reason.isEmpty()) reason = why;
  }
};

using ImportRows = std::vector<ImportRow>;

}  // namespace lark::services

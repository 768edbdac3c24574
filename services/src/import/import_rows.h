// The review rows of an import (what the working table ETImport held, kept
// as values): one per transaction found in the file, in file order,
// with the text as found, the converted date and amount, the cost code to
// post with and the verdict: "y" to post, "n" not to (a duplicate, or the
// user's choice), "Error" for a row that cannot be posted, with the reason.
// Texts are kept whole, however long: nothing is cut before the user has
// seen it (the details are cut to the 45 characters of TTransact only when
// posted).
#pragma once

#include <QString>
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
  QString bankId;                 // OFX: the bank's transaction id (FITID)
  int order = 0;                  // index in file order

  bool IsError() const { return verdict == kVerdictError; }
  void Fail(const QString& why) {
    verdict = kVerdictError;
    if (reason.isEmpty()) reason = why;
  }
};

using ImportRows = std::vector<ImportRow>;

}  // namespace lark::services

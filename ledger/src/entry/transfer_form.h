// The transfer form's rules (TTransferForm): what the form shows for the two
// chosen accounts (currencies, the conversion field when a foreign account is
// involved, faster payments), the checks of OK in their order with their
// boxes, and the transfer through the posting engine with its report and the
// overdrawn warning of the paying account.
#pragma once

#include <QString>

#include "ledger/src/entry/entry_form_common.h"
#include "ledger/src/posting/posting_engine.h"

namespace lark::ledger {

struct TransferInput {
  QString from;  // display names; empty: nothing chosen
  QString to;
  QString details;
  QString amountText;
  QString convertText;
  QString dateText;
};

// One side of the transfer as the form shows it.
struct TransferSide {
  AccountFacts facts;
  QString currencyLabel;  // "Home Currency" or the account's currency; empty for no account
  bool foreignWarning = false;
};

// The whole form's state for the two chosen accounts.
struct TransferLayout {
  TransferSide from;
  TransferSide to;
  bool conversion = false;  // a foreign account is involved: "Converts to" is asked for
  QString typeLabel;        // "Convertion" with a conversion, else empty
  bool fastPay = false;     // both accounts support faster payments (no conversion)
  QString details;          // from + " > " + to
};

class TransferForm {
 public:
  TransferForm(data::TDM& dm, data::Tdc& dc, TBalanceWatchs* watch, TDateTime today,
               PostingEngine::Clock now = SystemNow);

  // Active accounts by display name, the "defaultac" account selected.
  Choices Accounts() const;
  TransferSide Side(const QString& merged) const;
  TransferLayout Layout(const QString& from, const QString& to) const;
  QString TodayText() const;

  // OK: the checks in order, the date questions, the transfer, the report
  // box and the overdrawn warning.
  EntryResult Ok(const TransferInput& in);
  const TransferResult& LastTransfer() const { return last_; }

 private:
  data::TDM& dm_;
  data::Tdc& dc_;
  TDateTime today_;
  PostingEngine engine_;
  TransferResult last_;
};

}  // namespace lark::ledger

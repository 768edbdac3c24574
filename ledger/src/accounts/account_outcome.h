// What an account window's action returns: whether it went through, the box
// to show (kind and exact text; no box when the text is empty) and, for a
// failed check, the field it names, which the window marks and focuses.
#pragma once

#include <QString>

#include "common/qt/dialogutils.h"

namespace lark::ledger {

enum class AccountField {
  None,
  Name,
  Bank,
  Type,
  Currency,
  StatementDay,
  DueDay,
  CreditLimit,
  NearAmount,
  OpeningBalance,
};

struct AccountOutcome {
  bool ok = false;
  BoxKind box = BoxKind::Info;
  QString text;
  AccountField field = AccountField::None;

  static AccountOutcome Done(const QString& text = {}) { return {true, BoxKind::Info, text, AccountField::None}; }
  static AccountOutcome Fail(BoxKind box, const QString& text, AccountField field = AccountField::None) {
    return {false, box, text, field};
  }
  static AccountOutcome Warn(const QString& text, AccountField field) { return Fail(BoxKind::Warning, text, field); }
};

}  // namespace lark::ledger

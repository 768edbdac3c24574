// Small pieces the instruction windows share: the window's object name per
// kind, and the short word of a kind in those names.
#pragma once

#include <QString>

#include "ledger/src/automatic/auto_instructions.h"

namespace lark::ledger::auto_ui {

// "Cred", "Debt" or "Tran", as in "AutoCredNewForm".
inline QString KindTag(AutoKind kind) {
  switch (kind) {
    case AutoKind::Credit: return "Cred";
    case AutoKind::Debit: return "Debt";
    case AutoKind::Transfer: break;
  }
  return "Tran";
}

}  // namespace lark::ledger::auto_ui

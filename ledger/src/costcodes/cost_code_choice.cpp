#include "ledger/src/costcodes/cost_code_choice.h"

#include "common/qt/dialogutils.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::ledger {

Choices CostCodeChooserList(const QString& caller, const QString& dateText, const QString& inOut) {
  if (caller != kTransactionEditCaller) {
    ErrorBox("FindCC - Caller Unknown");
    return {};
  }
  const std::optional<TDateTime> date = ReadDate(dateText);
  if (!date) return {};
  return CostCodeChoices(*date, inOut == "In" ? QString(kNoCostCode) : DefaultCostCode(), QString());
}

}  // namespace lark::ledger

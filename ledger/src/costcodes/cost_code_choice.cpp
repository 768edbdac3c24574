/*
 * Builds the cost code chooser's list for transaction editing: it checks the caller and the date
 * text, then hands the year's choices to CostCodeChoices.
 */
#include "ledger/src/costcodes/cost_code_choice.h"

#include "common/qt/dialogutils.h"
#include "ledger/src/costcodes/cost_code_totals.h"

namespace lark::ledger {

Choices CostCodeChooserList(data::TDM& dm, data::Tdc& dc, const QString& caller, const QString& dateText,
                            const QString& inOut) {
  // The comparison is exact, so the caller name in another letter case is refused as unknown.
  if (caller != kTransactionEditCaller) {
    ErrorBox("FindCC - Caller Unknown");
    return {};
  }
  const std::optional<TDateTime> date = ReadDate(dateText);
  if (!date) return {};
  return CostCodeChoices(dm, dc, *date, inOut == "In" ? QString(kNoCostCode) : DefaultCostCode(dm), QString());
}

}  // namespace lark::ledger

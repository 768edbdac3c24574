// The cost code chooser's list ("Select Cost Code", TFindCCForm): the cost
// codes of the financial year of a date and "[none]", with the entry to
// preselect. Only transaction editing uses the chooser; it names itself as
// the caller "Transactionedit".
#pragma once

#include <QString>

#include "ledger/src/entry/entry_form_common.h"

namespace lark::ledger {

inline constexpr char kTransactionEditCaller[] = "Transactionedit";

// For the caller "Transactionedit": the codes of the year of `dateText` (a
// short date) from the cost code cache and "[none]", sorted, with "[none]"
// selected for "In" and the default cost code otherwise (the first entry
// when the default is not in the year). Another caller gets the error box
// "FindCC - Caller Unknown" and an empty list; a date that does not read
// gets "Invalid Date entered" and an empty list.
Choices CostCodeChooserList(data::TDM& dm, data::Tdc& dc, const QString& caller, const QString& dateText,
                            const QString& inOut);

}  // namespace lark::ledger

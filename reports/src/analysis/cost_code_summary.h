// Cost code summary: each cost code of a financial year with its target,
// spending and what is left, the rows overspent, and the clipboard text.
#pragma once

#include <QString>
#include <vector>

#include "common/src/money.h"

namespace lark::data {
class TDM;
}

namespace lark::reports {

struct SummaryRow {
  QString name;
  Money yearTarget, yearActual, yearLeft;  // left = target - actual
  bool red() const { return yearLeft < Money(); }
};

std::vector<SummaryRow> SummaryRows(data::TDM& dm, const QString& finYear);
// The financial years of TFinYear, smallest first.
std::vector<QString> SummaryYears(data::TDM& dm);
QString SummaryClipboardText(const std::vector<SummaryRow>& rows);

}  // namespace lark::reports

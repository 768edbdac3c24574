/*
 * Lists each cost code of a financial year with its target, actual spend and what is left, and
 * copies that list as tab-separated text under a header line.
 */
#include "reports/src/analysis/cost_code_summary.h"

#include <QStringList>

#include "common/qt/locale_format.h"
#include "data/src/cost_code_tables.h"

namespace lark::reports {

std::vector<SummaryRow> SummaryRows(data::TDM& dm, const QString& finYear) {
  std::vector<SummaryRow> rows;
  for (const data::CostCodeYear& c : data::CostCodeYears(dm, finYear))
    rows.push_back({c.name, c.yearTarget, c.yearActual, c.yearTarget - c.yearActual});
  return rows;
}

std::vector<QString> SummaryYears(data::TDM& dm) { return data::FinYearRows(dm); }

// Unlike the status copy, no line here ends with a tab.
QString SummaryClipboardText(const std::vector<SummaryRow>& rows) {
  QString text = QStringList{"Name", "Annual Target", "Actual Spend", "Amount Left"}.join('\t') + "\n";
  for (const SummaryRow& r : rows)
    text += QStringList{r.name, MoneyToLocaleText(r.yearTarget), MoneyToLocaleText(r.yearActual),
                        MoneyToLocaleText(r.yearLeft)}
                .join('\t') +
            "\n";
  return text;
}

}  // namespace lark::reports

/*
 * Picks the list position of the year to show first: the first entry equal to `todayYear`, else
 * the last entry.
 */
#include "reports/src/analysis/analysis_years.h"

#include <algorithm>

namespace lark::reports {

int ChooseYear(const std::vector<QString>& years, const QString& todayYear) {
  const auto it = std::find(years.begin(), years.end(), todayYear);
  if (it != years.end()) return static_cast<int>(it - years.begin());
  return static_cast<int>(years.size()) - 1;
}

}  // namespace lark::reports

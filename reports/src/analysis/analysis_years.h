// The financial year an analysis window starts on: today's when it is
// offered, else the latest offered.
#pragma once

#include <QString>
#include <vector>

namespace lark::reports {

// Index into `years` (smallest first) of `todayYear`, else of the last
// entry; -1 for an empty list.
int ChooseYear(const std::vector<QString>& years, const QString& todayYear);

}  // namespace lark::reports

#include "reports/src/analysis/chart_axis.h"

#include <algorithm>
#include <cmath>

namespace lark::reports {

AxisTicks NiceAxis(double low, double high, int maxTicks) {
  maxTicks = std::max(maxTicks, 2);
  if (low > high) std::swap(low, high);
  if (high - low < 1e-9) {
    low -= 1;
    high += 1;
  }
  const double raw = (high - low) / (maxTicks - 1);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  AxisTicks t;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0, 20.0}) {
    t.step = m * magnitude;
    // A hair of tolerance so a value on a tick does not add one more.
    t.low = std::floor(low / t.step + 1e-9) * t.step;
    t.high = std::ceil(high / t.step - 1e-9) * t.step;
    t.count = static_cast<int>(std::lround((t.high - t.low) / t.step)) + 1;
    if (t.count <= maxTicks) break;
  }
  // No "-0" at a limit.
  if (t.low == 0) t.low = 0;
  if (t.high == 0) t.high = 0;
  return t;
}

}  // namespace lark::reports

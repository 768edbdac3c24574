// Round axis limits for the charts: the ticks fall on 1, 2, 2.5 or 5 times a
// power of ten, the limits on whole ticks around the values, so an axis
// reads -2,500 / 0 / 2,500 ... rather than 14820.4.
#pragma once

namespace lark::reports {

struct AxisTicks {
  double low = 0, high = 1, step = 1;
  int count = 2;  // ticks, both ends included
};

// Covers [low, high] with at most `maxTicks` ticks (at least 2).
AxisTicks NiceAxis(double low, double high, int maxTicks = 8);

}  // namespace lark::reports

// Round axis limits: ticks on 1, 2, 2.5 or 5 times a power of ten, limits on
// whole ticks around the values, never more ticks than asked.
#include <gtest/gtest.h>

#include "reports/src/analysis/chart_axis.h"

namespace analysis_chart_axis_test {

using namespace lark::reports;

namespace {

TEST(NiceAxis, TicksFallOnRoundValues) {
  const struct {
    double low, high;
    double wantLow, wantHigh, step;
  } cases[] = {
      {-100, 14820.4, -2500, 15000, 2500},  // the history total's old limits
      {0, 1, 0, 1, 0.2},
      {-10, 95, -20, 100, 20},
      {455.5, 545.5, 440, 560, 20},
      {-5250.25, 0, -6000, 0, 1000},
      {100, 100, 99, 101, 0.5},  // a flat line still gets an axis
      {0, 700000, 0, 700000, 100000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high));
    const AxisTicks t = NiceAxis(c.low, c.high);
    EXPECT_DOUBLE_EQ(t.low, c.wantLow);
    EXPECT_DOUBLE_EQ(t.high, c.wantHigh);
    EXPECT_DOUBLE_EQ(t.step, c.step);
    EXPECT_LE(t.count, 8);
    EXPECT_EQ(t.count, static_cast<int>((t.high - t.low) / t.step + 0.5) + 1);
    EXPECT_LE(t.low, c.low);
    EXPECT_GE(t.high, c.high);
  }
}

}  // namespace

}  // namespace analysis_chart_axis_test

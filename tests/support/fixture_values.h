// The short ways every fixture writes a day and an amount of whole units.
#pragma once

#include "common/src/datetime.h"
#include "common/src/money.h"

namespace lark::fixture {

inline TDateTime Day(int y, int m, int d) { return *EncodeDate(y, m, d); }
inline Money Units(double v) { return Money::FromStored(v); }

}  // namespace lark::fixture

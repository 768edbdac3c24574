// The cost code a transaction without one carries, as stored in its rows.
#pragma once

namespace lark::data {

inline constexpr char kNoCostCode[] = "[none]";

}  // namespace lark::data

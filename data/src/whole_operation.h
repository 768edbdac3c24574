// One operation of the program over the data set (a posting, an edit, a
// rename...) as one transaction: every table it writes in whichever of the
// eight databases commits together, durable before the operation returns,
// so that after a crash or a power loss the data set holds the operation
// whole or not at all. A failure inside it, or a failed commit, keeps none
// of it; the commit's failure is thrown with the file and the reason, so a
// window never reports as done what was not saved. Operations nest: an inner
// one commits with the outermost.
#pragma once

#include <type_traits>
#include <utility>

#include "data/src/data_module.h"
#include "engine/tbl.h"

namespace lark::data {

template <class F>
auto AsOneOperation(TDM& dm, F&& work) -> decltype(work()) {
  engine::TTblBatch batch(dm.AllDatabases());
  if constexpr (std::is_void_v<decltype(work())>) {
    std::forward<F>(work)();
    batch.End();
  } else {
    auto result = std::forward<F>(work)();
    batch.End();
    return result;
  }
}

}  // namespace lark::data

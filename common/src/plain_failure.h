// The words a user reads when the table engine fails under a window. The
// engine's own messages name its classes and functions ("Error in
// TTblDataSet.InternalPost - table is read only."), which mean nothing to the
// person at the keyboard; this turns them into what went wrong, the file where
// the engine names one, and what to do. Texts that are not the engine's pass
// unchanged, so it is safe to apply to any failure shown in a box.
#pragma once

#include <string>

namespace lark {

std::string PlainFailureText(const std::string& what);

}  // namespace lark

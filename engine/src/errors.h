// Exceptions raised by the table engine. Every failure carries the exact text
// the engine documents for it; callers show `what()` unchanged.
#pragma once

#include <stdexcept>
#include <string>

namespace lark::engine {

// A plain engine error with a fixed message text.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace lark::engine

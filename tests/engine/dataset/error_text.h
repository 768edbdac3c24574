// The message an engine call fails with, for comparing with the exact text.
#pragma once

#include <exception>
#include <functional>
#include <string>

inline std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// Exceptions raised by the table engine. Every failure carries the exact text
// the engine documents for it; callers show `what()` unchanged.
#pragma once

#include <stdexcept>
#include <initializer_list>
#include <string>

namespace lark::engine {

// A plain engine error with a fixed message text.
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The numbered family: "<component>: <text> - Native error: <nnnnn>", the text
// being the number's entry with its %s/%d placeholders filled in order.
class ETblException : public EngineError {
 public:
  ETblException(int number, const std::string& component, std::initializer_list<std::string> args = {});
  int number() const { return number_; }
  // The entry for a number, unfilled; empty for an unknown number.
  static const char* Text(int number);

 private:
  int number_;
};

// The files of a folder that commit together do not belong together (a
// journal without its commit log, a file restored over a newer journal...):
// nothing of the folder is opened, and no byte of it was written. The text
// names every file concerned and what to do.
class DataSetRefused : public EngineError {
 public:
  using EngineError::EngineError;
};

// The dataset layer's database error (raised for key violations).
class EDatabaseError : public EngineError {
 public:
  using EngineError::EngineError;
};

}  // namespace lark::engine

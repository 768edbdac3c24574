// The silent abort: thrown to end the current user action after a failure or
// a refused confirmation. The application's event dispatch catches it and
// shows nothing. Deliberately not a std::exception, so that generic handlers
// for real errors do not swallow it.
#pragma once

namespace lark {

struct SilentAbort {};

[[noreturn]] inline void Abort() { throw SilentAbort{}; }

}  // namespace lark

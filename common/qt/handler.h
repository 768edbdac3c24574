// Runs a window's handlers so that the silent abort ends one quietly and any
// other failure ends it with an error box. The exception is caught right at
// the handler: Qt's own frames are not exception-safe, so nothing may unwind
// through a signal emission or an event dispatch. The application's notify()
// stays as the last net only.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

#include "common/qt/dialogutils.h"
#include "common/src/silent_abort.h"

namespace lark {

template <class F>
void RunHandler(F&& handler) {
  try {
    std::forward<F>(handler)();
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    ErrorBox(FailureText(e.what()));
  }
}

// connect() for a handler that takes no arguments, e.g. a button's
// `BSaveClick`: the signal's arguments are dropped.
template <class Sender, class Signal, class Receiver>
QMetaObject::Connection ConnectHandler(const Sender* sender, Signal signal, Receiver* receiver,
                                       void (Receiver::*handler)()) {
  return QObject::connect(sender, signal, receiver,
                          [receiver, handler] { RunHandler([&] { (receiver->*handler)(); }); });
}

// connect() for a callable: one that takes the signal's arguments gets them
// (a grid's double click with its index), any other is called without.
template <class Sender, class Signal, class F>
QMetaObject::Connection ConnectHandler(const Sender* sender, Signal signal, const QObject* context, F handler) {
  return QObject::connect(sender, signal, context, [handler](const auto&... args) {
    RunHandler([&] {
      if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
        handler(args...);
      else
        handler();
    });
  });
}

}  // namespace lark

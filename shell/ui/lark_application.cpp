/*
 * Sets up the application object: the constructor installs a message-box prompter and keeps the
 * one it replaced, and event dispatch turns a silent abort or a standard exception into an ended
 * handler instead of letting it leave the event loop.
 */
#include "shell/ui/lark_application.h"

#include <exception>

#include "common/qt/dialogutils.h"
#include "common/src/silent_abort.h"
#include "shell/ui/message_box_prompter.h"

namespace lark {

LarkApplication::LarkApplication(int& argc, char** argv)
    : QApplication(argc, argv), prompter_(std::make_unique<MessageBoxPrompter>()) {
  setApplicationName("Ledgerlark");
  previous_ = SetPrompter(prompter_.get());
}

LarkApplication::~LarkApplication() {
  // Puts back the earlier prompter only if ours is still current, so a prompter installed later
  // stays in place.
  if (&CurrentPrompter() == prompter_.get()) SetPrompter(previous_);
}

bool LarkApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const SilentAbort&) {
    return true;
  } catch (const std::exception& e) {
    // An unexpected failure ends the handler with a message instead of
    // ending the program.
    ErrorBox(FailureText(e.what()));
    return true;
  }
}

}  // namespace lark

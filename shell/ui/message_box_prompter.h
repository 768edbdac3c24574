// The programs' prompter: modal Qt message boxes over the active window.
#pragma once

#include "common/qt/dialogutils.h"

namespace lark {

class MessageBoxPrompter : public Prompter {
 public:
  Answer Ask(BoxKind kind, const QString& text) override;
};

}  // namespace lark

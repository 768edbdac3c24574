// Windows that show lists keep the size their user gave them: the size is
// stored under the window's name when it is hidden and given back when it is
// next shown. Stored in the user's own settings, beside the data directory.
#pragma once

class QWidget;

namespace lark::ui {

// Idempotent; the window must have an object name.
void RememberWindowSize(QWidget* window);

}  // namespace lark::ui

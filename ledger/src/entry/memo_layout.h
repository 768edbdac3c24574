// The information memo's layout (Tdialogmemoform): the text split at "|"
// into centred lines with a spacer line of two blanks between them, and the
// window's height, memo height and button position for that many lines.
#pragma once

#include <QString>
#include <QStringList>

namespace lark::ledger {

struct MemoLayout {
  QStringList lines;  // segments with a "  " spacer after each but the last
  int formHeight = 0;
  int memoHeight = 0;
  int buttonTop = 0;
};

// At most 25 segments are laid out (50 lines); the rest is dropped.
MemoLayout LayOutMemo(const QString& text);

}  // namespace lark::ledger

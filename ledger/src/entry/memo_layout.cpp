/*
 * Splits memo text at "|" into lines with a two-blank spacer between them and sizes the window
 * from the line count.
 */
#include "ledger/src/entry/memo_layout.h"

namespace lark::ledger {

namespace {
constexpr int kMaxLines = 50;
constexpr int kLineHeight = 19;
}  // namespace

MemoLayout LayOutMemo(const QString& text) {
  MemoLayout m;
  for (const QString& segment : text.split('|')) {
    if (m.lines.size() >= kMaxLines) break;
    m.lines << segment << "  ";
  }
  // n is counted before the last spacer is removed: "a|b" gives n 4, three lines, form height 180,
  // memo height 57, button top 92.
  const int n = static_cast<int>(m.lines.size());  // two lines per segment
  if (!m.lines.isEmpty()) m.lines.removeLast();
  m.formHeight = kLineHeight * n + 104;
  m.memoHeight = kLineHeight * n - kLineHeight;
  m.buttonTop = kLineHeight * n + 16;
  return m;
}

}  // namespace lark::ledger

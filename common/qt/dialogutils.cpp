/*
 * Every message box goes through one Prompter pointer. SetPrompter swaps it, and CurrentPrompter
 * falls back to a file-local stderr prompter while none is installed. Each box function asks once
 * with its own BoxKind, and the OK-style boxes drop the answer and return "OK".
 */
#include "common/qt/dialogutils.h"

#include "common/qt/text_qt.h"
#include "common/src/plain_failure.h"

#include <cstdio>

namespace lark {
namespace {

// Used whenever no prompter is installed. The text goes to stderr, and every yes/no kind answers
// No, so with no one to ask a question is refused.
class StderrPrompter : public Prompter {
 public:
  Answer Ask(BoxKind kind, const QString& text) override {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    const bool yesNo = kind == BoxKind::Confirm || kind == BoxKind::WarnYesNo || kind == BoxKind::PlainYesNo;
    return yesNo ? Answer::No : Answer::Ok;
  }
};

StderrPrompter gFallback;
Prompter* gPrompter = nullptr;

}  // namespace

Prompter* SetPrompter(Prompter* p) {
  Prompter* old = gPrompter;
  gPrompter = p;
  return old;
}

Prompter& CurrentPrompter() { return gPrompter ? *gPrompter : gFallback; }

QString ErrorBox(const QString& text) { CurrentPrompter().Ask(BoxKind::Error, text); return "OK"; }
QString InfoBox(const QString& text) { CurrentPrompter().Ask(BoxKind::Info, text); return "OK"; }
QString WarningBox(const QString& text) { CurrentPrompter().Ask(BoxKind::Warning, text); return "OK"; }
Answer ConfirmYesNo(const QString& text) { return CurrentPrompter().Ask(BoxKind::Confirm, text); }
Answer WarnYesNo(const QString& text) { return CurrentPrompter().Ask(BoxKind::WarnYesNo, text); }
Answer PlainYesNo(const QString& text) { return CurrentPrompter().Ask(BoxKind::PlainYesNo, text); }
void PlainMessage(const QString& text) { CurrentPrompter().Ask(BoxKind::Plain, text); }

QString FailureText(const char* what) { return QStringFromWin1252(PlainFailureText(what)); }

}  // namespace lark

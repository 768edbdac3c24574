// The program's message boxes. Every box goes through one replaceable
// Prompter: the programs install the Qt message-box one, tests install a
// ScriptedPrompter (common/qt/scripted_prompter.h).
#pragma once

#include <QString>

namespace lark {

enum class BoxKind { Error, Info, Warning, Confirm, WarnYesNo, PlainYesNo, Plain };
enum class Answer { Ok, Yes, No };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Shows one modal box; OK boxes answer Ok, Yes/No boxes Yes or No.
  virtual Answer Ask(BoxKind kind, const QString& text) = 0;
};

// Installs p (not owned) and returns the one it replaces. nullptr restores
// the fallback, which writes the text to stderr and answers No.
Prompter* SetPrompter(Prompter* p);
Prompter& CurrentPrompter();

// The boxes. OK boxes return the text "OK".
QString ErrorBox(const QString& text);
QString InfoBox(const QString& text);
QString WarningBox(const QString& text);
Answer ConfirmYesNo(const QString& text);
Answer WarnYesNo(const QString& text);
Answer PlainYesNo(const QString& text);
// A plain message without an icon and only an OK button.
void PlainMessage(const QString& text);

// A failure in the words its box shows: the table engine's messages, which
// name its classes, become what went wrong and what to do; others stay.
QString FailureText(const char* what);

}  // namespace lark

/*
 * The constructor installs the prompter through SetPrompter and keeps whatever was installed
 * before; the destructor puts that back, so nested instances restore correctly only when destroyed
 * in reverse order.
 */
#include "common/qt/scripted_prompter.h"

namespace lark {

ScriptedPrompter::ScriptedPrompter(std::initializer_list<Answer> answers)
    : answers_(answers), previous_(SetPrompter(this)) {}

ScriptedPrompter::~ScriptedPrompter() { SetPrompter(previous_); }

// Every box is recorded first. Only Confirm, WarnYesNo and PlainYesNo consume a scripted answer;
// the other kinds get Ok.
Answer ScriptedPrompter::Ask(BoxKind kind, const QString& text) {
  shown_.push_back(Shown{kind, text});
  if (kind != BoxKind::Confirm && kind != BoxKind::WarnYesNo && kind != BoxKind::PlainYesNo) return Answer::Ok;
  if (answers_.empty()) {
    ++unscripted_;
    return Answer::No;
  }
  const Answer a = answers_.front();
  answers_.pop_front();
  return a;
}

void ScriptedPrompter::AddAnswers(std::initializer_list<Answer> answers) {
  answers_.insert(answers_.end(), answers);
}

std::vector<QString> ScriptedPrompter::texts() const {
  std::vector<QString> out;
  for (const Shown& s : shown_) out.push_back(s.text);
  return out;
}

// Readable names for test messages; "?" for a value outside the enumerators.
const char* BoxKindName(BoxKind kind) {
  switch (kind) {
    case BoxKind::Error: return "Error";
    case BoxKind::Info: return "Info";
    case BoxKind::Warning: return "Warning";
    case BoxKind::Confirm: return "Confirm";
    case BoxKind::WarnYesNo: return "WarnYesNo";
    case BoxKind::PlainYesNo: return "PlainYesNo";
    case BoxKind::Plain: return "Plain";
  }
  return "?";
}

}  // namespace lark

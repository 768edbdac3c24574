// A prompter for tests: installs itself for its lifetime, records every box
// (kind and exact text) and answers Yes/No boxes from a script, in order.
// OK boxes take no answer from the script. A Yes/No box with the script used
// up answers No and counts as unscripted.
#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "common/qt/dialogutils.h"

namespace lark {

class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    BoxKind kind;
    QString text;
    bool operator==(const Shown& o) const { return kind == o.kind && text == o.text; }
  };

  explicit ScriptedPrompter(std::initializer_list<Answer> answers = {});
  ~ScriptedPrompter() override;
  ScriptedPrompter(const ScriptedPrompter&) = delete;
  ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

  Answer Ask(BoxKind kind, const QString& text) override;

  void AddAnswers(std::initializer_list<Answer> answers);
  const std::vector<Shown>& shown() const { return shown_; }
  std::vector<QString> texts() const;
  int unscripted() const { return unscripted_; }
  size_t answersLeft() const { return answers_.size(); }
  void clear() { shown_.clear(); }

 private:
  std::deque<Answer> answers_;
  std::vector<Shown> shown_;
  int unscripted_ = 0;
  Prompter* previous_ = nullptr;
};

const char* BoxKindName(BoxKind kind);

}  // namespace lark

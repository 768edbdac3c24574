/*
 * Checks ScriptedPrompter, which stands in for the message-box functions while it is alive. It
 * records each box's kind and text, and answers yes/no prompts from its list in order. Boxes with
 * only OK return "OK" without using up an answer, and a prompt after the list is exhausted gets No
 * and is counted as unscripted.
 */
#include <gtest/gtest.h>

#include "common/qt/scripted_prompter.h"

namespace platform_prompter_test {

using namespace lark;

namespace {

TEST(ScriptedPrompterTest, RecordsKindsAndTextsAndAnswersInOrder) {
  ScriptedPrompter p({Answer::Yes, Answer::No, Answer::Yes});
  EXPECT_EQ(ErrorBox("Bailout on copy"), "OK");
  EXPECT_EQ(ConfirmYesNo("Delete?"), Answer::Yes);
  EXPECT_EQ(InfoBox("Data Copied to Clipboard"), "OK");
  EXPECT_EQ(WarnYesNo("Sure?"), Answer::No);
  EXPECT_EQ(WarningBox("Table upgrade required"), "OK");
  EXPECT_EQ(PlainYesNo("Plain?"), Answer::Yes);
  PlainMessage("Bad Root");
  // The three scripted answers went to the Confirm, WarnYesNo and first PlainYesNo prompts, so
  // this prompt is the unscripted one.
  EXPECT_EQ(PlainYesNo("Unscripted?"), Answer::No);

  const std::vector<ScriptedPrompter::Shown> expected = {
      {BoxKind::Error, "Bailout on copy"}, {BoxKind::Confirm, "Delete?"},
      {BoxKind::Info, "Data Copied to Clipboard"}, {BoxKind::WarnYesNo, "Sure?"},
      {BoxKind::Warning, "Table upgrade required"}, {BoxKind::PlainYesNo, "Plain?"},
      {BoxKind::Plain, "Bad Root"}, {BoxKind::PlainYesNo, "Unscripted?"},
  };
  EXPECT_EQ(p.shown(), expected);
  EXPECT_EQ(p.unscripted(), 1);
  // All the scripted answers have been used; none is left over.
  EXPECT_EQ(p.answersLeft(), 0u);
}

// Prompters nest: the inner one takes every box while it lives, and the outer one takes over again
// once the inner one is destroyed.
TEST(ScriptedPrompterTest, RestoresThePreviousPrompter) {
  ScriptedPrompter outer({Answer::Yes});
  {
    ScriptedPrompter inner({Answer::No});
    EXPECT_EQ(ConfirmYesNo("inner"), Answer::No);
    EXPECT_EQ(inner.texts(), std::vector<QString>{"inner"});
  }
  EXPECT_EQ(ConfirmYesNo("outer"), Answer::Yes);
  // The outer prompter recorded only the box shown after the inner one ended.
  EXPECT_EQ(outer.texts(), std::vector<QString>{"outer"});
}

}  // namespace

}  // namespace platform_prompter_test

/*
 * Checks that a dialog call takes its reply from what was queued before it, falls back to the
 * Escape or cancel result otherwise, and is recorded.
 */
#include "ui/queued_dialogs.h"

#include <gtest/gtest.h>

namespace veltrix::ui {
namespace {

TEST(QueuedDialogs, AnswersFromTheQueueElseEscape) {
  QueuedDialogs d;
  EXPECT_EQ(d.MessageBox("q", MessageKind::Warning, MessageButtons::YesNo), MessageResult::No);
  d.QueueAnswer(MessageResult::Yes);
  EXPECT_EQ(d.MessageBox("q", MessageKind::Warning, MessageButtons::YesNo), MessageResult::Yes);
  d.QueueAnswer(MessageResult::Yes);  // not offered by an OK box: Escape answers
  EXPECT_EQ(d.MessageBox("i", MessageKind::Information, MessageButtons::Ok), MessageResult::Ok);
  d.QueueAnswer(MessageResult::Ok, "typed");
  EXPECT_EQ(d.InputBox("c", "p", "proposed"), "typed");
  // Ok queued without text accepts the proposed value; the next call finds nothing queued and
  // gives nullopt.
  d.QueueAnswer(MessageResult::Ok);
  EXPECT_EQ(d.InputBox("c", "p", "proposed"), "proposed");
  EXPECT_EQ(d.InputBox("c", "p", "proposed"), std::nullopt);
  d.QueueChoice("C:\\a.exe");
  EXPECT_EQ(d.OpenFile({}), "C:\\a.exe");
  EXPECT_EQ(d.SelectFolder({}), std::nullopt);
  // Input boxes are not counted here, only the three MessageBox calls.
  ASSERT_EQ(d.messages.size(), 3u);
  EXPECT_EQ(d.messages[1].answer, MessageResult::Yes);
  // Both file dialogs share one list in call order, so index 1 is SelectFolder, recorded though it
  // returned nothing.
  EXPECT_EQ(d.file_dialogs[1].type, "folder");
}

TEST(Dialogs, DefaultAndEscapeButtons) {
  EXPECT_EQ(DefaultAnswer(MessageButtons::Ok), MessageResult::Ok);
  EXPECT_EQ(DefaultAnswer(MessageButtons::YesNo), MessageResult::Yes);
  EXPECT_EQ(EscapeAnswer(MessageButtons::YesNo), MessageResult::No);
  EXPECT_EQ(MessageCaption(MessageKind::Confirmation), "Confirm");
}

}  // namespace
}  // namespace veltrix::ui

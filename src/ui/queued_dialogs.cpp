/*
 * Answers dialogs from two queues: one shared by message and input boxes, the other by the file
 * and folder dialogs. Each call takes at most one entry, stores a record with the answer, tells
 * the listener and then returns. Answers must therefore be queued in the order the dialogs will
 * appear.
 */
#include "ui/queued_dialogs.h"

namespace veltrix::ui {

void QueuedDialogs::QueueAnswer(MessageResult button, std::optional<std::string> text) {
  answers_.push_back(Answer{button, std::move(text)});
}

void QueuedDialogs::QueueChoice(std::optional<std::string> path) { choices_.push_back(std::move(path)); }

MessageResult QueuedDialogs::MessageBox(const std::string& text, MessageKind kind, MessageButtons buttons) {
  MessageResult answer = EscapeAnswer(buttons);
  if (!answers_.empty()) {
    if (Offers(buttons, answers_.front().button)) answer = answers_.front().button;
    // The entry is used up even when its button was not offered: a queued Ok meeting a Yes/No box
    // yields No and is gone.
    answers_.pop_front();
  }
  messages.push_back(MessageRecord{text, kind, buttons, answer});
  // The listener gets a reference into the vector, valid only until another record is added.
  if (on_message) on_message(messages.back());
  return answer;
}

std::optional<std::string> QueuedDialogs::InputBox(const std::string& caption, const std::string& prompt,
                                                   const std::string& text) {
  std::optional<std::string> answer;
  if (!answers_.empty()) {
    const Answer& a = answers_.front();
    // The text is copied out before pop_front destroys the entry. Yes queued without text returns
    // the proposed text; No leaves the answer empty.
    if (a.button == MessageResult::Ok || a.button == MessageResult::Yes) answer = a.text.value_or(text);
    answers_.pop_front();
  }
  inputs.push_back(InputRecord{caption, prompt, text, answer});
  if (on_input) on_input(inputs.back());
  return answer;
}

std::optional<std::string> QueuedDialogs::Choose(std::string type, const FileDialogRequest& request) {
  std::optional<std::string> answer;
  if (!choices_.empty()) {
    // A queued nullopt and an empty queue both end as cancelled, but only the former uses up an
    // entry.
    answer = std::move(choices_.front());
    choices_.pop_front();
  }
  file_dialogs.push_back(FileDialogRecord{std::move(type), request, answer});
  if (on_file_dialog) on_file_dialog(file_dialogs.back());
  return answer;
}

std::optional<std::string> QueuedDialogs::OpenFile(const FileDialogRequest& request) { return Choose("open", request); }

std::optional<std::string> QueuedDialogs::SaveFile(const FileDialogRequest& request) { return Choose("save", request); }

std::optional<std::string> QueuedDialogs::SelectFolder(const FileDialogRequest& request) {
  return Choose("folder", request);
}

}  // namespace veltrix::ui

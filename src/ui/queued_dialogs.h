#pragma once
// Dialogs answered from queues, for scripts and tests. Every dialog shown is
// recorded with its answer and reported to the listener, in order.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace veltrix::ui {

struct MessageRecord {
  std::string text;
  MessageKind kind = MessageKind::Information;
  MessageButtons buttons = MessageButtons::Ok;
  MessageResult answer = MessageResult::Ok;
};

struct InputRecord {
  std::string caption, prompt, text;
  std::optional<std::string> answer;  // nullopt: cancelled
};

struct FileDialogRecord {
  std::string type;  // "open", "save" or "folder"
  FileDialogRequest request;
  std::optional<std::string> answer;  // nullopt: cancelled
};

class QueuedDialogs : public Dialogs {
 public:
  // The answer of the next message or input box. For an input box, Ok or Yes
  // accepts (`text` when given, else the proposed text) and No or Cancel cancels.
  void QueueAnswer(MessageResult button, std::optional<std::string> text = std::nullopt);
  // The answer of the next file or folder dialog; nullopt cancels.
  void QueueChoice(std::optional<std::string> path);
  bool HasPendingAnswers() const { return !answers_.empty() || !choices_.empty(); }

  // A message box with no queued answer, or one whose answer it does not
  // offer, gets its Escape answer. An input or file dialog with none is cancelled.
  MessageResult MessageBox(const std::string& text, MessageKind kind, MessageButtons buttons) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& text) override;
  std::optional<std::string> OpenFile(const FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const FileDialogRequest& request) override;
  std::optional<std::string> SelectFolder(const FileDialogRequest& request) override;

  std::vector<MessageRecord> messages;
  std::vector<InputRecord> inputs;
  std::vector<FileDialogRecord> file_dialogs;

  std::function<void(const MessageRecord&)> on_message;
  std::function<void(const InputRecord&)> on_input;
  std::function<void(const FileDialogRecord&)> on_file_dialog;

 private:
  struct Answer {
    MessageResult button;
    std::optional<std::string> text;
  };
  std::optional<std::string> Choose(std::string type, const FileDialogRequest& request);

  std::deque<Answer> answers_;
  std::deque<std::optional<std::string>> choices_;
};

}  // namespace veltrix::ui

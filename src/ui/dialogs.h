#pragma once
// The modal dialogs the pages use: the one message box, the input box and the
// open-file, save-file and folder dialogs. The Qt front end shows real dialogs, the CLI
// answers from a queue, tests script them.
#include <optional>
#include <string>
#include <string_view>

namespace veltrix::ui {

enum class MessageKind { Warning, Error, Information, Confirmation };
enum class MessageButtons { Ok, YesNo };
enum class MessageResult { Ok, Yes, No, Cancel };

std::string_view MessageCaption(MessageKind kind);  // "Warning", "Error", "Information", "Confirm"
std::string_view KindName(MessageKind kind);        // "warning", "error", "information", "confirmation"
std::string_view ButtonsName(MessageButtons buttons);  // "ok", "yesno"
std::string_view ResultName(MessageResult result);     // "ok", "yes", "no", "cancel"
std::optional<MessageResult> ParseResult(std::string_view name);
// OK when the set has it, else Yes.
MessageResult DefaultAnswer(MessageButtons buttons);
// What the Escape key answers: Cancel when present, else No, else OK.
MessageResult EscapeAnswer(MessageButtons buttons);
// Whether `result` is one of the set's buttons.
bool Offers(MessageButtons buttons, MessageResult result);

struct FileDialogRequest {
  std::string title;
  std::string filter;   // "Programs (*.exe)|*.exe|All files (*.*)|*.*"
  std::string initial;  // initial folder or file name
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal, centred; returns the button pressed.
  virtual MessageResult MessageBox(const std::string& text, MessageKind kind, MessageButtons buttons) = 0;
  // The entered text, or nullopt when cancelled.
  virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& text) = 0;
  // A chosen path (Windows form), or nullopt when cancelled.
  virtual std::optional<std::string> OpenFile(const FileDialogRequest& request) = 0;
  // A path to write to (Windows form; the file need not exist), or nullopt when cancelled.
  virtual std::optional<std::string> SaveFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> SelectFolder(const FileDialogRequest& request) = 0;
};

// Every message of the program goes through here.
inline MessageResult ShowMessageBox(Dialogs& dialogs, const std::string& text, MessageKind kind,
                                    MessageButtons buttons) {
  return dialogs.MessageBox(text, kind, buttons);
}

}  // namespace veltrix::ui

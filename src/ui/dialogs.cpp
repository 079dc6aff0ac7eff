/*
 * Gives the fixed texts and button rules of the message box. The name functions turn enum values
 * into lower-case words, and ParseResult reads those words back through ResultName, so the two
 * cannot drift apart. The answer functions and Offers must agree on what each button set holds.
 */
#include "ui/dialogs.h"

namespace veltrix::ui {

std::string_view MessageCaption(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning: return "Warning";
    case MessageKind::Error: return "Error";
    case MessageKind::Information: return "Information";
    case MessageKind::Confirmation: return "Confirm";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

std::string_view KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    case MessageKind::Information: return "information";
    case MessageKind::Confirmation: return "confirmation";
  }
  return "";
}

std::string_view ButtonsName(MessageButtons buttons) { return buttons == MessageButtons::Ok ? "ok" : "yesno"; }

std::string_view ResultName(MessageResult result) {
  switch (result) {
    case MessageResult::Ok: return "ok";
    case MessageResult::Yes: return "yes";
    case MessageResult::No: return "no";
    case MessageResult::Cancel: return "cancel";
  }
  return "";
}

// Compares exactly, including case: "yes" gives Yes, while "Yes" gives nullopt.
std::optional<MessageResult> ParseResult(std::string_view name) {
  for (auto r : {MessageResult::Ok, MessageResult::Yes, MessageResult::No, MessageResult::Cancel}) {
    if (ResultName(r) == name) return r;
  }
  return std::nullopt;
}

MessageResult DefaultAnswer(MessageButtons buttons) {
  return buttons == MessageButtons::Ok ? MessageResult::Ok : MessageResult::Yes;
}

// Neither button set has a Cancel button, so Yes/No falls to No and a lone OK answers itself.
MessageResult EscapeAnswer(MessageButtons buttons) {
  return buttons == MessageButtons::Ok ? MessageResult::Ok : MessageResult::No;
}

// Cancel is refused for both sets.
bool Offers(MessageButtons buttons, MessageResult result) {
  if (buttons == MessageButtons::Ok) return result == MessageResult::Ok;
  return result == MessageResult::Yes || result == MessageResult::No;
}

}  // namespace veltrix::ui

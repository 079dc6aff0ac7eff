#pragma once
// The page model's dialogs shown as real Qt dialogs: the message box with its
// kinds, buttons, default and Escape answers; the input box; the open-file,
// save-file and folder dialogs. Paths cross between the machine's Windows form and the
// host's form through the two mappers (identity when not set; "" when a path
// has no counterpart).
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/dialogs.h"

namespace veltrix::gui {

class QtDialogs : public ui::Dialogs {
 public:
  using PathMapper = std::function<std::string(const std::string&)>;

  explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void SetPathMappers(PathMapper to_host, PathMapper to_machine);

  ui::MessageResult MessageBox(const std::string& text, ui::MessageKind kind, ui::MessageButtons buttons) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& text) override;
  std::optional<std::string> OpenFile(const ui::FileDialogRequest& request) override;
  std::optional<std::string> SaveFile(const ui::FileDialogRequest& request) override;
  std::optional<std::string> SelectFolder(const ui::FileDialogRequest& request) override;

 private:
  std::string ToHost(const std::string& path) const { return to_host_ ? to_host_(path) : path; }
  std::string ToMachine(const std::string& path) const { return to_machine_ ? to_machine_(path) : path; }

  QPointer<QWidget> owner_;
  PathMapper to_host_;
  PathMapper to_machine_;
};

// "Programs (*.exe)|*.exe|All files (*.*)|*.*" in Qt's form:
// "Programs (*.exe);;All files (*.*)".
QString QtFileFilter(const std::string& filter);

}  // namespace veltrix::gui

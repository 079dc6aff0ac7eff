#pragma once
// "Start with Windows" on the Linux machine: the desktop session's autostart
// entry $XDG_CONFIG_HOME/autostart/veltrix.desktop, which starts the Veltrix
// window. Only that one name is ever written or removed, and neither is done
// through a symbolic link: writing replaces a link at the name, removing
// removes the link itself.
#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace veltrix::machine {

class AutostartEntry : public platform::SessionStart {
 public:
  // The entry starts `program`; empty means WindowProgram(), looked up when
  // the entry is written.
  explicit AutostartEntry(std::filesystem::path program = {}) : program_(std::move(program)) {}

  // The entry's path by the XDG rules ($XDG_CONFIG_HOME when absolute, else
  // ~/.config), read at each use.
  static std::filesystem::path Path();
  // The `veltrix` window program that belongs to the running program: itself,
  // the one beside it (or beside it in the build tree), else the one on PATH.
  static std::filesystem::path WindowProgram();
  // The entry's text for `program`, its Exec line quoted as the desktop entry
  // rules require.
  static std::string EntryText(const std::filesystem::path& program);

  bool Enabled() override;
  std::string Enable() override;
  std::string Disable() override;

 private:
  std::filesystem::path program_;
};

}  // namespace veltrix::machine

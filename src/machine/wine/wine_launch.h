#pragma once
// What the machine's shell runs for a launch request: files and URLs go to
// the desktop's opener, Windows programs, command lines and control-panel
// applets to Wine in this machine's prefix.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host/process_starter.h"
#include "machine/host/win_paths.h"
#include "platform/platform.h"

namespace veltrix::machine {

// A Windows command line split into arguments by the rules the C runtime
// and CommandLineToArgvW apply (quotes, backslashes before quotes).
std::vector<std::string> SplitWindowsCommandLine(std::string_view line);

struct LaunchTools {
  std::filesystem::path wine;    // empty when Wine is not installed
  std::filesystem::path opener;  // xdg-open; empty when missing
  // /usr/lib/wine/wine64, then wine64 or wine on PATH; xdg-open on PATH.
  static LaunchTools FromHost();
};

class LaunchPlanner {
 public:
  // Without tools, they are found on the host (LaunchTools::FromHost) when the
  // first launch needs them: most runs launch nothing.
  LaunchPlanner(const WinPaths& paths, std::optional<LaunchTools> tools)
      : paths_(paths), tools_(tools ? std::move(*tools) : LaunchTools{}), from_host_(!tools) {}
  // Throws platform::PlatformError with the reason when the request cannot
  // be carried out here (Wine or the opener missing, no such drive…).
  ProcessCommand Plan(const platform::LaunchRequest& request) const;

 private:
  ProcessCommand Wine(std::vector<std::string> args) const;
  ProcessCommand Opener(const std::string& target) const;
  const LaunchTools& Tools() const;

  const WinPaths& paths_;
  mutable LaunchTools tools_;
  bool from_host_;
  mutable std::once_flag found_;
};

}  // namespace veltrix::machine

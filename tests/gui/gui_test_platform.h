#pragma once
// A machine for the window's tests: a memory registry, files kept in memory,
// a shell that records what it was asked to open, and an instance lock that
// behaves like a named system mutex shared by every platform of the process.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/registry/memory_backend.h"
#include "support/memory_files.h"

namespace veltrix::testing {

class RecordingShell : public platform::Shell {
 public:
  std::vector<platform::LaunchRequest> launched;
  bool Recycle(const std::string&) override { return false; }
  bool Move(const std::string&, const std::string&) override { return false; }
  std::string SpecialFolder(int csidl, bool) override {
    return csidl == 0x1A ? "C:\\users\\tester\\AppData\\Roaming" : "";
  }
  void Launch(const platform::LaunchRequest& request) override { launched.push_back(request); }
  bool RunControlPanelApplet(const std::string&) override { return false; }
  bool ShowFileProperties(const std::string&, const std::string&) override { return false; }
  std::optional<platform::IconImage> LoadIcon(const std::string&, int) override { return std::nullopt; }
  std::string ResolveShortcut(const std::string&) override { return ""; }
};

class StubSystem : public platform::System {
 public:
  platform::DriveType GetDriveType(char letter) override {
    return letter == 'C' || letter == 'E' ? platform::DriveType::Fixed : platform::DriveType::NoRootDir;
  }
  std::optional<platform::DiskSpace> GetDiskSpace(char) override { return std::nullopt; }
  std::string WindowsDir() override { return "C:\\windows\\"; }
  std::string SystemDir() override { return "C:\\windows\\system32"; }
  platform::VersionInfo Version() override { return {}; }
  std::string ComputerName() override { return "TESTBOX"; }
  std::uint32_t TickCount() override { return 0; }
  std::string GetWallpaper() override { return ""; }
  bool SetWallpaper(const std::string&) override { return false; }
  std::optional<platform::LogFontA> GetIconFont() override { return std::nullopt; }
  bool SetIconFont(const platform::LogFontA&) override { return false; }
  std::vector<std::string> ScreenFonts() override { return {"Tahoma", "Verdana"}; }
};

// Held names are process-wide, as a named mutex is system-wide; a lock lets
// its name go when it is destroyed.
class NamedLock : public platform::InstanceLock {
 public:
  ~NamedLock() override { Release(); }
  // As when the process that held the name ends.
  void Release() {
    if (!held_.empty()) Names().erase(held_);
    held_.clear();
  }
  bool Acquire(const std::string& name) override {
    if (!Names().insert(name).second) return false;
    held_ = name;
    return true;
  }

 private:
  static std::set<std::string>& Names() {
    static std::set<std::string> names;
    return names;
  }
  std::string held_;
};

struct TestMachine {
  registry::MemoryBackend registry;
  MemoryFiles files;
  RecordingShell shell;
  StubSystem system;
  NamedLock lock;
  platform::Platform platform{&registry, &files, &shell, &system, &lock, "C:\\Program Files\\Veltrix"};
};

}  // namespace veltrix::testing

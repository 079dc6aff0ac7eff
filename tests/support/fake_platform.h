/*
 * Lets tests of file and shell routines run without touching a disk or starting anything. The file
 * double keeps a flat map from path to attributes, works out folder contents by comparing path
 * prefixes, and logs listings and successful deletions for tests to inspect. The shell double
 * leaves each answer to the expectations of the test.
 */
#pragma once
// Test doubles of the platform seam: an in-memory file tree with Windows
// attribute rules, and a mock shell.
#include <gmock/gmock.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace veltrix::testing {

// Paths are full Windows paths compared as written. A read-only file cannot
// be deleted (as on Windows); a path in `locked` cannot be deleted at all.
class FakeFiles : public platform::Files {
 public:
  // Stores the path exactly as given, without checking that its parent exists, and replaces an
  // entry that is already there. Register folders without a trailing backslash, because lookups
  // remove it.
  void Add(const std::string& path, std::uint32_t attributes = platform::Attr::Archive) {
    entries_[path] = attributes;
  }
  void AddFolder(const std::string& path) { Add(path, platform::Attr::Directory); }
  bool Has(const std::string& path) const { return entries_.count(path) != 0; }

  std::set<std::string> locked;
  std::vector<std::string> deleted;
  // Holds the paths as the caller wrote them, a trailing backslash included, and also those of
  // listings that found nothing.
  std::vector<std::string> listed;

  std::optional<std::uint32_t> Attributes(const std::string& path) override {
    auto it = entries_.find(Key(path));
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  bool SetAttributes(const std::string& path, std::uint32_t attributes) override {
    auto it = entries_.find(Key(path));
    if (it == entries_.end()) return false;
    // The directory bit survives whatever is set, so clearing attributes cannot turn a folder into
    // a file.
    it->second = attributes | (it->second & platform::Attr::Directory);
    return true;
  }
  std::vector<platform::FileEntry> List(const std::string& asked) override {
    listed.push_back(asked);
    const std::string folder = Key(asked);
    std::vector<platform::FileEntry> out;
    for (const auto& [path, attributes] : entries_) {
      const auto slash = path.rfind('\\');
      // Compares everything before the last backslash, so only direct children match: for "C:\t",
      // "C:\t\a" is listed and "C:\t\sub\b" is not. A missing folder gives an empty list, not an
      // error.
      if (slash != std::string::npos && path.substr(0, slash) == folder) {
        out.push_back({path.substr(slash + 1), attributes, 0, 0});
      }
    }
    return out;
  }
  bool DeleteFile(const std::string& path) override {
    auto it = entries_.find(Key(path));
    // A folder is refused here too. `locked` is compared with the path as passed in, so it must
    // hold the spelling that the caller uses.
    if (it == entries_.end() || (it->second & (platform::Attr::Directory | platform::Attr::ReadOnly)) ||
        locked.count(path)) {
      return false;
    }
    entries_.erase(it);
    // Logged only after success, so a refused attempt leaves no trace.
    deleted.push_back(path);
    return true;
  }
  bool CreateDirectory(const std::string& path) override {
    AddFolder(path);
    return true;
  }
  // Copying, reading and writing report failure, because entries have attributes but no contents.
  bool CopyFile(const std::string&, const std::string&, bool) override { return false; }
  std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
  bool WriteFile(const std::string&, const std::string&) override { return false; }
  bool AppendFile(const std::string&, const std::string&) override { return false; }
  std::string FullPath(const std::string& path) override {
    // A drive letter and colon count as a full path. Anything else is placed in a fixed current
    // folder, so "a.tmp" becomes "C:\cwd\a.tmp".
    return path.size() > 1 && path[1] == ':' ? path : "C:\\cwd\\" + path;
  }

 private:
  // "C:\\t\\" names the same folder as "C:\\t".
  static std::string Key(const std::string& path) {
    // The length check leaves a drive root such as "C:\" whole, since its backslash is part of the
    // name.
    return path.size() > 3 && path.back() == '\\' ? path.substr(0, path.size() - 1) : path;
  }
  // Being sorted by path, the map makes listings come out in the same order on each run, whatever
  // the order of the Add calls.
  std::map<std::string, std::uint32_t> entries_;
};

// A call without an expectation gets gMock's default answer: false, an empty string or an empty
// optional. Once a method has expectations, a call that matches none of them fails the test.
class MockShell : public platform::Shell {
 public:
  MOCK_METHOD(bool, Recycle, (const std::string& path), (override));
  MOCK_METHOD(bool, Move, (const std::string& from, const std::string& to), (override));
  MOCK_METHOD(std::string, SpecialFolder, (int csidl, bool create), (override));
  MOCK_METHOD(void, Launch, (const platform::LaunchRequest& request), (override));
  MOCK_METHOD(bool, RunControlPanelApplet, (const std::string& module), (override));
  MOCK_METHOD(bool, ShowFileProperties, (const std::string& path, const std::string& page), (override));
  MOCK_METHOD(std::optional<platform::IconImage>, LoadIcon, (const std::string& module, int index), (override));
  MOCK_METHOD(std::string, ResolveShortcut, (const std::string& lnk), (override));
};

}  // namespace veltrix::testing

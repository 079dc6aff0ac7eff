/*
 * Serves reads and writes of whole files from one map, so a test can fill or inspect it directly
 * and the disk is not touched. Paths are plain keys compared byte for byte, case and slashes
 * included. Folders are not modelled: listing one gives nothing and creating one reports success.
 */
#pragma once
// Whole files kept in memory by their exact path; enough for code that reads
// and writes whole files (the window-state file, skin files).
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace veltrix::testing {

class MemoryFiles : public platform::Files {
 public:
  std::map<std::string, std::string> files;

  std::optional<std::uint32_t> Attributes(const std::string& p) override {
    if (files.count(p)) return platform::Attr::Archive;
    return std::nullopt;
  }
  bool SetAttributes(const std::string&, std::uint32_t) override { return false; }
  std::vector<platform::FileEntry> List(const std::string&) override { return {}; }
  bool DeleteFile(const std::string& p) override { return files.erase(p) > 0; }
  bool CreateDirectory(const std::string&) override { return true; }
  bool CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) override {
    const auto it = files.find(from);
    // A missing source must fail before files[to] is evaluated, because operator[] would leave an
    // empty target behind.
    if (it == files.end() || (fail_if_exists && files.count(to))) return false;
    files[to] = it->second;
    return true;
  }
  std::optional<std::string> ReadFile(const std::string& p) override {
    const auto it = files.find(p);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteFile(const std::string& p, const std::string& data) override {
    files[p] = data;
    return true;
  }
  bool AppendFile(const std::string& p, const std::string& data) override {
    // operator[] starts a missing file as empty, so appending also creates it.
    files[p] += data;
    return true;
  }
  std::string FullPath(const std::string& p) override { return p; }
};

}  // namespace veltrix::testing

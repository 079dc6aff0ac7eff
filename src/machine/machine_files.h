#pragma once
// Files of the machine with Windows semantics over the host folders behind
// its drives. Questions about a path that names no drive (empty, relative,
// a missing letter) find nothing, as on Windows; changes to such a path
// raise platform::PlatformError, so nothing lands in some other folder.
#include "machine/host/win_paths.h"
#include "platform/platform.h"

namespace veltrix::machine {

class MachineFiles : public platform::Files {
 public:
  explicit MachineFiles(const WinPaths& paths) : paths_(paths) {}

  std::optional<std::uint32_t> Attributes(const std::string& path) override;
  bool SetAttributes(const std::string& path, std::uint32_t attributes) override;
  std::vector<platform::FileEntry> List(const std::string& folder) override;
  // As Windows: a read-only file or a folder is not deleted.
  bool DeleteFile(const std::string& path) override;
  bool CreateDirectory(const std::string& path) override;
  bool CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  std::optional<std::string> ReadFilePart(const std::string& path, std::uint64_t offset, std::size_t length) override;
  // Refused for a read-only file, as Windows refuses it.
  bool WriteFile(const std::string& path, const std::string& data) override;
  // Refused for a read-only file, as WriteFile.
  bool AppendFile(const std::string& path, const std::string& data) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::string FullPath(const std::string& path) override;
  // Folders are read through open descriptors, each subfolder opened below
  // its parent without following links; details come from one lstat each.
  std::unique_ptr<platform::WalkFolder> OpenWalk(const std::string& folder) override;
  std::optional<std::uint32_t> OwnAttributes(const std::string& path) override;

 private:
  std::optional<std::filesystem::path> QueryHost(const std::string& path) const;

  const WinPaths& paths_;
};

}  // namespace veltrix::machine

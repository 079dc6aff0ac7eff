/*
 * Declares the Windows form of the Files seam, a class without fields, so calls do not depend on
 * one another and failures show only in what is returned.
 */
#pragma once
// Files and attributes through kernel32's W functions.
#include "platform/platform.h"

namespace veltrix::platform::win32 {

class Win32Files : public Files {
 public:
  std::optional<std::uint32_t> Attributes(const std::string& path) override;
  bool SetAttributes(const std::string& path, std::uint32_t attributes) override;
  std::vector<FileEntry> List(const std::string& folder) override;
  bool DeleteFile(const std::string& path) override;
  bool CreateDirectory(const std::string& path) override;
  bool CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  // The string is shorter than `length` when the file ends first; nullopt means that the open,
  // seek or read failed.
  std::optional<std::string> ReadFilePart(const std::string& path, std::uint64_t offset, std::size_t length) override;
  bool WriteFile(const std::string& path, const std::string& data) override;
  bool AppendFile(const std::string& path, const std::string& data) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::string FullPath(const std::string& path) override;
};

}  // namespace veltrix::platform::win32

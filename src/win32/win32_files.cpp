/*
 * Carries out file work through kernel32 and, for folders, the shell. Each method turns its path
 * into UTF-16 with Wide, makes its system calls and reports failure through its return value:
 * false, nullopt, an empty list or the path as given. File handles sit in a Handle, so an early
 * return closes them. WriteFile and CreateDirectory go through FullPath first, the one to find the
 * target's folder, the other because the shell wants a full path. No state is kept between calls.
 */
#include "win32/win32_files.h"

#include <algorithm>

#include "win32/win32_api.h"
#include "win32/win32_handle.h"
#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

namespace {

// FILETIME counts 100 ns steps since 1601-01-01; Unix time starts 11644473600 s later.
std::int64_t UnixSeconds(const FILETIME& time) {
  ULARGE_INTEGER ticks;
  ticks.LowPart = time.dwLowDateTime;
  ticks.HighPart = time.dwHighDateTime;
  // The division drops fractions of a second. 116444736000000000 ticks give 11644473600 -
  // 11644473600 = 0, the start of 1970; earlier times come out negative because the subtraction is
  // signed.
  return static_cast<std::int64_t>(ticks.QuadPart / 10000000ULL) - 11644473600LL;
}

std::wstring ChildPattern(const std::string& folder) {
  std::wstring pattern = Wide(folder);
  // "C:\a" and "C:\a\" both become "C:\a\*". Nothing is added after a colon, since "C:*" searches
  // the drive's current folder and "C:\*" would search its root. An empty folder gives "*", the
  // current folder.
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':') {
    pattern.push_back(L'\\');
  }
  return pattern + L"*";
}

// name[2] is read only once name[1] is known to be a dot, so the test never runs past the NUL;
// ".git" does not match.
bool IsDots(const wchar_t* name) { return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)); }

// Writes all of `data` to an open file.
bool WriteAll(HANDLE file, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // WriteFile takes a 32-bit count, so longer data goes out in pieces of at most 1 GiB: 2.5 GiB
    // become 1, 1 and 0.5.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    // A write that succeeds with zero bytes would leave `done` where it was and loop forever, so
    // it counts as a failure. A short write is carried on from the new offset.
    if (!::WriteFile(file, data.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

std::optional<std::uint32_t> Win32Files::Attributes(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

bool Win32Files::SetAttributes(const std::string& path, std::uint32_t attributes) {
  return SetFileAttributesW(Wide(path).c_str(), attributes) != 0;
}

std::vector<FileEntry> Win32Files::List(const std::string& folder) {
  std::vector<FileEntry> entries;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(ChildPattern(folder).c_str(), &found);
  // The caller gets the same empty list for a folder that cannot be searched and for one without
  // entries.
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    // In a do loop, continue jumps to the condition, so FindNextFileW still moves the search on.
    if (IsDots(found.cFileName)) continue;
    FileEntry entry;
    entry.name = Narrow(found.cFileName);
    entry.attributes = found.dwFileAttributes;
    // The high half is widened before the shift, because a 32-bit value cannot be shifted by 32.
    // High 1 and low 5 give 4294967301.
    entry.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    entry.write_time = UnixSeconds(found.ftLastWriteTime);
    entries.push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  // A search handle is ended by FindClose, not CloseHandle, so a Handle could not own it.
  FindClose(search);
  return entries;
}

bool Win32Files::DeleteFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

bool Win32Files::CreateDirectory(const std::string& path) {
  // The shell creates every missing parent; it wants a full path.
  std::wstring full = Wide(FullPath(path));
  if (full.empty()) return false;
  // The result is not used, because a folder that exists already is reported as an error too. The
  // attributes read afterwards decide: an existing folder gives true, a plain file of that name
  // false.
  SHCreateDirectoryExW(nullptr, full.c_str(), nullptr);
  DWORD attributes = GetFileAttributesW(full.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Files::CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) {
  return CopyFileW(Wide(from).c_str(), Wide(to).c_str(), fail_if_exists ? TRUE : FALSE) != 0;
}

std::optional<std::string> Win32Files::ReadFile(const std::string& path) {
  // Sharing reads, writes and deletion lets the open succeed while another program is still
  // writing the file.
  Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string data;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    // The leading :: picks the system function, as the plain name would find this method. A failed
    // read drops what was gathered, so the caller gets everything up to the end or nothing; an
    // empty file gives an empty string.
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    data.append(buffer, got);
  }
  return data;
}

std::optional<std::string> Win32Files::ReadFilePart(const std::string& path, std::uint64_t offset,
                                                    std::size_t length) {
  Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  // Seeking beyond the end succeeds, and the first read then gets zero bytes, so the result is an
  // empty string rather than nullopt.
  if (!SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN)) return std::nullopt;
  std::string data(length, '\0');
  std::size_t used = 0;
  while (used < length) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(length - used, 1u << 20));
    if (!::ReadFile(file.get(), data.data() + used, want, &got, nullptr)) return std::nullopt;
    if (got == 0) break;
    used += got;
  }
  // Cuts off the unused filler when the file ends early: 100 bytes asked for at offset 950 of a
  // 1000-byte file return 50.
  data.resize(used);
  return data;
}

bool Win32Files::WriteFile(const std::string& path, const std::string& data) {
  // A crash leaves the old file or the new one, never a mix: write a sibling,
  // flush it, then move it over the old file in one step.
  const std::wstring target = Wide(FullPath(path));
  const std::size_t slash = target.find_last_of(L"\\/");
  // FullPath hands back its input when it fails, so a separator is not certain.
  if (slash == std::wstring::npos) return false;
  // The sibling has to share the target's folder: the move below does not allow copying, so it
  // would fail between volumes.
  const std::wstring folder = target.substr(0, slash + 1);
  wchar_t temporary[MAX_PATH + 1];
  if (GetTempFileNameW(folder.c_str(), L"vx", 0, temporary) == 0) return false;  // a new, unique file
  {
    // GetTempFileNameW has already created the file, hence TRUNCATE_EXISTING. It is opened without
    // sharing, so nobody else can open it while it is half written.
    Handle file(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      DeleteFileW(temporary);
      return false;
    }
    if (!WriteAll(file.get(), data) || !FlushFileBuffers(file.get())) {
      // The unshared handle would block the deletion, so it is closed first.
      file.reset();
      DeleteFileW(temporary);
      return false;
    }
  }
  // The handle was closed at the end of the block above; while open without sharing, it would have
  // made this move fail.
  if (!MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary);
    return false;
  }
  return true;
}

bool Win32Files::AppendFile(const std::string& path, const std::string& data) {
  // Opening the reparse point itself lets a link be seen and refused rather
  // than written through; FILE_APPEND_DATA alone keeps every write at the end.
  Handle file(CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return false;
  BY_HANDLE_FILE_INFORMATION info;
  // The question goes to the open handle, not the path, so the answer is about the very file that
  // will be written.
  if (!GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  // Unlike WriteFile, this works on the file itself, so a failure may leave part of `data`
  // appended.
  return WriteAll(file.get(), data) && FlushFileBuffers(file.get());
}

std::optional<std::uint64_t> Win32Files::FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  // A folder gives nothing, just as a missing path does; an empty file gives 0.
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

std::string Win32Files::FullPath(const std::string& path) {
  std::wstring wide = Wide(path);
  // This sizing call counts the closing NUL, while the second call's result does not: "C:\a" gives
  // 5, then 4.
  DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // A length of `needed` or more means the path grew between the calls, as it can when the current
  // folder changes.
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return Narrow(full);
}

}  // namespace veltrix::platform::win32

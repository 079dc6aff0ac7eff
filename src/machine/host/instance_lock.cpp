#include "machine/host/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace veltrix::machine {
namespace fs = std::filesystem;

namespace {

// A stable key for a machine folder (the same in every build of the program).
std::string FolderKey(const fs::path& folder) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : canonical.string()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

int LockFile(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  return fd;
}

}  // namespace

MachineInstanceLock::~MachineInstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool MachineInstanceLock::Acquire(const std::string& name) {
  if (fd_ >= 0) return true;
  std::string safe_name;
  for (char c : name) safe_name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  // The user's runtime folder keyed by machine; the machine folder itself
  // where there is no runtime folder.
  int fd = -1;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    fd = LockFile(fs::path(runtime) / ("veltrix-" + FolderKey(machine_dir_) + "-" + safe_name + ".lock"));
  }
  if (fd < 0) fd = LockFile(machine_dir_ / (".instance-" + safe_name + ".lock"));
  if (fd < 0) return true;  // nowhere to keep a lock: refusing to start would help no one
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace veltrix::machine

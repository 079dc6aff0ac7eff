/*
 * Works out where a prefix's wineserver would have its sockets and tests whether one answers.
 * WineServerSockets derives the paths from the prefix folder's device and inode without checking
 * that they exist, and WineServerRunning tries them in turn until one accepts. A socket file left
 * behind by a dead server does not count, since connecting to it fails.
 */
#include "machine/wine/wine_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "machine/host/host_file.h"

namespace veltrix::machine {

namespace {

std::string Hex(unsigned long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llx", v);
  return buf;
}

// The folder name in the prefix's "wineserver" file, when it is one plain
// name: the file is outside input and must not lead anywhere but /tmp/<name>.
std::string DebianServerFolder(const std::filesystem::path& prefix) {
  const auto text = ReadHostFile(prefix / "wineserver");
  if (!text) return "";
  std::string name(FirstLineOf(*text));
  while (!name.empty() && (name.back() == '\r' || name.back() == ' ' || name.back() == '\t')) name.pop_back();
  // An embedded NUL would cut the path short in system calls, so it is refused along with
  // separators and dot names.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return "";
  }
  return name;
}

bool Connects(const std::filesystem::path& socket_path) {
  const std::string p = socket_path.string();
  sockaddr_un addr{};
  // sun_path is a fixed array that must also hold the terminating NUL, so a path exactly as long
  // as the array is already too long.
  if (p.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

std::vector<std::filesystem::path> WineServerSockets(const std::filesystem::path& prefix) {
  struct stat st;
  // stat follows symbolic links, so a linked prefix yields the numbers of the real folder.
  if (::stat(prefix.c_str(), &st) != 0) return {};
  // Device 2050 and inode 255 give "server-802-ff".
  const std::string server =
      "server-" + Hex(static_cast<unsigned long long>(st.st_dev)) + "-" + Hex(static_cast<unsigned long long>(st.st_ino));
  std::vector<std::filesystem::path> out;
  out.push_back(std::filesystem::path("/tmp") / (".wine-" + std::to_string(::getuid())) / server / "socket");
  if (std::string name = DebianServerFolder(prefix); !name.empty()) {
    out.push_back(std::filesystem::path("/tmp") / name / server / "socket");
  }
  return out;
}

bool WineServerRunning(const std::filesystem::path& prefix) {
  for (const auto& s : WineServerSockets(prefix)) {
    if (Connects(s)) return true;
  }
  return false;
}

}  // namespace veltrix::machine

#pragma once
// A listening socket where a wineserver of a prefix would listen; the socket
// folder (server-<dev>-<inode>, the test's alone) goes away with it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace veltrix::testing {

class FakeWineServer {
 public:
  explicit FakeWineServer(const std::filesystem::path& socket_path) : path_(socket_path) {
    std::filesystem::create_directories(path_.parent_path());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
    ::unlink(path_.c_str());
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0) {
      ADD_FAILURE() << "cannot listen on " << path_;
    }
  }
  ~FakeWineServer() {
    ::close(fd_);
    std::error_code ec;
    std::filesystem::remove_all(path_.parent_path(), ec);
  }
  FakeWineServer(const FakeWineServer&) = delete;
  FakeWineServer& operator=(const FakeWineServer&) = delete;

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace veltrix::testing

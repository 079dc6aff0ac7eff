#pragma once
// A file descriptor closed on every path out of a scope.
#include <unistd.h>

namespace veltrix::machine {

struct Fd {
  explicit Fd(int descriptor) : fd(descriptor) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

}  // namespace veltrix::machine

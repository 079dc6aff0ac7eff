#include "machine/hive/hive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/registry/registry_types.h"

namespace veltrix::machine {

namespace {

// Another Veltrix holds the lock only while it saves: milliseconds. Far
// longer means it hangs, and the user must hear why nothing was saved.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(5);

}  // namespace

HiveLock::HiveLock(const std::filesystem::path& prefix) {
  fd_ = ::open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    throw registry::ERegistryException("Cannot lock the registry files in " + prefix.string() + ": " +
                                       std::strerror(errno));
  }
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if ((err != EWOULDBLOCK && err != EINTR) || std::chrono::steady_clock::now() > give_up) {
      ::close(fd_);
      throw registry::ERegistryException(
          "Cannot lock the registry files in " + prefix.string() + ": " +
          (err == EWOULDBLOCK ? std::string("another Veltrix has held them for too long") : std::strerror(err)));
    }
    std::this_thread::sleep_for(kPoll);
  }
}

HiveLock::~HiveLock() { ::close(fd_); }

}  // namespace veltrix::machine

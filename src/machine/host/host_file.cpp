/*
 * Reads host files into strings, either to the end or for a given range. Both readers repeat after
 * a signal and after a short read, and give nullopt on any other error rather than the part read
 * so far.
 */
#include "machine/host/host_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "machine/host/unique_fd.h"

namespace veltrix::machine {

std::optional<std::string> ReadHostFile(const std::filesystem::path& path) {
  const Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) return std::nullopt;
  // Files under /proc show no size: read until the end, whatever the size says.
  std::string data;
  std::size_t used = 0;
  // Each round adds twice the room of the last, so large files need few rounds. For 5000 bytes the
  // first 4096 fill up, the buffer grows to 12288, and the end of the file cuts it back to 5000.
  for (std::size_t room = 4096;; room *= 2) {
    data.resize(used + room);
    for (;;) {
      const ssize_t n = ::read(file.fd, data.data() + used, data.size() - used);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) {
        data.resize(used);
        return data;
      }
      used += static_cast<std::size_t>(n);
      if (used == data.size()) break;
    }
  }
}

std::optional<std::string> ReadHostFilePart(const std::filesystem::path& path, std::uint64_t offset,
                                            std::size_t length) {
  const Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) return std::nullopt;
  std::string data(length, '\0');
  std::size_t used = 0;
  while (used < length) {
    const ssize_t n = ::pread(file.fd, data.data() + used, length - used, static_cast<off_t>(offset + used));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    // The file ended early. An offset at or past the end therefore gives an empty string, not
    // nullopt.
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  data.resize(used);
  return data;
}

// Without a newline find gives npos, and substr then takes everything. The result points into
// `text` and must not outlive it.
std::string_view FirstLineOf(std::string_view text) { return text.substr(0, text.find('\n')); }

}  // namespace veltrix::machine

/*
 * Puts bytes from memory into a named file in a temporary folder, which is made on the first call
 * and shared by later ones. Writing the same name again replaces the content, so a returned path
 * holds its bytes until that name is reused.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "checks/fuzz_checks.h"

namespace veltrix::fuzz {

namespace {

namespace fs = std::filesystem;

// One folder per process, removed when the process ends normally. Never
// destroyed, so it outlives the removal at exit.
const fs::path& ScratchDir() {
  static const fs::path& dir = *[] {
    std::error_code ignored;
    const fs::path base = fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "veltrix-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    // Registered only once the folder exists; the handler's own ScratchDir call then just returns
    // the finished static.
    std::atexit([] {
      std::error_code e;
      fs::remove_all(ScratchDir(), e);
    });
    return new fs::path(tmpl);
  }();
  return dir;
}

}  // namespace

fs::path ScratchFile(std::string_view bytes, std::string_view name) {
  const fs::path path = ScratchDir() / name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), path.string());
  std::size_t done = 0;
  while (done < bytes.size()) {
    // One write may take fewer bytes than asked, so the loop resumes after those taken.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      throw std::system_error(errno, std::generic_category(), path.string());
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return path;
}

}  // namespace veltrix::fuzz

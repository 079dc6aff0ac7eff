/*
 * Turns starting at login on and off by writing or removing a desktop entry in the user's
 * autostart folder. The file itself is the only state: Enabled looks for it, Enable writes it and
 * Disable removes it, all at the place Path gives. Enable takes the program from program_ when
 * that is set and otherwise searches with WindowProgram, then EntryText escapes it for the Exec
 * line. Enable and Disable return an empty string on success and the reason on failure.
 */
#include "machine/autostart_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "machine/host/atomic_file.h"
#include "machine/machine_dir.h"

namespace veltrix::machine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEntryName = "veltrix.desktop";
constexpr std::string_view kWindowProgram = "veltrix";

bool IsExecutableFile(const fs::path& p) {
  struct stat info {};
  return ::stat(p.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// An Exec argument: quoted when it holds anything but plain characters, with
// the quoting rule's escapes, then the string rule's escapes (a backslash is
// doubled once more) and "%" doubled as a field code would be.
std::string ExecArgument(const std::string& arg) {
  // An empty argument is not plain, so it is written as a pair of quotes rather than vanishing.
  bool plain = !arg.empty();
  for (char c : arg) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,:@", c))) plain = false;
  }
  std::string quoted;
  if (plain) {
    quoted = arg;
  } else {
    quoted = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  // The second pass doubles the backslashes the first one added: a$b is quoted with one backslash
  // before the dollar sign and leaves with two, while a single backslash ends as four.
  std::string out;
  for (char c : quoted) {
    if (c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

std::string Reason(const std::string& what, const fs::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

fs::path AutostartEntry::Path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An unset, empty or relative XDG_CONFIG_HOME is passed over in favour of .config in the home
  // folder.
  const fs::path base = config && *config == '/' ? fs::path(config) : HomeDir() / ".config";
  return base / "autostart" / kEntryName;
}

fs::path AutostartEntry::WindowProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    if (self.filename() == kWindowProgram) return self;
    // Installed, the two programs share a folder; in the build tree each has its own.
    for (const fs::path& candidate : {self.parent_path() / kWindowProgram,
                                      self.parent_path().parent_path() / "gui" / kWindowProgram}) {
      if (IsExecutableFile(candidate)) return candidate.lexically_normal();
    }
  }
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest = path;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      // Empty and relative PATH items are skipped, as they would depend on the working folder:
      // "/usr/bin::bin:/opt" tries only /usr/bin and /opt.
      if (!dir.empty() && dir.front() == '/' && IsExecutableFile(fs::path(dir) / kWindowProgram))
        return fs::path(dir) / kWindowProgram;
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // Nothing was found, so the bare name is left to be looked up when the entry is run.
  return fs::path(kWindowProgram);
}

std::string AutostartEntry::EntryText(const fs::path& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Veltrix\n"
         "Comment=Windows settings of your Wine prefixes, at hand\n"
         "Exec=" +
         ExecArgument(program.string()) +
         "\n"
         "Icon=org.example.veltrix\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::Enabled() {
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts as enabled, and
  // Disable can remove it.
  return ::lstat(Path().c_str(), &info) == 0;
}

std::string AutostartEntry::Enable() {
  const fs::path path = Path();
  // Cleared so that an error from before this call is not given as the reason; a failed write that
  // leaves errno at zero is reported as EIO.
  errno = 0;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return Reason("Cannot create the folder", path.parent_path(), ec.value());
  if (!WriteFileAtomically(path, EntryText(program_.empty() ? WindowProgram() : program_)))
    return Reason("Cannot write the autostart entry", path, errno != 0 ? errno : EIO);
  return {};
}

std::string AutostartEntry::Disable() {
  const fs::path path = Path();
  // unlink removes a link itself, never what it points at, and refuses a folder.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Reason("Cannot remove the autostart entry", path, errno);
  return {};
}

}  // namespace veltrix::machine

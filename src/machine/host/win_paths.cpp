/*
 * Translates between Windows and host paths through the drive links in dosdevices. Towards the
 * host, a path is normalized, its drive looked up, the lazily filled folder filled if the path
 * touches it, and each component then matched on disk. Towards Windows, the host path is compared
 * with the drives' targets and the deepest match wins. Drives and folders are read anew on each
 * call; the lazy folder is the one state kept between calls, and it must be registered before
 * other threads start mapping paths, since the pointer to it is not guarded.
 */
#include "machine/host/win_paths.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/platform.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace fs = std::filesystem;
using platform::PlatformError;

namespace {

char UpperLetter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
// The bound keeps letters to ASCII even under a locale where isalpha accepts higher bytes.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80; }

std::vector<std::string> SplitComponents(std::string_view rest) {
  std::vector<std::string> parts;
  std::string current;
  auto flush = [&] {
    if (current.empty() || current == ".") {
    } else if (current == "..") {
      // A ".." at the root is dropped, so a path cannot climb out of its drive: "a\..\..\b" leaves
      // just "b".
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(current);
    }
    current.clear();
  };
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      current.push_back(c);
    }
  }
  flush();
  return parts;
}

// Component-wise prefix test; the remainder is returned in `rest`.
bool StartsWith(const fs::path& path, const fs::path& prefix, std::vector<std::string>& rest) {
  // Comparing whole components keeps "/mnt/game" from counting as a prefix of "/mnt/games".
  auto p = path.begin();
  for (auto q = prefix.begin(); q != prefix.end(); ++q) {
    if (q->empty()) continue;  // the empty name a trailing separator leaves
    if (p == path.end() || *p != *q) return false;
    ++p;
  }
  rest.clear();
  for (; p != path.end(); ++p) {
    if (!p->empty()) rest.push_back(p->string());
  }
  return true;
}

// The root directory counts as one component: "/" gives 1 and "/home/u/" gives 3.
std::size_t Depth(const fs::path& p) {
  std::size_t n = 0;
  for (const auto& part : p) {
    if (!part.empty()) ++n;
  }
  return n;
}

fs::path WeaklyCanonical(const fs::path& p) {
  std::error_code ec;
  fs::path c = fs::weakly_canonical(p, ec);
  return ec ? p : c;
}

}  // namespace

std::string NormalizeWindowsPath(std::string_view path) {
  std::string_view p = path;
  // After the prefix is cut, "\\?\C:\a" goes on as "C:\a", while "\\?\UNC\server" fails the drive
  // letter test below.
  if (p.starts_with("\\\\?\\") || p.starts_with("\\??\\")) p.remove_prefix(4);
  if (p.size() < 2 || !IsLetter(p[0]) || p[1] != ':') {
    throw PlatformError("The path \"" + std::string(path) + "\" does not start with a drive letter.");
  }
  std::string out{UpperLetter(p[0]), ':'};
  // What follows the colon is taken from the drive's root, so "c:a" and "c:\a" both give "C:\a".
  for (const auto& part : SplitComponents(p.substr(2))) out += "\\" + part;
  if (out.size() == 2) out += "\\";
  return out;
}

WinPaths::WinPaths(fs::path machine_dir) : machine_dir_(std::move(machine_dir)) {}

std::optional<fs::path> WinPaths::DriveTarget(char letter) const {
  if (!IsLetter(letter)) return std::nullopt;
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  // When links in both cases exist, the lower-case one wins.
  for (char c : {lower, UpperLetter(letter)}) {
    fs::path link = DosDevices() / std::string{c, ':'};
    std::error_code ec;
    // The link itself is examined, so a drive whose target is currently missing still counts as a
    // drive.
    auto status = fs::symlink_status(link, ec);
    if (ec || !fs::exists(status)) continue;
    // A real folder in place of a link is itself the drive's root.
    if (!fs::is_symlink(status)) return link.lexically_normal();
    fs::path target = fs::read_symlink(link, ec);
    if (ec) continue;
    // A link to "../drive_c" becomes dosdevices/../drive_c, which normalizes to drive_c in the
    // machine folder.
    if (target.is_relative()) target = DosDevices() / target;
    return target.lexically_normal();
  }
  return std::nullopt;
}

std::vector<char> WinPaths::DriveLetters() const {
  std::vector<char> letters;
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (DriveTarget(c)) letters.push_back(c);
  }
  return letters;
}

fs::path WinPaths::ToHost(std::string_view windows_path) const {
  const std::string normal = NormalizeWindowsPath(windows_path);
  const auto target = DriveTarget(normal[0]);
  if (!target) {
    throw PlatformError("There is no drive " + normal.substr(0, 2) + " on this machine (" +
                        DosDevices().string() + "), so \"" + std::string(windows_path) +
                        "\" cannot be reached.");
  }
  // Filling comes before mapping, because mapping matches names against what is on disk.
  FillIfLooked(normal);
  return MapToHost(*target, normal);
}

void WinPaths::FillOnFirstLook(std::string_view windows_folder, std::function<void(const fs::path&)> fill) {
  // One folder is held at a time; a second call replaces the first. Copies of this object share
  // the state, so a fill through one counts for the others.
  lazy_ = std::make_shared<LazyFolder>();
  lazy_->folder = NormalizeWindowsPath(windows_folder);
  lazy_->fill = std::move(fill);
}

void WinPaths::FillIfLooked(const std::string& normal) const {
  // The acquire load pairs with the release store below: a thread that sees true also sees the
  // finished fill, and skips the comparison.
  if (!lazy_ || lazy_->filled.load(std::memory_order_acquire)) return;
  // In the folder, the folder itself, or a folder above it ("C:\" holds it).
  const std::string& folder = lazy_->folder;
  const std::size_t n = std::min(normal.size(), folder.size());
  if (!registry::SameName(std::string_view(normal).substr(0, n), std::string_view(folder).substr(0, n))) return;
  const std::string& longer = normal.size() > folder.size() ? normal : folder;
  // The shorter path must end at a component boundary of the longer one. For the folder
  // "C:\Games", "C:\Games\x" has a backslash at index 8 and passes, "C:\Games2" has '2' there and
  // is turned away, and "C:\" passes because it ends in a backslash itself.
  if (normal.size() != folder.size() && longer[n - 1] != '\\' && longer[n] != '\\') return;
  // Other threads wait here until the fill is done; if it throws, the next look tries again.
  // MapToHost is called directly because ToHost would come back to this same once_flag and
  // deadlock, so `fill` must not map a path in or above the folder through this object either.
  std::call_once(lazy_->once, [&] {
    if (const auto drive = DriveTarget(folder[0])) lazy_->fill(MapToHost(*drive, folder));
    lazy_->filled.store(true, std::memory_order_release);
  });
}

fs::path WinPaths::MapToHost(const fs::path& drive, const std::string& normal) const {
  fs::path host = drive;
  bool parent_exists = true;
  for (const auto& part : SplitComponents(std::string_view(normal).substr(2))) {
    fs::path exact = host / part;
    std::error_code ec;
    // An exact name wins over one that differs in case, and a dangling link counts as present.
    // Once a component is missing, the rest is appended as spelled, which lets callers get the
    // path of a file yet to be created.
    if (!parent_exists || fs::exists(fs::symlink_status(exact, ec))) {
      host = exact;
      continue;
    }
    // Windows names ignore case: take the entry that differs only in case.
    fs::path found;
    // A host that cannot be listed, such as a plain file, sets `ec`, and the component is then
    // treated as missing.
    for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (registry::SameName(name, part)) {
        found = it->path();
        break;
      }
    }
    if (found.empty()) {
      parent_exists = false;
      host = exact;
    } else {
      host = found;
    }
  }
  return host;
}

std::string WinPaths::ToWindows(const fs::path& host_path) const {
  if (host_path.is_relative()) {
    throw PlatformError("The path \"" + host_path.string() + "\" is not a full path.");
  }
  const fs::path lexical = host_path.lexically_normal();
  std::vector<fs::path> forms{lexical};
  // The same file reached through resolved folders; the last component itself
  // is kept so a link names itself, not its target.
  if (lexical.has_parent_path() && lexical.has_filename()) {
    forms.push_back(WeaklyCanonical(lexical.parent_path()) / lexical.filename());
  } else {
    // The root and paths ending in a slash have no last name to keep, so they are resolved whole.
    forms.push_back(WeaklyCanonical(lexical));
  }

  char best_letter = 0;
  std::size_t best_depth = 0;
  std::vector<std::string> best_rest;
  for (char letter : DriveLetters()) {
    const fs::path target = *DriveTarget(letter);
    // A drive's target may itself run through links, so it is tried both as written and resolved.
    for (const fs::path& root : {target, WeaklyCanonical(target)}) {
      for (const fs::path& form : forms) {
        std::vector<std::string> rest;
        std::size_t depth = Depth(root);
        // With Z: on "/" (depth 1) and C: on "/home/u/.wine/drive_c" (depth 5), the file
        // "/home/u/.wine/drive_c/a" becomes "C:\a" rather than a long Z: path. On equal depth the
        // earlier letter stays.
        if (StartsWith(form, root, rest) && (best_letter == 0 || depth > best_depth)) {
          best_letter = letter;
          best_depth = depth;
          best_rest = rest;
        }
      }
    }
  }
  if (best_letter == 0) {
    throw PlatformError("\"" + host_path.string() + "\" lies outside every drive of this machine.");
  }
  std::string out{best_letter, ':'};
  for (const auto& part : best_rest) out += "\\" + part;
  if (out.size() == 2) out += "\\";
  return out;
}

std::string WinPaths::WindowsPathOf(const fs::path& host_path) const {
  try {
    return ToWindows(host_path);
  } catch (const std::exception&) {
    return "";
  }
}

}  // namespace veltrix::machine

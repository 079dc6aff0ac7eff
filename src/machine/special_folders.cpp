/*
 * Finds the Windows path of a numbered special folder and, when asked, makes that folder on the
 * host. Path strips the flag bits and calls Lookup, which picks a fixed directory or a registry
 * value and lets Expand replace the %NAME% parts with values from Variables. Variables is built
 * anew from the registry for each text that holds a percent sign, so there is no cache to keep in
 * step. An unknown id, a missing value, a name that could not be expanded and a PlatformError
 * raised while the path is converted all end as an empty path.
 */
#include "machine/special_folders.h"


#include <system_error>

#include "machine/fresh_machine.h"
#include "platform/platform.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace fs = std::filesystem;
using registry::Root;

namespace {

constexpr std::string_view kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr std::string_view kUserShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr std::string_view kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr std::string_view kProfileList = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr std::string_view kSystemEnvironment = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr std::string_view kUserEnvironment = "Environment";
// What the machine set for the session at its last start: USERNAME, USERPROFILE…
constexpr std::string_view kVolatileEnvironment = "Volatile Environment";
constexpr std::string_view kWindowsDir = "C:\\windows";
constexpr std::string_view kSystemDir = "C:\\windows\\system32";

// Tells Lookup where a path comes from: UserFolder and CommonFolder read the same two shell folder
// keys under different roots, ProgramValue reads the CurrentVersion key, Profile is the expanded
// USERPROFILE, and the two directories are constants.
enum class Source { UserFolder, CommonFolder, WindowsDir, SystemDir, ProgramValue, Profile };

struct FolderEntry {
  int csidl;
  Source source;
  std::string_view name;  // value name under the source's key
};

// The folders as Windows numbers them, and where the prefix keeps each.
constexpr FolderEntry kFolders[] = {
    {0x00, Source::UserFolder, "Desktop"},
    {0x02, Source::UserFolder, "Programs"},
    {0x05, Source::UserFolder, "Personal"},
    {0x06, Source::UserFolder, "Favorites"},
    {0x07, Source::UserFolder, "StartUp"},
    {0x08, Source::UserFolder, "Recent"},
    {0x09, Source::UserFolder, "SendTo"},
    {0x0B, Source::UserFolder, "Start Menu"},
    {0x0D, Source::UserFolder, "My Music"},
    {0x0E, Source::UserFolder, "My Videos"},
    {0x10, Source::UserFolder, "Desktop"},
    {0x13, Source::UserFolder, "NetHood"},
    {0x14, Source::UserFolder, "Fonts"},
    {0x15, Source::UserFolder, "Templates"},
    {0x16, Source::CommonFolder, "Common Start Menu"},
    {0x17, Source::CommonFolder, "Common Programs"},
    {0x18, Source::CommonFolder, "Common Startup"},
    {0x19, Source::CommonFolder, "Common Desktop"},
    {0x1A, Source::UserFolder, "AppData"},
    {0x1B, Source::UserFolder, "PrintHood"},
    {0x1C, Source::UserFolder, "Local AppData"},
    {0x1F, Source::CommonFolder, "Common Favorites"},
    {0x20, Source::UserFolder, "Cache"},
    {0x21, Source::UserFolder, "Cookies"},
    {0x22, Source::UserFolder, "History"},
    {0x23, Source::CommonFolder, "Common AppData"},
    {0x24, Source::WindowsDir, ""},
    {0x25, Source::SystemDir, ""},
    {0x26, Source::ProgramValue, "ProgramFilesDir"},
    {0x27, Source::UserFolder, "My Pictures"},
    {0x28, Source::Profile, ""},
    {0x2B, Source::ProgramValue, "CommonFilesDir"},
    {0x2D, Source::CommonFolder, "Common Templates"},
    {0x2E, Source::CommonFolder, "Common Documents"},
    {0x2F, Source::CommonFolder, "Common Administrative Tools"},
    {0x30, Source::UserFolder, "Administrative Tools"},
    {0x35, Source::CommonFolder, "CommonMusic"},
    {0x36, Source::CommonFolder, "CommonPictures"},
    {0x37, Source::CommonFolder, "CommonVideo"},
};

// The flag bits callers may add to an id (create, don't verify…).
constexpr int kCsidlMask = 0xFF;

// A missing key, a missing value and a value that is not a string all give an empty result, so
// callers need one test before they turn to a fallback.
std::string ReadString(registry::RegistryBackend& reg, Root root, std::string_view path, std::string_view name) {
  auto key = reg.Open(root, path, registry::Access::Read);
  if (!key) return {};
  auto value = key->QueryValue(name);
  if (!value || (value->type != registry::ValueType::Sz && value->type != registry::ValueType::ExpandSz)) return {};
  return registry::DecodeRegString(value->data);
}

// Adds the string values of one key to the map; a name already there in the same spelling is
// overwritten, which lets a later call win over an earlier one. A missing key adds nothing.
void ReadAllStrings(registry::RegistryBackend& reg, Root root, std::string_view path,
                    std::map<std::string, std::string>& into) {
  auto key = reg.Open(root, path, registry::Access::Read);
  if (!key) return;
  for (const auto& name : key->ValueNames()) {
    auto value = key->QueryValue(name);
    if (value && (value->type == registry::ValueType::Sz || value->type == registry::ValueType::ExpandSz)) {
      into[name] = registry::DecodeRegString(value->data);
    }
  }
}

}  // namespace

std::map<std::string, std::string> SpecialFolders::Variables() const {
  // Later sources win, as in a Windows process environment: system, user,
  // then the session's.
  std::map<std::string, std::string> raw;
  ReadAllStrings(registry_, Root::LocalMachine, kSystemEnvironment, raw);
  ReadAllStrings(registry_, Root::CurrentUser, kUserEnvironment, raw);
  ReadAllStrings(registry_, Root::CurrentUser, kVolatileEnvironment, raw);
  // The host's user name only when the machine does not name its user: the
  // host's account database is slow to ask.
  std::string user;
  for (const auto& [name, value] : raw) {
    if (registry::SameName(name, "USERNAME") && !value.empty()) {
      user = value;
      break;
    }
  }
  if (user.empty()) user = MachineUserName();

  std::map<std::string, std::string> vars;
  // The map orders names by exact spelling, but variables are the same when SameName says so. The
  // old entry is therefore erased before the new one goes in; otherwise two spellings of one
  // variable would stand side by side and Expand could find either.
  auto set = [&](const std::string& name, const std::string& value) {
    for (auto it = vars.begin(); it != vars.end(); ++it) {
      if (registry::SameName(it->first, name)) {
        vars.erase(it);
        break;
      }
    }
    vars[name] = value;
  };
  set("SystemRoot", std::string(kWindowsDir));
  set("windir", std::string(kWindowsDir));
  set("SystemDrive", "C:");

  std::string profiles = ReadString(registry_, Root::LocalMachine, kProfileList, "ProfilesDirectory");
  std::string program_data = ReadString(registry_, Root::LocalMachine, kProfileList, "ProgramData");
  std::string common = ReadString(registry_, Root::LocalMachine, kProfileList, "Public");
  std::string profile;
  if (auto list = registry_.Open(Root::LocalMachine, kProfileList, registry::Access::Read)) {
    // The interactive user's profile: the one SID of a local account.
    for (const auto& sid : list->SubKeyNames()) {
      // The list also holds accounts of the system itself, such as S-1-5-18, whose profiles are
      // not a user's; the prefix keeps them out.
      if (!sid.starts_with("S-1-5-21-")) continue;
      profile = ReadString(registry_, Root::LocalMachine, std::string(kProfileList) + "\\" + sid, "ProfileImagePath");
      // An entry without an image path is passed over, and the first one that has a path decides.
      if (!profile.empty()) break;
    }
  }
  // Expands with the variables set so far, which is why the order of the set calls matters:
  // "%SystemDrive%\Users" becomes "C:\Users" because SystemDrive is already in vars. A token whose
  // name is not there yet stays as it is.
  auto expand_with = [&](const std::string& text) {
    std::string out = text;
    for (const auto& [name, value] : vars) {
      const std::string token = "%" + name + "%";
      // The search goes on behind the inserted value. A value that contains its own token, such as
      // Path holding "%Path%;C:\tools", would otherwise be found and replaced again without end.
      for (std::size_t at = 0; (at = out.find(token, at)) != std::string::npos; at += value.size()) {
        out.replace(at, token.size(), value);
      }
    }
    return out;
  };
  if (profiles.empty()) profiles = "C:\\users";
  set("ProgramData", program_data.empty() ? "C:\\ProgramData" : expand_with(program_data));
  set("ALLUSERSPROFILE", vars["ProgramData"]);
  set("PUBLIC", common.empty() ? expand_with(profiles) + "\\Public" : expand_with(common));
  set("USERPROFILE", profile.empty() ? expand_with(profiles) + "\\" + user : expand_with(profile));
  set("USERNAME", user);
  std::string program_files = ReadString(registry_, Root::LocalMachine, kCurrentVersion, "ProgramFilesDir");
  set("ProgramFiles", program_files.empty() ? "C:\\Program Files" : program_files);
  std::string common_files = ReadString(registry_, Root::LocalMachine, kCurrentVersion, "CommonFilesDir");
  set("CommonProgramFiles", common_files.empty() ? "C:\\Program Files\\Common Files" : common_files);
  set("APPDATA", vars["USERPROFILE"] + "\\AppData\\Roaming");
  set("LOCALAPPDATA", vars["USERPROFILE"] + "\\AppData\\Local");
  // The registry's own variables come last so that they replace the defaults above, for example an
  // APPDATA the session has set. Each value is expanded with what vars holds at that moment: the
  // defaults and the names that sort before it.
  for (const auto& [name, value] : raw) set(name, expand_with(value));
  return vars;
}

// Makes one pass from left to right and does not scan inserted values again. With SystemRoot at
// its default, "%SystemRoot%\Fonts" gives "C:\windows\Fonts".
std::string SpecialFolders::Expand(const std::string& text) const {
  // Plain text returns here and spares the many registry reads that Variables makes.
  if (text.find('%') == std::string::npos) return text;
  const auto vars = Variables();
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = text.find('%', i);
    std::size_t end = start == std::string::npos ? std::string::npos : text.find('%', start + 1);
    // Reached when no percent sign is left and also when the last one has no partner, so the rest
    // is copied unchanged: "100% done" stays "100% done".
    if (end == std::string::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, start - i);
    const std::string name = text.substr(start + 1, end - start - 1);
    auto found = vars.end();
    for (auto it = vars.begin(); it != vars.end(); ++it) {
      if (registry::SameName(it->first, name)) found = it;
    }
    // An unknown name goes back with both its percent signs, which is how Path can tell that the
    // expansion was not complete.
    if (found == vars.end()) {
      out += text.substr(start, end - start + 1);
    } else {
      out += found->second;
    }
    i = end + 1;
  }
  return out;
}

std::string SpecialFolders::Lookup(int csidl) const {
  for (const auto& entry : kFolders) {
    if (entry.csidl != csidl) continue;
    switch (entry.source) {
      case Source::WindowsDir:
        return std::string(kWindowsDir);
      case Source::SystemDir:
        return std::string(kSystemDir);
      case Source::Profile:
        return Expand("%USERPROFILE%");
      case Source::ProgramValue:
        // Unlike Variables, this has no default directory to offer: when the value is missing the
        // result is empty and Path reports no folder.
        return Expand(ReadString(registry_, Root::LocalMachine, kCurrentVersion, entry.name));
      case Source::UserFolder:
      case Source::CommonFolder: {
        const Root root = entry.source == Source::UserFolder ? Root::CurrentUser : Root::LocalMachine;
        // User Shell Folders is asked first; Shell Folders counts only when the first has no text
        // for this name.
        std::string path = ReadString(registry_, root, kUserShellFolders, entry.name);
        if (path.empty()) path = ReadString(registry_, root, kShellFolders, entry.name);
        return Expand(path);
      }
    }
  }
  return {};
}

std::string SpecialFolders::Path(int csidl, bool create) const {
  // Only the low byte selects the folder: 0x801A becomes 0x1A, the AppData entry. Flag bits in the
  // id have no effect here, so the create argument alone decides whether a folder is made.
  std::string path = Lookup(csidl & kCsidlMask);
  // A percent sign still in the path is taken as a variable that could not be replaced. Going on
  // would let create make a folder literally named after the variable.
  if (path.empty() || path.find('%') != std::string::npos) return {};
  try {
    path = NormalizeWindowsPath(path);
    const fs::path host = paths_.ToHost(path);
    std::error_code ec;
    // With an error_code, is_directory answers false instead of throwing, so a missing folder, a
    // plain file and an unreadable location are all treated alike.
    if (fs::is_directory(host, ec)) return path;
    if (!create) return {};
    fs::create_directories(host, ec);
    // The outcome is judged by looking again, not by the error of create_directories: what counts
    // is that the folder is there now, whoever made it.
    return fs::is_directory(host, ec) ? path : std::string();
  } catch (const platform::PlatformError&) {
    return {};
  }
}

}  // namespace veltrix::machine

/*
 * Builds a machine folder in a hidden work folder beside the target and renames it into place as
 * the last step. The table from FreshMachineKeys() is read twice: once for the profile folders to
 * make, once for the registry to write. Both passes use the same user name, so the folders on disk
 * match the paths in the registry. A std::exception on the way removes the work folder and is
 * thrown again with the target's name.
 */
#include "machine/fresh_machine.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "machine/fresh_machine_keys.h"
#include "machine/machine_registry.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUserToken = "{user}";
constexpr std::string_view kProfilePrefix = "C:\\users\\";

// The name becomes a single folder below users, so a slash, "." or ".." would lead elsewhere.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::string WithUser(std::string_view text, const std::string& user) {
  std::string out(text);
  // The search goes on behind the inserted name; a user name that itself contains "{user}" would
  // otherwise be replaced forever.
  for (std::size_t at = out.find(kUserToken); at != std::string::npos; at = out.find(kUserToken, at + user.size())) {
    out.replace(at, kUserToken.size(), user);
  }
  return out;
}

registry::RegValue ValueOf(const FreshKeyValue& row, const std::string& user) {
  if (row.type == registry::ValueType::Binary) return {row.type, FreshBinaryData(row.data)};
  if (row.type == registry::ValueType::Dword) {
    // REG_DWORD data is stored low byte first: "145" becomes 91 00 00 00 in hex.
    const auto n = static_cast<std::uint32_t>(std::strtoul(row.data, nullptr, 10));
    return {row.type,
            {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
             static_cast<std::uint8_t>(n >> 24)}};
  }
  return {row.type, registry::EncodeRegString(WithUser(row.data, user))};
}

void WriteRegistry(const fs::path& dir, const std::string& user) {
  auto reg = MachineRegistry::Open(dir);
  for (const auto& row : FreshMachineKeys()) {
    auto key = reg->Create(row.root, row.path);
    if (!key) throw std::runtime_error(std::string("Cannot create the key ") + row.path);
    // A row without a name only creates its key; its data may be null and must not reach ValueOf.
    if (row.name && !key->SetValue(row.name, ValueOf(row, user))) {
      throw std::runtime_error(std::string("Cannot set the value ") + row.name);
    }
  }
  reg->FlushAll();
}

// The profile folders the fresh registry names (C:\users\<user>\…).
void MakeProfileFolders(const fs::path& dir, const std::string& user) {
  const std::string profile = std::string(kProfilePrefix) + user + "\\";
  for (const auto& row : FreshMachineKeys()) {
    // REG_EXPAND_SZ rows are passed over, since their %USERPROFILE% is not expanded here.
    if (row.type != registry::ValueType::Sz || !row.data) continue;
    const std::string text = WithUser(row.data, user);
    if (text.rfind(profile, 0) != 0) continue;
    fs::path folder = dir / "drive_c" / "users" / user;
    for (const auto& part : registry::SplitKeyPath(std::string_view(text).substr(profile.size()))) folder /= part;
    fs::create_directories(folder);
  }
}

}  // namespace

std::string MachineUserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && IsPlainName(pw->pw_name)) return pw->pw_name;
  if (const char* env = std::getenv("USER"); env && IsPlainName(env)) return env;
  return "user";
}

void BuildFreshMachine(const fs::path& dir) {
  // A bare relative name has no parent path; the absolute form gives the work folder a place.
  const fs::path target = fs::absolute(dir);
  fs::create_directories(target.parent_path());
  std::string tmpl = (target.parent_path() / ("." + target.filename().string() + ".veltrix-new-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("Cannot create a folder beside " + target.string());
  const fs::path work = tmpl;
  try {
    const std::string user = MachineUserName();
    fs::create_directories(work / "drive_c" / "windows" / "system32");
    fs::create_directories(work / "drive_c" / "users" / user);
    fs::create_directories(work / "drive_c" / "Program Files");
    fs::create_directories(work / "dosdevices");
    // A relative link, so it still leads to drive_c after the rename.
    fs::create_directory_symlink("../drive_c", work / "dosdevices" / "c:");
    fs::create_directory_symlink("/", work / "dosdevices" / "z:");
    MakeProfileFolders(work, user);
    WriteRegistry(work, user);
    // mkdtemp makes the folder for its owner alone; this opens it for reading as 0755.
    fs::permissions(work, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // Replaces a missing or empty folder in one step.
    fs::rename(work, target);
  } catch (const std::exception& e) {
    std::error_code ignored;
    fs::remove_all(work, ignored);  // our own new folder; links in it are removed, not followed
    throw std::runtime_error("Cannot create a fresh machine in " + target.string() + ": " + e.what());
  }
}

}  // namespace veltrix::machine

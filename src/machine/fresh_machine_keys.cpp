/*
 * Holds the fresh machine's registry as one constant table, with a decoder for its binary rows and
 * a lookup of single values. BuildFreshMachine walks the whole table through FreshMachineKeys(),
 * once to make folders and once to write keys, so a new row takes effect in both passes without
 * further code. Rows hold raw text: "{user}" and the number and hex forms are turned into real
 * data by the reader, not here. Nothing changes the table at run time, so pointers and spans into
 * it stay valid as long as the program runs.
 */
#include "machine/fresh_machine_keys.h"

#include <cstdlib>

#include "platform/registry/registry_text.h"

namespace veltrix::machine {

namespace {

using registry::Root;
namespace T = registry::ValueType;

// Short names for the roots keep a row readable. The root is part of a value's identity:
// NoDriveTypeAutoRun stands under both HKLM and HKCU, as two separate rows.
constexpr Root HKLM = Root::LocalMachine;
constexpr Root HKCU = Root::CurrentUser;
// Paths under this root begin with the name of a profile, here ".Default", before the usual user
// path.
constexpr Root HKU = Root::Users;

// These are macros and not constants because the compiler joins adjacent string literals:
// CURRENT_VERSION "\\Run" becomes one literal that a constexpr row can point to. They are
// undefined after the table so that such general names do not reach the code below.
#define NT_CURRENT_VERSION "Software\\Microsoft\\Windows NT\\CurrentVersion"
#define CURRENT_VERSION "Software\\Microsoft\\Windows\\CurrentVersion"
// Expands CURRENT_VERSION where it is used, not here, so both must stay defined until the table
// ends.
#define SHELL_FOLDERS CURRENT_VERSION "\\Explorer\\Shell Folders"
// Holds the same folders as SHELL_FOLDERS in unexpanded form. A folder listed under both, such as
// "Desktop", has to be changed in both places to stay consistent.
#define USER_SHELL_FOLDERS CURRENT_VERSION "\\Explorer\\User Shell Folders"
// Must agree with kProfilePrefix in fresh_machine.cpp. MakeProfileFolders compares the text after
// "{user}" is replaced, and a row that no longer begins with that prefix gets no folder on disk.
#define PROFILE "C:\\users\\{user}"
#define EXPLORER CURRENT_VERSION "\\Explorer"

// A row with nullptr as name makes an empty key; its type is only a filler and its data is null,
// so check the name before reading the data. A T::Sz row below PROFILE does double duty: besides
// setting the value it makes BuildFreshMachine create that folder. A T::ExpandSz row creates none,
// so a user folder that must exist needs its SHELL_FOLDERS row. REG_DWORD data is decimal text:
// "145" means 145, not hex 145. Keep each value to one row, as FindFreshValue returns the first
// match while WriteRegistry goes through them all.
constexpr FreshKeyValue kKeys[] = {
    // The system as a fresh Windows XP Professional describes itself.
    {HKLM, NT_CURRENT_VERSION, "ProductName", T::Sz, "Microsoft Windows XP"},
    {HKLM, NT_CURRENT_VERSION, "CurrentVersion", T::Sz, "5.1"},
    {HKLM, NT_CURRENT_VERSION, "CurrentBuildNumber", T::Sz, "2600"},
    {HKLM, NT_CURRENT_VERSION, "CSDVersion", T::Sz, "Service Pack 3"},
    {HKLM, NT_CURRENT_VERSION, "CurrentType", T::Sz, "Uniprocessor Free"},
    {HKLM, NT_CURRENT_VERSION, "RegisteredOwner", T::Sz, "{user}"},
    {HKLM, NT_CURRENT_VERSION, "RegisteredOrganization", T::Sz, ""},
    {HKLM, NT_CURRENT_VERSION, "SystemRoot", T::Sz, "C:\\windows"},
    {HKLM, NT_CURRENT_VERSION "\\Winlogon", "ShutdownWithoutLogon", T::Sz, "0"},
    {HKLM, NT_CURRENT_VERSION "\\Winlogon", "Shell", T::Sz, "explorer.exe"},
    {HKLM, NT_CURRENT_VERSION "\\Winlogon", "LegalNoticeCaption", T::Sz, ""},
    {HKLM, NT_CURRENT_VERSION "\\Winlogon", "LegalNoticeText", T::Sz, ""},
    {HKLM, CURRENT_VERSION, "ProgramFilesDir", T::Sz, "C:\\Program Files"},
    {HKLM, CURRENT_VERSION, "CommonFilesDir", T::Sz, "C:\\Program Files\\Common Files"},
    {HKLM, CURRENT_VERSION, "WallpaperDir", T::ExpandSz, "%SystemRoot%\\Web\\Wallpaper"},
    {HKLM, CURRENT_VERSION "\\App Paths", nullptr, T::Sz, nullptr},
    {HKLM, CURRENT_VERSION "\\Run", nullptr, T::Sz, nullptr},
    {HKLM, CURRENT_VERSION "\\RunOnce", nullptr, T::Sz, nullptr},
    {HKLM, CURRENT_VERSION "\\RunOnceEx", nullptr, T::Sz, nullptr},
    {HKLM, CURRENT_VERSION "\\Policies\\Explorer", "NoDriveTypeAutoRun", T::Dword, "145"},
    {HKLM, CURRENT_VERSION "\\Policies\\System", nullptr, T::Sz, nullptr},
    {HKLM, EXPLORER "\\DriveIcons", nullptr, T::Sz, nullptr},
    {HKLM, SHELL_FOLDERS, "Common AppData", T::Sz, "C:\\ProgramData"},
    {HKLM, SHELL_FOLDERS, "Common Desktop", T::Sz, "C:\\users\\Public\\Desktop"},
    {HKLM, SHELL_FOLDERS, "Common Documents", T::Sz, "C:\\users\\Public\\Documents"},
    {HKLM, SHELL_FOLDERS, "Common Programs", T::Sz, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
    {HKLM, SHELL_FOLDERS, "Common Start Menu", T::Sz, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu"},
    {HKLM, SHELL_FOLDERS, "Common Startup", T::Sz,
     "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
    {HKLM, SHELL_FOLDERS, "Common Templates", T::Sz, "C:\\ProgramData\\Microsoft\\Windows\\Templates"},
    {HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", "ProfilesDirectory", T::Sz, "C:\\users"},
    {HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", "ProgramData", T::Sz, "C:\\ProgramData"},
    {HKLM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", "Public", T::Sz, "C:\\users\\Public"},
    {HKLM, "System\\CurrentControlSet\\Control\\ProductOptions", "ProductType", T::Sz, "WinNT"},
    {HKLM, "Software\\Microsoft\\Internet Explorer", "Version", T::Sz, "6.0.2900.5512"},
    {HKLM, CURRENT_VERSION "\\Uninstall", nullptr, T::Sz, nullptr},
    {HKLM, "SYSTEM\\CurrentControlSet\\Services\\Cdrom", "AutoRun", T::Dword, "1"},

    // The user's policies, desktop and folders.
    {HKCU, CURRENT_VERSION "\\Policies\\Explorer", "NoDriveTypeAutoRun", T::Dword, "145"},
    {HKCU, CURRENT_VERSION "\\Policies\\System", nullptr, T::Sz, nullptr},
    {HKCU, CURRENT_VERSION "\\Run", nullptr, T::Sz, nullptr},
    {HKCU, CURRENT_VERSION "\\RunOnce", nullptr, T::Sz, nullptr},
    {HKCU, EXPLORER "\\Advanced", "Hidden", T::Dword, "2"},
    {HKCU, EXPLORER "\\Advanced", "HideFileExt", T::Dword, "1"},
    {HKCU, EXPLORER "\\Advanced", "ShowSuperHidden", T::Dword, "0"},
    {HKCU, EXPLORER "\\RecentDocs", nullptr, T::Sz, nullptr},
    {HKCU, EXPLORER "\\RunMRU", nullptr, T::Sz, nullptr},
    {HKCU, "Software\\Microsoft\\Internet Explorer\\Main", nullptr, T::Sz, nullptr},
    {HKCU, "Software\\Microsoft\\MediaPlayer\\Player", nullptr, T::Sz, nullptr},
    {HKCU, "Control Panel\\Desktop", "MenuShowDelay", T::Sz, "400"},
    {HKCU, "Control Panel\\Desktop", "Wallpaper", T::Sz, ""},
    {HKCU, "Control Panel\\Desktop", "TileWallpaper", T::Sz, "0"},
    {HKCU, "Control Panel\\Desktop", "WallpaperStyle", T::Sz, "0"},
    {HKCU, "Control Panel\\Desktop", "PaintDesktopVersion", T::Dword, "0"},
    // The icon-title font: a LOGFONTW of Tahoma 8 points (height -11, weight 400).
    {HKCU, "Control Panel\\Desktop\\WindowMetrics", "IconFont", T::Binary,
     "f5,ff,ff,ff,00,00,00,00,00,00,00,00,00,00,00,00,90,01,00,00,00,00,00,00,00,00,00,00,"
     "54,00,61,00,68,00,6f,00,6d,00,61,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,"
     "00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,"
     "00,00,00,00,00,00,00,00"},
    {HKCU, SHELL_FOLDERS, "AppData", T::Sz, PROFILE "\\AppData\\Roaming"},
    {HKCU, SHELL_FOLDERS, "Cache", T::Sz, PROFILE "\\AppData\\Local\\Microsoft\\Windows\\INetCache"},
    {HKCU, SHELL_FOLDERS, "Cookies", T::Sz, PROFILE "\\AppData\\Local\\Microsoft\\Windows\\INetCookies"},
    {HKCU, SHELL_FOLDERS, "Desktop", T::Sz, PROFILE "\\Desktop"},
    {HKCU, SHELL_FOLDERS, "Favorites", T::Sz, PROFILE "\\Favorites"},
    {HKCU, SHELL_FOLDERS, "Fonts", T::Sz, "C:\\windows\\Fonts"},
    {HKCU, SHELL_FOLDERS, "History", T::Sz, PROFILE "\\AppData\\Local\\Microsoft\\Windows\\History"},
    {HKCU, SHELL_FOLDERS, "Local AppData", T::Sz, PROFILE "\\AppData\\Local"},
    {HKCU, SHELL_FOLDERS, "My Music", T::Sz, PROFILE "\\Music"},
    {HKCU, SHELL_FOLDERS, "My Pictures", T::Sz, PROFILE "\\Pictures"},
    {HKCU, SHELL_FOLDERS, "My Videos", T::Sz, PROFILE "\\Videos"},
    {HKCU, SHELL_FOLDERS, "NetHood", T::Sz, PROFILE "\\AppData\\Roaming\\Microsoft\\Windows\\Network Shortcuts"},
    {HKCU, SHELL_FOLDERS, "PrintHood", T::Sz, PROFILE "\\AppData\\Roaming\\Microsoft\\Windows\\Printer Shortcuts"},
    {HKCU, SHELL_FOLDERS, "Personal", T::Sz, PROFILE "\\Documents"},
    {HKCU, SHELL_FOLDERS, "Programs", T::Sz, PROFILE "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
    {HKCU, SHELL_FOLDERS, "Recent", T::Sz, PROFILE "\\AppData\\Roaming\\Microsoft\\Windows\\Recent"},
    {HKCU, SHELL_FOLDERS, "SendTo", T::Sz, PROFILE "\\AppData\\Roaming\\Microsoft\\Windows\\SendTo"},
    {HKCU, SHELL_FOLDERS, "Start Menu", T::Sz, PROFILE "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
    {HKCU, SHELL_FOLDERS, "StartUp", T::Sz,
     PROFILE "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
    {HKCU, SHELL_FOLDERS, "Templates", T::Sz, PROFILE "\\AppData\\Roaming\\Microsoft\\Windows\\Templates"},
    {HKCU, USER_SHELL_FOLDERS, "AppData", T::ExpandSz, "%USERPROFILE%\\AppData\\Roaming"},
    {HKCU, USER_SHELL_FOLDERS, "Cache", T::ExpandSz, "%USERPROFILE%\\AppData\\Local\\Microsoft\\Windows\\INetCache"},
    {HKCU, USER_SHELL_FOLDERS, "Cookies", T::ExpandSz, "%USERPROFILE%\\AppData\\Local\\Microsoft\\Windows\\INetCookies"},
    {HKCU, USER_SHELL_FOLDERS, "Desktop", T::ExpandSz, "%USERPROFILE%\\Desktop"},
    {HKCU, USER_SHELL_FOLDERS, "Favorites", T::ExpandSz, "%USERPROFILE%\\Favorites"},
    {HKCU, USER_SHELL_FOLDERS, "Fonts", T::ExpandSz, "C:\\windows\\Fonts"},
    {HKCU, USER_SHELL_FOLDERS, "History", T::ExpandSz, "%USERPROFILE%\\AppData\\Local\\Microsoft\\Windows\\History"},
    {HKCU, USER_SHELL_FOLDERS, "Local AppData", T::ExpandSz, "%USERPROFILE%\\AppData\\Local"},
    {HKCU, USER_SHELL_FOLDERS, "Personal", T::ExpandSz, "%USERPROFILE%\\Documents"},
    {HKCU, USER_SHELL_FOLDERS, "Programs", T::ExpandSz,
     "%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
    {HKCU, USER_SHELL_FOLDERS, "Recent", T::ExpandSz, "%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\Recent"},
    {HKCU, USER_SHELL_FOLDERS, "SendTo", T::ExpandSz, "%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\SendTo"},
    {HKCU, USER_SHELL_FOLDERS, "Start Menu", T::ExpandSz,
     "%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
    {HKCU, USER_SHELL_FOLDERS, "StartUp", T::ExpandSz,
     "%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"},
    {HKCU, USER_SHELL_FOLDERS, "Templates", T::ExpandSz,
     "%USERPROFILE%\\AppData\\Roaming\\Microsoft\\Windows\\Templates"},

    // The profile that logon screens use.
    {HKU, ".Default\\Control Panel\\Desktop", "Wallpaper", T::Sz, ""},
    {HKU, ".Default\\Control Panel\\Desktop", "TileWallpaper", T::Sz, "0"},
    {HKU, ".Default\\Control Panel\\Desktop", "WallpaperStyle", T::Sz, "0"},
};

#undef NT_CURRENT_VERSION
#undef CURRENT_VERSION
#undef SHELL_FOLDERS
#undef USER_SHELL_FOLDERS
#undef PROFILE
#undef EXPLORER

}  // namespace

// The span looks straight into the static table, so nothing is copied and callers may keep it.
std::span<const FreshKeyValue> FreshMachineKeys() { return kKeys; }

// Reads number after number until the text ends: "f5,ff,00" gives the bytes 245, 255, 0. An empty
// text gives no bytes; null is not allowed, since the first character is read at once.
std::vector<std::uint8_t> FreshBinaryData(const char* hex) {
  std::vector<std::uint8_t> bytes;
  for (const char* p = hex; *p != '\0';) {
    char* end = nullptr;
    // Takes as many hex digits as follow one another, so the commas matter: "f5ff" is read as one
    // number, and the cast below keeps only its low byte, ff.
    const unsigned long byte = std::strtoul(p, &end, 16);
    // No digit was read, so p would stay where it is and the loop would not end. The bytes read so
    // far are returned.
    if (end == p) break;
    bytes.push_back(static_cast<std::uint8_t>(byte));
    // Steps over one comma. After a trailing comma p stands on the end of the text, and no extra
    // byte is added.
    p = (*end == ',') ? end + 1 : end;
  }
  return bytes;
}

// Searches the rows from the top and needs root, path and name to match. The row comes back as the
// table holds it, so the caller still has to replace "{user}" and decode numbers or hex. The path
// is written as in the table, below the root and without the root's name.
const FreshKeyValue* FindFreshValue(registry::Root root, const char* path, const char* name) {
  for (const auto& row : kKeys) {
    // The null test comes before the name comparison because key-only rows have no text to
    // compare. They are therefore never found, and a key that has only such a row gives nullptr.
    if (row.root == root && row.name != nullptr && registry::SameName(row.path, path) &&
        registry::SameName(row.name, name)) {
      return &row;
    }
  }
  // Means that the table has no such value; it says nothing about a running machine's registry,
  // which may have gained or lost values since.
  return nullptr;
}

}  // namespace veltrix::machine

/*
 * Holds a constant table of registry keys and values and hands it out as a read-only span; nothing
 * here touches a registry. Path prefixes that many rows share are macros, pasted into the string
 * literals at compile time, so each row carries its finished path. The {user} marker stays in the
 * text as it is, and whoever reads the table has to replace it. Numbers are stored as text too,
 * with the type column saying how the data is to be read.
 */
#include "platform/machine/fresh_machine_keys.h"

namespace veltrix::machine {

namespace {

using registry::Root;
namespace T = registry::ValueType;

// The short root names keep a table row on one line; the unnamed namespace keeps them out of other
// source files.
constexpr Root HKLM = Root::LocalMachine;
constexpr Root HKCU = Root::CurrentUser;
constexpr Root HKU = Root::Users;

// A macro rather than a constant, because the compiler joins only adjacent literals:
// NT_CURRENT_VERSION "\\Winlogon" becomes one path, which a const char* variable could not do.
#define NT_CURRENT_VERSION "Software\\Microsoft\\Windows NT\\CurrentVersion"
// Differs from the macro above only in Windows against Windows NT, yet they are two separate keys.
// Winlogon belongs under the NT one; Run, Uninstall, App Paths and the policies belong under this
// one.
#define CURRENT_VERSION "Software\\Microsoft\\Windows\\CurrentVersion"
// Expands CURRENT_VERSION where it is used, not here, so that macro must stay defined until the
// table ends.
#define SHELL_FOLDERS CURRENT_VERSION "\\Explorer\\Shell Folders"
// The rows under this key name the same folders as those under Shell Folders, but with
// %USERPROFILE% unexpanded and of type REG_EXPAND_SZ. A folder added or moved in one group needs
// the same change in the other.
#define USER_SHELL_FOLDERS CURRENT_VERSION "\\Explorer\\User Shell Folders"
#define PROFILE "C:\\users\\{user}"

// In the rows that create a key alone, name and data are both nullptr and the type is only a
// filler. REG_DWORD data is decimal: the 145 of NoDriveTypeAutoRun is hexadecimal 91, not 0x145.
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
    {HKLM, CURRENT_VERSION "\\App Paths", nullptr, T::Sz, nullptr},
    {HKLM, CURRENT_VERSION "\\Run", nullptr, T::Sz, nullptr},
    {HKLM, CURRENT_VERSION "\\Uninstall", nullptr, T::Sz, nullptr},
    {HKLM, "SYSTEM\\CurrentControlSet\\Services\\Cdrom", "AutoRun", T::Dword, "1"},

    // The user's policies, desktop and folders.
    {HKCU, CURRENT_VERSION "\\Policies\\Explorer", "NoDriveTypeAutoRun", T::Dword, "145"},
    {HKCU, CURRENT_VERSION "\\Policies\\System", nullptr, T::Sz, nullptr},
    {HKCU, CURRENT_VERSION "\\Run", nullptr, T::Sz, nullptr},
    {HKCU, "Control Panel\\Desktop", "MenuShowDelay", T::Sz, "400"},
    {HKCU, "Control Panel\\Desktop", "Wallpaper", T::Sz, ""},
    {HKCU, "Control Panel\\Desktop", "TileWallpaper", T::Sz, "0"},
    {HKCU, "Control Panel\\Desktop", "WallpaperStyle", T::Sz, "0"},
    {HKCU, SHELL_FOLDERS, "AppData", T::Sz, PROFILE "\\AppData\\Roaming"},
    {HKCU, SHELL_FOLDERS, "Cache", T::Sz, PROFILE "\\AppData\\Local\\Microsoft\\Windows\\INetCache"},
    {HKCU, SHELL_FOLDERS, "Cookies", T::Sz, PROFILE "\\AppData\\Local\\Microsoft\\Windows\\INetCookies"},
    {HKCU, SHELL_FOLDERS, "Desktop", T::Sz, PROFILE "\\Desktop"},
    {HKCU, SHELL_FOLDERS, "Favorites", T::Sz, PROFILE "\\Favorites"},
    {HKCU, SHELL_FOLDERS, "Fonts", T::Sz, "C:\\windows\\Fonts"},
    {HKCU, SHELL_FOLDERS, "History", T::Sz, PROFILE "\\AppData\\Local\\Microsoft\\Windows\\History"},
    {HKCU, SHELL_FOLDERS, "Local AppData", T::Sz, PROFILE "\\AppData\\Local"},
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

}  // namespace

// The table is a compile-time constant with static storage, so the span and the strings it leads
// to stay valid for the whole run and can be read even while other static objects are being
// constructed. Rows come in table order, with no lookup by root or path.
std::span<const FreshKeyValue> FreshMachineKeys() { return kKeys; }

}  // namespace veltrix::machine

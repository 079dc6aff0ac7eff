#pragma once
// The fixed key paths the pages start from. Longer paths are built by
// appending parts that begin with a backslash (KeyPaths[12] + "\\Explorer").
#include <array>
#include <string_view>

namespace veltrix::registry {

inline constexpr std::array<std::string_view, 18> KeyPaths = {
    "\\Software\\Tamsin Orlef\\Veltrix",                                   // 0 HKCU: the program's own key
    "\\*\\Shell",                                                         // 1 HKCR
    "\\Control Panel\\Desktop",                                           // 2 HKCU
    "\\software\\microsoft\\windows NT\\Currentversion",                  // 3 HKLM
    "\\Hardware\\Description\\System",                                    // 4 HKLM
    "\\software\\microsoft\\Internet Explorer",                           // 5 HKLM, HKCU
    "\\software\\microsoft\\mediaplayer\\player",                         // 6 HKCU, HKLM
    "\\CLSID\\{2559a1f6-21d7-11d4-bdaf-00c04f60b9f0}",                    // 7 HKCR
    "\\.DEFAULT\\Control Panel\\Desktop",                                 // 8 HKU
    "\\Software\\ACD Systems\\ACDSee",                                    // 9 HKCU
    "\\Software\\Policies\\Microsoft\\WindowsMediaPlayer",                // 10 HKCU
    "\\Software\\Microsoft\\Windows\\CurrentVersion",                     // 11 HKCU, HKLM
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies",           // 12 HKCU
    "\\SYSTEM\\CurrentControlSet\\Services\\Cdrom",                       // 13 HKLM
    "\\Directory\\Shell\\Open in Command Prompt",                         // 14 HKCR
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DriveIcons",  // 15 HKLM
    "\\Software\\WinRAR",                                                 // 16 HKCU
    "\\Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions",   // 17 HKCU
};

inline constexpr std::string_view ProductKey = KeyPaths[0];
inline constexpr std::string_view PoliciesKey = KeyPaths[12];
inline constexpr std::string_view CurrentVersionKey = KeyPaths[11];
inline constexpr std::string_view NtCurrentVersionKey = KeyPaths[3];

}  // namespace veltrix::registry

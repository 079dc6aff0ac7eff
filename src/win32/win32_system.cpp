/*
 * Asks Windows about itself through the W functions and hands the answers on as UTF-8 or plain
 * numbers. Nothing is kept between calls, so every answer is read afresh. A failing system call
 * shows as an empty string, no value, false or an empty list; a wallpaper path that is too long
 * throws instead. The version answer joins two sources, a version call and the product name in the
 * registry, and either can be missing without spoiling the other.
 */
#include "win32/win32_system.h"

#include <algorithm>

#include "platform/registry/registry_text.h"
#include "win32/win32_api.h"
#include "win32/win32_logfont.h"
#include "win32/win32_proc.h"
#include "win32/win32_registry.h"
#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

namespace {

constexpr const char* kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

std::wstring DriveRoot(char letter) { return {static_cast<wchar_t>(letter), L':', L'\\'}; }

// A folder as the system gives it, without a trailing backslash.
template <class Query>
std::string Folder(Query query) {
  wchar_t path[MAX_PATH + 1] = {};
  UINT length = query(path, MAX_PATH + 1);
  // On success the length leaves out the NUL. If the buffer is too small it is the size needed and
  // the path was not delivered, so a length above MAX_PATH counts as failure.
  if (length == 0 || length > MAX_PATH) return "";
  // A drive root loses its backslash too: "C:\" becomes "C:".
  std::wstring folder(path, length);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return Narrow(folder);
}

std::string RegistryString(registry::BackendKey& key, const char* name) {
  auto value = key.QueryValue(name);
  // A missing value and one that is not text both read as empty.
  if (!value || (value->type != registry::ValueType::Sz && value->type != registry::ValueType::ExpandSz)) return "";
  return registry::DecodeRegString(value->data);
}

// The names parameter carries the address of the caller's vector. Returning nonzero keeps the
// enumeration going.
int CALLBACK AddFontFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM names) {
  reinterpret_cast<std::vector<std::string>*>(names)->push_back(Narrow(font->lfFaceName));
  return 1;
}

}  // namespace

DriveType Win32System::GetDriveType(char letter) {
  // The cast needs DriveType to keep the numbering of the system's DRIVE_ constants.
  return static_cast<DriveType>(GetDriveTypeW(DriveRoot(letter).c_str()));
}

std::optional<DiskSpace> Win32System::GetDiskSpace(char letter) {
  ULARGE_INTEGER free_to_user, total, free_total;
  if (!GetDiskFreeSpaceExW(DriveRoot(letter).c_str(), &free_to_user, &total, &free_total)) return std::nullopt;
  // The free figure is the one for the calling user, which a disk quota can make smaller than the
  // volume's total free space.
  return DiskSpace{total.QuadPart, free_to_user.QuadPart};
}

std::string Win32System::WindowsDir() { return Folder(GetWindowsDirectoryW); }

std::string Win32System::SystemDir() { return Folder(GetSystemDirectoryW); }

VersionInfo Win32System::Version() {
  VersionInfo info;
  // RtlGetVersion reports the real version; GetVersionEx reports an older one
  // to programs whose manifest does not name the newer system.
  OSVERSIONINFOEXW version{};
  // Both calls below read this size to learn that the longer EX structure was passed; without it
  // the service pack, suite and product type would not be filled in.
  version.dwOSVersionInfoSize = sizeof version;
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  // ntdll is loaded in every Windows process, so its handle is borrowed and must not be freed.
  auto rtl_get_version = ExportOf<RtlGetVersionFn>(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
  bool known = rtl_get_version != nullptr && rtl_get_version(&version) == 0;
  if (!known) known = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)) != 0;
  // If both calls fail, the fields keep the defaults of VersionInfo.
  if (known) {
    info.major = version.dwMajorVersion;
    info.minor = version.dwMinorVersion;
    info.build = version.dwBuildNumber;
    info.platform_id = version.dwPlatformId;
    info.csd_version = Narrow(version.szCSDVersion);
    info.product_type = version.wProductType;
    info.suite_mask = version.wSuiteMask;
  }
  Win32Registry registry;
  if (auto key = registry.Open(registry::Root::LocalMachine, kCurrentVersionKey, registry::Access::Read)) {
    info.product_name = RegistryString(*key, "ProductName");
  }
  return info;
}

std::string Win32System::ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // Goes in as the buffer size with the NUL and comes back as the name's length without it.
  DWORD length = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &length)) return "";
  return Narrow(std::wstring_view(name, length));
}

std::uint32_t Win32System::TickCount() { return GetTickCount(); }

std::string Win32System::GetWallpaper() {
  wchar_t path[MAX_PATH + 1] = {};
  if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0)) return "";
  return Narrow(path);
}

bool Win32System::SetWallpaper(const std::string& path) {
  // Saved to the user's profile at once, without broadcasting the change.
  std::wstring wide = Wide(path);
  // The system keeps the path in a MAX_PATH buffer and would cut a longer
  // one to a name of another file.
  if (wide.size() >= MAX_PATH)
    throw PlatformError("The wallpaper path is longer than " + std::to_string(MAX_PATH - 1) + " characters: " + path);
  return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 1, wide.data(), SPIF_UPDATEINIFILE) != 0;
}

std::optional<LogFontA> Win32System::GetIconFont() {
  LOGFONTW font{};
  if (!SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0)) return std::nullopt;
  return ToLogFontA(font);
}

bool Win32System::SetIconFont(const LogFontA& record) {
  auto font = ToLogFontW(record);
  // A record that cannot be converted is refused before the system setting is touched.
  if (!font) return false;
  return SystemParametersInfoW(SPI_SETICONTITLELOGFONT, sizeof *font, &*font, SPIF_UPDATEINIFILE) != 0;
}

std::vector<std::string> Win32System::ScreenFonts() {
  std::vector<std::string> names;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return names;
  LOGFONTW all{};
  // With this character set and an empty face name the enumeration covers all families in all
  // character sets, so one family can be reported several times.
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(screen, &all, AddFontFamily, reinterpret_cast<LPARAM>(&names), 0);
  ReleaseDC(nullptr, screen);
  // One entry per family, in the order the screen's font list keeps them.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return registry::CompareNames(a, b) < 0;
  });
  // unique compares neighbours, so it depends on the sort above having placed equal names side by
  // side.
  names.erase(std::unique(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
                return registry::SameName(a, b);
              }),
              names.end());
  return names;
}

}  // namespace veltrix::platform::win32

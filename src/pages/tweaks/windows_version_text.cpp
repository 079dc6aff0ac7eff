/*
 * Turns the numbers of a version query into display text. Product name and edition are worked out
 * separately from the same record, and WindowsVersionText joins them and adds the version and
 * build. Both decide on the platform id first, because version numbers repeat between the Windows
 * 9x and NT lines.
 */
#include "pages/tweaks/windows_version_text.h"

namespace veltrix::pages {
namespace {

// Platform ids, product types and suite bits as the version query gives them.
constexpr std::uint32_t kPlatformWin32s = 0;
constexpr std::uint32_t kPlatformWindows = 1;  // 95, 98, Me
constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint16_t kSuiteEnterprise = 0x0002;
constexpr std::uint16_t kSuiteDatacenter = 0x0080;
constexpr std::uint16_t kSuitePersonal = 0x0200;
constexpr std::uint16_t kSuiteBlade = 0x0400;

bool Is(const platform::VersionInfo& v, std::uint32_t major, std::uint32_t minor) {
  return v.major == major && v.minor == minor;
}
bool Has(const platform::VersionInfo& v, std::uint16_t suite) { return (v.suite_mask & suite) != 0; }

}  // namespace

std::string WindowsProductName(const platform::VersionInfo& v) {
  if (v.platform_id == kPlatformWin32s) return "Win32s";
  if (v.platform_id == kPlatformWindows) {
    // Windows 95 and Windows NT 4.0 both report 4.0, so this branch must come before the NT tests.
    if (v.major != 4) return "Unknown Windows 9x Release";
    if (v.minor == 0) return "Windows 95";
    if (v.minor == 10) return "Windows 98";
    if (v.minor == 90) return "Windows Me";
    return "Unknown Windows 9x Release";
  }
  if (v.major <= 4) return "Windows NT";
  if (Is(v, 5, 0)) return "Windows 2000";
  if (Is(v, 5, 1)) return "Windows XP";
  if (Is(v, 5, 2)) return v.product_type == kWorkstation ? "Windows XP" : "Windows Server 2003";  // XP x64 is 5.2
  // Later releases end here too: 6.1 gives this text.
  return "Unknown Windows NT Release";
}

std::string WindowsEdition(const platform::VersionInfo& v) {
  if (v.platform_id == kPlatformWin32s || v.platform_id == kPlatformWindows) return "";
  // Every other product type counts as a server.
  const bool workstation = v.product_type == kWorkstation;
  if (v.major <= 4) {
    if (workstation) return "Workstation";
    return Has(v, kSuiteEnterprise) ? "Server, Enterprise Edition" : "Server";
  }
  if (Is(v, 5, 0)) {
    if (workstation) return "Professional";
    // Datacenter is tested before Enterprise here and below, since a mask may carry both bits:
    // 0x0082 must give the Datacenter name.
    if (Has(v, kSuiteDatacenter)) return "Datacenter Server";
    return Has(v, kSuiteEnterprise) ? "Advanced Server" : "Server";
  }
  // XP, Server 2003 and the releases after them.
  if (workstation) return Has(v, kSuitePersonal) ? "Home Edition" : "Professional";
  if (Has(v, kSuiteDatacenter)) return "Datacenter Edition";
  if (Has(v, kSuiteEnterprise)) return "Enterprise Edition";
  if (Has(v, kSuiteBlade)) return "Web Edition";
  return "Standard Edition";
}

// Windows 9x keeps its version in the build's high word, hence the mask: 0x040A08AE becomes 2222.
// An empty edition leaves a blank before the carriage return.
std::string WindowsVersionText(const platform::VersionInfo& v) {
  return WindowsProductName(v) + " " + WindowsEdition(v) + "\rVersion " + std::to_string(v.major) + "." +
         std::to_string(v.minor) + " build (" + std::to_string(v.build & 0xFFFF) + ")";
}

}  // namespace veltrix::pages

/*
 * Answers questions about the system from two sources: the version comes from registry values
 * below HKEY_LOCAL_MACHINE, while the computer name, tick count and fonts come from the host.
 * Version treats missing registry data as normal, so an absent key leaves its fields at their
 * defaults and an absent value reads as empty text or zero. It opens its keys anew on each call
 * and keeps nothing between calls.
 */
#include "machine/machine_system.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>

#include "machine/host/screen_fonts.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace {

constexpr std::string_view kCurrentVersionKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr std::string_view kProductOptionsKey = "System\\CurrentControlSet\\Control\\ProductOptions";
constexpr std::uint16_t kSuitePersonal = 0x0200;

// Reads the leading decimal digits and stops at the first other character, so "2600abc" gives
// 2600. Without a leading digit, or with a number too large for 32 bits, from_chars leaves n
// untouched and the result is 0.
std::uint32_t ParseNumber(std::string_view text) {
  std::uint32_t n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

// A value of another type counts as missing, so the bytes of a number are not decoded as text.
std::string StringValue(registry::BackendKey& key, std::string_view name) {
  auto value = key.QueryValue(name);
  if (!value || (value->type != registry::ValueType::Sz && value->type != registry::ValueType::ExpandSz)) return {};
  return registry::DecodeRegString(value->data);
}

}  // namespace

std::string ComputerNameFromHost(std::string host_name) {
  // Without a dot, find gives npos and substr keeps the whole name. The domain goes before the
  // length is limited: "workstation-number7.lan" becomes "workstation-number7" and ends as
  // "WORKSTATION-NUM".
  host_name = host_name.substr(0, host_name.find('.'));
  if (host_name.size() > 15) host_name.resize(15);
  // toupper is defined only for EOF and the values of an unsigned char, so the lambda takes each
  // byte as unsigned; a plain char above 127 could arrive negative.
  std::transform(host_name.begin(), host_name.end(), host_name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return host_name;
}

platform::VersionInfo MachineSystem::Version() {
  platform::VersionInfo info;
  if (auto key = registry_.Open(registry::Root::LocalMachine, kCurrentVersionKey, registry::Access::Read)) {
    const std::string version = StringValue(*key, "CurrentVersion");
    // "5.1" gives major 5 and minor 1. Without a dot the whole text is the major number and minor
    // keeps its default.
    const auto dot = version.find('.');
    info.major = ParseNumber(version.substr(0, dot));
    if (dot != std::string::npos) info.minor = ParseNumber(version.substr(dot + 1));
    std::string build = StringValue(*key, "CurrentBuildNumber");
    if (build.empty()) build = StringValue(*key, "CurrentBuild");
    info.build = ParseNumber(build);
    info.csd_version = StringValue(*key, "CSDVersion");
    info.product_name = StringValue(*key, "ProductName");
  }
  if (auto key = registry_.Open(registry::Root::LocalMachine, kProductOptionsKey, registry::Access::Read)) {
    const std::string type = StringValue(*key, "ProductType");
    if (registry::SameName(type, "ServerNT")) info.product_type = 3;
    if (registry::SameName(type, "LanmanNT")) info.product_type = 2;
    if (auto suite = key->QueryValue("ProductSuite"); suite && suite->type == registry::ValueType::MultiSz) {
      // A list of names; "Personal" marks the home edition.
      std::u16string text;
      // The data is UTF-16 with the low byte first: the bytes 0x50 0x00 become 0x0050, the letter
      // P. The i + 1 test leaves out an odd byte at the end.
      for (std::size_t i = 0; i + 1 < suite->data.size(); i += 2) {
        text.push_back(static_cast<char16_t>(suite->data[i] | (suite->data[i + 1] << 8)));
      }
      std::size_t start = 0;
      while (start < text.size()) {
        std::size_t end = text.find(u'\0', start);
        // A last name without its closing null runs to the end of the text; start then passes
        // text.size() and the loop ends.
        if (end == std::u16string::npos) end = text.size();
        if (registry::SameName(registry::Utf16ToUtf8(text.substr(start, end - start)), "Personal")) {
          info.suite_mask |= kSuitePersonal;
        }
        start = end + 1;
      }
    }
  }
  return info;
}

std::string MachineSystem::ComputerName() {
  char name[256] = {};
  // One byte less than the buffer is offered, so the zero it was filled with still ends a name
  // that gethostname cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return ComputerNameFromHost(name);
}

std::uint32_t MachineSystem::TickCount() {
  timespec now {};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  // The sum is made in 64 bits and then cut to 32, so the count starts again from 0 after
  // 4294967296 ms, about 49.7 days. CLOCK_BOOTTIME also counts the time the host was suspended.
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

std::vector<std::string> MachineSystem::ScreenFonts() {
  // Only faces the single-byte icon-title record can name (31 characters of
  // the ANSI code page), as the system's own list holds: any other would be
  // cut short or garbled on its way into the record, and no program could
  // find it again.
  std::vector<std::string> names = ScreenFontNames();
  std::erase_if(names, [](const std::string& name) { return !FitsLogFontFace(name); });
  return names;
}

}  // namespace veltrix::machine

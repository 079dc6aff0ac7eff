#pragma once
// Facts about the host that Windows keeps under HKLM\Hardware, rebuilt at
// every start: the system's BIOS dates and the first processor.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace veltrix::machine {

struct HardwareFacts {
  std::string identifier;        // "AT compatible", as Wine sets it
  std::string system_bios_date;  // MM/DD/YY, "" when unknown
  std::string video_bios_date;   // MM/DD/YY, "" when unknown (Linux does not show it)
  std::optional<std::uint32_t> cpu_mhz;
  std::string cpu_identifier;  // "AMD64 Family 23 Model 49 Stepping 0"
  std::string cpu_vendor;      // "AuthenticAMD"
  std::string cpu_name;        // "AMD EPYC 7B12"
};

HardwareFacts ReadHardwareFacts(const std::filesystem::path& dmi_dir = "/sys/class/dmi/id",
                                const std::filesystem::path& cpuinfo = "/proc/cpuinfo");

}  // namespace veltrix::machine

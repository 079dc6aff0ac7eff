/*
 * Collects BIOS and processor facts from small text files of the host and puts them into the form
 * Windows uses. Nothing here fails as a whole: a file or field that cannot be read leaves its fact
 * empty. The paths are parameters, so other files can stand in for the system's own.
 */
#include "machine/host/hardware_facts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/text_helpers.h"
#include "machine/host/host_file.h"

namespace veltrix::machine {

namespace {

std::string FirstLine(const std::filesystem::path& file) {
  const auto text = ReadHostFile(file);
  // Copied into a string because the line is only a view of `text`, which ends with this function.
  return text ? std::string(base::Trim(FirstLineOf(*text))) : std::string();
}

// Linux shows MM/DD/YYYY; Windows keeps the BIOS date as MM/DD/YY.
std::string WindowsBiosDate(const std::string& date) {
  // 03/14/2019 becomes 03/14/19: the first six characters, then the last two. Text of any other
  // shape passes through unchanged.
  if (date.size() == 10 && date[2] == '/' && date[5] == '/') return date.substr(0, 6) + date.substr(8, 2);
  return date;
}

// The fields of the first processor in /proc/cpuinfo.
std::map<std::string, std::string> FirstProcessor(const std::filesystem::path& cpuinfo) {
  std::map<std::string, std::string> fields;
  const std::string text = ReadHostFile(cpuinfo).value_or("");
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (base::Trim(line).empty()) {
      // A blank line ends a processor's block. Blank lines before the first field are skipped.
      if (!fields.empty()) break;
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    // emplace keeps the first value if a name comes twice. A line such as "cpu MHz : 2250.000" is
    // split at its first colon, so the value may contain others.
    fields.emplace(base::Trim(std::string_view(line).substr(0, colon)), base::Trim(std::string_view(line).substr(colon + 1)));
  }
  return fields;
}

}  // namespace

HardwareFacts ReadHardwareFacts(const std::filesystem::path& dmi_dir, const std::filesystem::path& cpuinfo) {
  HardwareFacts facts;
  facts.identifier = "AT compatible";
  facts.system_bios_date = WindowsBiosDate(FirstLine(dmi_dir / "bios_date"));
  const auto cpu = FirstProcessor(cpuinfo);
  auto field = [&](const char* name) {
    auto it = cpu.find(name);
    return it == cpu.end() ? std::string() : it->second;
  };
  if (const std::string mhz = field("cpu MHz"); !mhz.empty()) {
    try {
      // The range keeps the rounded number within 32 bits and also rejects NaN, which fails every
      // comparison. 2249.998 is stored as 2250.
      if (const double value = std::stod(mhz); value >= 0 && value < 1e9) {
        facts.cpu_mhz = static_cast<std::uint32_t>(std::lround(value));
      }
    } catch (const std::exception&) {
      // A value we cannot read is left out, as on a processor without it.
    }
  }
  facts.cpu_vendor = field("vendor_id");
  facts.cpu_name = field("model name");
  const std::string family = field("cpu family");
  // Without a family there is nothing to identify the processor by, so the identifier stays empty.
  // Otherwise vendor AuthenticAMD with 23, 49 and 0 gives "AMD64 Family 23 Model 49 Stepping 0".
  if (!family.empty()) {
    const char* arch = facts.cpu_vendor == "GenuineIntel" ? "Intel64" : facts.cpu_vendor == "AuthenticAMD" ? "AMD64" : "x86";
    facts.cpu_identifier = std::string(arch) + " Family " + family + " Model " + field("model") + " Stepping " +
                           field("stepping");
  }
  return facts;
}

}  // namespace veltrix::machine

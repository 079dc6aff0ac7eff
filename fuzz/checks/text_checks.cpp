/*
 * Checks the shortcut and INI readers: a shortcut gives a target or is refused, and an INI
 * document survives repeated parsing and a change.
 */
#include "checks/fuzz_checks.h"
#include "formats/ini_file.h"
#include "machine/host/shell_link.h"
#include "platform/platform.h"

namespace veltrix::fuzz {

void CheckShellLink(std::string_view bytes) {
  try {
    const std::string target = machine::ReadShellLinkTarget(ScratchFile(bytes, "shortcut.lnk"));
    if (target.empty()) throw CheckFailed("a shortcut read as an empty target");
  } catch (const platform::PlatformError&) {
    // refused with a message: fine
  }
}

void CheckIniFile(std::string_view bytes) {
  const std::string text = formats::IniFile::Parse(bytes).Serialize();
  formats::IniFile again = formats::IniFile::Parse(text);
  // Compared with the first serialization, not the input, whose own spelling need not survive.
  if (again.Serialize() != text) throw CheckFailed("serializing a serialized INI document changes it");
  again.Set("Fuzz Section", "Key", "value = 1");
  // The lower-case lookup requires case-insensitive names, and the value's own equals sign must
  // survive.
  if (formats::IniFile::Parse(again.Serialize()).Get("fuzz section", "key") != "value = 1") {
    throw CheckFailed("a value set in an INI document does not read back");
  }
}

}  // namespace veltrix::fuzz

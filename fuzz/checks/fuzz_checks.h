#pragma once
// Properties every reader of outside bytes must keep, whatever the bytes:
// no crash, no sanitizer report, and the round trips below. The libFuzzer
// programs call them; so does the test that replays the inputs the fuzzers
// once found faults with.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltrix::fuzz {

// A property that does not hold; escapes the check so the fuzzer reports it.
class CheckFailed : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A hive file: loading either refuses it or indexes it; a hive with a key
// that cannot be decoded is never saved; an unchanged hive serializes to a
// file that reads back as the same tree (byte for byte when its keys are in
// order); one changed value reads back after saving.
void CheckHiveReader(std::string_view bytes);
// Keys and values built from the bytes are written and read back unchanged.
void CheckHiveWriter(std::string_view bytes);
// An executable's icons, as the shell extracts them.
void CheckPeIcons(std::string_view bytes);
// An .ico file, and a single icon image (device-independent bitmap or PNG).
void CheckIcoFile(std::string_view bytes);
// A BMP file, and the logo the System page makes of it.
void CheckBmpFile(std::string_view bytes);
// A shortcut's target.
void CheckShellLink(std::string_view bytes);
// An INI document: parsing what it serializes gives the same document.
void CheckIniFile(std::string_view bytes);
// The change history's file: entries read from it, written again, read back
// as the same entries.
void CheckHistoryFile(std::string_view bytes);

// Writes the bytes to this process's scratch file (on a memory file system
// where there is one) for readers that take a path; returns its path.
std::filesystem::path ScratchFile(std::string_view bytes, std::string_view name = "input");

}  // namespace veltrix::fuzz

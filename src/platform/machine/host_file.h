#pragma once
// Whole small files of the host (settings, /proc and /sys entries) read with
// plain system calls: the first C++ stream of a process sets up its locale,
// which costs a command-line run more than the reading itself.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltrix::machine {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadHostFile(const std::filesystem::path& path);

// The text up to the first line end (all of it when there is none).
std::string_view FirstLineOf(std::string_view text);

}  // namespace veltrix::machine

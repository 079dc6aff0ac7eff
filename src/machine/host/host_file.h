#pragma once
// Whole small files of the host (settings, /proc and /sys entries) read with
// plain system calls: the first C++ stream of a process sets up its locale,
// which costs a command-line run more than the reading itself.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltrix::machine {

// The file's bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadHostFile(const std::filesystem::path& path);
// Up to `length` bytes from `offset`, fewer at the end of the file; nullopt
// when it cannot be opened or read.
std::optional<std::string> ReadHostFilePart(const std::filesystem::path& path, std::uint64_t offset,
                                            std::size_t length);

// The text up to the first line end (all of it when there is none).
std::string_view FirstLineOf(std::string_view text);

}  // namespace veltrix::machine

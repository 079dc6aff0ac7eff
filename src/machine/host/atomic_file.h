#pragma once
// Whole-file writes that a crash cannot leave half done: a temporary file in
// the same folder, flushed, renamed over the old name, the folder flushed.
// The rename replaces a link at that name instead of writing through it.
#include <filesystem>
#include <string_view>

namespace veltrix::machine {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data);
// Copies a regular file the same way; the copy keeps the source's mode.
bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);
// Adds `data` at the end of a regular file, made when missing, and flushes
// it (and the folder, for a new file) before returning. A link at that name
// is refused, not written through.
bool AppendFileDurably(const std::filesystem::path& path, std::string_view data);

}  // namespace veltrix::machine

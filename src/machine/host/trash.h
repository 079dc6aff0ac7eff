#pragma once
// The Recycle Bin of the Linux machine: the desktop's trash.
#include <filesystem>

namespace veltrix::machine {

// Moves a file or folder (a link as the link itself) to the desktop's trash
// by the freedesktop.org Trash rules, so a file manager can restore it: the
// home trash for files on the home's file system, the trash of the file's own
// mount otherwise. False when the path does not exist or cannot be trashed;
// the file is then left where it was, never deleted instead.
bool MoveToTrash(const std::filesystem::path& path);

}  // namespace veltrix::machine

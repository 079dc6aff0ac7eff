/*
 * Builds the file helpers on the attributes, listing and deletion that the platform seam offers. A
 * path that is empty or has no attributes is neither a folder nor a file here, so both existence
 * tests answer false for it. EmptyDirectoryTree calls itself for subfolders and carries one
 * success flag back up.
 */
#include "routines/routines.h"

namespace veltrix::routines {

namespace {

using platform::Attr::Archive;
using platform::Attr::Directory;
using platform::Attr::ReadOnly;
using platform::Attr::ReparsePoint;
using platform::Attr::VolumeLabel;

// Avoids a doubled separator at a drive root: "C:\" and "a" give "C:\a", while "C:\x" and "a" give
// "C:\x\a".
std::string ChildPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + '\\' + name;
}

}  // namespace

bool IsExistingDirectory(platform::Files& files, const std::string& path) {
  if (path.empty()) return false;
  const auto attributes = files.Attributes(path);
  return attributes && (*attributes & Directory) != 0;
}

bool IsDirectory(platform::Files& files, const std::string& path) { return IsExistingDirectory(files, path); }

bool FileExists(platform::Files& files, const std::string& path) {
  if (path.empty()) return false;
  const auto attributes = files.Attributes(path);
  return attributes && (*attributes & Directory) == 0;
}

void WriteWholeFile(platform::Files& files, const std::string& path, const std::string& data) {
  if (!files.WriteFile(path, data)) throw platform::PlatformError("Cannot create file \"" + path + "\".");
}

bool RecycleFile(platform::Files& files, platform::Shell& shell, const std::string& path) {
  // Folders and missing paths stop here, before the shell is asked.
  if (!FileExists(files, path)) return false;
  return shell.Recycle(files.FullPath(path));
}

bool MoveFileTo(platform::Shell& shell, const std::string& source, const std::string& destination) {
  return shell.Move(source, destination);
}

bool EmptyDirectoryTree(platform::Files& files, const std::string& directory) {
  bool result = IsExistingDirectory(files, directory);
  if (!result) return false;
  for (const auto& entry : files.List(directory)) {
    // Skipping names with a leading dot also drops "." and "..", which would otherwise send the
    // recursion round in the same folder or up out of it.
    if (entry.name.empty() || entry.name.front() == '.' || entry.attributes == VolumeLabel) continue;
    const std::string path = ChildPath(directory, entry.name);
    if (entry.attributes & Directory) {
      // A link to a folder stays as it is: the walk never leaves the tree.
      if (entry.attributes & ReparsePoint) continue;
      // Every subfolder is emptied, even after an earlier failure.
      result = EmptyDirectoryTree(files, path) && result;
    } else if (entry.attributes & VolumeLabel) {
      continue;
    } else {
      // Attributes set on a link would land on its target; the link itself
      // is deleted as it is.
      if ((entry.attributes & ReadOnly) && !(entry.attributes & ReparsePoint)) files.SetAttributes(path, Archive);
      // The deletion stands left of && so that it is still tried once `result` is false; swapped,
      // the first failure would stop later deletions.
      result = files.DeleteFile(path) && result;
    }
  }
  return result;
}

}  // namespace veltrix::routines

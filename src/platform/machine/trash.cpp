#include "platform/machine/trash.h"

#include <gio/gio.h>

#include <memory>

namespace veltrix::machine {

bool MoveToTrash(const std::filesystem::path& path) {
  if (path.empty()) return false;
  // GIO carries the desktop's own implementation of the Trash rules (info
  // files, name clashes, per-mount trash directories).
  const std::unique_ptr<GFile, decltype(&g_object_unref)> file(g_file_new_for_path(path.c_str()), &g_object_unref);
  GError* error = nullptr;
  const bool trashed = g_file_trash(file.get(), nullptr, &error) != FALSE;
  if (error != nullptr) g_error_free(error);
  return trashed;
}

}  // namespace veltrix::machine

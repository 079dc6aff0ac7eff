#include "machine/host/trash.h"

#include <gio/gio.h>

#include <memory>

#include "machine/host/lazy_library.h"
#include "platform/platform.h"

namespace veltrix::machine {

namespace {

// GIO, loaded when the first file goes to the trash.
struct GioFunctions {
  decltype(&g_file_new_for_path) file_new_for_path;
  decltype(&g_file_trash) file_trash;
  decltype(&g_error_free) error_free;
  decltype(&g_object_unref) object_unref;
};

const GioFunctions& Gio() {
  static LazyLibrary library("libgio-2.0.so.0");
  static const GioFunctions functions{library.Function<decltype(g_file_new_for_path)>("g_file_new_for_path"),
                                      library.Function<decltype(g_file_trash)>("g_file_trash"),
                                      library.Function<decltype(g_error_free)>("g_error_free"),
                                      library.Function<decltype(g_object_unref)>("g_object_unref")};
  return functions;
}

}  // namespace

bool MoveToTrash(const std::filesystem::path& path) {
  if (path.empty()) return false;
  const GioFunctions* gio = nullptr;
  try {
    gio = &Gio();
  } catch (const platform::PlatformError&) {
    return false;
  }
  // GIO carries the desktop's own implementation of the Trash rules (info
  // files, name clashes, per-mount trash directories).
  const std::unique_ptr<GFile, decltype(&g_object_unref)> file(gio->file_new_for_path(path.c_str()), gio->object_unref);
  GError* error = nullptr;
  const bool trashed = gio->file_trash(file.get(), nullptr, &error) != FALSE;
  if (error != nullptr) gio->error_free(error);
  return trashed;
}

}  // namespace veltrix::machine

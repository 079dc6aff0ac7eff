#pragma once
// A shared library of the desktop (GIO, fontconfig, liblnk, libpng) opened
// the first time one of its functions is needed: a run that never trashes a
// file, lists fonts, reads a shortcut or decodes a PNG icon does not pay for
// loading it and everything it depends on.
#include <mutex>
#include <string>

namespace veltrix::machine {

class LazyLibrary {
 public:
  explicit LazyLibrary(const char* soname) : soname_(soname) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The library's function `name`, typed as `F` (declare it from the
  // library's header: `Function<decltype(png_image_free)>("png_image_free")`).
  // Throws platform::PlatformError naming the library when the library or
  // the function cannot be found.
  template <typename F>
  F* Function(const char* name) {
    return reinterpret_cast<F*>(Symbol(name));
  }

 private:
  void* Symbol(const char* name);
  const char* soname_;
  std::once_flag opened_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace veltrix::machine

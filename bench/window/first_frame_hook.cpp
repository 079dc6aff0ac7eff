// Preloaded into a Qt program under X (LD_PRELOAD): once the program has
// sent a window's pixels to the display and flushes them, the hook waits
// until the display has taken them and ends the program at once. The time
// from start to exit is then the time to the first painted frame, measured
// the same way for any program that paints through Qt's X backing store,
// whether it hands the display shared memory or the pixels themselves (in
// strips of rows, when the image is larger than one request may be).
// VELTRIX_FRAME_LOG=1 prints the size of that first image to stderr.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The few X protocol types the hook touches, as the X C binding lays them out.
struct Connection;
struct VoidCookie {
  unsigned int sequence;
};
struct Cookie {
  unsigned int sequence;
};

// A function of an X library the program has loaded (Qt loads them with its
// platform plugin, outside the global scope, so RTLD_NEXT does not see them).
void* Real(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  void* f = handle ? dlsym(handle, name) : nullptr;
  if (!f) {
    std::fprintf(stderr, "first frame hook: %s not found in %s\n", name, library);
    _exit(3);
  }
  return f;
}

// The pixels sent so far: the widest strip and the rows of all strips.
unsigned sent_width = 0;
unsigned sent_rows = 0;

using Flush = int (*)(Connection*);

// A request with a reply makes the display process everything sent before.
[[noreturn]] void FinishAndExit(Connection* c) {
  using Focus = Cookie (*)(Connection*);
  using FocusReply = void* (*)(Connection*, Cookie, void**);
  auto flush = reinterpret_cast<Flush>(Real("libxcb.so.1", "xcb_flush"));
  auto focus = reinterpret_cast<Focus>(Real("libxcb.so.1", "xcb_get_input_focus"));
  auto reply = reinterpret_cast<FocusReply>(Real("libxcb.so.1", "xcb_get_input_focus_reply"));
  flush(c);
  std::free(reply(c, focus(c), nullptr));
  if (std::getenv("VELTRIX_FRAME_LOG")) std::fprintf(stderr, "first frame: %ux%u\n", sent_width, sent_rows);
  _exit(0);
}

void Sent(unsigned width, unsigned height) {
  if (width > sent_width) sent_width = width;
  sent_rows += height;
}

}  // namespace

extern "C" VoidCookie xcb_shm_put_image(Connection* c, std::uint32_t drawable, std::uint32_t gc, std::uint16_t total_width,
                                        std::uint16_t total_height, std::uint16_t src_x, std::uint16_t src_y,
                                        std::uint16_t src_width, std::uint16_t src_height, std::int16_t dst_x,
                                        std::int16_t dst_y, std::uint8_t depth, std::uint8_t format,
                                        std::uint8_t send_event, std::uint32_t shmseg, std::uint32_t offset) {
  using RealFn = VoidCookie (*)(Connection*, std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t,
                                std::uint16_t, std::uint16_t, std::uint16_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t,
                              std::uint8_t, std::uint32_t, std::uint32_t);
  auto real = reinterpret_cast<RealFn>(Real("libxcb-shm.so.0", "xcb_shm_put_image"));
  const VoidCookie cookie = real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x,
                                dst_y, depth, format, send_event, shmseg, offset);
  Sent(src_width, src_height);
  return cookie;
}

extern "C" VoidCookie xcb_put_image(Connection* c, std::uint8_t format, std::uint32_t drawable, std::uint32_t gc,
                                    std::uint16_t width, std::uint16_t height, std::int16_t dst_x, std::int16_t dst_y,
                                    std::uint8_t left_pad, std::uint8_t depth, std::uint32_t data_len,
                                    const std::uint8_t* data) {
  using RealFn = VoidCookie (*)(Connection*, std::uint8_t, std::uint32_t, std::uint32_t, std::uint16_t, std::uint16_t,
                                std::int16_t, std::int16_t, std::uint8_t, std::uint8_t, std::uint32_t, const std::uint8_t*);
  auto real = reinterpret_cast<RealFn>(Real("libxcb.so.1", "xcb_put_image"));
  const VoidCookie cookie = real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
  Sent(width, height);
  return cookie;
}

// The program flushes once the whole image is sent.
extern "C" int xcb_flush(Connection* c) {
  if (sent_rows > 0) FinishAndExit(c);
  return reinterpret_cast<Flush>(Real("libxcb.so.1", "xcb_flush"))(c);
}

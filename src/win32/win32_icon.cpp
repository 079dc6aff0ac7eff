/*
 * Turns icons into ARGB pixels. ExtractModuleIcon takes an icon out of a file and passes it to
 * IconPixels, which reads the colour and mask bitmaps through ReadPixels and merges them. The
 * bitmaps that GetIconInfo creates and the extracted icon are freed whether or not the reading
 * works, while an icon passed to IconPixels stays the caller's.
 */
#include "win32/win32_icon.h"

#include <algorithm>

#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

namespace {

// Reads a bitmap as 32-bit top-down rows, 0xAARRGGBB per pixel.
bool ReadPixels(HDC dc, HBITMAP bitmap, int width, int rows, std::vector<std::uint32_t>& out) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height asks for the top row first; a positive one would deliver the image upside
  // down.
  info.bmiHeader.biHeight = -rows;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), 0);
  // GetDIBits returns the number of rows it copied, so a partial read counts as a failure.
  return GetDIBits(dc, bitmap, 0, static_cast<UINT>(rows), out.data(), &info, DIB_RGB_COLORS) == rows;
}

}  // namespace

std::optional<IconImage> IconPixels(HICON icon) {
  ICONINFO parts{};
  if (icon == nullptr || !GetIconInfo(icon, &parts)) return std::nullopt;
  // A monochrome icon has no colour bitmap: its mask holds the AND mask on
  // top of the XOR (colour) mask, twice the icon's height.
  BITMAP shape{};
  GetObjectW(parts.hbmColor != nullptr ? parts.hbmColor : parts.hbmMask, sizeof shape, &shape);
  const int width = shape.bmWidth;
  const int height = parts.hbmColor != nullptr ? shape.bmHeight : shape.bmHeight / 2;

  std::optional<IconImage> image;
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<std::uint32_t> color, mask;
  bool read = width > 0 && height > 0 && dc != nullptr;
  if (read && parts.hbmColor != nullptr) {
    read = ReadPixels(dc, parts.hbmColor, width, height, color) && ReadPixels(dc, parts.hbmMask, width, height, mask);
  } else if (read) {
    read = ReadPixels(dc, parts.hbmMask, width, height * 2, mask);
    // A 32 by 32 monochrome icon has a 32 by 64 mask: the first 1024 pixels stay in `mask`, the
    // last 1024 become `color`. ReadPixels sizes its output before reading, so the split is in
    // range even after a failed read. The copy comes before the erase, which invalidates `half`.
    const auto half = mask.begin() + static_cast<std::ptrdiff_t>(width) * height;
    color.assign(half, mask.end());
    mask.erase(half, mask.end());
  }
  if (read) {
    // Icons without alpha leave the top byte zero in every pixel. Used as alpha, that would make
    // the whole image transparent.
    const bool has_alpha = std::any_of(color.begin(), color.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
    image.emplace();
    image->width = width;
    image->height = height;
    image->argb.resize(color.size());
    for (std::size_t i = 0; i < color.size(); ++i) {
      // Without alpha, a white mask pixel gives 0 and a black one 0xFF.
      const std::uint32_t alpha = has_alpha ? (color[i] >> 24) : ((mask[i] & 0xFFFFFFu) != 0 ? 0u : 0xFFu);
      image->argb[i] = (alpha << 24) | (color[i] & 0xFFFFFFu);
    }
  }
  if (dc != nullptr) DeleteDC(dc);
  if (parts.hbmColor != nullptr) DeleteObject(parts.hbmColor);
  if (parts.hbmMask != nullptr) DeleteObject(parts.hbmMask);
  return image;
}

std::optional<IconImage> ExtractModuleIcon(const std::string& module, int index) {
  HICON large = nullptr;
  if (ExtractIconExW(Wide(module).c_str(), index, &large, nullptr, 1) == 0 || large == nullptr) return std::nullopt;
  std::optional<IconImage> image = IconPixels(large);
  DestroyIcon(large);
  return image;
}

}  // namespace veltrix::platform::win32

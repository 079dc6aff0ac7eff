/*
 * Feeds arbitrary bytes to the icon and bitmap decoders and checks the shape of what they return.
 * Refusal, as an empty result or as the decoder's own exception, is accepted; an image whose sides
 * and pixel count disagree raises CheckFailed. The bitmap check goes further and carries the image
 * through shrinking, encoding and decoding again.
 */
#include "checks/fuzz_checks.h"
#include "formats/bitmap.h"
#include "formats/byte_view.h"
#include "formats/pe_resources.h"
#include "machine/host/icon_decode.h"
#include "machine/host/pe_icons.h"
#include "pages/tweaks/system_page.h"

namespace veltrix::fuzz {

namespace {

using formats::ByteView;

ByteView View(std::string_view bytes) { return ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); }

// An empty result passes. Otherwise both sides must lie in 1 to 1024 and argb must hold one
// element per pixel, so a 32x32 icon needs exactly 1024.
void RequireSane(const std::optional<platform::IconImage>& icon) {
  if (!icon) return;
  if (icon->width <= 0 || icon->height <= 0 || icon->width > 1024 || icon->height > 1024 ||
      icon->argb.size() != static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height)) {
    throw CheckFailed("an icon of " + std::to_string(icon->width) + "x" + std::to_string(icon->height) + " with " +
                      std::to_string(icon->argb.size()) + " pixels");
  }
}

}  // namespace

void CheckPeIcons(std::string_view bytes) {
  const ByteView file = View(bytes);
  if (!formats::IsPeImage(file)) return;
  // Stays 0 when there are no icon groups, the first has no numeric id, or the resources are
  // malformed. The last extraction below then asks for position 0 again, and malformed files still
  // reach the extractor.
  int first_id = 0;
  try {
    const auto groups = formats::ReadResources(file, formats::ResourceType::GroupIcon);
    if (!groups.empty() && groups.front().id) first_id = *groups.front().id;
  } catch (const formats::MalformedData&) {
  }
  // By position and by resource id, as icon locations name them.
  const auto path = ScratchFile(bytes, "image.exe");
  RequireSane(machine::ExtractIconFromFile(path, 0));
  RequireSane(machine::ExtractIconFromFile(path, 1));
  RequireSane(machine::ExtractIconFromFile(path, -first_id));
}

void CheckIcoFile(std::string_view bytes) {
  const ByteView file = View(bytes);
  // Tried before the .ico test, because the bytes may be a bare icon image without a directory.
  RequireSane(machine::DecodeIconImage(file));
  if (!machine::LooksLikeIcoFile(file)) return;
  try {
    RequireSane(machine::DecodeBestIcon(machine::ReadIcoDirectory(file)));
  } catch (const formats::MalformedData&) {
  }
}

void CheckBmpFile(std::string_view bytes) {
  formats::Bitmap bitmap;
  try {
    bitmap = formats::DecodeBmp(bytes);
  } catch (const formats::BitmapError&) {
    return;  // refused with the message the page shows: fine
  }
  // Widened to 64 bits before multiplying, so that two large sides cannot overflow int before the
  // limits are checked.
  const auto pixels = static_cast<std::int64_t>(bitmap.width) * bitmap.height;
  if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width > formats::kMaxBitmapSide ||
      bitmap.height > formats::kMaxBitmapSide || pixels > formats::kMaxBitmapPixels ||
      bitmap.argb.size() != static_cast<std::size_t>(pixels)) {
    throw CheckFailed("a bitmap of " + std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height) + " with " +
                      std::to_string(bitmap.argb.size()) + " pixels");
  }
  // What the System page does with a logo: shrink it and save it as a plain
  // BMP, which must read back as the same colours, opaque.
  const formats::Bitmap logo = formats::StretchBitmap(bitmap, pages::kOemLogoWidth, pages::kOemLogoHeight);
  formats::Bitmap again;
  try {
    again = formats::DecodeBmp(formats::EncodeBmp(logo));
  } catch (const formats::BitmapError&) {
    throw CheckFailed("a saved logo does not read back");
  }
  if (again.width != logo.width || again.height != logo.height) throw CheckFailed("a saved logo changes its size");
  for (std::size_t i = 0; i < logo.argb.size(); ++i) {
    // Alpha is forced to full in the expected value: 0x00123456 must come back as 0xFF123456.
    if (again.argb[i] != (logo.argb[i] | 0xFF000000u)) throw CheckFailed("a saved logo changes its colours");
  }
}

}  // namespace veltrix::fuzz

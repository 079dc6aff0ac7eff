#pragma once
// Icon images: the entries of an icon directory (of an .ico file or of a
// group icon resource) and the decoding of one entry, a device-independent
// bitmap with its AND mask or a PNG image.
#include <optional>
#include <vector>

#include "formats/byte_view.h"
#include "platform/platform.h"

namespace veltrix::machine {

struct IconEntry {
  int width = 0;   // as the directory states it; 0 there means 256
  int height = 0;
  int bits = 0;    // colour depth the directory states
  formats::ByteView image;  // the entry's bytes
};

// The icon directory of an .ico file; throws MalformedData.
std::vector<IconEntry> ReadIcoDirectory(formats::ByteView file);
bool LooksLikeIcoFile(formats::ByteView file);

// Decodes one entry; nothing when it is damaged or of a kind not supported.
std::optional<platform::IconImage> DecodeIconImage(formats::ByteView image);
// The entry closest to 32x32 pixels (the deepest colours among equals) that
// decodes, at its own size.
std::optional<platform::IconImage> DecodeBestIcon(const std::vector<IconEntry>& entries);

}  // namespace veltrix::machine

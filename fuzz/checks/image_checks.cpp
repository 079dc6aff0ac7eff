#include "checks/fuzz_checks.h"
#include "platform/machine/byte_view.h"
#include "platform/machine/icon_decode.h"
#include "platform/machine/pe_icons.h"
#include "platform/machine/pe_resources.h"

namespace veltrix::fuzz {

namespace {

using machine::ByteView;

ByteView View(std::string_view bytes) { return ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); }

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
  if (!machine::IsPeImage(file)) return;
  int first_id = 0;
  try {
    const auto groups = machine::ReadResources(file, machine::ResourceType::GroupIcon);
    if (!groups.empty() && groups.front().id) first_id = *groups.front().id;
  } catch (const machine::MalformedData&) {
  }
  // By position and by resource id, as icon locations name them.
  const auto path = ScratchFile(bytes, "image.exe");
  RequireSane(machine::ExtractIconFromFile(path, 0));
  RequireSane(machine::ExtractIconFromFile(path, 1));
  RequireSane(machine::ExtractIconFromFile(path, -first_id));
}

void CheckIcoFile(std::string_view bytes) {
  const ByteView file = View(bytes);
  RequireSane(machine::DecodeIconImage(file));
  if (!machine::LooksLikeIcoFile(file)) return;
  try {
    RequireSane(machine::DecodeBestIcon(machine::ReadIcoDirectory(file)));
  } catch (const machine::MalformedData&) {
  }
}

}  // namespace veltrix::fuzz

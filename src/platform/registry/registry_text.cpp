/*
 * Converts registry strings between UTF-8 and their stored UTF-16LE bytes, folds and compares
 * names, and splits and joins key paths. CompareNames builds on FoldNameUnit: it works byte by
 * byte while both names are ASCII and converts just the remainder to UTF-16. The functions keep no
 * state between calls.
 */
#include "platform/registry/registry_text.h"

namespace veltrix::registry {

std::vector<std::uint8_t> EncodeRegString(std::string_view utf8) {
  std::u16string w = Utf8ToUtf16(utf8);
  std::vector<std::uint8_t> out;
  out.reserve((w.size() + 1) * 2);
  for (char16_t c : w) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

std::string DecodeRegString(const std::vector<std::uint8_t>& data) {
  std::u16string w;
  // The i + 1 bound ignores an odd last byte and also holds for empty data, where size() - 1 would
  // wrap.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    w.push_back(c);
  }
  return Utf16ToUtf8(w);
}

char16_t FoldNameUnit(char16_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
  // Latin-1, Greek and Cyrillic small letters: the ranges names use in practice.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
  // The capital of 0xFF lies outside Latin-1, so the offset used above does not reach it.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F && (c & 1) && c != 0x131 && c != 0x138 && c != 0x149) {
    // Latin Extended-A pairs mostly sit upper-even, lower-odd, with a shifted
    // run in 0x139..0x148 and 0x179..0x17E (upper-odd, lower-even).
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c;
    return static_cast<char16_t>(c - 1);
  }
  // In the shifted runs the even unit is the small letter: 0x13A folds to 0x139.
  if (((c >= 0x13A && c <= 0x148) || (c >= 0x17A && c <= 0x17E)) && !(c & 1)) return static_cast<char16_t>(c - 1);
  // 0x3C2 stays as it is, since subtracting 0x20 would give 0x3A2, which is no letter.
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

int CompareNames(std::string_view a, std::string_view b) {
  // Fast path for ASCII, which nearly every name is.
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  for (; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca == cb && ca < 0x80) continue;  // the same byte folds the same
    // Every byte before i is ASCII in both names, so i is a character boundary and the substr
    // calls below cut no UTF-8 sequence.
    if (ca >= 0x80 || cb >= 0x80) break;
    char16_t fa = FoldNameUnit(ca);
    char16_t fb = FoldNameUnit(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  // One folded name is a prefix of the other, and the shorter sorts first: "Run" comes before
  // "RunOnce".
  if (i == n) {
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
  }
  std::u16string wa = Utf8ToUtf16(a.substr(i));
  std::u16string wb = Utf8ToUtf16(b.substr(i));
  std::size_t m = wa.size() < wb.size() ? wa.size() : wb.size();
  for (std::size_t k = 0; k < m; ++k) {
    char16_t fa = FoldNameUnit(wa[k]);
    char16_t fb = FoldNameUnit(wb[k]);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (wa.size() == wb.size()) return 0;
  return wa.size() < wb.size() ? -1 : 1;
}

std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // For "a\b\" the starts are 0, 2 and 4; the last pass finds an empty component, drops it and
  // sets start to 5, which ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinKeyPath(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out.push_back('\\');
    out += p;
  }
  return out;
}

}  // namespace veltrix::registry

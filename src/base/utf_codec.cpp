/*
 * Converts between generalized UTF-8 and UTF-16. DecodeUtf8At classifies the character at a
 * position and reports how many bytes it takes; Utf8ToUtf16, ToStrictUtf8 and IsStrictUtf8 walk
 * the text by that length and differ only in what they do with each kind. Going the other way,
 * Utf16ToUtf8 joins surrogate pairs before AppendUtf8 encodes them. The reported length is at
 * least 1, so the walks always move on.
 */
#include "base/utf_codec.h"

namespace veltrix::base {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// The byte ranges a lead byte allows for the byte after it; the ranges keep
// out overlong forms and code points above U+10FFFF (surrogates are let in).
struct LeadRule {
  // Length of the whole sequence, lead byte included; 0 for a byte that cannot start one.
  std::size_t length;
  unsigned char second_min;
  unsigned char second_max;
};

// After 0xE0 a second byte below 0xA0 would be overlong, as would one below 0x90 after 0xF0; above
// 0x8F after 0xF4 the code point would pass U+10FFFF. 0xED gets no limit of its own, which is what
// lets surrogates in.
LeadRule RuleFor(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Utf8Char DecodeUtf8At(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1, Utf8Char::Kind::Valid};
  const Utf8Char invalid{lead, 1, Utf8Char::Kind::Invalid};
  const LeadRule rule = RuleFor(lead);
  // The length test comes before any further byte is read, so a sequence cut short at the end of
  // the text is never read past it.
  if (rule.length == 0 || text.size() - pos < rule.length) return invalid;
  const auto second = static_cast<unsigned char>(text[pos + 1]);
  if (second < rule.second_min || second > rule.second_max) return invalid;
  // Keeps the payload bits of the lead: the mask is 0x1F for two bytes, 0x0F for three and 0x07
  // for four.
  char32_t cp = lead & (0x7F >> rule.length);
  // Starts at the second byte again, now to add its bits: E2 82 AC grows from 0x2 to 0x82 to
  // 0x20AC.
  for (std::size_t k = 1; k < rule.length; ++k) {
    const auto b = static_cast<unsigned char>(text[pos + k]);
    if (!IsContinuation(b)) return invalid;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, rule.length, IsSurrogate(cp) ? Utf8Char::Kind::Surrogate : Utf8Char::Kind::Valid};
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // U+1F600 leaves 0xF600, whose upper ten bits give 0xD83D and lower ten 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no sequence makes more units than it has bytes.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = DecodeUtf8At(utf8, i);
    AppendUtf16(out, c.kind == Utf8Char::Kind::Invalid ? ReplacementCharacter : c.code_point);
    i += c.length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    // Only a high unit directly followed by a low one is joined; any other surrogate goes on alone
    // and gets its 3-byte form.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string ToStrictUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8At(text, i);
    if (c.kind == Utf8Char::Kind::Valid) {
      out.append(text.substr(i, c.length));
    } else {
      // A surrogate's three bytes become one U+FFFD, while each invalid byte becomes one of its
      // own, so the result can be longer than the input.
      AppendUtf8(out, ReplacementCharacter);
    }
    i += c.length;
  }
  return out;
}

bool IsStrictUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8At(text, i);
    if (c.kind != Utf8Char::Kind::Valid) return false;
    i += c.length;
  }
  return true;
}

}  // namespace veltrix::base

#include "machine/hive/hive_file.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text_helpers.h"
#include "machine/hive/hive_escape.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {

namespace {

using registry::ERegistryException;

constexpr std::string_view kSignature = "WINE REGISTRY Version 2";
constexpr std::string_view kRelativeTo = ";; All keys relative to ";
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::uint64_t kTicks1601To1970 = 116444736000000000ULL;
// The registry's own limits: keys nest at most 512 levels deep and a key's
// name has at most 255 characters. They also bound every walk of the tree.
constexpr std::size_t kMaxDepth = 512;
constexpr std::size_t kMaxNameUnits = 255;
// The index costs a few hundred bytes a key: a file with more keys than this
// is refused rather than let it exhaust the memory.
constexpr std::size_t kMaxKeys = std::size_t{1} << 22;

char16_t FoldForOrder(char16_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
  return registry::FoldNameUnit(c);
}

std::string_view TrimEol(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Eight bytes of `s` from `i`, the first in the lowest byte.
std::uint64_t Word(const char* s) {
  std::uint64_t w;
  std::memcpy(&w, s, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The high bit of each byte of `w` that is zero (exact for the lowest one).
constexpr std::uint64_t ZeroBytes(std::uint64_t w) {
  return (w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL;
}

// The length of the longest common prefix of `a` and `b`, sixteen bytes at a time.
std::size_t CommonPrefix(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + i));
    const auto differ = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFFu;
    if (differ) return i + static_cast<std::size_t>(std::countr_zero(differ));
  }
#endif
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t diff = Word(a.data() + i) ^ Word(b.data() + i);
    if (diff) return i + static_cast<std::size_t>(std::countr_zero(diff)) / 8;
  }
  if (n >= 8 && i < n) {
    // The last eight bytes, overlapping those compared: the first difference
    // among them lies beyond `i`.
    const std::uint64_t diff = Word(a.data() + n - 8) ^ Word(b.data() + n - 8);
    return diff ? n - 8 + static_cast<std::size_t>(std::countr_zero(diff)) / 8 : n;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The first position from `i` holding '\\', ']' or a byte above 127: the
// bytes a key path's plain scan stops at.
std::size_t FindPathStop(std::string_view s, std::size_t i) {
#if defined(__SSE2__)
  const __m128i backslashes = _mm_set1_epi8('\\');
  const __m128i brackets = _mm_set1_epi8(']');
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    // The high bit of each byte: set for the two stops, and for bytes above 127.
    const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w, backslashes), _mm_cmpeq_epi8(w, brackets)), w);
    const auto stops = static_cast<unsigned>(_mm_movemask_epi8(marks));
    if (stops) return i + static_cast<std::size_t>(std::countr_zero(stops));
  }
#endif
  constexpr std::uint64_t kBackslashes = 0x5C5C5C5C5C5C5C5CULL;
  constexpr std::uint64_t kBrackets = 0x5D5D5D5D5D5D5D5DULL;
  for (; i + 8 <= s.size(); i += 8) {
    const std::uint64_t w = Word(s.data() + i);
    const std::uint64_t stops = ZeroBytes(w ^ kBackslashes) | ZeroBytes(w ^ kBrackets) | (w & 0x8080808080808080ULL);
    if (stops) return i + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
  }
  while (i < s.size() && s[i] != '\\' && s[i] != ']' && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

// The newlines of a buffer in order, found 64 bytes at a time.
class Newlines {
 public:
  Newlines(const char* data, std::size_t size) : data_(data), size_(size), mask_(Mask(0)) {}
  // The position of the next newline; npos when there is none left.
  std::size_t Next() {
    while (mask_ == 0) {
      block_ += 64;
      if (block_ >= size_) return std::string_view::npos;
      mask_ = Mask(block_);
    }
    const std::size_t at = block_ + static_cast<std::size_t>(std::countr_zero(mask_));
    mask_ &= mask_ - 1;
    return at;
  }

 private:
  // Bit k is set when data_[from + k] is a newline.
  std::uint64_t Mask(std::size_t from) const {
#if defined(__SSE2__)
    if (from + 64 <= size_) {
      const __m128i newline = _mm_set1_epi8('\n');
      auto hits = [&](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + at));
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))));
      };
      return hits(from) | hits(from + 16) << 16 | hits(from + 32) << 32 | hits(from + 48) << 48;
    }
#endif
    std::uint64_t mask = 0;
    const std::size_t stop = std::min(size_, from + 64);
    for (std::size_t i = from; i < stop; ++i) {
      if (data_[i] == '\n') mask |= std::uint64_t{1} << (i - from);
    }
    return mask;
  }

  const char* data_;
  std::size_t size_;
  std::size_t block_ = 0;
  std::uint64_t mask_;
};

// Where a component of a key path lies in the header's text (from just
// after '['), when it could be taken without unescaping: [begin, end), and
// `next` just past the "\\" that closes it (npos when ']' closes it).
struct RawPart {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

// The general path of ParseKeyPath below: unescapes the path from `from`,
// then splits it at the backslashes into `scratch`.
std::size_t UnescapeKeyPath(std::string_view line, std::size_t from, std::vector<std::string>& scratch) {
  std::u16string units;
  std::size_t end = ParseWineEscaped(line, from, ']', units);
  if (end == std::string_view::npos) return end;
  std::size_t s = 0;
  for (std::size_t i = 0; i <= units.size(); ++i) {
    if (i == units.size() || units[i] == u'\\') {
      if (i > s) scratch.push_back(registry::Utf16ToUtf8(std::u16string_view(units).substr(s, i - s)));
      s = i + 1;
    }
  }
  return end;
}

// The components of a key header "[a\\b\\c] 123" (from just after '['),
// from `from`, which must start a component. Those taken without unescaping
// are appended to `raw`; when the path needs unescaping, the components from
// `from` on are put in `scratch` instead (and `raw` is left as it was).
// Returns the position after ']' or npos when it is missing.
std::size_t ParseKeyPath(std::string_view line, std::size_t from, std::vector<RawPart>& raw,
                         std::vector<std::string>& scratch) {
  const std::size_t keep_raw = raw.size();
  std::size_t start = from;
  for (std::size_t i = from; (i = FindPathStop(line, i)) < line.size(); ++i) {
    const char c = line[i];
    if (c == ']') {
      if (i > start) raw.push_back({start, i, std::string_view::npos});
      return i + 1;
    }
    if (static_cast<unsigned char>(c) >= 0x80) break;
    if (c == '\\') {
      if (i + 1 < line.size() && line[i + 1] == '\\') {
        if (i > start) raw.push_back({start, i, i + 2});
        start = i + 2;
        ++i;
        continue;
      }
      break;  // another escape: take the general path
    }
  }
  const std::size_t end = UnescapeKeyPath(line, from, scratch);
  if (end != std::string_view::npos) raw.resize(keep_raw);
  return end;
}

// The position after the ']' that ends a key path (from just after '['), or
// npos when it is missing.
std::size_t KeyPathEnd(std::string_view path) {
  std::vector<RawPart> raw;
  std::vector<std::string> scratch;
  return ParseKeyPath(path, 0, raw, scratch);
}

// True when the text of a key path from where a component may start (up to
// ']') names one: it holds a character other than the backslash that
// separates components. A plain first byte tells at once; escapes are read,
// as one may stand for a backslash ("\x5c", "\134"), and escaped text that
// does not end is not taken to name one.
bool NamesAComponent(std::string_view path) {
  if (path.empty() || path.front() == ']') return false;
  if (path.front() != '\\') return true;
  std::u16string units;
  if (ParseWineEscaped(path, 0, ']', units) == std::string_view::npos) return false;
  return std::any_of(units.begin(), units.end(), [](char16_t c) { return c != u'\\'; });
}

// Splits key headers one after another. Wine writes keys in order, so a
// header mostly repeats the leading components of the one before: those are
// recognised by comparing bytes, and only the rest of the path is split.
// The previous header is looked at where it was read; `Keep()` copies it
// before that text is overwritten.
class HeaderSplitter {
 public:
  // Splits the path of a header (from just after '['); `Shared()` tells how
  // many leading components are byte for byte the previous header's.
  // Returns the position after ']' or npos when it is missing.
  std::size_t Split(std::string_view path) {
    const std::size_t common = CommonPrefix(path, previous_);
    std::size_t shared = 0;
    while (shared < raw_.size() && raw_[shared].next <= common) ++shared;
    raw_.erase(raw_.begin() + static_cast<std::ptrdiff_t>(shared), raw_.end());
    shared_ = shared;
    scratch_.clear();
    path_ = path;
    const std::size_t after = ParseKeyPath(path, shared ? raw_.back().next : 0, raw_, scratch_);
    previous_ = path.substr(0, after == std::string_view::npos ? 0 : after);
    return after;
  }
  // The number of components of the path split last, and each of them.
  std::size_t Size() const { return raw_.size() + scratch_.size(); }
  std::string_view Part(std::size_t depth) const {
    if (depth < raw_.size()) return path_.substr(raw_[depth].begin, raw_[depth].end - raw_[depth].begin);
    return scratch_[depth - raw_.size()];
  }
  std::size_t Shared() const { return shared_; }
  // The length of the path's text before component `n`, with the "\\\\"
  // that ends the one before; 0 unless those were taken without unescaping.
  std::size_t RawLength(std::size_t n) const {
    return n && n <= raw_.size() && raw_[n - 1].next != std::string_view::npos ? raw_[n - 1].next : 0;
  }
  void Keep() {
    if (previous_.data() == kept_.data()) return;
    kept_.assign(previous_);
    previous_ = kept_;
  }

 private:
  std::string_view previous_;  // the previous header's path, up to its ']'
  std::string kept_;
  std::string_view path_;
  std::vector<RawPart> raw_;  // the leading components taken without unescaping
  std::vector<std::string> scratch_;
  std::size_t shared_ = 0;
};

bool ParseUnsigned(std::string_view s, std::uint64_t& value, int base) {
  value = 0;
  if (s.empty()) return false;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  return true;
}

// Finds a value by name. Letters beyond ASCII never fold to ASCII ones: an
// ASCII name matches only names of its own length, which spares comparing
// the rest.
class NamedValue {
 public:
  explicit NamedValue(std::string_view name)
      : name_(name),
        ascii_(std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {}
  bool operator()(const HiveValue& v) const {
    return !(ascii_ && v.name.size() != name_.size()) && registry::SameName(v.name, name_);
  }

 private:
  std::string_view name_;
  bool ascii_;
};

// Ends the span a key's lines were last found in.
void CloseSpan(HiveKey& key, std::size_t end) {
  if (key.more_spans && !key.more_spans->empty()) {
    key.more_spans->back().end = end;
  } else {
    key.span.end = end;
  }
}

// All the places a key's lines were found, in file order.
std::vector<HiveSpan> SpansOf(const HiveKey& key) {
  std::vector<HiveSpan> spans;
  if (key.HasSource()) spans.push_back(key.span);
  if (key.more_spans) spans.insert(spans.end(), key.more_spans->begin(), key.more_spans->end());
  return spans;
}

// Subkeys a file lists out of order are indexed in the order read and put in
// order once the whole file is read: inserting each in its place could cost
// a move of every sibling, and a million siblings made that hours.
class Reorder {
 public:
  void Mark(HiveKey& parent) { unsorted_.insert(&parent); }
  bool Any() const { return !unsorted_.empty(); }

  // Sorts the marked keys' subkeys, joining the parts of a key listed more
  // than once, from `key` down.
  void Apply(HiveKey& key) {
    if (unsorted_.erase(&key)) {
      auto& kids = key.subkeys;
      std::stable_sort(kids.begin(), kids.end(),
                       [](const auto& a, const auto& b) { return CompareHiveNames(a->name, b->name) < 0; });
      HiveKeyList joined;
      joined.reserve(kids.size());
      for (auto& kid : kids) {
        if (!joined.empty() && CompareHiveNames(joined.back()->name, kid->name) == 0) {
          Join(*joined.back(), std::move(kid));
        } else {
          joined.push_back(std::move(kid));
        }
      }
      kids = std::move(joined);
    }
    for (auto& child : key.subkeys) Apply(*child);
  }

 private:
  void Join(HiveKey& into, std::unique_ptr<HiveKey> other) {
    std::vector<HiveSpan> spans = SpansOf(into);
    const std::vector<HiveSpan> more = SpansOf(*other);
    spans.insert(spans.end(), more.begin(), more.end());
    std::sort(spans.begin(), spans.end(), [](const HiveSpan& a, const HiveSpan& b) { return a.begin < b.begin; });
    // `into` was met first, so its spelling holds; the other's headers, and
    // those below it, are written with it.
    const bool respell_tree = other->respelled_tree || other->name != into.name;
    into.respelled = into.respelled || other->respelled || (respell_tree && !more.empty());
    into.span = spans.empty() ? HiveSpan{} : spans.front();
    into.more_spans.reset();
    if (spans.size() > 1) into.more_spans = std::make_unique<std::vector<HiveSpan>>(spans.begin() + 1, spans.end());
    into.link = into.link || other->link;
    into.decoded = false;
    if (!other->subkeys.empty()) {
      for (auto& child : other->subkeys) {
        child->parent = &into;
        child->respelled_tree = child->respelled_tree || respell_tree;
        into.subkeys.push_back(std::move(child));
      }
      Mark(into);
    }
    unsorted_.erase(other.get());
  }

  std::unordered_set<HiveKey*> unsorted_;
};

void AppendEscapedPath(std::string& out, const HiveKey& key) {
  if (!key.parent) return;
  if (key.parent->parent) {
    AppendEscapedPath(out, *key.parent);
    out += "\\\\";
  }
  AppendWineEscaped(out, registry::Utf8ToUtf16(key.name), '[', ']');
}

}  // namespace

namespace {

// Names that differ only in letter case or beyond ASCII: folded character by
// character. `common` is the length of their common prefix.
int CompareFoldedNames(std::string_view a, std::string_view b, std::size_t common) {
  const std::size_t n = std::min(a.size(), b.size());
  // Equal bytes fold alike: start after the last ASCII byte they share.
  std::size_t i = common;
  while (i > 0 && static_cast<unsigned char>(a[i - 1]) >= 0x80) --i;
  for (; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca >= 0x80 || cb >= 0x80) break;
    const char16_t fa = FoldForOrder(ca);
    const char16_t fb = FoldForOrder(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  const std::u16string wa = registry::Utf8ToUtf16(a.substr(i));
  const std::u16string wb = registry::Utf8ToUtf16(b.substr(i));
  const std::size_t m = std::min(wa.size(), wb.size());
  for (std::size_t k = 0; k < m; ++k) {
    const char16_t fa = FoldForOrder(wa[k]);
    const char16_t fb = FoldForOrder(wb[k]);
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  return wa.size() == wb.size() ? 0 : (wa.size() < wb.size() ? -1 : 1);
}

}  // namespace

int CompareHiveNames(std::string_view a, std::string_view b) {
  // Mostly the names' first differing bytes are ASCII characters that fold
  // apart, or one name is the other's start: the order is plain from those.
  const std::size_t n = std::min(a.size(), b.size());
  const std::size_t i = CommonPrefix(a, b);
  if (i == 0 || static_cast<unsigned char>(a[i - 1]) < 0x80) {
    if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca < 0x80 && cb < 0x80) {
      const char16_t fa = FoldForOrder(ca);
      const char16_t fb = FoldForOrder(cb);
      if (fa != fb) return fa < fb ? -1 : 1;
    }
  }
  return CompareFoldedNames(a, b, i);
}

std::uint64_t FileTimeNow() {
  using namespace std::chrono;
  const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(system_clock::now().time_since_epoch());
  return kTicks1601To1970 + static_cast<std::uint64_t>(ticks.count());
}

// Pieces of the output: ranges of the file as read, or text made anew.
struct HiveFile::Output {
  struct Piece {
    bool from_source;
    std::size_t begin;
    std::size_t end;
  };
  std::vector<Piece> pieces;
  std::string made;

  void Source(std::size_t begin, std::size_t end) {
    if (begin == end) return;
    if (!pieces.empty() && pieces.back().from_source && pieces.back().end == begin) {
      pieces.back().end = end;
    } else {
      pieces.push_back({true, begin, end});
    }
  }
  // Puts `closing` after the piece that ends where the file ends, when
  // more follows it; only one piece can end there.
  void CloseOpenEnd(std::size_t file_end, std::string_view closing) {
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
      if (!pieces[i].from_source || pieces[i].end != file_end) continue;
      const std::size_t begin = made.size();
      made += closing;
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, Piece{false, begin, made.size()});
      return;
    }
  }
  // Call after appending to `made` from offset `begin`.
  void Made(std::size_t begin) {
    if (begin == made.size()) return;
    if (!pieces.empty() && !pieces.back().from_source && pieces.back().end == begin) {
      pieces.back().end = made.size();
    } else {
      pieces.push_back({false, begin, made.size()});
    }
  }
};

HiveFile::HiveFile(std::filesystem::path path) : path_(std::move(path)), root_(std::make_unique<HiveKey>()) {}
HiveFile::~HiveFile() = default;

std::unique_ptr<HiveFile> HiveFile::Load(const std::filesystem::path& path, Indexing indexing) {
  std::unique_ptr<HiveFile> hive(new HiveFile(path));
  hive->source_ = std::make_unique<SourceFile>(path);
  hive->identity_ = hive->source_->Identity();
  hive->Index(indexing == Indexing::Deferred);
  return hive;
}

std::unique_ptr<HiveFile> HiveFile::CreateNew(const std::filesystem::path& path, std::string_view relative_to) {
  std::unique_ptr<HiveFile> hive(new HiveFile(path));
  hive->relative_to_ = std::string(relative_to);
  std::string& h = hive->header_;
  h = std::string(kSignature) + "\n" + std::string(kRelativeTo);
  bool first = true;
  for (const auto& part : registry::SplitKeyPath(relative_to)) {
    if (!first) h += "\\\\";
    first = false;
    AppendWineEscaped(h, registry::Utf8ToUtf16(part), '[', ']');
  }
  h += "\n\n#arch=win64\n";
  hive->root_->decoded = true;
  hive->identity_ = IdentityOf(path);
  return hive;
}

void HiveFile::ParseError(std::size_t line, std::string_view reason) {
  throw HiveFormatError("Registry file " + path_.string() + ", line " + std::to_string(line) + ": " +
                        std::string(reason) +
                        (written_ ? " (Veltrix writes nothing more to the file)" : " (the file is left as it is)"));
}

namespace {

// A subkey of `kids` by name, or nullptr.
HiveKey* FindIn(const HiveKeyList& kids, std::string_view name) {
  auto at = std::lower_bound(kids.begin(), kids.end(), name,
                             [](const auto& k, std::string_view n) { return CompareHiveNames(k->name, n) < 0; });
  if (at != kids.end() && CompareHiveNames((*at)->name, name) == 0) return at->get();
  return nullptr;
}

}  // namespace

// Builds the tree from a hive's lines, read a buffer at a time; only key
// headers are decoded now. Indexing the whole file, it puts off the subtrees
// below the second level: their lines are checked now, and their headers
// read when the subtree is first looked into (or the hive saved).
class HiveFile::Indexer {
 public:
  // The subtrees put off start at this depth (Software\Classes\…).
  static constexpr std::size_t kDeferDepth = 2;

  Indexer(HiveFile& file, bool defer) : file_(file), top_(*file.root_), defer_(defer) {}
  // The subtree below `top`, whose lines begin at line `first_line`.
  Indexer(HiveFile& file, HiveKey& top, std::size_t first_line) : file_(file), top_(top), defer_(false) {
    line_no = first_line - 1;
    for (HiveKey* k = &top; k->parent; k = k->parent) stack_.push_back(k);
    std::reverse(stack_.begin(), stack_.end());
    above_ = stack_.size();
  }

  std::size_t line_no = 0;
  std::size_t header_end = std::string::npos;  // where the first key's lines begin
  bool continuation = false;  // the last line ended a hex value with '\\'
  bool unended = false;       // the last line has no line end

  // Indexes the whole lines of `base[0, end)`, which is the file from offset
  // `from`; returns where the first line not ended yet begins.
  std::size_t Lines(const char* base, std::size_t end, std::size_t from) {
    std::size_t pos = 0;
    Newlines newlines(base, end);
    for (std::size_t stop; (stop = newlines.Next()) != std::string_view::npos;) {
      // Nearly every line is a value or the continuation of one: those are
      // taken here, with no call.
      const char first = base[pos];
      if (current_ && (continuation || first == '"' || first == '@')) {
        ++line_no;
        std::size_t last = stop;
        if (last > pos && base[last - 1] == '\r') --last;
        continuation = last > pos && base[last - 1] == '\\';
        prev_blank_ = false;
      } else if (current_ && first == '#' && (stop - pos < 2 || base[pos + 1] != 'l')) {
        ++line_no;  // #time, #class: read when the key is decoded
        prev_blank_ = false;
      } else if (current_ && stop == pos) {
        ++line_no;  // the blank line Wine writes before each key
        prev_start_ = from + pos;
        prev_blank_ = true;
      } else if (current_ && first == '[') {
        ++line_no;
        const std::string_view line = TrimEol(std::string_view(base + pos, stop - pos));
        if (!Skip(line)) OnKey(line, 0, from + pos);
        prev_start_ = from + pos;
        prev_blank_ = false;
      } else {
        OnLine(std::string_view(base + pos, stop - pos), from + pos);
      }
      pos = stop + 1;
    }
    return pos;
  }

  // The last line when the text does not end with a newline.
  void LastLine(std::string_view line, std::size_t from) { OnLine(line, from); }

  // The lines end at `end`.
  void Finish(std::size_t end) {
    if (current_) CloseSpan(*current_, end);
    if (deferring_ != kNone) file_.deferred_[deferring_].end = end;
    if (!reorder_.Any()) return;
    // Keys out of order may name one key in several places: joined whole.
    if (defer_) file_.IndexAll();
    reorder_.Apply(top_);
  }

  // The text the splitter looks at is about to be overwritten.
  void KeepHeader() { splitter_.Keep(); }

 private:
  static constexpr std::size_t kNone = std::string::npos;

  // True for a header of the subtree being put off: it is counted now, and
  // read with its subtree.
  bool Skip(std::string_view line) {
    if (deferring_ == kNone || !line.starts_with(defer_prefix_)) return false;
    // A header that names the subtree's top itself ("[a\\b\\]", and
    // "[a\\b\\\x5c]" too) is indexed now, so that the top's lines stay in
    // file order.
    if (!NamesAComponent(line.substr(defer_prefix_.size()))) return false;
    CountDeferredHeader();
    return true;
  }

  // A header of the subtree being put off counts as a key until it is read.
  void CountDeferredHeader() {
    ++file_.deferred_[deferring_].headers;
    if (file_.keys_ + ++file_.deferred_headers_ > kMaxKeys) TooManyKeys();
  }

  [[noreturn]] void TooManyKeys() {
    file_.ParseError(line_no, "more than " + std::to_string(kMaxKeys) + " keys, more than Veltrix reads");
  }

  void OnKey(std::string_view line, std::size_t i, std::size_t start) {
    const std::size_t after = splitter_.Split(line.substr(i + 1));
    if (after == std::string_view::npos) file_.ParseError(line_no, "key path without closing ']'");
    const std::size_t depths = splitter_.Size();
    if (depths > kMaxDepth) file_.ParseError(line_no, "the key is nested deeper than 512 levels");
    // The blank line before a key belongs to it: Wine writes "\n[key]…".
    const std::size_t cut = prev_blank_ ? prev_start_ : start;
    const std::size_t cut_line = prev_blank_ ? line_no - 1 : line_no;
    if (current_) {
      CloseSpan(*current_, cut);
    } else if (header_end == std::string::npos) {
      header_end = cut;
    }
    if (deferring_ != kNone) {
      file_.deferred_[deferring_].end = cut;
      deferring_ = kNone;
    }
    // The leading components the previous header spelt the same way lead
    // to the same keys, and name them in the same letter case as before;
    // as far as its keys were found (a subtree put off stops at its top).
    const std::size_t shared = std::min(splitter_.Shared(), stack_.size());
    std::size_t respelled_at = respelled_from_ < shared ? respelled_from_ : std::string::npos;
    auto& stack = stack_;
    // A subtree's headers begin as the one that began it: with the path to its top.
    std::size_t from = shared;
    for (; from < above_; ++from) {
      if (respelled_at == std::string::npos && stack[from]->name != splitter_.Part(from)) respelled_at = from;
    }
    HiveKey* node = from ? stack[from - 1] : file_.root_.get();
    for (std::size_t depth = from; depth < depths; ++depth) {
      if (node->deferred) file_.Expand(*node);
      if (defer_ && depth == kDeferDepth && node->subkeys.empty() && splitter_.RawLength(kDeferDepth)) {
        Defer(*node, line, i, cut, cut_line);
        stack.resize(depth);
        respelled_from_ = respelled_at;
        return;
      }
      const std::string_view part = splitter_.Part(depth);
      if (depth < stack.size()) {
        // The previous header's key at this depth is one of `node`'s subkeys,
        // mostly the last: then the comparison below finds it.
        const bool exact = stack[depth]->name == part;
        if (exact ||
            (stack[depth] != node->subkeys.back().get() && registry::SameName(stack[depth]->name, part))) {
          if (!exact && respelled_at == std::string::npos) respelled_at = depth;
          node = stack[depth];
          continue;
        }
      }
      stack.resize(depth);
      auto& kids = node->subkeys;
      HiveKey* child = nullptr;
      int order = -1;
      if (!kids.empty()) {
        order = CompareHiveNames(kids.back()->name, part);
        if (order == 0) {
          child = kids.back().get();
        } else if (order > 0) {
          // Out of order. While the subkeys are still in order, a key listed
          // again is found; otherwise the parts are joined at the end.
          if (!reorder_.Any()) child = FindIn(kids, part);
          if (!child) reorder_.Mark(*node);
        }
      }
      if (!child) {
        if (++file_.keys_ + file_.deferred_headers_ > kMaxKeys) TooManyKeys();
        // Default-initialised: the members' own initialisers are all it needs.
        std::unique_ptr<HiveKey> made(new HiveKey);
        made->name = file_.names_.Keep(part);
        made->parent = node;
        child = made.get();
        // The pool's smallest array holds two subkeys: a second costs no
        // move to a larger one.
        if (kids.empty()) kids.reserve(2);
        kids.push_back(std::move(made));
      } else if (respelled_at == std::string::npos && child->name != part) {
        respelled_at = depth;
      }
      stack.push_back(child);
      node = child;
    }
    stack.resize(depths);
    current_ = node;
    const HiveSpan span{cut, std::string::npos, cut_line};
    if (!node->HasSource()) {
      node->span = span;
    } else {
      if (!node->more_spans) node->more_spans = std::make_unique<std::vector<HiveSpan>>();
      node->more_spans->push_back(span);
    }
    node->respelled = node->respelled || respelled_at != std::string::npos;
    respelled_from_ = respelled_at;
    node->decoded = false;
  }

  // Puts off the subtree below `top`, which this header is the first of.
  void Defer(HiveKey& top, std::string_view line, std::size_t i, std::size_t cut, std::size_t cut_line) {
    top.deferred = true;
    deferring_ = file_.deferred_.size();
    file_.deferred_.push_back({&top, cut, std::string::npos, cut_line});
    CountDeferredHeader();
    defer_prefix_.assign(line.substr(0, i + 1 + splitter_.RawLength(kDeferDepth)));
    // Lines up to the next key's belong to no key now.
    current_ = &skipped_;
  }

  void OnLine(std::string_view line, std::size_t start) {
    ++line_no;
    line = TrimEol(line);
    if (line_no == 1) {
      if (line != kSignature) {
        file_.ParseError(1, "not a Wine registry file (the first line must be \"WINE REGISTRY Version 2\")");
      }
      prev_start_ = start;
      prev_blank_ = false;
      return;
    }
    if (continuation) {
      continuation = !line.empty() && line.back() == '\\';
      prev_start_ = start;
      prev_blank_ = false;
      return;
    }
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const char c = i < line.size() ? line[i] : '\0';
    if (c == '[') {
      OnKey(line, i, start);
    } else if (c == '@' || c == '"') {
      if (!current_) file_.ParseError(line_no, "value outside any key");
      continuation = line.back() == '\\';
    } else if (c == '#') {
      if (current_ && base::Trim(line.substr(i)) == "#link") current_->link = true;
    } else if (c == ';') {
      if (!current_ && line.substr(i).starts_with(kRelativeTo)) {
        std::u16string units;
        ParseWineEscaped(std::string(line.substr(i + kRelativeTo.size())) + "\n", 0, '\n', units);
        file_.relative_to_ = registry::Utf16ToUtf8(units);
      }
    } else if (c != '\0') {
      file_.ParseError(line_no, "unrecognised line");
    }
    prev_start_ = start;
    prev_blank_ = c == '\0';
  }

  HiveFile& file_;
  HiveKey& top_;
  const bool defer_;
  std::size_t above_ = 0;  // the components of a subtree's headers that lead to its top
  HiveKey* current_ = nullptr;  // the key whose lines these are
  HiveKey skipped_;             // stands for the keys of a subtree put off
  std::size_t deferring_ = kNone;  // the subtree being put off (in file_.deferred_)
  std::string defer_prefix_;       // how its headers begin: "[a\\b\\"
  std::size_t prev_start_ = 0;
  bool prev_blank_ = false;
  std::vector<HiveKey*> stack_;  // the nodes of the previous key's path
  // The first component of the previous key's path that spelt its key in
  // another letter case; npos when none did.
  std::size_t respelled_from_ = std::string::npos;
  HeaderSplitter splitter_;
  Reorder reorder_;
};

std::size_t HiveFile::Feed(Indexer& indexer, std::size_t begin, std::size_t end) {
  // Every fresh page of memory costs as much as reading many pages of the
  // file: one small buffer, which the next hive's loading gets back from the
  // heap, serves them all.
  constexpr std::size_t kChunk = 64 * 1024;
  const bool to_end = end == std::string::npos;
  std::size_t capacity = kChunk;
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t held = 0;           // bytes in the buffer
  std::size_t held_from = begin;  // file offset of buffer[0]
  for (;;) {
    if (held == capacity) {  // one line longer than the buffer
      auto bigger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(bigger.get(), buffer.get(), held);
      buffer = std::move(bigger);
      capacity *= 2;
    }
    std::size_t n = 0;
    if (to_end) {
      n = source_->ReadNext(buffer.get() + held, capacity - held);
    } else {
      n = std::min(capacity - held, end - (held_from + held));
      if (n) source_->ReadAt(buffer.get() + held, n, held_from + held);
    }
    const char* const base = buffer.get();
    const std::size_t stop = held + n;
    const std::size_t pos = indexer.Lines(base, stop, held_from);
    if (n == 0) {
      indexer.unended = pos < stop;
      if (indexer.unended) indexer.LastLine(std::string_view(base + pos, stop - pos), held_from + pos);
      return held_from + stop;
    }
    indexer.KeepHeader();  // the text it looks at is about to be overwritten
    std::memmove(buffer.get(), base + pos, stop - pos);
    held = stop - pos;
    held_from += pos;
  }
}

void HiveFile::Index(bool defer) {
  root_->decoded = true;
  Indexer indexer(*this, defer);
  const std::size_t size = Feed(indexer, 0, std::string::npos);
  if (indexer.line_no == 0) ParseError(1, "not a Wine registry file (the file is empty)");
  source_size_ = size;
  // Lines written after the file's last one (a key out of order moves ahead
  // of it) must not run on from it: end its line, and close a value that
  // continues with an empty line.
  open_end_.clear();
  if (indexer.unended) open_end_ += '\n';
  if (indexer.continuation) open_end_ += '\n';
  const std::size_t header_end = indexer.header_end == std::string::npos ? size : indexer.header_end;
  header_ = source_->ReadRange(0, header_end);
  indexer.Finish(size);
}

void HiveFile::Expand(HiveKey& key) {
  key.deferred = false;
  auto it = std::find_if(deferred_.begin(), deferred_.end(), [&](const Deferred& d) { return d.key == &key; });
  if (it == deferred_.end()) return;
  const Deferred d = *it;
  deferred_.erase(it);
  deferred_headers_ -= d.headers;
  try {
    Indexer indexer(*this, key, d.line);
    Feed(indexer, d.begin, d.end);
    indexer.Finish(d.end);
  } catch (const ERegistryException& e) {
    if (!broken_) broken_ = e.what();
    throw;
  }
}

void HiveFile::IndexAll() {
  while (!deferred_.empty()) Expand(*deferred_.back().key);
}

const HiveKeyList& HiveFile::Subkeys(HiveKey& key) {
  if (key.deferred) Expand(key);
  return key.subkeys;
}

void HiveFile::DecodeSpan(HiveKey& key, const HiveSpan& span) {
  const std::string bytes = source_->ReadRange(span.begin, span.end);
  const std::string_view text = bytes;
  std::size_t pos = 0;
  std::size_t line_no = span.line - 1;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    ++line_no;
    const std::size_t value_line = line_no;
    std::string_view line = base::Trim(text.substr(pos, end - pos));
    std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
    // A line starting with a NUL byte (a file padded with zeros) is blank,
    // as it is to the index.
    if (line.empty() || line.front() == ';' || line.front() == '\0') {
      pos = next;
      continue;
    }
    if (line.front() == '[') {
      const std::size_t after = KeyPathEnd(line.substr(1));
      std::uint64_t seconds;
      if (after != std::string_view::npos && ParseUnsigned(base::Trim(line.substr(1 + after)), seconds, 10)) {
        key.modified = seconds * kTicksPerSecond + kTicks1601To1970;
      }
    } else if (line.starts_with("#time=")) {
      if (!ParseUnsigned(line.substr(6), key.modified, 16)) ParseError(line_no, "malformed #time");
    } else if (line.starts_with("#class=\"")) {
      std::u16string units;
      if (ParseWineEscaped(line, 8, '"', units) == std::string_view::npos) ParseError(line_no, "malformed #class");
      key.has_class = true;
      key.key_class = registry::Utf16ToUtf8(units);
    } else if (line.front() == '#') {
      // #link was seen while indexing; other options are Wine's own.
    } else {
      // A value, with the lines its hex data continues on.
      auto continues = [&](std::size_t b, std::size_t e) {
        std::string_view l = TrimEol(text.substr(b, e - b));
        return !l.empty() && l.back() == '\\';
      };
      std::size_t line_begin = pos;
      while (nl != std::string_view::npos && continues(line_begin, end)) {
        line_begin = next;
        nl = text.find('\n', next);
        end = nl == std::string_view::npos ? text.size() : nl;
        next = nl == std::string_view::npos ? text.size() : nl + 1;
        ++line_no;
      }
      HiveValue value;
      if (auto error = ParseHiveValue(text.substr(pos, end - pos), value)) ParseError(value_line, *error);
      auto same = std::find_if(key.values.begin(), key.values.end(), NamedValue(value.name));
      if (same != key.values.end()) {
        same->value = std::move(value.value);
      } else {
        key.values.push_back(std::move(value));
      }
    }
    pos = next;
  }
}

void HiveFile::Decode(HiveKey& key) {
  if (key.decoded) return;
  try {
    if (key.HasSource()) DecodeSpan(key, key.span);
    if (key.more_spans) {
      for (const auto& s : *key.more_spans) DecodeSpan(key, s);
    }
  } catch (const ERegistryException& e) {
    key.values.clear();
    if (!broken_) broken_ = e.what();
    throw;
  }
  key.decoded = true;
}

HiveKey* HiveFile::FindChild(HiveKey& parent, std::string_view name) { return FindIn(Subkeys(parent), name); }

void HiveFile::Touch(HiveKey& key) {
  Decode(key);
  key.modified = FileTimeNow();
  key.changed = true;
  if (!key.is_volatile) dirty_ = true;
}

HiveKey& HiveFile::AddChild(HiveKey& parent, std::string_view name, bool make_volatile) {
  if (parent.deferred) Expand(parent);
  if (registry::Utf8ToUtf16(name).size() > kMaxNameUnits) {
    throw ERegistryException("The key name \"" + std::string(name.substr(0, 40)) +
                             "…\" is longer than 255 characters, more than the registry allows.");
  }
  std::size_t depth = 1;
  for (const HiveKey* k = &parent; k->parent; k = k->parent) ++depth;
  if (depth > kMaxDepth) {
    throw ERegistryException("The key \"" + std::string(name.substr(0, 40)) +
                             "\" would be nested deeper than 512 levels, more than the registry allows.");
  }
  // The file must stay one that Veltrix reads whole.
  if (keys_ + deferred_headers_ >= kMaxKeys) {
    throw ERegistryException("The key \"" + std::string(name.substr(0, 40)) + "\" was not created: " + path_.string() +
                             " already holds " + std::to_string(kMaxKeys) + " keys, as many as Veltrix reads.");
  }
  // A volatile key leaves no trace in the file, not even its parent's time.
  if (!make_volatile) Touch(parent);
  auto made = std::make_unique<HiveKey>();
  made->name = names_.Keep(name);
  made->parent = &parent;
  made->decoded = true;
  made->changed = true;
  made->is_volatile = make_volatile || parent.is_volatile;
  made->modified = FileTimeNow();
  HiveKey& ref = *made;
  ++keys_;
  auto& kids = parent.subkeys;
  auto at = std::lower_bound(kids.begin(), kids.end(), name,
                             [](const auto& k, std::string_view n) { return CompareHiveNames(k->name, n) < 0; });
  kids.insert(at, std::move(made));
  return ref;
}

bool HiveFile::RemoveKey(HiveKey& key) {
  if (!key.parent || !Subkeys(key).empty()) return false;
  HiveKey& parent = *key.parent;
  Touch(parent);
  auto& kids = parent.subkeys;
  auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == &key; });
  if (it == kids.end()) return false;
  key.deleted = true;
  --keys_;
  removed_.push_back(std::move(*it));
  kids.erase(it);
  return true;
}

const HiveValue* HiveFile::FindValue(HiveKey& key, std::string_view name) {
  Decode(key);
  const NamedValue named(name);
  // The search starts a little before the last value found and goes round.
  const std::size_t n = key.values.size();
  constexpr std::size_t kBack = 2;
  std::size_t i = n == 0 ? 0 : (key.value_hint + n - std::min(kBack, n)) % n;
  for (std::size_t seen = 0; seen < n; ++seen, i = i + 1 == n ? 0 : i + 1) {
    if (named(key.values[i])) {
      key.value_hint = static_cast<std::uint32_t>(i);
      return &key.values[i];
    }
  }
  return nullptr;
}

void HiveFile::SetValue(HiveKey& key, std::string_view name, const registry::RegValue& value) {
  Touch(key);
  auto it = std::find_if(key.values.begin(), key.values.end(), NamedValue(name));
  if (it != key.values.end()) {
    it->value = value;
    return;
  }
  key.values.push_back(HiveValue{std::string(name), value});
}

bool HiveFile::DeleteValue(HiveKey& key, std::string_view name) {
  Decode(key);
  auto it = std::find_if(key.values.begin(), key.values.end(), NamedValue(name));
  if (it == key.values.end()) return false;
  key.values.erase(it);
  Touch(key);
  return true;
}

std::optional<std::string> HiveFile::LinkTarget(HiveKey& key) {
  if (!key.link) return std::nullopt;
  const HiveValue* v = FindValue(key, "SymbolicLinkValue");
  if (!v || v->value.type != registry::ValueType::Link) return std::nullopt;
  return registry::DecodeRegString(v->value.data);
}

void HiveFile::EmitChanged(HiveKey& key, Output& out) {
  const bool is_root = key.parent == nullptr;
  // Wine writes a key with values, a class or the link flag, or without
  // subkeys; a key holding only subkeys is implied by them.
  const bool written = is_root ? (!key.values.empty() || key.has_class)
                               : (!key.values.empty() || key.subkeys.empty() || key.has_class || key.link);
  if (!written) return;
  std::string& s = out.made;
  const std::size_t begin = s.size();
  s += "\n[";
  AppendEscapedPath(s, key);
  s += "] ";
  s += std::to_string(static_cast<std::uint32_t>((key.modified - kTicks1601To1970) / kTicksPerSecond));
  s += "\n#time=";
  AppendHex(s, key.modified >> 32, 1);
  AppendHex(s, key.modified & 0xFFFFFFFFu, 8);
  s += '\n';
  if (key.has_class) {
    s += "#class=\"";
    AppendWineEscaped(s, registry::Utf8ToUtf16(key.key_class), '"', '"');
    s += "\"\n";
  }
  if (key.link) s += "#link\n";
  for (const auto& v : key.values) AppendHiveValue(s, v);
  out.Made(begin);
}

namespace {

// Where the '[' of a key's header is in the text of its span, which may
// begin with the blank line before it: a line is the header, as the index
// takes it, when '[' comes first after spaces and tabs; a line whose first
// byte after those is NUL is blank whatever follows. npos when no line up to
// the text's last line end is the header.
std::size_t HeaderOpen(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t i = at;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '[') return i;
    const std::size_t eol = text.find('\n', at);
    if (eol == std::string_view::npos) break;
    at = eol + 1;
  }
  return std::string_view::npos;
}

}  // namespace

void HiveFile::EmitRespelled(const HiveKey& key, const HiveSpan& span, Output& out) {
  std::string head;
  std::size_t open = std::string::npos;
  std::size_t close = std::string::npos;
  for (std::size_t want = 4096;; want *= 2) {
    head = source_->ReadRange(span.begin, std::min(span.end, span.begin + want));
    open = HeaderOpen(head);
    const std::size_t eol = open == std::string::npos ? std::string::npos : head.find('\n', open);
    if (eol != std::string::npos || span.begin + head.size() == span.end) {
      const std::string_view line = std::string_view(head).substr(0, eol);
      if (open != std::string::npos) close = KeyPathEnd(line.substr(open + 1));
      break;
    }
  }
  if (close == std::string::npos) {  // indexed from a header, so not expected
    out.Source(span.begin, span.end);
    return;
  }
  out.Source(span.begin, span.begin + open + 1);
  const std::size_t begin = out.made.size();
  AppendEscapedPath(out.made, key);
  out.Made(begin);
  out.Source(span.begin + open + close, span.end);  // from the ']' on
}

void HiveFile::Emit(HiveKey& key, Output& out, bool respell_tree) {
  if (key.is_volatile) return;
  respell_tree = respell_tree || key.respelled_tree;
  if (key.changed) {
    EmitChanged(key, out);
  } else if (respell_tree || key.respelled) {
    for (const auto& s : SpansOf(key)) EmitRespelled(key, s, out);
  } else {
    out.Source(key.span.begin, key.span.end);
    if (key.more_spans) {
      for (const auto& s : *key.more_spans) out.Source(s.begin, s.end);
    }
  }
  for (auto& child : key.subkeys) Emit(*child, out, respell_tree);
}

void HiveFile::BuildOutput(Output& out) {
  IndexAll();  // also what checks that the hive can be read whole
  out.made = header_;
  out.Made(0);
  Emit(*root_, out, false);
  if (!open_end_.empty()) out.CloseOpenEnd(source_size_, open_end_);
}

std::string HiveFile::Serialize() {
  Output out;
  BuildOutput(out);
  std::string text;
  for (const auto& p : out.pieces) {
    text += p.from_source ? source_->ReadRange(p.begin, p.end) : out.made.substr(p.begin, p.end - p.begin);
  }
  return text;
}

void HiveFile::Save() {
  if (!dirty_) return;
  if (broken_) throw HiveFormatError(*broken_);
  if (IdentityOf(path_) != identity_) {
    throw ERegistryException("The registry file " + path_.string() +
                             " was changed on disk since Veltrix read it, so Veltrix did not overwrite it. "
                             "Reload the machine (restart Veltrix) and make the change again.");
  }
  Output out;
  BuildOutput(out);
  WrittenFile written = ReplaceFileDurably(path_, [&](int fd) {
    for (const auto& p : out.pieces) {
      if (p.from_source) {
        source_->CopyRange(p.begin, p.end, fd);
      } else {
        WriteAll(fd, out.made.data() + p.begin, p.end - p.begin);
      }
    }
  });
  identity_ = written.identity;
  written_file_ = std::move(written.held);
  dirty_ = false;
  written_ = true;
}

}  // namespace veltrix::machine

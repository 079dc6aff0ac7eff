#include <cstring>
#include <fstream>
#include <iterator>

#include "checks/fuzz_checks.h"
#include "machine/hive/hive_file.h"
#include "platform/registry/registry_text.h"

namespace veltrix::fuzz {

namespace {

using machine::HiveFile;
using machine::HiveKey;
using registry::ERegistryException;

void Require(bool holds, const char* what) {
  if (!holds) throw CheckFailed(what);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Indexes and decodes every key; false when one cannot be read.
bool DecodeAll(HiveFile& hive, HiveKey& key) {
  try {
    hive.Decode(key);
    for (auto& child : hive.Subkeys(key)) {
      if (!DecodeAll(hive, *child)) return false;
    }
  } catch (const ERegistryException&) {
    return false;
  }
  return true;
}

std::string PathOf(const HiveKey& key) {
  std::string path;
  if (key.parent) {
    path = PathOf(*key.parent);
    path.push_back('\\');
    path.append(key.name);
  }
  return path;
}

// Builds the message only when the property does not hold.
void RequireAt(bool holds, const HiveKey& key, std::string_view what) {
  if (holds) return;
  std::string message("key \"");
  message.append(PathOf(key)).append("\": ").append(what);
  throw CheckFailed(message);
}

// Two trees read whole (DecodeAll) hold the same keys, values, classes, links and times.
void RequireSameTree(const HiveKey& a, const HiveKey& b) {
  RequireAt(a.name == b.name, a, "name differs");
  RequireAt(a.link == b.link, a, "link flag differs");
  RequireAt(a.has_class == b.has_class && a.key_class == b.key_class, a, "class differs");
  // A key holding only subkeys is not written, nor is its time.
  RequireAt(!b.HasSource() || a.modified == b.modified, a, "time differs");
  RequireAt(a.values.size() == b.values.size(), a, "number of values differs");
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    RequireAt(a.values[i].name == b.values[i].name, a, "a value name differs");
    RequireAt(a.values[i].value == b.values[i].value, a, "a value's data differs");
  }
  RequireAt(a.subkeys.size() == b.subkeys.size(), a, "number of subkeys differs");
  for (std::size_t i = 0; i < a.subkeys.size(); ++i) RequireSameTree(*a.subkeys[i], *b.subkeys[i]);
}

// Loads `text` as a hive that must be read whole and match `expected`.
std::unique_ptr<HiveFile> RequireReadsBackAs(const std::string& text, HiveKey& expected, const char* what) {
  std::unique_ptr<HiveFile> again;
  try {
    again = HiveFile::Load(ScratchFile(text, "again.reg"));
  } catch (const ERegistryException& e) {
    throw CheckFailed(std::string(what).append(" does not load: ").append(e.what()));
  }
  if (!DecodeAll(*again, again->Root())) throw CheckFailed(std::string(what).append(" has a key that does not decode"));
  RequireSameTree(expected, again->Root());
  return again;
}

// Indexing subtrees when first looked into and indexing the whole file at
// once agree: on refusing the file, on what it holds, and on saving it as it
// was. (Keys out of order may be respelled otherwise; what that saves must
// read back the same, which CheckHiveReader requires.)
void RequireWholeIndexAgrees(const std::filesystem::path& path, std::string_view bytes, HiveFile* read_whole) {
  std::unique_ptr<HiveFile> whole;
  try {
    whole = HiveFile::Load(path, HiveFile::Indexing::Whole);
  } catch (const ERegistryException&) {
    Require(!read_whole, "a hive read whole is refused when indexed at once");
    return;
  }
  const bool whole_read = DecodeAll(*whole, whole->Root());
  Require(whole_read == (read_whole != nullptr), "indexed at once, a hive reads whole or not otherwise");
  if (!read_whole) return;
  RequireSameTree(read_whole->Root(), whole->Root());
  Require(whole->Serialize() != bytes || read_whole->Serialize() == bytes,
          "a hive that saves as it was indexed at once saves otherwise indexed as needed");
}

// In a tree read whole.
HiveKey& FirstLeaf(HiveKey& key) { return key.subkeys.empty() ? key : FirstLeaf(*key.subkeys.front()); }

// Reads the fuzz input as a stream of small numbers and strings.
class Input {
 public:
  explicit Input(std::string_view bytes) : bytes_(bytes) {}
  bool Empty() const { return pos_ >= bytes_.size(); }
  std::uint8_t Byte() { return Empty() ? 0 : static_cast<std::uint8_t>(bytes_[pos_++]); }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return v;
  }
  std::string_view Bytes(std::size_t n) {
    n = std::min(n, bytes_.size() - std::min(pos_, bytes_.size()));
    const std::string_view out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }
  // UTF-16 text of up to 255 units as UTF-8; `for_key` keeps out what a key
  // name cannot hold (the path separator, an empty name).
  std::string Name(bool for_key) {
    std::u16string units;
    const std::size_t n = Byte() % 24;
    for (std::size_t i = 0; i < n; ++i) {
      char16_t c = static_cast<char16_t>(Byte() | (Byte() << 8));
      if (for_key && c == u'\\') c = u'_';
      units.push_back(c);
    }
    if (for_key && units.empty()) units.push_back(u'k');
    return registry::Utf16ToUtf8(units);
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

void CheckHiveReader(std::string_view bytes) {
  const std::filesystem::path path = ScratchFile(bytes, "hive.reg");
  std::unique_ptr<HiveFile> hive;
  try {
    hive = HiveFile::Load(path);
  } catch (const ERegistryException&) {
    RequireWholeIndexAgrees(path, bytes, nullptr);
    return;  // refused with a message: fine
  }
  if (!DecodeAll(*hive, hive->Root())) {
    RequireWholeIndexAgrees(path, bytes, nullptr);
    // A hive that was not read whole is never written.
    hive->MarkChanged();
    bool saved = true;
    try {
      hive->Save();
    } catch (const ERegistryException&) {
      saved = false;
    }
    Require(!saved, "a hive with a key that does not decode was saved");
    Require(ReadFile(path) == bytes, "a refused save changed the file");
    return;
  }
  RequireWholeIndexAgrees(path, bytes, hive.get());
  const std::string text = hive->Serialize();
  if (text != bytes) {
    // Keys out of order or listed twice are written in order: that must
    // read back as the same tree, and be stable from then on.
    auto again = RequireReadsBackAs(text, hive->Root(), "the serialized hive");
    Require(again->Serialize() == text, "serializing a serialized hive changes it");
  }
  // One changed value: the rest stays, the change reads back.
  hive->SetValue(FirstLeaf(hive->Root()), "Fuzz", {registry::ValueType::Dword, {1, 2, 3, 4}});
  RequireReadsBackAs(hive->Serialize(), hive->Root(), "the changed hive");
}

void CheckHiveWriter(std::string_view bytes) {
  Input in(bytes);
  auto hive = HiveFile::CreateNew(ScratchFile("", "new.reg"), "REGISTRY\\Machine");
  while (!in.Empty()) {
    HiveKey* key = &hive->Root();
    const int depth = 1 + in.Byte() % 3;
    for (int d = 0; d < depth; ++d) {
      const std::string name = in.Name(true);
      HiveKey* child = hive->FindChild(*key, name);
      key = child ? child : &hive->AddChild(*key, name);
    }
    const int values = in.Byte() % 4;
    for (int v = 0; v < values; ++v) {
      const std::string name = in.Name(false);
      std::uint32_t type = in.Byte() % 12;
      if (type == 0) type = in.U32();
      const std::string_view data = in.Bytes(in.Byte());
      hive->SetValue(*key, name, {type, std::vector<std::uint8_t>(data.begin(), data.end())});
    }
  }
  RequireReadsBackAs(hive->Serialize(), hive->Root(), "a written hive");
}

}  // namespace veltrix::fuzz

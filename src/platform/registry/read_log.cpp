#include "platform/registry/read_log.h"

#include <iterator>

#include "platform/registry/registry_text.h"

namespace veltrix::registry {

namespace {

// Root, view and folded path: one spelling for every way of naming the key.
std::u16string KeyPlace(Root root, RegView view, std::string_view path) {
  std::u16string place = {static_cast<char16_t>(root), static_cast<char16_t>(view)};
  for (const char16_t c : Utf8ToUtf16(path)) place += FoldNameUnit(c);
  return place;
}

// The key's place, a NUL, and the folded name.
std::u16string Place(Root root, RegView view, std::string_view path, std::string_view name) {
  std::u16string place = KeyPlace(root, view, path);
  place += u'\0';
  for (const char16_t c : Utf8ToUtf16(name)) place += FoldNameUnit(c);
  return place;
}

}  // namespace

bool ReadLog::KeyMissing(const std::u16string& key) const {
  if (missing_.empty()) return false;
  for (std::size_t end = 2; end <= key.size(); ++end) {  // after the root and the view
    if ((end == key.size() || key[end] == u'\\') && missing_.contains(key.substr(0, end))) return true;
  }
  return false;
}

const std::optional<RegValue>* ReadLog::Find(Root root, RegView view, std::string_view path,
                                            std::string_view name) const {
  static const std::optional<RegValue> kMissing;
  const auto it = seen_.find(Place(root, view, path, name));
  if (it != seen_.end()) return &it->second;
  return KeyMissing(KeyPlace(root, view, path)) ? &kMissing : nullptr;
}

void ReadLog::NoteRead(Root root, RegView view, std::string_view path, std::string_view name,
                       const std::optional<RegValue>& value) {
  if (KeyMissing(KeyPlace(root, view, path))) return;  // first seen missing, with its key
  seen_.try_emplace(Place(root, view, path, name), value);
}

void ReadLog::NoteMissingKey(Root root, RegView view, std::string_view path) {
  std::u16string key = KeyPlace(root, view, path);
  // A key read before it went missing keeps what was read in it.
  for (const char16_t after : {u'\0', u'\\'}) {
    const std::u16string within = key + after;
    const auto below = seen_.lower_bound(within);
    if (below != seen_.end() && below->first.starts_with(within)) return;
  }
  missing_.insert(std::move(key));
}

void ReadLog::ForgetKey(Root root, RegView view, std::string_view path) {
  const std::u16string key = KeyPlace(root, view, path);
  for (auto it = seen_.lower_bound(key); it != seen_.end() && it->first.starts_with(key);) {
    const char16_t next = it->first[key.size()];  // a NUL: the key's own value; a backslash: below it
    it = next == u'\0' || next == u'\\' ? seen_.erase(it) : std::next(it);
  }
  for (auto it = missing_.lower_bound(key); it != missing_.end() && it->starts_with(key);) {
    it = it->size() == key.size() || (*it)[key.size()] == u'\\' ? missing_.erase(it) : std::next(it);
  }
}

void ReadLog::NoteWrite(Root root, RegView view, std::string_view path, std::string_view name,
                        const std::optional<RegValue>& value) {
  seen_.insert_or_assign(Place(root, view, path, name), value);
}

}  // namespace veltrix::registry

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

const std::optional<RegValue>* ReadLog::Find(Root root, RegView view, std::string_view path,
                                            std::string_view name) const {
  if (seen_.empty()) return nullptr;
  const auto it = seen_.find(Place(root, view, path, name));
  return it == seen_.end() ? nullptr : &it->second;
}

void ReadLog::NoteRead(Root root, RegView view, std::string_view path, std::string_view name,
                       const std::optional<RegValue>& value) {
  seen_.try_emplace(Place(root, view, path, name), value);
}

void ReadLog::ForgetKey(Root root, RegView view, std::string_view path) {
  const std::u16string key = KeyPlace(root, view, path);
  for (auto it = seen_.lower_bound(key); it != seen_.end() && it->first.starts_with(key);) {
    const char16_t next = it->first[key.size()];  // a NUL: the key's own value; a backslash: below it
    it = next == u'\0' || next == u'\\' ? seen_.erase(it) : std::next(it);
  }
}

void ReadLog::NoteWrite(Root root, RegView view, std::string_view path, std::string_view name,
                        const std::optional<RegValue>& value) {
  seen_.insert_or_assign(Place(root, view, path, name), value);
}

}  // namespace veltrix::registry

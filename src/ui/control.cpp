/*
 * Keeps the state of one form control and announces its changes on two paths: observers hear which
 * property changed, while the program's own handlers run through the registry's RunEvent. A setter
 * such as SetText drops an equal value, stores a new one, notifies the observers and raises
 * OnChange last, so a handler finds the state already updated. User actions such as Click test the
 * enabled state inside the event and may go through those same setters. List rows can come from a
 * source that runs on the first look, which is why the methods reach them through Rows().
 * MarkShown takes the snapshot that the ChangedSinceShown tests compare with.
 */
#include "ui/control.h"

#include <algorithm>
#include <limits>

#include "ui/control_registry.h"

namespace veltrix::ui {

// There is no default case, so a compiler that checks enum switches can point out a kind without a
// name; a value outside the enum falls through to "control".
std::string_view KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Button: return "button";
    case ControlKind::CheckBox: return "checkbox";
    case ControlKind::RadioButton: return "radiobutton";
    case ControlKind::Edit: return "edit";
    case ControlKind::Memo: return "memo";
    case ControlKind::SpinEdit: return "spinedit";
    case ControlKind::ComboBox: return "combobox";
    case ControlKind::RadioGroup: return "radiogroup";
    case ControlKind::ListBox: return "listbox";
    case ControlKind::CheckListBox: return "checklistbox";
    case ControlKind::ListView: return "listview";
    case ControlKind::Label: return "label";
    case ControlKind::Link: return "link";
    case ControlKind::Image: return "image";
    case ControlKind::GroupBox: return "groupbox";
    case ControlKind::MenuItem: return "menuitem";
    case ControlKind::PageControl: return "pagecontrol";
    case ControlKind::Page: return "page";
    case ControlKind::Panel: return "panel";
  }
  return "control";
}

// The registry comes from the group, and both are given this object itself, not a copy, so a
// control has to stay at the address where it was built.
Control::Control(ControlGroup& group, std::string name, ControlKind kind, std::string caption)
    : registry_(group.Registry()), group_(group), name_(std::move(name)), kind_(kind), caption_(std::move(caption)) {
  registry_.Add(*this);
  group.members_.push_back(this);
}

Control::~Control() { registry_.Remove(*this); }

// Item checks are saved for a check-list box alone; for the other kinds the saved list stays
// empty, which ItemCheckChangedSinceShown relies on. Calling Rows() here makes a pending source
// produce its rows.
void Control::MarkShown() {
  std::vector<bool> checks;
  if (kind_ == ControlKind::CheckListBox) {
    for (const auto& item : Rows()) checks.push_back(item.checked);
  }
  shown_ = ShownState{checked_, text_, value_, item_index_, std::move(checks)};
}

// Before the first MarkShown everything counts as changed. A check-list box is compared row by row
// as well, and a different row count is a change by itself.
bool Control::ChangedSinceShown() const {
  if (!shown_) return true;
  if (shown_->checked != checked_ || shown_->text != text_ || shown_->value != value_ ||
      shown_->item_index != item_index_)
    return true;
  if (kind_ != ControlKind::CheckListBox) return false;
  const auto& rows = Rows();
  if (rows.size() != shown_->item_checks.size()) return true;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].checked != shown_->item_checks[i]) return true;
  }
  return false;
}

// Answers true whenever there is nothing to compare with: no snapshot, an index out of range, or a
// row added since. With 3 rows saved and 4 now, index 3 is changed whatever its check mark.
bool Control::ItemCheckChangedSinceShown(int index) const {
  const auto& rows = Rows();
  if (!shown_ || index < 0 || static_cast<std::size_t>(index) >= rows.size() ||
      static_cast<std::size_t>(index) >= shown_->item_checks.size())
    return true;
  return rows[static_cast<std::size_t>(index)].checked != shown_->item_checks[static_cast<std::size_t>(index)];
}

// Because the loop walks a copy, an observer added during the round is first called for the next
// change, and one removed during it still gets this call.
void Control::Notify(Property property) {
  // Copy: an observer may unsubscribe while being called.
  auto observers = observers_;
  for (auto& [token, observer] : observers) observer(*this, property);
}

void Control::Raise(const std::function<void()>& handler) {
  if (handler) registry_.RunEvent(handler);
}

void Control::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Notify(Property::Caption);
}

// Switching a radio button on switches off the others of its group that share radio_group_. The
// new button is stored as checked first, so for a moment two can be on. The recursive call passes
// false and so never enters this branch again, and its siblings' OnChange is raised before this
// button's own.
void Control::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Notify(Property::Checked);
  if (checked && kind_ == ControlKind::RadioButton) {
    // A copy: a sibling's change handler runs in between and may add controls.
    const auto members = group_.Members();
    for (Control* other : members) {
      if (other != this && other->kind_ == ControlKind::RadioButton && other->radio_group_ == radio_group_)
        other->SetChecked(false);
    }
  }
  Raise(OnChange);
}

void Control::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Notify(Property::Text);
  Raise(OnChange);
}

// Takes 64 bits so that a large input is clamped instead of wrapping. With a range of 1..10, 50
// becomes 10; if the value was 10 already, nothing is notified or raised.
void Control::SetValue(std::int64_t value) {
  // A range of 0..0 means no limits, as spin edits treat it.
  if (min_ != 0 || max_ != 0) value = std::clamp<std::int64_t>(value, min_, max_);
  // Still needed when no range is set: 3000000000 becomes 2147483647 before the narrowing cast.
  value = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  auto v = static_cast<std::int32_t>(value);
  if (v == value_) return;
  value_ = v;
  Notify(Property::Value);
  Raise(OnChange);
}

void Control::SetRange(std::int32_t min, std::int32_t max) {
  if (min > max) std::swap(min, max);
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  Notify(Property::Range);
  // Puts the current value through the new limits. With a value of 20, a new range of 0..10 makes
  // it 10 and raises OnChange; a value that fits passes without an event.
  SetValue(value_);
}

std::vector<std::string> Control::ItemCaptions() const {
  std::vector<std::string> out;
  out.reserve(Rows().size());
  for (const auto& item : Rows()) out.push_back(item.caption);
  return out;
}

void Control::SetItems(std::vector<ListItem> items) {
  items_source_ = nullptr;  // replaced before anyone looked
  if (items == Rows()) return;
  Rows() = std::move(items);
  Notify(Property::Items);
  // An index that still fits is kept, even though another row may now stand there. One past the
  // end is reset to -1 through SetItemIndex, so OnChange is raised: index 4 does not survive a
  // list of 3 rows.
  if (item_index_ >= static_cast<int>(Rows().size())) SetItemIndex(-1);
}

void Control::SetItemCaptions(const std::vector<std::string>& captions) {
  std::vector<ListItem> items;
  items.reserve(captions.size());
  for (const auto& c : captions) items.push_back(ListItem{c, {}, false});
  SetItems(std::move(items));
}

// Rows() runs a pending source first, so the new row lands behind the rows that the source makes.
void Control::AddItem(ListItem item) {
  Rows().push_back(std::move(item));
  Notify(Property::Items);
}

void Control::AppendItems(std::vector<ListItem> items) {
  if (items.empty()) return;
  Rows().insert(Rows().end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  // A property of its own lets an observer tell rows added at the end from a list that changed
  // elsewhere.
  Notify(Property::ItemsAppended);
}

// Compacts the rows in one pass, moving each kept row down to the next free place. With rows A B C
// D, focus on 2 and indexes {3, 0, 0, 9}, the cleaned list is {0, 3}; B and C move to 0 and 1, and
// the focus becomes 1. If the focused row itself goes, the index is -1.
void Control::RemoveItems(std::vector<int> indexes) {
  // The pass below follows the indexes with a single cursor, so they must be ascending and without
  // duplicates or values out of range; one bad entry would hold the cursor back and leave later
  // rows in place.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  std::erase_if(indexes, [this](int i) { return i < 0 || i >= static_cast<int>(Rows().size()); });
  if (indexes.empty()) return;
  int new_index = item_index_;
  std::size_t out = 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    if (next < indexes.size() && indexes[next] == static_cast<int>(i)) {
      if (static_cast<int>(i) == item_index_) new_index = -1;
      ++next;
      continue;
    }
    if (static_cast<int>(i) == item_index_) new_index = static_cast<int>(out);
    // The test avoids moving a row onto itself, which could leave its strings empty.
    if (out != i) Rows()[out] = std::move(Rows()[i]);
    ++out;
  }
  Rows().resize(out);
  Notify(Property::Items);
  // The focus follows its row; that is no user's change, so no event.
  if (new_index != item_index_) {
    item_index_ = new_index;
    Notify(Property::ItemIndex);
  }
}

void Control::ClearItems() { SetItems({}); }

// Only stores the source, without notifying; Rows() calls it at the first look, and SetItems
// discards it if it comes earlier.
void Control::SetItemsSource(std::function<std::vector<ListItem>()> source) { items_source_ = std::move(source); }

// Fills the list on first use, although const, and adds the source's rows behind those already
// held. A source that looks at this list while it runs sees just the earlier rows.
std::vector<ListItem>& Control::Rows() const {
  if (items_source_) {
    // Taken out first: making the rows may look at the list again.
    const auto source = std::move(items_source_);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly; otherwise
    // a nested call might find it still set.
    items_source_ = nullptr;
    std::vector<ListItem> rows = source();
    items_.insert(items_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  return items_;
}

void Control::SetItemChecked(int index, bool checked) {
  if (index < 0 || index >= static_cast<int>(Rows().size())) return;
  auto& item = Rows()[static_cast<std::size_t>(index)];
  if (item.checked == checked) return;
  item.checked = checked;
  Notify(Property::Items);
  if (OnItemChecked) registry_.RunEvent([&] { OnItemChecked(index); });
}

void Control::SetItemCaption(int index, std::string caption) {
  if (index < 0 || index >= static_cast<int>(Rows().size())) return;
  auto& item = Rows()[static_cast<std::size_t>(index)];
  if (item.caption == caption) return;
  item.caption = std::move(caption);
  Notify(Property::Items);
}

// Unlike the check mark and the caption, the selection is stored without notifying observers or
// raising an event.
void Control::SetItemSelected(int index, bool selected) {
  if (index < 0 || index >= static_cast<int>(Rows().size())) return;
  auto& item = Rows()[static_cast<std::size_t>(index)];
  item.selected = selected;
}

int Control::HeaderImage(int column) const {
  if (column < 0 || column >= static_cast<int>(header_images_.size())) return -1;
  return header_images_[static_cast<std::size_t>(column)];
}

void Control::SetHeaderImage(int column, int image) {
  if (column < 0 || HeaderImage(column) == image) return;
  // Columns skipped over get -1, the value HeaderImage gives for a column without an entry:
  // setting column 2 on an empty list yields -1, -1, image.
  if (column >= static_cast<int>(header_images_.size())) header_images_.resize(static_cast<std::size_t>(column) + 1, -1);
  header_images_[static_cast<std::size_t>(column)] = image;
  Notify(Property::Header);
}

// An index out of range counts as -1, no item.
void Control::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(Rows().size())) index = -1;
  if (index == item_index_) return;
  item_index_ = index;
  Notify(Property::ItemIndex);
  // A combo box takes over the caption of the chosen item as its text. The field is written
  // directly, since SetText would raise a second OnChange for one choice. Index -1 leaves the text
  // as it was.
  if (kind_ == ControlKind::ComboBox && index >= 0 && text_ != Rows()[static_cast<std::size_t>(index)].caption) {
    text_ = Rows()[static_cast<std::size_t>(index)].caption;
    Notify(Property::Text);
  }
  Raise(OnChange);
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Notify(Property::Enabled);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Notify(Property::Visible);
}

void Control::SetHint(std::string hint) {
  if (hint == hint_) return;
  hint_ = std::move(hint);
  Notify(Property::Hint);
}

void Control::SetFont(FontSpec font) {
  if (font == font_) return;
  font_ = std::move(font);
  Notify(Property::Font);
}

void Control::SetPicture(formats::Bitmap picture) {
  if (picture == picture_) return;
  picture_ = std::move(picture);
  Notify(Property::Picture);
}

void Control::SetIcon(std::optional<IconRef> icon) {
  if (icon == icon_) return;
  icon_ = std::move(icon);
  Notify(Property::Icon);
}

void Control::SetBrowse(BrowseMode mode, std::string filter) {
  if (mode == browse_ && filter == browse_filter_) return;
  browse_ = mode;
  browse_filter_ = std::move(filter);
  Notify(Property::Browse);
}

// The state changes before OnClick runs, so the handler reads the new check mark. Clicking a radio
// button that is already on changes nothing, yet OnClick still runs.
void Control::Click() {
  registry_.RunEvent([this] {
    if (!enabled_) return;
    if (kind_ == ControlKind::CheckBox || (kind_ == ControlKind::MenuItem && auto_check_)) {
      SetChecked(!checked_);
    } else if (kind_ == ControlKind::RadioButton) {
      SetChecked(true);
    }
    if (OnClick) OnClick();
  });
}

void Control::DblClick() {
  registry_.RunEvent([this] {
    if (enabled_ && OnDblClick) OnDblClick();
  });
}

void Control::KeyDown(const std::string& key) {
  registry_.RunEvent([&] {
    if (enabled_ && OnKeyDown) OnKeyDown(key);
  });
}

void Control::Leave() {
  registry_.RunEvent([this] {
    if (enabled_ && OnExit) OnExit();
  });
}

void Control::HeaderClick(int column) {
  registry_.RunEvent([&] {
    if (enabled_ && OnColumnClick) OnColumnClick(column);
  });
}

// OnEdited runs while the row still holds its old caption. SetItemCaption then checks the index
// again, which matters if the handler has shortened the list.
void Control::EditItem(int index, std::string text) {
  registry_.RunEvent([&] {
    if (!enabled_ || index < 0 || index >= static_cast<int>(Rows().size())) return;
    if (OnEdited) OnEdited(index, text);
    SetItemCaption(index, std::move(text));
  });
}

// Tokens count upwards and are not handed out again after Unobserve, so an old token can't remove
// a later observer.
int Control::Observe(Observer observer) {
  int token = next_token_++;
  observers_.emplace_back(token, std::move(observer));
  return token;
}

void Control::Unobserve(int token) {
  std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

}  // namespace veltrix::ui

#pragma once
// A named control of the page model and its state. The pages read and write
// this state; a view (the Qt binder) follows it through observers and pushes
// the user's edits through the same setters, so code and user raise the same
// change events. Setting an identical value raises nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "routines/bitmap.h"

namespace veltrix::ui {

class ControlGroup;
class ControlRegistry;

enum class ControlKind : std::uint8_t {
  Button,        // push buttons and bitmap buttons (click)
  CheckBox,      // checked
  RadioButton,   // checked
  Edit,          // one-line text
  Memo,          // multi-line text
  SpinEdit,      // integer value within min..max
  ComboBox,      // items, item index, text
  RadioGroup,    // items, item index
  ListBox,       // items, item index
  CheckListBox,  // items with check marks, item index
  ListView,      // rows with sub-items and check marks, item index
  Label,         // caption only
  Link,          // caption, click
  Image,         // click
  GroupBox,      // caption
  MenuItem,      // caption, click; a check menu item also has checked
  PageControl,   // items = page names, item index = page shown
  Page,          // a tab sheet: caption, visible
  Panel,         // any other container (buttons-bar sections, the about panel)
};

std::string_view KindName(ControlKind kind);  // "checkbox", "spinedit" …

// One entry of a list-like control: a list box or combo item, a check-list
// item or a list-view row with its sub-items.
struct ListItem {
  std::string caption;
  std::vector<std::string> sub_items;
  bool checked = false;
  bool operator==(const ListItem&) const = default;
};

// Which part of the state changed, for observers.
enum class Property : std::uint8_t {
  Caption, Checked, Text, Value, Range, Items, ItemIndex, Enabled, Visible, Hint,
  Picture
};

class Control {
 public:
  // The control joins the group (a page or the window) and the form-wide
  // registry the group belongs to. Its name must be unique in the registry.
  Control(ControlGroup& group, std::string name, ControlKind kind, std::string caption = {});
  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  ControlKind Kind() const { return kind_; }
  ControlRegistry& Registry() const { return registry_; }

  // ---- State. Setters notify observers and, where a user edit would, raise
  // the change event; an identical value does neither.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);  // raises OnChange (a check box's click)

  const std::string& Text() const { return text_; }
  void SetText(std::string text);  // raises OnChange

  std::int32_t Value() const { return value_; }
  std::int32_t Min() const { return min_; }
  std::int32_t Max() const { return max_; }
  // Clamped to Min()..Max(); raises OnChange when the clamped value differs.
  void SetValue(std::int64_t value);
  // Also clamps the current value into the new range.
  void SetRange(std::int32_t min, std::int32_t max);

  const std::vector<ListItem>& Items() const { return items_; }
  std::vector<std::string> ItemCaptions() const;
  void SetItems(std::vector<ListItem> items);  // keeps the item index when still valid, else -1
  void SetItemCaptions(const std::vector<std::string>& captions);
  void AddItem(ListItem item);
  void ClearItems();
  // A row's check mark; raises OnItemChecked(index). Out-of-range indexes are ignored.
  void SetItemChecked(int index, bool checked);
  void SetItemCaption(int index, std::string caption);

  int ItemIndex() const { return item_index_; }
  // -1 or out of range selects nothing; raises OnChange. For a combo box the
  // text follows the selected item.
  void SetItemIndex(int index);

  // A check menu item that checks itself on click.
  bool AutoCheck() const { return auto_check_; }
  void SetAutoCheck(bool auto_check) { auto_check_ = auto_check; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);

  // The bitmap an image control holds, shown at its own size from the top
  // left; an empty one (width 0) shows nothing.
  const routines::Bitmap& Picture() const { return picture_; }
  void SetPicture(routines::Bitmap picture);

  // ---- User actions a view or script performs. Each runs as one event: an
  // exception escaping it reaches the application-wide error handler.
  // A disabled control takes no user action: these do nothing then.
  void Click();  // a check box or auto-check menu item toggles, a radio button checks; then OnClick
  void DblClick();
  void KeyDown(const std::string& key);  // "Enter", "Space", "F1"…, a letter
  void Leave();                          // the focus leaves the control
  void HeaderClick(int column);
  // In-place edit of a row's caption: OnEdited may change the text before it
  // is stored.
  void EditItem(int index, std::string text);

  // ---- Page handlers (one each; named after the form's handlers by the pages).
  std::function<void()> OnChange;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void(const std::string& key)> OnKeyDown;
  std::function<void()> OnExit;
  std::function<void(int column)> OnColumnClick;
  std::function<void(int index, std::string& text)> OnEdited;
  std::function<void(int index)> OnItemChecked;

  // ---- Observers for views: called after every state change, whoever made it.
  using Observer = std::function<void(Control&, Property)>;
  int Observe(Observer observer);  // returns a token for Unobserve
  void Unobserve(int token);

 private:
  void Notify(Property property);
  void Raise(const std::function<void()>& handler);

  ControlRegistry& registry_;
  std::string name_;
  ControlKind kind_;
  std::string caption_;
  bool checked_ = false;
  std::string text_;
  std::int32_t value_ = 0;
  std::int32_t min_ = 0;
  std::int32_t max_ = 0;
  std::vector<ListItem> items_;
  int item_index_ = -1;
  bool enabled_ = true;
  bool visible_ = true;
  bool auto_check_ = false;
  std::string hint_;
  routines::Bitmap picture_;
  std::vector<std::pair<int, Observer>> observers_;
  int next_token_ = 1;
};

}  // namespace veltrix::ui

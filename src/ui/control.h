#pragma once
// A named control of the page model and its state. The pages read and write
// this state; a view (the Qt binder) follows it through observers and pushes
// the user's edits through the same setters, so code and user raise the same
// change events. Setting an identical value raises nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/bitmap.h"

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

// An icon of the machine: a file (Windows path: .ico, .exe, .dll, .cpl,
// .ocx) and an index into its icons, counted as the shell counts them (a
// negative index is minus a resource id). The model only names the icon; a
// view reads the pixels through the platform's icon reader.
struct IconRef {
  std::string path;
  int index = 0;
  bool operator==(const IconRef&) const = default;
};

// One entry of a list-like control: a list box or combo item, a check-list
// item or a list-view row with its sub-items and, optionally, its icon.
struct ListItem {
  std::string caption;
  std::vector<std::string> sub_items;
  bool checked = false;
  std::optional<IconRef> icon = std::nullopt;
  bool selected = false;  // highlighted in a list that selects several rows
  std::string data = {};  // what the page keeps with the row (which key it stands for); never shown
  bool operator==(const ListItem&) const = default;
};

// The font a control shows its text in, where a page chooses one. A height
// below zero is the characters' height in pixels, above zero the cell's; an
// empty face or a zero height leaves the view's own.
struct FontSpec {
  std::string face;
  std::int32_t height = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  bool operator==(const FontSpec&) const = default;
};

// What an edit's browse button opens (and Enter in the edit, where the page
// wires it so): nothing, the open-file dialog or the folder dialog.
enum class BrowseMode : std::uint8_t { None, File, Folder };

// Which part of the state changed, for observers.
// ItemsAppended: rows were added at the end, the earlier ones unchanged (a
// view appends rather than rebuilding). Header: a column header's image.
enum class Property : std::uint8_t {
  Caption, Checked, Text, Value, Range, Items, ItemsAppended, ItemIndex, Enabled, Visible, Hint, Icon, Browse, Header, Font,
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
  // Raises OnChange (a check box's click). A radio button that becomes
  // checked first unchecks the other radio buttons of its radio group, each
  // raising its own OnChange.
  void SetChecked(bool checked);

  // Radio groups. Radio buttons are siblings when they belong to the same
  // ControlGroup (the page, or the window's fixed parts) and carry the same
  // radio-group name; the name is empty by default, so all radio buttons of a
  // page form one group until the page names groups of its own.
  const std::string& RadioGroup() const { return radio_group_; }
  void SetRadioGroup(std::string name) { radio_group_ = std::move(name); }

  const std::string& Text() const { return text_; }
  void SetText(std::string text);  // raises OnChange

  std::int32_t Value() const { return value_; }
  std::int32_t Min() const { return min_; }
  std::int32_t Max() const { return max_; }
  // Clamped to Min()..Max(); raises OnChange when the clamped value differs.
  void SetValue(std::int64_t value);
  // Also clamps the current value into the new range.
  void SetRange(std::int32_t min, std::int32_t max);

  const std::vector<ListItem>& Items() const { return Rows(); }
  std::vector<std::string> ItemCaptions() const;
  void SetItems(std::vector<ListItem> items);  // keeps the item index when still valid, else -1
  void SetItemCaptions(const std::vector<std::string>& captions);
  void AddItem(ListItem item);
  // Many rows at once, with one notification (ItemsAppended): a list that
  // grows by thousands of rows stays cheap to follow.
  void AppendItems(std::vector<ListItem> items);
  // Removes the rows at the given indexes (any order) with one notification;
  // the item index follows its row or becomes -1 when its row went.
  void RemoveItems(std::vector<int> indexes);
  void ClearItems();
  // Rows made only when the list is first looked at, appended to the rows
  // there are then: a list whose making is costly (the installed fonts)
  // costs nothing to a run that never looks at it.
  void SetItemsSource(std::function<std::vector<ListItem>()> source);
  // A row's check mark; raises OnItemChecked(index). Out-of-range indexes are ignored.
  void SetItemChecked(int index, bool checked);
  void SetItemCaption(int index, std::string caption);
  // A row's highlight in a list that selects several rows. Highlights are
  // made in the view (or by a script), so this raises nothing and tells no observer.
  void SetItemSelected(int index, bool selected);

  // The image shown in a column header of a list view (-1: none).
  int HeaderImage(int column) const;
  void SetHeaderImage(int column, int image);
  const std::vector<int>& HeaderImages() const { return header_images_; }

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
  const FontSpec& Font() const { return font_; }
  void SetFont(FontSpec font);

  // The bitmap an image control holds, shown at its own size from the top
  // left; an empty one (width 0) shows nothing.
  const formats::Bitmap& Picture() const { return picture_; }
  void SetPicture(formats::Bitmap picture);

  // The icon an image control shows; nothing shows none.
  const std::optional<IconRef>& Icon() const { return icon_; }
  void SetIcon(std::optional<IconRef> icon);

  // A browse edit: what its browse button opens and the open-file dialog's
  // filter ("Icon files (*.ico)|*.ico|All files|*.*"). Data only: the page
  // decides what the dialog's answer does (pages/shared/browse_edit.h), and a
  // view shows a browse button that presses Enter in the edit.
  BrowseMode Browse() const { return browse_; }
  const std::string& BrowseFilter() const { return browse_filter_; }
  void SetBrowse(BrowseMode mode, std::string filter = {});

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

  // ---- What the page showed, to tell the user's changes from it. MarkShown
  // takes the state now (after a page's Load) as the one shown.
  void MarkShown();
  // True when the check mark, text, value, item index or, for a check list,
  // an item's check mark differs from the state marked shown (true when
  // nothing was marked). A list view's rows are not compared: pages that
  // write keys from rows compare the keys themselves.
  bool ChangedSinceShown() const;
  // One check-list item's check mark.
  bool ItemCheckChangedSinceShown(int index) const;

  // ---- Observers for views: called after every state change, whoever made it.
  using Observer = std::function<void(Control&, Property)>;
  int Observe(Observer observer);  // returns a token for Unobserve
  void Unobserve(int token);

 private:
  void Notify(Property property);
  std::vector<ListItem>& Rows() const;  // the rows, made from the source first
  void Raise(const std::function<void()>& handler);

  ControlRegistry& registry_;
  ControlGroup& group_;
  std::string name_;
  ControlKind kind_;
  std::string caption_;
  bool checked_ = false;
  std::string text_;
  std::int32_t value_ = 0;
  std::int32_t min_ = 0;
  std::int32_t max_ = 0;
  mutable std::vector<ListItem> items_;
  mutable std::function<std::vector<ListItem>()> items_source_;
  std::vector<int> header_images_;
  int item_index_ = -1;
  bool enabled_ = true;
  bool visible_ = true;
  bool auto_check_ = false;
  std::string hint_;
  FontSpec font_;
  formats::Bitmap picture_;
  std::string radio_group_;
  std::optional<IconRef> icon_;
  BrowseMode browse_ = BrowseMode::None;
  std::string browse_filter_;
  struct ShownState {
    bool checked;
    std::string text;
    std::int32_t value;
    int item_index;
    std::vector<bool> item_checks;  // check lists only
  };
  std::optional<ShownState> shown_;
  std::vector<std::pair<int, Observer>> observers_;
  int next_token_ = 1;
};

}  // namespace veltrix::ui

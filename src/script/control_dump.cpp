/*
 * Builds the JSON for a control in three stages: kind and caption, then the fields chosen by a
 * switch on the kind, then enabled, visible and hint. Nested arrays and objects are encoded by the
 * helpers first and inserted with AddRaw, since Add would quote them as text. Empty captions and
 * hints are left out, so a reader must take a missing key as empty.
 */
#include "script/control_dump.h"

#include "script/json_lines.h"

namespace veltrix::app {

namespace {
using ui::ControlKind;

// Gives "[]" for no texts; the elements are escaped here, so the result is ready for AddRaw.
std::string Array(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ',';
    out += JsonString(texts[i]);
  }
  return out + "]";
}

std::string FontJson(const ui::FontSpec& f) {
  JsonObject o;
  o.Add("face", f.face).Add("height", f.height).Add("bold", f.bold).Add("italic", f.italic);
  o.Add("underline", f.underline).Add("strike_out", f.strike_out);
  return o.Str();
}

std::string IconJson(const ui::IconRef& icon) {
  JsonObject o;
  o.Add("path", icon.path).Add("index", icon.index);
  return o.Str();
}

// One object per item. The two flags leave out columns that the kind does not have: a CheckListBox
// asks for checks alone, a ListView for both.
std::string Rows(const ui::Control& c, bool sub_items, bool checks) {
  std::string out = "[";
  for (std::size_t i = 0; i < c.Items().size(); ++i) {
    const auto& item = c.Items()[i];
    JsonObject row;
    row.Add("caption", item.caption);
    if (sub_items) row.AddRaw("sub_items", Array(item.sub_items));
    if (checks) row.Add("checked", item.checked);
    if (item.icon) row.AddRaw("icon", IconJson(*item.icon));
    // Written only when true, unlike "checked", which is written as false too.
    if (item.selected) row.Add("selected", true);
    if (i) out += ',';
    out += row.Str();
  }
  return out + "]";
}
}  // namespace

std::string ControlStateJson(const ui::Control& c) {
  JsonObject o;
  o.Add("kind", KindName(c.Kind()));
  if (!c.Caption().empty()) o.Add("caption", c.Caption());
  switch (c.Kind()) {
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      o.Add("checked", c.Checked());
      break;
    case ControlKind::MenuItem:
      // A menu item shows its check state if it toggles itself or is checked now; for a plain
      // command the key is missing.
      if (c.AutoCheck() || c.Checked()) o.Add("checked", c.Checked());
      break;
    case ControlKind::Edit:
    case ControlKind::Memo:
      o.Add("text", c.Text());
      // The key appears only on a field with a browse button mode set; a mode other than None and
      // File comes out as "folder".
      if (c.Browse() != ui::BrowseMode::None) o.Add("browse", c.Browse() == ui::BrowseMode::File ? "file" : "folder");
      break;
    case ControlKind::Image:
      if (c.Icon()) o.AddRaw("icon", IconJson(*c.Icon()));
      // A width of zero stands for no picture, and then both sizes are left out.
      if (c.Picture().width > 0) o.Add("width", c.Picture().width).Add("height", c.Picture().height);
      break;
    case ControlKind::SpinEdit:
      o.Add("value", c.Value()).Add("min", c.Min()).Add("max", c.Max());
      break;
    case ControlKind::ComboBox:
      o.Add("text", c.Text()).AddRaw("items", Array(c.ItemCaptions())).Add("item_index", c.ItemIndex());
      break;
    case ControlKind::RadioGroup:
    case ControlKind::ListBox:
    case ControlKind::PageControl:
      o.AddRaw("items", Array(c.ItemCaptions())).Add("item_index", c.ItemIndex());
      break;
    case ControlKind::CheckListBox:
      o.AddRaw("items", Rows(c, false, true)).Add("item_index", c.ItemIndex());
      break;
    case ControlKind::ListView:
      o.AddRaw("rows", Rows(c, true, true)).Add("item_index", c.ItemIndex());
      if (!c.HeaderImages().empty()) {
        std::string images = "[";
        // The parentheses keep the comma apart from the number: images 2 and 0 give "[2,0".
        for (std::size_t i = 0; i < c.HeaderImages().size(); ++i) images += (i ? "," : "") + std::to_string(c.HeaderImages()[i]);
        o.AddRaw("header_images", images + "]");
      }
      break;
    case ControlKind::Panel:
      // A panel gets a list and an index only when it holds items, as other panels have nothing to
      // select.
      if (!c.Items().empty()) o.AddRaw("items", Array(c.ItemCaptions())).Add("item_index", c.ItemIndex());
      break;
    case ControlKind::Label:
      // A font equal to a default FontSpec is left out, so the key marks a label with a font of
      // its own.
      if (c.Font() != ui::FontSpec{}) o.AddRaw("font", FontJson(c.Font()));
      break;
    default:
      break;
  }
  o.Add("enabled", c.Enabled()).Add("visible", c.Visible());
  if (!c.Hint().empty()) o.Add("hint", c.Hint());
  return o.Str();
}

}  // namespace veltrix::app

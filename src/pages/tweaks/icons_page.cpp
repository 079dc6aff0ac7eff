/*
 * Edits the system's icon-title font through a font record kept for the life of the page. Load
 * fills the record from the system and sets the controls from it; Apply puts the controls' values
 * into the same record and hands its bytes back, so fields without a control keep what was read.
 * Between the two, the change handlers copy the choices to the sample label and leave the record
 * alone.
 */
#include "pages/tweaks/icons_page.h"

#include <cstdlib>
#include <string_view>

#include "platform/registry/registry_text.h"

namespace veltrix::pages {

namespace {
constexpr std::string_view kDefaultFace = "Tahoma";
constexpr std::int32_t kMinSize = 11;
constexpr std::int32_t kMaxSize = 96;

// Returns the index of the first item that matches, or -1, which SelectFont passes on as "nothing
// selected".
int FindItem(const ui::Control& combo, std::string_view name) {
  const auto& items = combo.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (registry::SameName(items[i].caption, name)) return static_cast<int>(i);
  }
  return -1;
}

// A drop-down list without free text has no text while nothing is selected.
std::string SelectedText(const ui::Control& combo) {
  const int i = combo.ItemIndex();
  return i >= 0 ? combo.Items()[static_cast<std::size_t>(i)].caption : std::string();
}
}  // namespace

IconsPage::IconsPage(PageHost& host) : Page(host, PageIds::Icons) {
  Spin2.SetRange(kMinSize, kMaxSize);
  Spin2.SetValue(kMinSize);
  // Called by hand because OnChange is not connected yet; it starts the sample at height -11.
  Spin2Change();
  ComboBox1.OnChange = [this] { ComboBox1Change(); };
  Spin2.OnChange = [this] { Spin2Change(); };
  CheckBox10.OnChange = [this] { CheckBox10Click(); };
  CheckBox2.OnChange = [this] { CheckBox2Click(); };
  CheckBox1.OnChange = [this] { CheckBox1Click(); };
  CheckBox9.OnChange = [this] { CheckBox9Click(); };
}

// Like the other handlers, it copies the sample's font, changes one field and sets it back, so the
// choices made with the other controls stay in the sample.
void IconsPage::ComboBox1Change() {
  auto font = Label3.Font();
  font.face = SelectedText(ComboBox1);
  Label3.SetFont(font);
}

void IconsPage::Spin2Change() {
  auto font = Label3.Font();
  // A negative height in a Windows logical font means character height, not cell height; Apply
  // stores the size with the same sign.
  font.height = -Spin2.Value();
  Label3.SetFont(font);
}

void IconsPage::CheckBox10Click() {
  auto font = Label3.Font();
  font.bold = CheckBox10.Checked();
  Label3.SetFont(font);
}

void IconsPage::CheckBox2Click() {
  auto font = Label3.Font();
  font.italic = CheckBox2.Checked();
  Label3.SetFont(font);
}

void IconsPage::CheckBox1Click() {
  auto font = Label3.Font();
  font.underline = CheckBox1.Checked();
  Label3.SetFont(font);
}

void IconsPage::CheckBox9Click() {
  auto font = Label3.Font();
  font.strike_out = CheckBox9.Checked();
  Label3.SetFont(font);
}

void IconsPage::RunStyleClicks() {
  CheckBox2Click();
  CheckBox1Click();
  CheckBox9Click();
  CheckBox10Click();
}

void IconsPage::SelectFont(const std::string& face) {
  int index = FindItem(ComboBox1, face);
  if (index < 0) index = FindItem(ComboBox1, kDefaultFace);
  ComboBox1.SetItemIndex(index);
  ComboBox1Change();
}

void IconsPage::Load() {
  if (auto* system = Host().Platform().system) {
    // Without a system service or a returned font, the record keeps its earlier content, and the
    // controls below are set from that.
    if (auto bytes = system->GetIconFont()) icon_title_font_ = IconTitleFontRecord(std::move(*bytes));
  }
  const IconTitleFontRecord& font = icon_title_font_;
  // A stored -16 shows as 16. Widening to long long first gives even the lowest 32-bit value a
  // representable absolute value.
  Spin2.SetValue(std::llabs(static_cast<long long>(font.Height())));
  SelectFont(font.FaceName());
  CheckBox2.SetChecked(font.Italic() == 1);
  CheckBox1.SetChecked(font.Underline() == 1);
  CheckBox9.SetChecked(font.StrikeOut() == 1);
  // Bold means exactly 700. A weight of 600 loads as unchecked, and the next Apply then stores
  // 400.
  CheckBox10.SetChecked(font.Weight() == IconTitleFontRecord::kBold);
  RunStyleClicks();
}

void IconsPage::Apply() {
  IconTitleFontRecord& font = icon_title_font_;
  font.SetHeight(-Spin2.Value());
  font.SetFaceName(SelectedText(ComboBox1));
  font.SetItalic(CheckBox2.Checked());
  font.SetUnderline(CheckBox1.Checked());
  font.SetStrikeOut(CheckBox9.Checked());
  font.SetWeight(CheckBox10.Checked() ? IconTitleFontRecord::kBold : IconTitleFontRecord::kRegular);
  // A save the system refuses raises the registry's error, which Apply reports.
  if (auto* system = Host().Platform().system) system->SetIconFont(font.Bytes());
}

// Changes the controls and the sample; the record and the system get these values at the next
// Apply.
void IconsPage::Defaults() {
  SelectFont(std::string(kDefaultFace));
  CheckBox1.SetChecked(false);
  CheckBox2.SetChecked(false);
  CheckBox9.SetChecked(false);
  CheckBox10.SetChecked(false);
  RunStyleClicks();
  Spin2.SetValue(kMinSize);
}

}  // namespace veltrix::pages

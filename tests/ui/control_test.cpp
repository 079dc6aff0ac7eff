/*
 * Checks how controls respond to page code, which uses setters, and to the user, who clicks or
 * edits in place. Callbacks count the events, since the main rule is that a real change raises one
 * event and an unchanged value raises none. Controls belong to a group, which bounds radio
 * buttons, and to a registry, which finds them by name and receives exceptions from their events.
 * Conversion of text to integers is tested at the end without a control.
 */
#include "ui/control.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ui/control_registry.h"
#include "ui/integer_text.h"

namespace veltrix::ui {
namespace {

struct ControlTest : ::testing::Test {
  // The group holds on to the registry, so the registry is declared first and destroyed last.
  ControlRegistry registry;
  ControlGroup group{registry};
};

TEST_F(ControlTest, CodeAndUserEditsRaiseOneChangeEventAndIdenticalValuesNone) {
  Control box(group, "CheckBox1", ControlKind::CheckBox, "Box");
  Control edit(group, "Edit1", ControlKind::Edit);
  int box_changes = 0, edit_changes = 0;
  box.OnChange = [&] { ++box_changes; };
  edit.OnChange = [&] { ++edit_changes; };
  std::vector<Property> seen;
  edit.Observe([&](Control&, Property p) { seen.push_back(p); });

  box.SetChecked(true);
  box.SetChecked(true);
  box.Click();  // the user unchecks it
  edit.SetText("a");
  edit.SetText("a");
  // The first SetChecked and the click count; the repeated SetChecked does not.
  EXPECT_EQ(box_changes, 2);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(edit_changes, 1);
  EXPECT_EQ(seen, std::vector<Property>{Property::Text});
}

TEST_F(ControlTest, SpinValueIsClampedToItsRange) {
  Control spin(group, "SpinEdit1", ControlKind::SpinEdit);
  spin.SetRange(0, 5000);
  int changes = 0;
  spin.OnChange = [&] { ++changes; };
  spin.SetValue(8000);
  EXPECT_EQ(spin.Value(), 5000);
  // 8000 was already cut to 5000, and 9000 gives 5000 again. The comparison is made after
  // clamping, so the count stays at 1.
  spin.SetValue(9000);  // clamps to the same value: nothing changes
  EXPECT_EQ(changes, 1);
  spin.SetValue(-3);
  EXPECT_EQ(spin.Value(), 0);
  // A new range also applies to the value already held: 0 lies below 100 and moves up to it.
  spin.SetRange(100, 200);
  EXPECT_EQ(spin.Value(), 100);
}

TEST_F(ControlTest, ListsKeepSelectionInRangeAndComboTextFollowsIt) {
  Control combo(group, "ComboBox1", ControlKind::ComboBox);
  combo.SetItemCaptions({"a", "b", "c"});
  combo.SetItemIndex(2);
  EXPECT_EQ(combo.Text(), "c");
  // Three items allow indexes 0 to 2. An index of 7 clears the selection and is not clamped to the
  // last item, unlike a spin value.
  combo.SetItemIndex(7);
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetItemIndex(1);
  // Index 1 was selected, but the new list has only index 0, so the selection is dropped.
  combo.SetItemCaptions({"x"});
  EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST_F(ControlTest, RowChecksAndInPlaceEditsRaiseTheirEvents) {
  Control list(group, "ListView1", ControlKind::ListView);
  list.SetItems({{"one", {"1"}, false}, {"two", {"2"}, true}});
  std::vector<int> checked;
  list.OnItemChecked = [&](int i) { checked.push_back(i); };
  // The handler gets the text by reference and may alter it before it is stored: "deux" ends up as
  // "deux!".
  list.OnEdited = [](int, std::string& text) { text += "!"; };
  list.SetItemChecked(0, true);
  list.SetItemChecked(1, true);  // unchanged
  list.EditItem(1, "deux");
  EXPECT_EQ(checked, std::vector<int>{0});
  EXPECT_EQ(list.Items()[1].caption, "deux!");
}

TEST_F(ControlTest, DisabledControlsTakeNoUserAction) {
  Control button(group, "Button1", ControlKind::Button);
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  button.SetEnabled(false);
  button.Click();
  button.SetEnabled(true);
  button.Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlTest, ExceptionEscapingAnEventReachesTheHandlerOnceAndSkipsTheRest) {
  Control edit(group, "Edit1", ControlKind::Edit);
  Control button(group, "Button1", ControlKind::Button);
  std::vector<std::string> errors;
  registry.SetErrorHandler([&](const std::exception& e) { errors.push_back(e.what()); });
  bool after = false;
  edit.OnChange = [] { throw std::runtime_error("boom"); };
  button.OnClick = [&] {
    // The exception leaves through both the change event and the click event, yet the handler must
    // be told once, not once per level.
    edit.SetText("x");  // the nested change event throws through the click
    after = true;
  };
  button.Click();
  EXPECT_EQ(errors, std::vector<std::string>{"boom"});
  EXPECT_FALSE(after);
  button.Click();  // the program carries on: the next event runs
  // The first click stored "x" before its event threw. Setting "x" again is therefore no change,
  // nothing throws, and the click handler runs to its end.
  EXPECT_EQ(errors.size(), 1u);  // identical text: no change event this time
  EXPECT_TRUE(after);
}

TEST_F(ControlTest, RegistryFindsControlsByNameAndRefusesDuplicates) {
  Control a(group, "A", ControlKind::Label);
  EXPECT_EQ(registry.Find("A"), &a);
  EXPECT_EQ(registry.Find("B"), nullptr);
  EXPECT_THROW(Control(group, "A", ControlKind::Label), std::logic_error);
  {
    Control b(group, "B", ControlKind::Label);
    EXPECT_EQ(registry.Find("B"), &b);
  }
  // Leaving the block destroyed the control, which also took its name out of the registry.
  EXPECT_EQ(registry.Find("B"), nullptr);
}

TEST(IntegerText, ConvertsAsThePlatformDoes) {
  // Leading spaces are accepted and trailing ones are not. $ and 0x both start hexadecimal, but
  // need digits after them. Hexadecimal may fill all 32 bits, so $FFFFFFFF wraps to -1, while the
  // decimal 2147483648 is one too large and fails.
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {{"400", 400},   {"  -12", -12},  {"+7", 7},          {"$1F", 31},       {"0x10", 16},
               {"", {}},       {" ", {}},       {"12 ", {}},        {"1.5", {}},       {"abc", {}},
               {"2147483647", 2147483647},      {"2147483648", {}}, {"-2147483648", INT32_MIN},
               {"$FFFFFFFF", -1}, {"0x", {}}};
  for (const auto& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.value) << '"' << c.text << '"';
  try {
    StrToInt("8x");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'8x' is not a valid integer value");
  }
}

TEST_F(ControlTest, CheckingARadioButtonUnchecksTheSiblingsOfItsRadioGroupOnly) {
  ControlGroup other_page{registry};
  Control a(group, "A", ControlKind::RadioButton), b(group, "B", ControlKind::RadioButton);
  Control c(group, "C", ControlKind::RadioButton), d(group, "D", ControlKind::RadioButton);
  Control box(group, "Box", ControlKind::CheckBox);
  Control elsewhere(other_page, "E", ControlKind::RadioButton);
  c.SetRadioGroup("second");
  d.SetRadioGroup("second");
  std::vector<std::string> changes;
  // r is captured by value because it changes with each pass of the loop; a reference would dangle
  // once the loop ends.
  for (Control* r : {&a, &b, &c, &d, &elsewhere}) r->OnChange = [&changes, r] { changes.push_back(r->Name()); };
  box.SetChecked(true);
  elsewhere.SetChecked(true);
  c.SetChecked(true);
  a.SetChecked(true);
  // Drops the events of the setup, so that only those caused by the click on B are compared.
  changes.clear();

  b.Click();  // the user picks B
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(c.Checked()) << "another radio group";
  EXPECT_TRUE(box.Checked()) << "not a radio button";
  EXPECT_TRUE(elsewhere.Checked()) << "another page";
  // The sibling reports its change before the checked button does.
  EXPECT_EQ(changes, (std::vector<std::string>{"A", "B"}));

  // D shares the group "second" with C, so C is unchecked while B, in the default group, stays.
  d.SetChecked(true);
  EXPECT_FALSE(c.Checked());
  EXPECT_TRUE(b.Checked());
  b.SetChecked(false);  // unchecking touches no sibling
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(d.Checked());
}

}  // namespace
}  // namespace veltrix::ui

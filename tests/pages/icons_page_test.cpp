/*
 * Hands the page an icon title font record through a fake system and checks both what the controls
 * show and what Apply sends back. The record goes from system.icon_font into the controls and the
 * sample label on Show or Refresh, and from the controls back into system.icon_font on Apply.
 * Fields without a control have to return byte for byte, so tests that check them keep their own
 * copy of the record they put in.
 */
#include "pages/tweaks/icons_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "support/fake_system.h"

namespace veltrix::testing {
namespace {

// A record with every field the page does not own set to something distinct.
platform::LogFontA Record(std::int32_t height, std::int32_t weight, std::uint8_t italic, std::uint8_t underline,
                          std::uint8_t strike_out, const std::string& face) {
  // A LOGFONTA takes 60 bytes: five 4-byte numbers, eight single bytes and a face name of 32
  // characters.
  platform::LogFontA bytes(60, 0);
  // Bytes 4 to 15 become 0x44 to 0x4F, a different value at each place, so a shifted copy would be
  // noticed as well as a cleared one.
  for (std::size_t i = 4; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(0x40 + i);  // width, escapement, orientation
  bytes[20] = italic;
  bytes[21] = underline;
  bytes[22] = strike_out;
  for (std::size_t i = 23; i < 28; ++i) bytes[i] = static_cast<std::uint8_t>(0x10 + i);  // charset … pitch and family
  // The height, weight and face go through the record's own setters, on top of the raw bytes
  // filled above.
  pages::IconTitleFontRecord record(bytes);
  record.SetHeight(height);
  record.SetWeight(weight);
  record.SetFaceName(face);
  return record.Bytes();
}

// SetUp installs the fake before a test shows the page, and fixes the font list so that results do
// not depend on the fonts of the machine running the tests.
struct IconsPageTest : ::testing::Test {
  FormHarness h;
  FakeSystem system;
  void SetUp() override {
    h.platform.system = &system;
    h.C("ComboBox1").SetItemCaptions({"Arial", "Tahoma", "Verdana"});
  }
  void Show() { h.form.ShowPage(3); }
  void Refresh() { h.C("BitBtn10").Click(); }
  void Apply() { h.C("BitBtn5").Click(); }
  void Defaults() { h.C("BitBtn9").Click(); }
  // Needs a record in icon_font. Before an Apply this is still the record the test put there, so
  // call it afterwards.
  pages::IconTitleFontRecord Sent() { return pages::IconTitleFontRecord(*system.icon_font); }
  const ui::FontSpec& Sample() { return h.C("Label3").Font(); }
};

// Bytes 4..15 and 23..27 are the fields the page keeps as read.
void ExpectUntouchedFields(const platform::LogFontA& sent, const platform::LogFontA& read) {
  // The gap between the two ranges, bytes 16 to 22, holds the weight and the three style flags,
  // which the page sets itself.
  EXPECT_TRUE(std::equal(sent.begin() + 4, sent.begin() + 16, read.begin() + 4));
  EXPECT_TRUE(std::equal(sent.begin() + 23, sent.begin() + 28, read.begin() + 23));
}

TEST_F(IconsPageTest, LoadShowsOnlyExactStylesAndApplyKeepsTheOtherFields) {
  // Semi-bold, and an underline byte that is not exactly 1.
  const auto read = Record(-8, 600, 1, 2, 0, "verdana");
  system.icon_font = read;
  Show();
  // The height of 8 is raised to 11, and Apply then stores the raised value.
  EXPECT_EQ(h.C("Spin2").Value(), 11);  // below the spin box's minimum
  // The face is found without regard to letter case: "verdana" selects "Verdana".
  EXPECT_EQ(h.C("ComboBox1").ItemIndex(), 2);
  // A weight of 600 does not count as bold, so the box stays clear and Apply turns the weight into
  // 400.
  EXPECT_FALSE(h.C("CheckBox10").Checked());
  EXPECT_TRUE(h.C("CheckBox2").Checked());
  EXPECT_FALSE(h.C("CheckBox1").Checked());
  EXPECT_FALSE(h.C("CheckBox9").Checked());
  EXPECT_EQ(Sample(), (ui::FontSpec{"Verdana", -11, false, true, false, false}));

  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  const auto sent = Sent();
  EXPECT_EQ(sent.Height(), -11);
  EXPECT_EQ(sent.Weight(), 400);
  EXPECT_EQ(sent.Italic(), 1);
  EXPECT_EQ(sent.Underline(), 0);
  EXPECT_EQ(sent.StrikeOut(), 0);
  EXPECT_EQ(sent.FaceName(), "Verdana");
  ExpectUntouchedFields(sent.Bytes(), read);
}

TEST_F(IconsPageTest, BoldLargeFontRoundTrips) {
  system.icon_font = Record(40, 700, 0, 1, 1, "Arial");  // a positive height shows its absolute value too
  Show();
  EXPECT_EQ(h.C("Spin2").Value(), 40);
  EXPECT_TRUE(h.C("CheckBox10").Checked());
  EXPECT_TRUE(h.C("CheckBox1").Checked());
  EXPECT_TRUE(h.C("CheckBox9").Checked());
  Apply();
  // The height is sent back negative even though it was read as +40; Windows takes a negative
  // height as character height and a positive one as cell height.
  EXPECT_EQ(Sent().Height(), -40);
  EXPECT_EQ(Sent().Weight(), 700);
  EXPECT_EQ(Sent().FaceName(), "Arial");
}

TEST_F(IconsPageTest, AFaceNotInstalledFallsBackToTahomaThenToNone) {
  system.icon_font = Record(-11, 400, 0, 0, 0, "Comic Sans MS");
  Show();
  // Index 1 is Tahoma, the stand-by when the record's face is not in the list.
  EXPECT_EQ(h.C("ComboBox1").ItemIndex(), 1);

  // With Tahoma gone as well, Arial is selected first so that the next refresh has an earlier
  // choice to drop.
  h.C("ComboBox1").SetItemCaptions({"Arial", "Verdana"});
  system.icon_font = Record(-11, 400, 0, 0, 0, "Arial");
  Refresh();
  EXPECT_EQ(h.C("ComboBox1").ItemIndex(), 0);
  system.icon_font = Record(-11, 400, 0, 0, 0, "Comic Sans MS");
  Refresh();
  EXPECT_EQ(h.C("ComboBox1").ItemIndex(), -1);
  EXPECT_EQ(Sample().face, "");
  Apply();
  EXPECT_EQ(Sent().FaceName(), "");  // not the face selected before
}

TEST_F(IconsPageTest, DefaultsThenApplySetsTahomaElevenRegular) {
  // Each style is on and the face and size differ from the defaults, so a value that Defaults
  // missed would show.
  const auto read = Record(-20, 700, 1, 1, 1, "Verdana");
  system.icon_font = read;
  Show();
  Defaults();
  EXPECT_EQ(system.icon_font_sets, 0);  // Defaults sends nothing
  EXPECT_EQ(Sample(), (ui::FontSpec{"Tahoma", -11, false, false, false, false}));
  Apply();
  const auto sent = Sent();
  EXPECT_EQ(sent.FaceName(), "Tahoma");
  EXPECT_EQ(sent.Height(), -11);
  EXPECT_EQ(sent.Weight(), 400);
  EXPECT_EQ(sent.Italic() + sent.Underline() + sent.StrikeOut(), 0);
  ExpectUntouchedFields(sent.Bytes(), read);
}

TEST_F(IconsPageTest, EachStyleBoxChangesOnlyItsStyleOfTheSample) {
  struct Box {
    const char* name;
    // A pointer to member lets one loop set the expected style for each box.
    bool ui::FontSpec::*style;
  } boxes[] = {{"CheckBox10", &ui::FontSpec::bold},
               {"CheckBox2", &ui::FontSpec::italic},
               {"CheckBox1", &ui::FontSpec::underline},
               {"CheckBox9", &ui::FontSpec::strike_out}};
  system.icon_font = Record(-14, 400, 0, 0, 0, "Arial");
  Show();
  for (const auto& box : boxes) {
    // The clicks add up: every round starts from the sample the last one left, so after the loop
    // the four styles are on, as the final check expects.
    const ui::FontSpec before = Sample();
    h.C(box.name).Click();
    ui::FontSpec expected = before;
    expected.*box.style = true;
    EXPECT_EQ(Sample(), expected) << box.name;
  }
  h.C("Spin2").SetValue(30);
  EXPECT_EQ(Sample().height, -30);
  h.C("ComboBox1").SetItemIndex(2);
  EXPECT_EQ(Sample(), (ui::FontSpec{"Verdana", -30, true, true, true, true}));
}

}  // namespace
}  // namespace veltrix::testing

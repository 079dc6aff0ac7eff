/*
 * Drives FormStorage with in-memory files and an in-memory property set, and checks both the
 * "Setting" section a save leaves behind and the property writes a restore makes. The tests name
 * the file first, then call RestoreAtShow, then Activate, and only after that expect SaveAtDestroy
 * to store anything. MapProperties plays the form: a save reads its values, a restore writes to
 * them. State passes from one storage to the next through the shared MemoryFiles, so a test can
 * also change the stored text between two calls.
 */
#include "app/window_state.h"

#include <gtest/gtest.h>

#include <map>

#include "formats/ini_file.h"
#include "support/memory_files.h"

namespace veltrix::app {
namespace {

using formats::IniFile;
using testing::MemoryFiles;

class MapProperties : public StoredProperties {
 public:
  std::map<std::string, std::string, std::less<>> values;
  std::vector<std::string> written;
  std::optional<std::string> ReadProperty(std::string_view p) override {
    // A path the map lacks reads as nullopt, like a control that has no such property.
    // CheckBox21.Checked is never set in the first test, so the saved file must have no
    // CheckBox21_Checked key.
    const auto it = values.find(p);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  void WriteProperty(std::string_view p, const std::string& text) override {
    // Throws before either record changes, so a refused write appears neither in written nor in
    // values.
    if (p == "ComboBox1.ItemIndex") throw std::runtime_error("'x' is not a valid integer value");
    written.emplace_back(p);
    values[std::string(p)] = text;
  }
};

constexpr const char* kIni = "C:\\users\\u\\AppData\\Roaming\\Veltrix.ini";

TEST(FormStorage, SavesAndRestoresPositionAndPropertiesAtTheFirstShowOnly) {
  MemoryFiles files;
  MapProperties props;
  props.values = {{"ButtonBar.SectionIndex", "2"}, {"pc1.ActivePage", "TabSheet16"}, {"Alwaysontop1.Checked", "True"},
                  {"ledit6.Text", "C:\\a b.ico"}};
  FormStorage saving(files, props, nullptr);
  saving.SetIniFileName(kIni);
  saving.RestoreAtShow();  // nothing stored yet
  EXPECT_FALSE(saving.SaveAtDestroy(WindowPlacement{}));  // off after the first show
  saving.Activate();
  WindowPlacement placement;
  placement.normal = {100, 50, 800, 612};
  ASSERT_TRUE(saving.SaveAtDestroy(placement));

  const IniFile ini = IniFile::Parse(files.files[kIni]);
  EXPECT_EQ(ini.Get("Setting", "FormVersion"), "0");
  EXPECT_EQ(ini.Get("Setting", "NormPos"), "100,50,800,612");
  EXPECT_EQ(ini.Get("Setting", "MinMaxPos"), "-1,-1,-1,-1");
  // The dot of a property path becomes an underscore in the key: pc1.ActivePage is stored as
  // pc1_ActivePage.
  EXPECT_EQ(ini.Get("Setting", "pc1_ActivePage"), "TabSheet16");
  EXPECT_EQ(ini.Get("Setting", "ledit6_Text"), "C:\\a b.ico");
  EXPECT_EQ(ini.Get("Setting", "CheckBox21_Checked"), std::nullopt);

  MapProperties restored;
  FormStorage loading(files, restored, nullptr);
  loading.SetIniFileName(kIni);
  EXPECT_EQ(loading.RestoreAtShow(), (WindowRect{100, 50, 800, 612}));
  // This is not the sorted order of the map, which would put Alwaysontop1 first, so the check pins
  // the order in which the storage restores.
  EXPECT_EQ(restored.written, (std::vector<std::string>{"ButtonBar.SectionIndex", "pc1.ActivePage", "ledit6.Text",
                                                        "Alwaysontop1.Checked"}));
  EXPECT_EQ(loading.RestoreAtShow(), std::nullopt);  // a later show restores nothing
  EXPECT_EQ(restored.written.size(), 4u);
}

TEST(FormStorage, AFailingPropertyIsReportedAndTheRestStillRestore) {
  MemoryFiles files;
  files.files[kIni] = "[Setting]\nComboBox1_ItemIndex=x\nAlwaysontop1_Checked=False\nNormPos=1,2,x,4\n";
  MapProperties props;
  std::vector<std::string> errors;
  FormStorage storage(files, props, [&](const std::exception& e) { errors.emplace_back(e.what()); });
  storage.SetIniFileName(kIni);
  EXPECT_EQ(storage.RestoreAtShow(), std::nullopt);  // an unreadable position is ignored
  // Exactly one error: the exception from the property reaches the callback instead of leaving
  // RestoreAtShow, and the bad NormPos is not reported at all.
  EXPECT_EQ(errors, std::vector<std::string>{"'x' is not a valid integer value"});
  EXPECT_EQ(props.values["Alwaysontop1.Checked"], "False");
}

TEST(FormStorage, MissingFileRestoresNothing) {
  MemoryFiles files;
  MapProperties props;
  FormStorage storage(files, props, nullptr);
  storage.SetIniFileName(kIni);
  EXPECT_EQ(storage.RestoreAtShow(), std::nullopt);
  EXPECT_TRUE(props.written.empty());
}

// Another copy of Veltrix stores its window state while this one runs: what
// the user here left as it was restored keeps the other copy's value, what
// the user changed here is stored.
TEST(FormStorage, PropertiesLeftAsRestoredKeepWhatAnotherCopyStoredMeanwhile) {
  MemoryFiles files;
  files.files[kIni] = "[Setting]\npc1_ActivePage=TabSheet1\nledit6_Text=C:\\a.ico\n";
  MapProperties props;
  FormStorage storage(files, props, nullptr);
  storage.SetIniFileName(kIni);
  storage.RestoreAtShow();
  files.files[kIni] = "[Setting]\npc1_ActivePage=TabSheet7\nledit6_Text=C:\\other.ico\n";
  // pc1.ActivePage still holds the restored TabSheet1, so the TabSheet7 now in the file must win.
  // ledit6.Text went from a.ico to mine.ico here, so it must replace other.ico.
  props.values["ledit6.Text"] = "C:\\mine.ico";
  props.values["Alwaysontop1.Checked"] = "True";
  storage.Activate();
  // Without a placement the properties are still saved.
  ASSERT_TRUE(storage.SaveAtDestroy(std::nullopt));
  const IniFile ini = IniFile::Parse(files.files[kIni]);
  EXPECT_EQ(ini.Get("Setting", "pc1_ActivePage"), "TabSheet7");
  EXPECT_EQ(ini.Get("Setting", "ledit6_Text"), "C:\\mine.ico");
  EXPECT_EQ(ini.Get("Setting", "Alwaysontop1_Checked"), "True");
}

}  // namespace
}  // namespace veltrix::app

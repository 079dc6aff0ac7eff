// The System, Desktop and Logon forms in the real window: the version label's
// line break, the facts list without check boxes, the logo preview at its
// natural size, and radio groups that follow the model both ways.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "formats/bitmap.h"
#include "gui/veltrix_app.h"
#include "gui_test_platform.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

class SystemFormsTest : public ::testing::Test {
 protected:
  std::unique_ptr<gui::VeltrixApp> Start() {
    auto app = gui::VeltrixApp::Start(machine.platform, [](const std::string&) {}, &dialogs);
    if (app) QTest::qWait(0);
    return app;
  }
  template <class W>
  W* Find(gui::VeltrixApp& app, const char* name) {
    W* w = app.Window().findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  TestMachine machine;
  ui::QueuedDialogs dialogs;
};

TEST_F(SystemFormsTest, SystemPageShowsVersionFactsAndLogo) {
  auto app = Start();
  ASSERT_TRUE(app);
  app->Form().ShowPage(1);
  ui::Control& label = *app->Form().Controls().Find("Label29");
  label.SetCaption("Windows XP Professional\rVersion 5.1 build (2600)");
  EXPECT_EQ(Find<QLabel>(*app, "Label29")->text(), "Windows XP Professional\nVersion 5.1 build (2600)");

  ui::Control& facts = *app->Form().Controls().Find("InfoListView");
  facts.AddItem(ui::ListItem{"Computer Name:", {"BOX"}, false});
  QTreeWidget* tree = Find<QTreeWidget>(*app, "InfoListView");
  ASSERT_EQ(tree->topLevelItemCount(), facts.Items().size());
  const QTreeWidgetItem* row = tree->topLevelItem(tree->topLevelItemCount() - 1);
  EXPECT_EQ(row->text(1), "BOX");
  EXPECT_FALSE(row->data(0, Qt::CheckStateRole).isValid());  // no check box

  app->Form().Controls().Find("Image6")->SetPicture(
      formats::Bitmap{200, 100, std::vector<std::uint32_t>(200 * 100, 0xFF0000FF)});
  QLabel* image = Find<QLabel>(*app, "Image6");
  EXPECT_EQ(image->pixmap().size(), QSize(200, 100));  // its own size; the preview shows 180 x 114 of it
  EXPECT_EQ(image->size(), QSize(180, 114));
  EXPECT_EQ(image->pixmap().toImage().pixel(0, 0), 0xFF0000FFu);
  app->Form().Controls().Find("Image6")->SetPicture({});
  EXPECT_TRUE(image->pixmap().isNull());
}

TEST_F(SystemFormsTest, RadioGroupsFollowTheModelAndTheUser) {
  auto app = Start();
  ASSERT_TRUE(app);
  for (const auto& [page, group] : {std::pair{6, "RadioGroup2"}, std::pair{7, "RadioGroup1"}}) {
    app->Form().ShowPage(static_cast<pages::PageId>(page));
    ui::Control& model = *app->Form().Controls().Find(group);
    const auto radios = Find<QWidget>(*app, group)->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 3);
    EXPECT_TRUE(radios[1]->isChecked()) << group;  // Stretch when the form opens
    radios[2]->click();
    EXPECT_EQ(model.ItemIndex(), 2) << group;
    model.SetItemIndex(0);
    EXPECT_TRUE(radios[0]->isChecked());
    model.SetItemIndex(-1);
    for (auto* r : radios) EXPECT_FALSE(r->isChecked()) << group;
  }
}

}  // namespace
}  // namespace veltrix::testing

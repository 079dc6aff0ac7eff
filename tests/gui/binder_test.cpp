/*
 * Ties Qt widgets to model controls through a Binder and checks both directions: clicks and edits
 * reach the controls, and changes to the controls show in the widgets. The fixture builds a form
 * whose widgets carry the names of the controls and binds the whole tree once. Each test then acts
 * on one side and reads the other.
 */
#include "gui/binder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui_test_platform.h"
#include "ui/control.h"
#include "ui/control_registry.h"

namespace veltrix::testing {
namespace {

// Knows one icon: a 2x2 red square.
class OneIconShell : public RecordingShell {
 public:
  // Any other path or index gives no image, which is how the tests play an icon that cannot be
  // loaded.
  std::optional<platform::IconImage> LoadIcon(const std::string& module, int index) override {
    if (module != "C:\\icons\\red.ico" || index != 0) return std::nullopt;
    // Pixels are ARGB, so 0xffff0000 is opaque red.
    return platform::IconImage{2, 2, std::vector<std::uint32_t>(4, 0xffff0000u)};
  }
};

// Member order matters, since members are destroyed in reverse: the binder goes first, then the
// form with its widgets, then the shell the binder points to, the controls and last the registry
// they were made with.
struct BinderTest : ::testing::Test {
  ui::ControlRegistry registry;
  ui::ControlGroup page{registry};
  ui::Control edit{page, "FileEdit", ui::ControlKind::Edit};
  ui::Control image{page, "Image1", ui::ControlKind::Image};
  ui::Control radio1{page, "Radio1", ui::ControlKind::RadioButton};
  ui::Control radio2{page, "Radio2", ui::ControlKind::RadioButton};
  ui::Control list{page, "List1", ui::ControlKind::ListView};
  OneIconShell shell;
  QWidget form;
  gui::Binder binder{registry};

  void SetUp() override {
    auto* column = new QVBoxLayout(&form);
    for (QWidget* w : std::initializer_list<QWidget*>{new QLineEdit, new QLabel, new QRadioButton, new QRadioButton,
                                                       new QTreeWidget}) {
      // The layout belongs to the form, so adding a widget also makes the form its parent and
      // owner.
      column->addWidget(w);
    }
    // Matched to the widgets by position, so this list and the one above must keep the same order.
    const char* names[] = {"FileEdit", "Image1", "Radio1", "Radio2", "List1"};
    for (int i = 0; i < column->count(); ++i) column->itemAt(i)->widget()->setObjectName(names[i]);
    // Set before BindTree runs, so the edit is already a browse edit when it is bound and gets its
    // FileEditBrowse button.
    edit.SetBrowse(ui::BrowseMode::File, "All files|*.*");
    binder.SetIconShell(&shell);
    binder.BindTree(&form);
  }
  // Searches at any depth, so the edit is still found after it moves into a pair with its button.
  // A missing widget only records a failure and the null pointer is returned, so callers have to
  // stop before using it.
  template <class W>
  W* Find(const char* name) {
    W* w = form.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};

TEST_F(BinderTest, ABrowseEditGetsAButtonBesideItThatPressesEnterAndFollowsTheEdit) {
  std::vector<std::string> keys;
  edit.OnKeyDown = [&](const std::string& key) { keys.push_back(key); };
  auto* button = Find<QToolButton>("FileEditBrowse");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->parentWidget(), Find<QLineEdit>("FileEdit")->parentWidget());
  button->click();
  // One press of the button must reach the model as exactly one Enter key.
  EXPECT_EQ(keys, std::vector<std::string>{"Enter"});
  edit.SetEnabled(false);
  EXPECT_FALSE(button->isEnabled());
  // SetUp added five widgets; a button with a layout place of its own would make six.
  EXPECT_EQ(form.layout()->count(), 5) << "the pair took the edit's place";
}

TEST_F(BinderTest, ImagesAndRowsShowTheIconsTheModelNames) {
  auto* label = Find<QLabel>("Image1");
  int clicks = 0;
  image.OnClick = [&] { ++clicks; };
  // QLabel has no click signal of its own, so this passes only if the binder turns mouse events
  // into OnClick.
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  image.SetIcon(ui::IconRef{"C:\\icons\\red.ico", 0});
  ASSERT_FALSE(label->pixmap().isNull());
  EXPECT_EQ(label->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
  // A failed load has to clear the label, or the red square from before would stay.
  image.SetIcon(ui::IconRef{"C:\\icons\\missing.ico", 0});
  EXPECT_TRUE(label->pixmap().isNull());

  // One row has an icon and one has none, the mix that calls for a placeholder.
  list.SetItems({{"with", {}, false, ui::IconRef{"C:\\icons\\red.ico", 0}}, {"without", {}, false, std::nullopt}});
  auto* tree = Find<QTreeWidget>("List1");
  EXPECT_FALSE(tree->topLevelItem(0)->icon(0).isNull());
  // A row without an icon keeps an empty place, so the captions line up.
  const QImage blank = tree->topLevelItem(1)->icon(0).pixmap(16, 16).toImage();
  ASSERT_FALSE(blank.isNull());
  // The placeholder is a real icon but fully transparent, shown here by alpha 0 at the middle of
  // the 16 x 16 picture.
  EXPECT_EQ(blank.pixelColor(8, 8).alpha(), 0);
  list.SetItems({{"plain", {}, false, std::nullopt}});
  EXPECT_TRUE(tree->topLevelItem(0)->icon(0).isNull()) << "a list without icons keeps none";
}

TEST_F(BinderTest, LinkCaptionsDropTheirMnemonicMarksBeforeEscaping) {
  // This control and its label come after SetUp bound the tree, so the label is bound by hand.
  ui::Control link{page, "Link1", ui::ControlKind::Link};
  auto* label = new QLabel(&form);
  label->setObjectName("Link1");
  binder.Bind(label);
  // The second case depends on the order: R&&D first becomes R&D, and escaping then gives R&amp;D.
  // Escaping first would put an entity in place of each mark before the pair could be recognised.
  const std::pair<const char*, const char*> cases[] = {
      {"About &Windows...", "<a href=\"#\">About Windows...</a>"},
      {"R&&D <home>", "<a href=\"#\">R&amp;D &lt;home&gt;</a>"},
  };
  for (const auto& [caption, shown] : cases) {
    link.SetCaption(caption);
    EXPECT_EQ(label->text().toStdString(), shown) << caption;
  }
  delete label;  // unbinds it before the control goes
}

TEST_F(BinderTest, RadioButtonsFollowTheModelsSiblingRule) {
  auto* w1 = Find<QRadioButton>("Radio1");
  auto* w2 = Find<QRadioButton>("Radio2");
  w1->click();
  w2->click();
  // The second click clears the first button in the model as well as in the widget.
  EXPECT_FALSE(radio1.Checked());
  EXPECT_TRUE(radio2.Checked());
  EXPECT_FALSE(w1->isChecked());
  // The same rule from the other side: checking a control in the model also clears the sibling's
  // widget.
  radio1.SetChecked(true);
  EXPECT_TRUE(w1->isChecked());
  EXPECT_FALSE(w2->isChecked());
  w1->click();  // clicking the checked button keeps it checked
  EXPECT_TRUE(w1->isChecked());
  EXPECT_TRUE(radio1.Checked());
}

TEST_F(BinderTest, ListCaptionsEditedInPlaceGoThroughTheModelAndRowChecksCanBeLeftOut) {
  auto* tree = Find<QTreeWidget>("List1");
  // Both properties are set before SetItems creates the rows that have to follow them.
  tree->setProperty("rowChecks", false);
  tree->setProperty("editableCaptions", true);
  // The handler gets the text by reference and may change it, so zwei is stored as zwei!.
  list.OnEdited = [](int, std::string& text) { text += "!"; };
  list.SetItems({{"one", {"1"}}, {"two", {"2"}}});
  // Without check state data, Qt draws no check box for the row.
  EXPECT_FALSE(tree->topLevelItem(1)->data(0, Qt::CheckStateRole).isValid());
  ASSERT_TRUE(tree->topLevelItem(1)->flags() & Qt::ItemIsEditable);
  tree->topLevelItem(1)->setText(0, "zwei");
  // Lets pending events run before the model and the row are compared.
  QTest::qWait(0);
  EXPECT_EQ(list.Items()[1].caption, "zwei!");
  // The text changed by the handler also has to come back to the row the user edited.
  EXPECT_EQ(tree->topLevelItem(1)->text(0), "zwei!");
}

}  // namespace
}  // namespace veltrix::testing

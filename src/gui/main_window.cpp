/*
 * Builds the Qt window around a FormModel and keeps the two in step. Widgets take the names of the
 * model's controls and are handed to the Binder tree by tree once they exist. Sheets, tabs and
 * button bar sections start empty; observers of the model's ItemIndex fill them when they are
 * first shown, and a layout or a cleared property marks what is done. An application-wide event
 * filter adds the function keys, the hint switch, popup fading and centring. Changes of look run
 * through three helpers that skip whatever is in effect already.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/form_model.h"
#include "app/navigation.h"
#include "app/window_geometry.h"
#include "gui/app_icon.h"
#include "gui/binder.h"
#include "gui/file_drop.h"
#include "gui/page_forms.h"
#include "gui/skin_palette.h"
#include "ui/control.h"

// The look's resources live in this static library; they join the program
// when it first builds a window.
static void InitResources() { Q_INIT_RESOURCE(veltrix); }

namespace veltrix::gui {
namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Controls kept centred in their parent on every resize: horizontally, and
// vertically too where marked.
struct Centred {
  const char* name;
  bool vertical;
};
// Only AboutPanel is centred on both axes; the others keep the vertical position their form gave
// them. A name whose form is not built yet is skipped by CenterControls.
constexpr Centred kCentred[] = {{"AboutPanel", true}, {"GroupBox1", false},  {"GroupBox3", false},
                                {"GroupBox6", false}, {"GroupBox20", false}, {"GroupBox14", false},
                                {"MPCheckList", false}};

// The command bar, left to right; the Apply button's place follows the
// window's width, the Exit button stays at the right edge.
constexpr const char* kCommandButtons[] = {"BitBtn7", "SettingsBtn", "BitBtn9", "BitBtn10", "BitBtn5", "BitBtn8"};
constexpr int kButtonWidth = 86;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 6;
constexpr int kBarMargin = 8;
constexpr int kPopupFadeMs = 150;

// Set on the parent of a centred control, so the application-wide filter can tell by one property
// lookup whether a resize matters.
constexpr const char* kCentresProperty = "veltrixCentres";
// On a sheet or a Disk Cleanup tab whose form is not built yet: the form's caption.
constexpr const char* kFormProperty = "veltrixForm";
constexpr const char* kFunctionKeys[] = {"F1", "F2", "F3", "F4"};

// Widgets added to a parent in view show only when told to: those of
// `parent` show unless hidden on purpose.
void ShowNewChildren(QWidget* parent) {
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
  }
}

QString SheetOfPage(pages::PageId id) {
  const auto* info = pages::FindPage(id);
  return info ? Q(info->sheet) : QString();
}

// Style sheet rules that select on a property are matched when a widget is polished, so changing
// the property alone would leave the old appearance in place.
void Repolish(QWidget* w) {
  w->style()->unpolish(w);
  w->style()->polish(w);
}

// Putting a style or a style sheet into effect restyles every widget there
// is, so what is in effect already is not put on again.
QString g_style_in_effect;  // empty while the platform's own is

// Names are compared without regard to case, as QStyleFactory does, so "fusion" after "Fusion"
// costs no restyling.
void PutStyle(const QString& name) {
  if (name.compare(g_style_in_effect, Qt::CaseInsensitive) == 0) return;
  qApp->setStyle(QStyleFactory::create(name));
  g_style_in_effect = name;
}

void PutStyleSheet(const QString& sheet) {
  if (qApp->styleSheet() != sheet) qApp->setStyleSheet(sheet);
}

void PutPalette(const QPalette& palette) {
  if (qApp->palette() != palette) qApp->setPalette(palette);
}

}  // namespace

// Gives an empty string when the resource cannot be opened, which amounts to no style sheet at
// all.
QString BuiltInStyleSheet() {
  QFile qss(":/veltrix/veltrix.qss");
  return qss.open(QIODevice::ReadOnly) ? QString::fromUtf8(qss.readAll()) : QString();
}

namespace {
// Qt reports a style sheet it cannot parse only as a warning, so a probe
// widget takes the sheet first while the warnings are watched.
QtMessageHandler g_previous_handler = nullptr;
bool g_sheet_refused = false;

// Takes the parse warning out of the log and records it in g_sheet_refused; every other message
// goes on to the handler that was installed before.
void WatchSheetWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("Could not parse")) {
    g_sheet_refused = true;
    return;
  }
  if (g_previous_handler) g_previous_handler(type, context, message);
}
}  // namespace

// The flag is cleared, the watching handler put in, and the sheet given to a probe that is never
// shown; ensurePolished makes Qt apply it at once instead of at the first show. The probe is gone
// before the previous handler returns. Flag and handler are shared by the whole file, so calls
// must not nest.
bool StyleSheetParses(const QString& sheet) {
  g_sheet_refused = false;
  g_previous_handler = qInstallMessageHandler(WatchSheetWarnings);
  {
    QWidget probe;
    probe.setStyleSheet(sheet);
    probe.ensurePolished();
  }
  qInstallMessageHandler(g_previous_handler);
  return !g_sheet_refused;
}

QString TrayHint() {
  const QString pad(10, ' ');
  return pad + WindowTitle + pad + "\nDouble-click to open\nRight-click for a menu";
}

// The order of the steps matters. The look goes on first, then the widgets are built, then they
// are bound, and only then do the window's own observers join, so they run after the binder's. The
// event filter comes after the command bar and the pages exist, because its handlers use them. The
// closing PageChanged marks the button of the page the model already shows.
MainWindow::MainWindow(app::FormModel& form, platform::Files& files) : form_(form), files_(files) {
  InitResources();
  setObjectName("Form1");
  setWindowTitle(WindowTitle);
  setWindowIcon(AppIcon());  // drawn once: the tray and the about page take it from here
  // The platform's own style and colours, as they were before any look was applied.
  static const QString platform_style = QApplication::style()->name();
  // Function-local statics, because a switch of machine builds a second window in the same
  // process, when Fusion and the skin's colours are already in effect. Reading them again then
  // would record the look as the platform's own, and RemoveSkin could not get back.
  static const QPalette platform_palette = QApplication::palette();
  platform_style_ = platform_style;
  platform_palette_ = platform_palette;
  // The built-in look, which most starts keep, goes on before there are
  // widgets to restyle; a skin of the user's replaces it at FormCreate.
  ApplyBuiltInSkin();
  binder_ = new Binder(form_.Controls(), this);
  binder_->SetIconShell(form_.Platform().shell);
  // Work of background threads (a scan's reports) runs from the event loop.
  form_.UiQueue().SetWakeup([this] {
    // The queued call moves the work from the reporting thread to the window's thread. With the
    // window as its context, a call still pending when the window is destroyed is dropped.
    QMetaObject::invokeMethod(this, [this] { form_.UiQueue().RunPending(); }, Qt::QueuedConnection);
  });

  BuildMenus();
  // Each widget is made in its parent: one moved into a styled parent is
  // restyled with everything it holds.
  auto* central = new QWidget(this);
  central->setObjectName("PageArea");
  setCentralWidget(central);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  column->addLayout(row, 1);
  row->addWidget(BuildButtonBar(central));
  row->addWidget(BuildPages(central), 1);
  column->addWidget(BuildCommandBar(central));
  BuildTray();

  binder_->BindTree(this);
  binder_->BindTree(tray_menu_);
  BuildShownBarSection();

  // After the binder's own observers, which bring the sheet or tab into view.
  auto& w = form_.Window();
  w.pc1.Observe([this](ui::Control&, ui::Property p) {
    // Observers hear of every property of a control, so each of these filters for the one it acts
    // on.
    if (p != ui::Property::ItemIndex) return;
    BuildShownForms();
    PageChanged();
  });
  w.DPageControl1.Observe([this](ui::Control&, ui::Property p) {
    if (p == ui::Property::ItemIndex) BuildShownForms();
  });
  w.ButtonBar.Observe([this](ui::Control&, ui::Property p) {
    if (p == ui::Property::ItemIndex) BuildShownBarSection();
  });
  w.Alwaysontop1.Observe([this](ui::Control& c, ui::Property p) {
    if (p == ui::Property::Checked) SetStayOnTop(c.Checked());
  });
  form_.OnCloseRequest = [this] { close(); };
  form_.OnRestoreRequest = [this] { RestoreFromTray(); };
  form_.OnNotice = [this](const std::string& text) { statusBar()->showMessage(QString::fromStdString(text)); };

  qApp->installEventFilter(this);  // key preview, hints, and the parents of centred controls
  new FileDropFilter(this, [this](const QStringList& paths) { DropPaths(paths); });

  resize(app::InitialClientWidth, app::InitialClientHeight);
  setMinimumSize(app::MinimumClientWidth, app::MinimumClientHeight);
  PageChanged();
}

// The form is held by reference and does not end with the window, while these hooks capture the
// window. They are cleared so that a late report or request cannot reach a destroyed object.
MainWindow::~MainWindow() {
  form_.UiQueue().SetWakeup(nullptr);
  qApp->removeEventFilter(this);
  form_.OnCloseRequest = nullptr;
  form_.OnRestoreRequest = nullptr;
  form_.OnNotice = nullptr;
}

// A name the model does not know still gives an action, but one without text. The shortcut is only
// written after a tab, where a menu shows it in its right-hand column; the key itself is handled
// in eventFilter. For Apply1 the text is the caption, a tab and F2.
QAction* MainWindow::Action(std::string_view name, const QString& shortcut) {
  auto* action = new QAction(this);
  action->setObjectName(Q(name));
  if (const ui::Control* c = form_.Controls().Find(name)) {
    action->setText(Q(c->Caption()) + (shortcut.isEmpty() ? QString() : "\t" + shortcut));
    action->setCheckable(c->Kind() == ui::ControlKind::MenuItem && c->AutoCheck());
  }
  return action;
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("Menu1");
  auto add_menu = [&](std::string_view name) {
    const ui::Control* c = form_.Controls().Find(name);
    QMenu* menu = bar->addMenu(c ? Q(c->Caption()) : Q(name));
    menu->setObjectName(Q(name) + "Menu");
    // The control's own name goes to the menu's action and the menu takes a suffix, so a search by
    // name keeps Veltrix1 and Veltrix1Menu apart.
    menu->menuAction()->setObjectName(Q(name));
    return menu;
  };

  QMenu* veltrix = add_menu("Veltrix1");
  veltrix->addAction(Action("Apply1", "F2"));
  veltrix->addAction(Action("Refresh1", "F3"));
  veltrix->addAction(Action("Defaults1", "F4"));
  veltrix->addSeparator();
  veltrix->addAction(Action("Settings1"));
  veltrix->addAction(Action("Alwaysontop1"));
  veltrix->addSeparator();
  // Stays empty here; the host's MachineMenu fills it each time it opens.
  machines_menu_ = veltrix->addMenu("&Machine");
  machines_menu_->setObjectName("MachinesMenu");
  veltrix->addSeparator();
  veltrix->addAction(Action("Exit1"));

  const auto items = app::NavigationItems();
  for (int section = 0; section < 4; ++section) {
    QMenu* menu = add_menu(app::SectionMenus[section]);
    // The last section begins with two entries that lead to no page and so are not among the
    // navigation items; BuildShownBarSection adds their two buttons under the same condition.
    if (section == 3) {
      menu->addAction(Action("Contents1", "F1"));
      menu->addAction(Action("Homepage1"));
      menu->addSeparator();
    }
    for (const auto& item : items) {
      if (item.section != section) continue;
      if (item.target == pages::PageIds::AppPaths) menu->addSeparator();
      menu->addAction(Action(item.menu_item));
    }
  }

  // The machine worked on, and the caption's minimize-to-tray button, at the
  // menu bar's right end.
  auto* corner = new QWidget(bar);
  auto* corner_row = new QHBoxLayout(corner);
  corner_row->setContentsMargins(0, 0, 0, 0);
  corner_row->setSpacing(8);
  machine_label_ = new QLabel(corner);
  machine_label_->setObjectName("MachineLabel");
  corner_row->addWidget(machine_label_);
  auto* tray_button = new QToolButton(corner);
  tray_button->setObjectName("TrayButton");
  tray_button->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
  tray_button->setToolTip("Minimize to tray");
  tray_button->setAutoRaise(true);
  connect(tray_button, &QToolButton::clicked, this, [this] { MinimizeToTray(); });
  corner_row->addWidget(tray_button);
  bar->setCornerWidget(corner, Qt::TopRightCorner);
}

QWidget* MainWindow::BuildButtonBar(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName("ButtonBarFrame");
  frame->setFixedWidth(app::ButtonBarWidth);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  button_bar_ = new QToolBox(frame);
  button_bar_->setObjectName("ButtonBar");
  layout->addWidget(button_bar_);
  // Empty sections, each filled with its buttons when it first opens.
  for (int section = 0; section < 4; ++section) {
    // A section without a layout counts as not built, so no layout may be set here.
    auto* page = new QWidget;
    page->setObjectName(QString("ButtonBarSection%1").arg(section));
    page->setProperty("role", "section");
    button_bar_->addItem(page, Q(app::ButtonBarSections[section]));
  }
  return frame;
}

// A negative index in the model means no section was chosen, and the one the tool box itself shows
// is used instead. The layout made here is also the mark that the section is filled, so later
// calls return at once.
void MainWindow::BuildShownBarSection() {
  const int section = form_.Window().ButtonBar.ItemIndex();
  QWidget* page = section >= 0 ? button_bar_->widget(section) : button_bar_->currentWidget();
  if (!page || page->layout()) return;
  auto* items = new QVBoxLayout(page);
  items->setContentsMargins(0, 4, 0, 4);
  items->setSpacing(0);
  auto add_item = [&](std::string_view name) {
    auto* button = new QPushButton(page);
    button->setObjectName(Q(name));
    button->setProperty("role", "bar");
    button->setFlat(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    if (const ui::Control* c = form_.Controls().Find(name)) button->setText(Q(c->Caption()));
    items->addWidget(button);
  };
  const int index = button_bar_->indexOf(page);
  if (index == 3) {
    add_item("bbContents");
    add_item("bbHomePage");
  }
  for (const auto& item : app::NavigationItems()) {
    if (item.section == index) add_item(item.bar_item);
  }
  items->addStretch(1);
  // Bound before they are shown, so that a control the model hides is already hidden explicitly
  // when ShowNewChildren passes over it.
  binder_->BindTree(page);
  ShowNewChildren(page);
  PageChanged();  // marks the current page's button
}

// Fills one sheet from the model's item at the same index: the first sub-item is the page's
// caption, the second its title. Either may be missing and then counts as empty; without a title
// there is no header and no rule. The page's form is not made here, only noted in a property for
// BuildFormIn.
void MainWindow::BuildSheet(QWidget* page) {
  const auto& sheets = form_.Window().pc1.Items();
  const int index = pages_->indexOf(page);
  if (index < 0 || index >= static_cast<int>(sheets.size())) return;
  const auto& items = sheets[static_cast<std::size_t>(index)].sub_items;
  const std::string caption = items.size() > 0 ? items[0] : "";
  const std::string title = items.size() > 1 ? items[1] : "";
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(18, 12, 18, 10);
  layout->setSpacing(8);
  const auto* info = pages::FindPage(caption);
  if (!title.empty()) {
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    if (info) {
      auto* image = new QLabel(page);
      image->setObjectName(Q(app::PageImageName(info->id)));
      image->setFixedSize(32, 32);
      image->setScaledContents(true);
      // An icon that SetPageImage received before this sheet existed waits in page_images_; with
      // none there, value() gives a null picture.
      const QPixmap picture = page_images_.value(image->objectName());
      if (picture.isNull()) image->hide();  // until it has an icon
      else image->setPixmap(picture);
      header->addWidget(image);
    }
    auto* label = new QLabel(QString::fromStdString(title).trimmed(), page);
    label->setObjectName("Title" + page->objectName());
    label->setProperty("role", "title");
    header->addWidget(label);
    header->addStretch(1);
    layout->addLayout(header);
    auto* rule = new QFrame(page);
    rule->setProperty("role", "rule");
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule);
  }
  // The Disk Cleanup sheet holds a tab for each sub-page. A tab with a form gets a layout and the
  // property now, and the form itself when the tab is first shown.
  if (info && pages::IsDiskCleanPage(info->id)) {
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName("DPageControl1");
    for (const auto& sub : form_.Window().DPageControl1.Items()) {
      auto* tab = new QWidget(tabs);
      tab->setObjectName(QString::fromStdString(sub.caption));
      if (HasPageForm(sub.caption)) {
        auto* tab_layout = new QVBoxLayout(tab);
        tab_layout->setContentsMargins(8, 8, 8, 8);
        tab->setProperty(kFormProperty, QString::fromStdString(sub.caption));
      }
      tabs->addTab(tab, sub.sub_items.empty() ? QString() : QString::fromStdString(sub.sub_items[0]));
    }
    layout->addWidget(tabs, 1);
    // The scan's status line, below whichever sub-page shows.
    auto* status = new QLabel(page);
    status->setObjectName("DirLabel");
    // Plain text keeps a "<" in the status from being read as markup.
    status->setTextFormat(Qt::PlainText);
    // Overrides the label's own minimum, which follows its text, so a long status line cannot
    // force the window wider.
    status->setMinimumWidth(1);
    layout->addWidget(status);
  } else if (HasPageForm(caption)) {
    page->setProperty(kFormProperty, QString::fromStdString(caption));
  } else {
    // With no form to take up the space, the stretch holds the header at the top.
    layout->addStretch(1);
  }
  binder_->BindTree(page);
  ShowNewChildren(page);
}

// Pages are added in the order of the model's items, one for each, so a model index is also a
// stack index. BuildSheet and BuildShownForms rely on that.
QWidget* MainWindow::BuildPages(QWidget* parent) {
  pages_ = new QStackedWidget(parent);
  pages_->setObjectName("pc1");
  // Empty until first shown (BuildShownForms).
  for (const auto& sheet : form_.Window().pc1.Items()) {
    auto* page = new QWidget(pages_);
    page->setObjectName(QString::fromStdString(sheet.caption));
    pages_->addWidget(page);
  }
  return pages_;
}

// Brings whatever is in view into being: the sheet's frame, the form on it, and on the Disk
// Cleanup sheet the form of the shown tab. Each part checks its own mark, so the observers and
// showEvent may call this as often as they like. Without a chosen index, the stack's or the tab
// widget's own current page is used.
void MainWindow::BuildShownForms() {
  const auto& w = form_.Window();
  QWidget* sheet = w.pc1.ItemIndex() >= 0 ? pages_->widget(w.pc1.ItemIndex()) : pages_->currentWidget();
  if (!sheet) return;
  if (!sheet->layout()) BuildSheet(sheet);
  BuildFormIn(sheet);
  if (auto* tabs = sheet->findChild<QTabWidget*>("DPageControl1"))
    BuildFormIn(w.DPageControl1.ItemIndex() >= 0 ? tabs->widget(w.DPageControl1.ItemIndex()) : tabs->currentWidget());
}

void MainWindow::BuildFormIn(QWidget* holder) {
  const QString caption = holder ? holder->property(kFormProperty).toString() : QString();
  if (caption.isEmpty()) return;
  // Cleared before the form is made, so a holder gets one attempt: a repeated call finds an empty
  // caption and returns, also when no form came of it.
  holder->setProperty(kFormProperty, QVariant());
  QWidget* form = CreatePageForm(caption.toStdString(), holder);
  auto* layout = qobject_cast<QBoxLayout*>(holder->layout());
  if (!form || !layout) return;
  layout->addWidget(form, 1);
  // The about page's two small pictures.
  if (auto* picture = form->findChild<QLabel*>("AboutPicture1")) picture->setPixmap(windowIcon().pixmap(48, 48));
  if (auto* picture = form->findChild<QLabel*>("AboutPicture2")) picture->setPixmap(windowIcon().pixmap(16, 16));
  for (const Centred& c : kCentred) {
    // The parent is marked, not the control, because it is the parent's resize that moves the
    // control off centre.
    if (auto* widget = form->findChild<QWidget*>(c.name); widget && widget->parentWidget())
      widget->parentWidget()->setProperty(kCentresProperty, true);
  }
  // Bound while hidden, so it shows the model's state from its first frame.
  binder_->BindTree(form);
  // Placed and shown now: a layout would do both only from the event loop.
  layout->activate();
  form->show();
  // Has to follow the layout's activation, since the offsets are worked out from the sizes it has
  // just given.
  CenterControls();
}

// The buttons get no layout and no position here; PlaceCommandButtons sets both place and size
// from the window's width.
QFrame* MainWindow::BuildCommandBar(QWidget* parent) {
  command_bar_ = new QFrame(parent);
  command_bar_->setObjectName("CommandBar");
  command_bar_->setFixedHeight(app::CommandBarHeight);
  for (const char* name : kCommandButtons) {
    auto* button = new QPushButton(command_bar_);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    if (const ui::Control* c = form_.Controls().Find(name)) button->setText(Q(c->Caption()));
  }
  return command_bar_;
}

// The tray icon is created but not shown; MinimizeToTray shows it and RestoreFromTray hides it
// again.
void MainWindow::BuildTray() {
  tray_menu_ = new QMenu(this);
  tray_menu_->setObjectName("TrayMenu");
  QAction* show_item = Action("ShowVeltrix1");
  QFont bold = show_item->font();
  bold.setBold(true);
  show_item->setFont(bold);  // the default item
  tray_menu_->addAction(show_item);
  tray_menu_->addSeparator();
  tray_menu_->addAction(Action("About2"));
  tray_menu_->addAction(Action("Help2"));
  tray_menu_->addSeparator();
  tray_menu_->addAction(Action("CloseVeltrix1"));

  tray_ = new QSystemTrayIcon(windowIcon(), this);
  tray_->setObjectName("bsTrayIcon1");
  tray_->setToolTip(TrayHint());
  tray_->setContextMenu(tray_menu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Goes through the model's control, the same one the menu's first item is named after, so both
    // ways of opening run the same handler.
    if (reason == QSystemTrayIcon::DoubleClick) form_.Window().ShowVeltrix1.Click();
  });
}

// Two buttons are counted from the left edge, one from the right, and three end at the Apply
// button. With a margin of 8, a width of 86 and a gap of 6, SettingsBtn starts at 100. If Apply
// starts at 500, BitBtn10 starts at 408 and BitBtn9 at 316. In a bar 700 wide BitBtn8 starts at
// 606.
void MainWindow::PlaceCommandButtons() {
  const int w = command_bar_->width();
  const int top = (command_bar_->height() - kButtonHeight) / 2;
  auto place = [&](const char* name, int left) {
    if (auto* b = command_bar_->findChild<QPushButton*>(name)) b->setGeometry(left, top, kButtonWidth, kButtonHeight);
  };
  const int apply = app::ApplyButtonLeft(width());
  place("BitBtn7", kBarMargin);
  place("SettingsBtn", kBarMargin + kButtonWidth + kButtonGap);
  place("BitBtn5", apply);
  place("BitBtn10", apply - kButtonGap - kButtonWidth);
  place("BitBtn9", apply - 2 * (kButtonGap + kButtonWidth));
  place("BitBtn8", w - kBarMargin - kButtonWidth);
}

// Moves the controls without resizing anything, so calling it from the filter's resize case does
// not set off another round.
void MainWindow::CenterControls() {
  for (const Centred& c : kCentred) {
    auto* widget = findChild<QWidget*>(c.name);
    if (!widget || !widget->parentWidget()) continue;
    const QWidget* parent = widget->parentWidget();
    const int left = app::CenteredOffset(parent->width(), widget->width());
    const int top = c.vertical ? app::CenteredOffset(parent->height(), widget->height()) : widget->y();
    widget->move(left, top);
  }
}

// Buttons are matched by sheet rather than by page, so if pages share a sheet, the button of each
// one is marked. An index outside the list gives an empty sheet name and marks none. Buttons of
// sections not built yet are passed over and get their mark when BuildShownBarSection calls this.
void MainWindow::PageChanged() {
  const int index = form_.Window().pc1.ItemIndex();
  const auto& sheets = form_.Window().pc1.Items();
  const QString sheet = index >= 0 && index < static_cast<int>(sheets.size())
                            ? QString::fromStdString(sheets[static_cast<std::size_t>(index)].caption)
                            : QString();
  for (const auto& item : app::NavigationItems()) {
    auto* button = findChild<QPushButton*>(Q(item.bar_item));
    if (!button) continue;
    const bool current = !sheet.isEmpty() && SheetOfPage(item.target) == sheet;
    // Repolishing is costly, so it is done only for a button whose mark really changes, as a rule
    // the old one and the new one.
    if (button->property("current").toBool() != current) {
      button->setProperty("current", current);
      Repolish(button);
    }
  }
  CenterControls();
}

void MainWindow::ShowMachine(const QString& title, const QString& path) {
  machine_label_->setText("Machine: " + title);
  machine_label_->setToolTip(path);
}

void MainWindow::SetStayOnTop(bool on) {
  // Setting the flag hides a visible window, so nothing is done when it already has the wanted
  // value.
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) show();  // changing the flag hides the window
}

// Uses the stored rectangle, raised to the minimum size, if it still touches a screen; otherwise
// the initial size centred on the primary screen. A window stored at left 3000 on a second monitor
// meets nothing when only a screen 1920 wide is left, so its rectangle becomes null and it opens
// centred. With no screen reported, an area of 1024 by 768 stands in.
void MainWindow::ShowFirstTime() {
  std::optional<app::WindowRect> saved = startup_ ? startup_->FormShow() : std::nullopt;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  QRect rect;
  if (saved) {
    rect = QRect(saved->left, saved->top, std::max(saved->Width(), app::MinimumClientWidth),
                 std::max(saved->Height(), app::MinimumClientHeight));
    // A position on a screen that is no longer there is not restored.
    bool on_screen = false;
    for (const QScreen* s : QGuiApplication::screens()) on_screen = on_screen || s->availableGeometry().intersects(rect);
    if (!on_screen) rect = QRect();
  }
  if (rect.isNull()) {
    rect = QRect(0, 0, app::InitialClientWidth, app::InitialClientHeight);
    rect.moveCenter(area.center());
  }
  setGeometry(rect);
  show();
}

app::WindowPlacement MainWindow::Placement() const {
  app::WindowPlacement p;
  // For a maximized window this is the place it would return to, not the area it fills now.
  const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
  // Right and bottom lie one past the last pixel, so that right minus left is the width: left 100
  // and width 800 give 900, where QRect::right() would give 899.
  p.normal = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  // 3 is maximized, 2 minimized and 1 neither; a window with both states counts as maximized.
  p.show_cmd = isMaximized() ? 3 : isMinimized() ? 2 : 1;
  p.pixels_per_inch = logicalDpiY();
  return p;
}

void MainWindow::MinimizeToTray() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    showMinimized();  // no notification area: a plain minimize keeps the window reachable
    return;
  }
  // Set before the window hides, so a state change that arrives meanwhile does not ask for the
  // tray a second time.
  in_tray_ = true;
  tray_->show();
  hide();
}

// Also serves a window that is not in the tray, which is then just brought back to normal size and
// to the front.
void MainWindow::RestoreFromTray() {
  if (in_tray_) {
    in_tray_ = false;
    tray_->hide();
  }
  showNormal();
  raise();
  activateWindow();
}

void MainWindow::RemoveSkin() {
  // The colours go back before the sheet comes off, so no widget keeps the
  // look's colours as its own.
  PutPalette(platform_palette_);
  PutStyleSheet(QString());
  PutStyle(platform_style_);
}

void MainWindow::ApplyLook(const QString& sheet) {
  PutStyle("Fusion");
  // Worked out from the platform's palette, not the one in effect, so colours of an earlier skin
  // do not carry over into the next.
  PutPalette(SkinPalette(sheet, platform_palette_));
  PutStyleSheet(sheet);
}

void MainWindow::ApplyBuiltInSkin() { ApplyLook(BuiltInStyleSheet()); }

// Reading and the trial parse both come before ApplyLook, so a false return leaves the look in
// effect untouched.
bool MainWindow::LoadSkinFile(const std::string& path) {
  // A skin is laid over the built-in look: it restyles what it names and
  // keeps the rest (spacing, arrows, the command bar's layout).
  const std::optional<std::string> text = files_.ReadFile(path);
  if (!text) return false;
  // The skin's text comes second because, between rules of equal weight, a style sheet follows the
  // later one.
  const QString sheet = BuiltInStyleSheet() + "\n" + QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
  if (!StyleSheetParses(sheet)) return false;
  ApplyLook(sheet);
  return true;
}

// The level runs from 0, invisible, to 255, opaque, and is clamped to that range: 128 gives about
// 0.5, and 300 counts as 255. With the option off the level is ignored.
void MainWindow::SetTransparency(bool on, int level) {
  opacity_ = on ? std::clamp(level, 0, 255) / 255.0 : 1.0;
  setWindowOpacity(opacity_);
}

void MainWindow::PopupShown(QWidget* popup) {
  // The window's menus, message and input boxes share its translucency and
  // fade-in; hints share the translucency only.
  const bool hint = popup->inherits("QTipLabel");
  if (!hint && !qobject_cast<QMenu*>(popup) && !qobject_cast<QDialog*>(popup)) return;
  popup->setWindowOpacity(opacity_);
  if (fade_in_ && !hint) {
    // Owned by the popup, so the animation ends with it if the popup closes before the fade is
    // over.
    auto* fade = new QPropertyAnimation(popup, "windowOpacity", popup);
    fade->setDuration(kPopupFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(opacity_);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
}

// A null icon takes the picture away and hides its label. The picture is stored even when the
// label exists, and BuildSheet picks it up if the sheet comes later.
void MainWindow::SetPageImage(std::string_view image, const platform::IconImage* icon) {
  // Kept for a sheet not built yet.
  const QPixmap picture = icon ? QPixmap::fromImage(ToImage(*icon)) : QPixmap();
  page_images_.insert(Q(image), picture);
  auto* label = pages_->findChild<QLabel*>(Q(image));
  if (!label) return;
  label->setPixmap(picture);
  label->setVisible(!picture.isNull());
}

void MainWindow::DropPaths(const QStringList& host_paths) {
  // The window comes to the front for what was dropped on it.
  raise();
  activateWindow();
  std::vector<std::string> paths;
  for (const QString& host_path : host_paths) {
    std::string path = QDir::toNativeSeparators(host_path).toStdString();
    // The mapper gets the path as Qt delivered it and its answer replaces the native form. An
    // empty answer leaves that path out, and if none remain the form is not told of a drop.
    if (drop_path_to_machine_) path = drop_path_to_machine_(host_path.toStdString());
    if (!path.empty()) paths.push_back(std::move(path));
  }
  if (!paths.empty()) form_.Drop(paths);
}

// Runs its steps once, however often a close arrives. FormClose comes before on_closed because the
// latter may end the program, and the closing steps should be done by then.
void MainWindow::FinishClose() {
  if (closing_) return;
  closing_ = true;
  tray_->hide();
  if (startup_) startup_->FormClose();
  if (on_closed) on_closed();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  FinishClose();
  event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Put off to the next turn of the event loop, so the window is not hidden in the middle of its
  // own state change. The in_tray_ test keeps a window already in the tray from going there again.
  if (event->type() == QEvent::WindowStateChange && isMinimized() && minimize_to_tray_ && !in_tray_)
    QTimer::singleShot(0, this, [this] { MinimizeToTray(); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PlaceCommandButtons();
  CenterControls();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  BuildShownForms();  // shown before any page was chosen
  PlaceCommandButtons();
  CenterControls();
  // Show events come again after the tray and after a change of the stay-on-top flag; the fade
  // belongs to the first one only.
  if (!shown_once_) {
    shown_once_ = true;
    if (fade_in_) {
      auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
      fade->setDuration(300);
      fade->setStartValue(0.0);
      fade->setEndValue(opacity_);
      fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
  }
}

// Sees the events of every object in the application's main thread, so each case first narrows
// down whose event it is. Returning true ends an event here; the other paths pass it on.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      if (watched->isWidgetType() && watched->property(kCentresProperty).toBool()) CenterControls();
      break;
    case QEvent::ToolTip:
      // Swallowing the request means that no hint appears anywhere in the program while hints are
      // off.
      if (!hints_active_) return true;
      break;
    case QEvent::Show:
      // The main window is left out because showEvent runs its own fade, and child widgets because
      // opacity applies to whole windows.
      if (auto* popup = qobject_cast<QWidget*>(watched); popup && popup != this && popup->isWindow())
        PopupShown(popup);
      break;
    case QEvent::KeyPress: {
      // Key preview: the window sees F1-F4 before the focused control.
      auto* widget = qobject_cast<QWidget*>(watched);
      // Qt offers a key to the native window object first, which is no QWidget, so the key is
      // acted on once, when it reaches the widget. Keys typed in a dialog or another window stay
      // there.
      if (!widget || widget->window() != this) break;
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key >= Qt::Key_F1 && key <= Qt::Key_F4) {
        // The offset from Key_F1 picks the name: F3 gives 2 and so "F3". The focused control does
        // not get the key afterwards.
        form_.PreviewKey(kFunctionKeys[key - Qt::Key_F1]);
        return true;
      }
      break;
    }
    default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace veltrix::gui

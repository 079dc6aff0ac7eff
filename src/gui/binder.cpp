#include "gui/binder.h"

#include <QAbstractButton>
#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>

#include "gui/list_model.h"

namespace veltrix::gui {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool IsCheckable(ui::ControlKind kind) {
  return kind == ui::ControlKind::CheckBox || kind == ui::ControlKind::RadioButton ||
         kind == ui::ControlKind::MenuItem;
}

// A link label shows its caption as a link; clicks reach the control.
QString LabelText(const ui::Control& c) {
  if (c.Kind() != ui::ControlKind::Link) {
    // A caption may break its line with a lone carriage return, as Windows labels do.
    return Q(c.Caption()).replace("\r\n", "\n").replace('\r', '\n');
  }
  // The mnemonic marks go before the text is escaped: "&&" stays one "&".
  QString caption = Q(c.Caption()).replace("&&", QChar(0xE000)).remove('&').replace(QChar(0xE000), '&');
  return "<a href=\"#\">" + caption.toHtmlEscaped() + "</a>";
}

// The model's pixels are 0xAARRGGBB words, as QImage's ARGB32 keeps them.
QPixmap Pixmap(const formats::Bitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return {};
  const QImage image(reinterpret_cast<const uchar*>(bitmap.argb.data()), bitmap.width, bitmap.height,
                     bitmap.width * 4, QImage::Format_ARGB32);
  return QPixmap::fromImage(image.copy());
}

// A radio group is a group box whose radio buttons are its items, in order.
QList<QRadioButton*> RadioItems(const ui::Control& c, QObject* o) {
  auto* box = qobject_cast<QGroupBox*>(o);
  if (!box || c.Kind() != ui::ControlKind::RadioGroup) return {};
  return box->findChildren<QRadioButton*>();
}

// The layout that holds `w` directly, searched from `layout` down.
QLayout* LayoutHolding(QLayout* layout, QWidget* w) {
  if (!layout) return nullptr;
  if (layout->indexOf(w) >= 0) return layout;
  for (int i = 0; i < layout->count(); ++i) {
    if (QLayout* found = LayoutHolding(layout->itemAt(i)->layout(), w)) return found;
  }
  return nullptr;
}

constexpr int kImageSide = 32;

// Look settings a form gives a list view as dynamic properties: whether rows
// show check marks (they do unless "rowChecks" is false) and whether their
// captions are edited in place ("editableCaptions"); "columnWidths" is the
// list model's.
constexpr const char* kRowChecks = "rowChecks";
constexpr const char* kEditableCaptions = "editableCaptions";
// A group box whose "captionOf" names a list shows that list's caption.
constexpr const char* kCaptionOf = "captionOf";
// Columns ("0,2") widened to their longest text whenever the rows change.
constexpr const char* kFitColumns = "fitColumns";
bool RowChecks(const QObject* o) {
  const QVariant v = o->property(kRowChecks);
  return !v.isValid() || v.toBool();
}

// The browse button of a browse edit, which follows the edit's enabled and
// visible state.
QWidget* BrowseButtonOf(QWidget* w) {
  if (!w || !w->parentWidget() || !qobject_cast<QLineEdit*>(w)) return nullptr;
  return w->parentWidget()->findChild<QToolButton*>(w->objectName() + "Browse", Qt::FindDirectChildrenOnly);
}

// A page's chosen font goes into the widget's own style sheet, which wins
// over the application's (a group box's labels are set to normal weight there).
void PushFont(const ui::Control& c, QWidget* w) {
  const ui::FontSpec& f = c.Font();
  if (f == ui::FontSpec{}) return;
  QString css;
  if (!f.face.empty()) css += "font-family: \"" + Q(f.face).remove('"') + "\";";
  // Below zero the characters' height, above zero the cell's, of which the characters take most.
  const int pixels = f.height < 0 ? -f.height : f.height * 4 / 5;
  if (pixels > 0) css += QString("font-size: %1px;").arg(pixels);
  css += f.bold ? "font-weight: bold;" : "font-weight: normal;";
  css += f.italic ? "font-style: italic;" : "font-style: normal;";
  QStringList lines;
  if (f.underline) lines << "underline";
  if (f.strike_out) lines << "line-through";
  css += "text-decoration: " + (lines.isEmpty() ? QString("none") : lines.join(' ')) + ";";
  w->setStyleSheet(css);
}

}  // namespace

// In a list with icons, a row without one (none named, or none found)
// shows an empty one of the same size, so its text lines up with the others.
QIcon Binder::RowIcon(const std::optional<ui::IconRef>& ref, const QIcon& blank) {
  const QIcon icon = ref ? icons_.Icon(*ref) : QIcon();
  return icon.isNull() ? blank : icon;
}

namespace {
QIcon BlankIconFor(const ui::Control& c, QSize size) {
  if (size.isEmpty()) size = QSize(16, 16);
  QPixmap empty(size);
  empty.fill(Qt::transparent);
  return std::any_of(c.Items().begin(), c.Items().end(), [](const ui::ListItem& i) { return i.icon.has_value(); })
             ? QIcon(empty)
             : QIcon();
}
}  // namespace

void Binder::PushItems(const ui::Control& c, QObject* o) {
  icons_.BeginBatch();
  PushItemsOf(c, o);
  icons_.EndBatch();
}

void Binder::PushItemsOf(const ui::Control& c, QObject* o) {
  const auto& items = c.Items();
  if (const auto radios = RadioItems(c, o); !radios.isEmpty()) {
    for (int i = 0; i < radios.size() && i < static_cast<int>(items.size()); ++i)
      radios[i]->setText(Q(items[static_cast<std::size_t>(i)].caption));
  } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
    // Tabs are the view's own pages; only their captions follow the model.
    for (int i = 0; i < tabs->count() && i < static_cast<int>(items.size()); ++i)
      if (!items[static_cast<std::size_t>(i)].sub_items.empty())
        tabs->setTabText(i, Q(items[static_cast<std::size_t>(i)].sub_items[0]));
  } else if (auto* box = qobject_cast<QToolBox*>(o)) {
    for (int i = 0; i < box->count() && i < static_cast<int>(items.size()); ++i)
      box->setItemText(i, Q(items[static_cast<std::size_t>(i)].caption));
  } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const auto& item : c.Items()) combo->addItem(Q(item.caption));
    combo->setCurrentIndex(c.ItemIndex());
    if (combo->isEditable()) combo->setEditText(Q(c.Text()));
  } else if (auto* list = qobject_cast<QListWidget*>(o)) {
    const QSignalBlocker block(list);
    list->clear();
    const bool checks = c.Kind() == ui::ControlKind::CheckListBox;
    const QIcon blank = BlankIconFor(c, list->iconSize());
    const QIcon row_image(list->property(RowImageProperty).toString());
    for (const auto& item : c.Items()) {
      auto* row = new QListWidgetItem(Q(item.caption), list);
      row->setIcon(row_image.isNull() ? RowIcon(item.icon, blank) : row_image);
      if (checks) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
      }
    }
    list->setCurrentRow(c.ItemIndex());
  } else if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
    const QSignalBlocker block(tree);
    const bool checks = RowChecks(tree);
    const bool editable = tree->property(kEditableCaptions).toBool();
    tree->clear();
    const QIcon blank = BlankIconFor(c, tree->iconSize());
    for (const auto& item : c.Items()) {
      QStringList columns{Q(item.caption)};
      for (const auto& sub : item.sub_items) columns << Q(sub);
      auto* row = new QTreeWidgetItem(tree, columns);
      for (int i = 1; i < columns.size(); ++i) row->setToolTip(i, columns[i]);  // a value cut off by its column
      row->setIcon(0, RowIcon(item.icon, blank));
      if (checks) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
      }
      if (editable) row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    if (c.ItemIndex() >= 0) tree->setCurrentItem(tree->topLevelItem(c.ItemIndex()));
    // Measured over every row, not only those in view.
    for (const QString& column : tree->property(kFitColumns).toString().split(',', Qt::SkipEmptyParts)) {
      const int i = column.toInt();
      int wanted = 0;
      for (const auto& item : c.Items()) {
        const std::string* text = i == 0 ? &item.caption
                                  : static_cast<std::size_t>(i) <= item.sub_items.size()
                                      ? &item.sub_items[static_cast<std::size_t>(i) - 1]
                                      : nullptr;
        if (text) wanted = std::max(wanted, tree->fontMetrics().horizontalAdvance(Q(*text)));
      }
      if (i == 0 && !blank.isNull()) wanted += tree->iconSize().isValid() ? tree->iconSize().width() + 4 : 20;
      wanted += 12;  // the cell's margins
      if (wanted > tree->header()->sectionSize(i)) tree->header()->resizeSection(i, wanted);
    }
  }
}

namespace {

void PushIndex(const ui::Control& c, QObject* o) {
  const int i = c.ItemIndex();
  if (const auto radios = RadioItems(c, o); !radios.isEmpty()) {
    for (int k = 0; k < radios.size(); ++k) {
      const QSignalBlocker block(radios[k]);
      // Exclusive buttons cannot all be cleared: no selection turns that off for the moment.
      radios[k]->setAutoExclusive(false);
      radios[k]->setChecked(k == i);
      radios[k]->setAutoExclusive(true);
    }
  } else if (auto* stack = qobject_cast<QStackedWidget*>(o)) {
    if (i >= 0 && i < stack->count()) stack->setCurrentIndex(i);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
    if (i >= 0 && i < tabs->count()) tabs->setCurrentIndex(i);
  } else if (auto* box = qobject_cast<QToolBox*>(o)) {
    if (i >= 0 && i < box->count()) box->setCurrentIndex(i);
  } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(c.ItemIndex());
  } else if (auto* list = qobject_cast<QListWidget*>(o)) {
    const QSignalBlocker block(list);
    list->setCurrentRow(c.ItemIndex());
  } else if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
    const QSignalBlocker block(tree);
    QTreeWidgetItem* row = c.ItemIndex() >= 0 ? tree->topLevelItem(c.ItemIndex()) : nullptr;
    tree->setCurrentItem(row);
    if (row) tree->scrollToItem(row);  // a row selected by the page comes into view
  }
}

}  // namespace

void Binder::PushProperty(const ui::Control& c, QObject* o, ui::Property p, bool whole) {
  auto* w = qobject_cast<QWidget*>(o);
  auto* action = qobject_cast<QAction*>(o);
  const QSignalBlocker block(o);
  switch (p) {
    case ui::Property::Caption:
      if (c.Caption().empty() && whole) break;
      if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(Q(c.Caption()));
      else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(Q(c.Caption()));
      else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(LabelText(c));
      else if (action) {
        // A menu item keeps the shortcut text shown after its tab.
        const QString text = action->text();
        const int tab = text.indexOf('\t');
        action->setText(Q(c.Caption()) + (tab >= 0 ? text.mid(tab) : QString()));
      }
      break;
    case ui::Property::Checked:
      if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->isCheckable()) b->setChecked(c.Checked());
      else if (action && action->isCheckable()) action->setChecked(c.Checked());
      break;
    case ui::Property::Text:
      if (auto* e = qobject_cast<QLineEdit*>(o)) {
        if (e->text() != Q(c.Text())) {
          e->setText(Q(c.Text()));
          if (!e->hasFocus()) e->setCursorPosition(0);  // a long text shows its start, as a user reads it
        }
      } else if (auto* m = qobject_cast<QPlainTextEdit*>(o)) {
        if (m->toPlainText() != Q(c.Text())) m->setPlainText(Q(c.Text()));
      } else if (auto* combo = qobject_cast<QComboBox*>(o); combo && combo->isEditable()) {
        combo->setEditText(Q(c.Text()));
      }
      break;
    case ui::Property::Value:
      if (auto* s = qobject_cast<QSpinBox*>(o)) s->setValue(c.Value());
      break;
    case ui::Property::Range:
      if (auto* s = qobject_cast<QSpinBox*>(o); s && (c.Min() != 0 || c.Max() != 0)) {
        s->setRange(c.Min(), c.Max());
        s->setValue(c.Value());
      }
      break;
    case ui::Property::Items:
    case ui::Property::ItemsAppended: PushItems(c, o); break;
    case ui::Property::Header: break;
    case ui::Property::ItemIndex: PushIndex(c, o); break;
    case ui::Property::Enabled:
      if (QWidget* b = BrowseButtonOf(w)) b->setEnabled(c.Enabled());
      if (w) w->setEnabled(c.Enabled());
      else if (action) action->setEnabled(c.Enabled());
      break;
    case ui::Property::Visible:
      // Which sheet shows is the page control's business.
      if (c.Kind() == ui::ControlKind::Page) break;
      if (QWidget* b = BrowseButtonOf(w); b && (!c.Visible() || b->isHidden())) b->setVisible(c.Visible());
      // A widget is only hidden explicitly, so one not yet shown is not turned into a window.
      if (w && (!c.Visible() || w->isHidden())) w->setVisible(c.Visible());
      else if (action) action->setVisible(c.Visible());
      break;
    case ui::Property::Hint:
      if (w) w->setToolTip(Q(c.Hint()));
      else if (action) action->setToolTip(Q(c.Hint()));
      break;
    case ui::Property::Picture:
      // An image shows its icon when it names one, else its picture.
      if (auto* l = qobject_cast<QLabel*>(o); l && c.Kind() == ui::ControlKind::Image && !c.Icon())
        l->setPixmap(Pixmap(c.Picture()));
      break;
    case ui::Property::Icon:
      if (auto* l = qobject_cast<QLabel*>(o); l && c.Kind() == ui::ControlKind::Image) {
        const QIcon icon = c.Icon() ? icons_.Icon(*c.Icon()) : QIcon();
        const QSize side = l->minimumSize().isEmpty() ? QSize(kImageSide, kImageSide) : l->minimumSize();
        if (icon.isNull()) l->clear();
        else l->setPixmap(icon.pixmap(side));
      }
      break;
    case ui::Property::Browse: break;  // the button is added once, when bound
    case ui::Property::Font:
      if (w) PushFont(c, w);
      break;
  }
}

Binder::Binder(ui::ControlRegistry& registry, QObject* parent) : QObject(parent), registry_(registry) {}

Binder::~Binder() {
  for (const Binding& b : bindings_) b.control->Unobserve(b.token);
}

void Binder::Push(ui::Control& control, QObject* object) {
  for (const ui::Property p : {ui::Property::Caption, ui::Property::Range, ui::Property::Items, ui::Property::Checked,
                               ui::Property::Text, ui::Property::Value, ui::Property::ItemIndex, ui::Property::Enabled,
                               ui::Property::Visible, ui::Property::Hint, ui::Property::Icon, ui::Property::Font, ui::Property::Picture}) {
    PushProperty(control, object, p, true);
  }
}

int Binder::BindTree(QObject* root) {
  int bound = Bind(root) ? 1 : 0;
  for (QObject* child : root->findChildren<QObject*>()) bound += Bind(child) ? 1 : 0;
  return bound;
}

bool Binder::Bind(QObject* object) {
  if (!object || object->objectName().isEmpty() || ControlOf(object)) return false;
  // A caption bar: a group box showing the caption of the list it holds,
  // which carries the control's name (two widgets cannot share one).
  if (const QString of = object->property(kCaptionOf).toString(); !of.isEmpty() && qobject_cast<QGroupBox*>(object)) {
    ui::Control* list = registry_.Find(of.toStdString());
    if (!list) return false;
    PushProperty(*list, object, ui::Property::Caption, true);
    const int token = list->Observe([this, object](ui::Control& c, ui::Property p) {
      if (p == ui::Property::Caption) PushProperty(c, object, p);
    });
    bindings_.push_back({list, object, token});
    connect(object, &QObject::destroyed, this, [this, object] { Forget(object); });
    return true;
  }
  ui::Control* control = registry_.Find(object->objectName().toStdString());
  if (!control) return false;
  if (!object->isWidgetType() && !qobject_cast<QAction*>(object)) return false;
  // A plain tree view shows a list view through an item model of its own.
  if (auto* view = qobject_cast<QTreeView*>(object); view && !qobject_cast<QTreeWidget*>(object)) {
    new ListModel(*control, view);
    bindings_.push_back({control, object, control->Observe([view](ui::Control& c, ui::Property p) {
                           if (p == ui::Property::Enabled) view->setEnabled(c.Enabled());
                         })});
    connect(object, &QObject::destroyed, this, [this, object] { Forget(object); });
    return true;
  }
  Push(*control, object);
  const int token = control->Observe([this, object](ui::Control& c, ui::Property p) { PushProperty(c, object, p); });
  bindings_.push_back({control, object, token});
  connect(object, &QObject::destroyed, this, [this, object] { Forget(object); });
  Connect(*control, object);
  return true;
}

ui::Control* Binder::ControlOf(QObject* object) const {
  for (const Binding& b : bindings_) {
    if (b.object == object) return b.control;
  }
  return nullptr;
}

void Binder::Forget(QObject* object) {
  std::erase_if(bindings_, [&](const Binding& b) {
    if (b.object && b.object != object) return false;
    b.control->Unobserve(b.token);
    return true;
  });
}

void Binder::Connect(ui::Control& control, QObject* object) {
  ui::Control* c = &control;
  ui::ControlRegistry* reg = &registry_;
  // After a user action the widget shows the model's state again: the model
  // decides, e.g. a spin edit clamps, a disabled check keeps its mark.
  auto resync = [this, c, object] { Push(*c, object); };

  if (auto* action = qobject_cast<QAction*>(object)) {
    connect(action, &QAction::triggered, this, [c, resync] {
      c->Click();
      resync();
    });
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    // The model keeps radio siblings apart (ui::Control::SetChecked); Qt's own
    // exclusivity would refuse the model unchecking a button.
    if (control.Kind() == ui::ControlKind::RadioButton) button->setAutoExclusive(false);
    connect(button, &QAbstractButton::clicked, this, [c, resync] {
      c->Click();
      if (IsCheckable(c->Kind())) resync();
    });
  } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
    connect(edit, &QLineEdit::textEdited, this, [c, reg](const QString& t) { reg->RunEvent([&] { c->SetText(t.toStdString()); }); });
    connect(edit, &QLineEdit::returnPressed, this, [c] { c->KeyDown("Enter"); });
    connect(edit, &QLineEdit::editingFinished, this, [c] { c->Leave(); });
    if (control.Browse() != ui::BrowseMode::None) AddBrowseButton(control, edit);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(object)) {
    connect(memo, &QPlainTextEdit::textChanged, this,
            [c, reg, memo] { reg->RunEvent([&] { c->SetText(memo->toPlainText().toStdString()); }); });
  } else if (auto* spin = qobject_cast<QSpinBox*>(object)) {
    connect(spin, &QSpinBox::valueChanged, this, [c, reg, resync](int v) {
      reg->RunEvent([&] { c->SetValue(v); });
      resync();
    });
    connect(spin, &QSpinBox::editingFinished, this, [c] { c->Leave(); });
  } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
    connect(combo, &QComboBox::activated, this, [c, reg](int i) { reg->RunEvent([&] { c->SetItemIndex(i); }); });
    if (combo->isEditable()) {
      connect(combo, &QComboBox::editTextChanged, this,
              [c, reg](const QString& t) { reg->RunEvent([&] { c->SetText(t.toStdString()); }); });
    }
  } else if (auto* list = qobject_cast<QListWidget*>(object)) {
    connect(list, &QListWidget::currentRowChanged, this, [c, reg](int i) { reg->RunEvent([&] { c->SetItemIndex(i); }); });
    connect(list, &QListWidget::itemChanged, this, [c, list](QListWidgetItem* item) {
      c->SetItemChecked(list->row(item), item->checkState() == Qt::Checked);
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [c] { c->DblClick(); });
    list->installEventFilter(this);
  } else if (auto* tree = qobject_cast<QTreeWidget*>(object)) {
    connect(tree, &QTreeWidget::currentItemChanged, this, [c, reg, tree](QTreeWidgetItem* item) {
      reg->RunEvent([&] { c->SetItemIndex(item ? tree->indexOfTopLevelItem(item) : -1); });
    });
    connect(tree, &QTreeWidget::itemChanged, this, [this, c, tree](QTreeWidgetItem* item, int column) {
      if (column != 0) return;
      const int index = tree->indexOfTopLevelItem(item);
      if (index < 0 || index >= static_cast<int>(c->Items().size())) return;
      const std::string text = item->text(0).toStdString();
      if (text != c->Items()[static_cast<std::size_t>(index)].caption) {
        // After the item's editor has closed: the model rebuilds the rows, and
        // the page may change the text it takes.
        QTimer::singleShot(0, this, [this, c, index, text, guard = QPointer<QTreeWidget>(tree)] {
          c->EditItem(index, text);
          if (guard) Push(*c, guard);
        });
      } else if (RowChecks(tree)) {
        c->SetItemChecked(index, item->checkState(0) == Qt::Checked);
      }
    });
    connect(tree, &QTreeWidget::itemClicked, this, [c] { c->Click(); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [c] { c->DblClick(); });
    connect(tree->header(), &QHeaderView::sectionClicked, this, [c](int column) { c->HeaderClick(column); });
    SetColumnWidths(tree);
    tree->installEventFilter(this);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
    connect(tabs, &QTabWidget::currentChanged, this, [c, reg](int i) { reg->RunEvent([&] { c->SetItemIndex(i); }); });
  } else if (auto* box = qobject_cast<QToolBox*>(object)) {
    connect(box, &QToolBox::currentChanged, this, [c, reg](int i) { reg->RunEvent([&] { c->SetItemIndex(i); }); });
  } else if (const auto radios = RadioItems(control, object); !radios.isEmpty()) {
    for (int i = 0; i < radios.size(); ++i) {
      connect(radios[i], &QRadioButton::toggled, this, [c, reg, i](bool on) {
        if (on) reg->RunEvent([&] { c->SetItemIndex(i); });
      });
    }
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    if (control.Kind() == ui::ControlKind::Link) {
      label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
      label->setCursor(Qt::PointingHandCursor);
      connect(label, &QLabel::linkActivated, this, [c] { c->Click(); });
    } else if (control.Kind() == ui::ControlKind::Image || control.Kind() == ui::ControlKind::Label) {
      label->installEventFilter(this);  // pictures and texts that pages make clickable
    }
  }
}

void Binder::AddBrowseButton(ui::Control& control, QObject* object) {
  auto* edit = qobject_cast<QLineEdit*>(object);
  QWidget* parent = edit ? edit->parentWidget() : nullptr;
  if (!parent) return;
  auto* button = new QToolButton(parent);
  button->setObjectName(edit->objectName() + "Browse");
  button->setText("...");
  button->setToolTip(control.Browse() == ui::BrowseMode::Folder ? "Browse for a folder" : "Browse for a file");
  button->setFocusPolicy(Qt::StrongFocus);
  ui::Control* c = &control;
  connect(button, &QToolButton::clicked, this, [c] { c->KeyDown("Enter"); });
  button->setEnabled(control.Enabled());

  if (QLayout* holder = LayoutHolding(parent->layout(), edit)) {
    // The edit and its button take the edit's place in the layout.
    auto* pair = new QWidget(parent);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    delete holder->replaceWidget(edit, pair);
    row->addWidget(edit, 1);
    row->addWidget(button);
  } else {
    // Placed by hand: the button takes the right end of the edit's place.
    const QRect place = edit->geometry();
    const int side = place.height();
    edit->setGeometry(place.adjusted(0, 0, -side - 2, 0));
    button->setGeometry(place.right() - side + 1, place.top(), side, side);
  }
  QWidget::setTabOrder(edit, button);
}

bool Binder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(watched)) {
    if (ui::Control* c = ControlOf(watched)) c->Click();
  } else if (event->type() == QEvent::KeyPress) {
    if (ui::Control* c = ControlOf(watched)) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) c->KeyDown("Enter");
      else if (key->key() == Qt::Key_Space) {
        c->KeyDown("Space");
        // A check list whose page inverts the current item itself keeps the
        // list from inverting it a second time.
        if (c->Kind() == ui::ControlKind::CheckListBox && c->OnKeyDown) return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace veltrix::gui

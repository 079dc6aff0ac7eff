#include "gui/binder.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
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
#include <QToolBox>
#include <QTreeWidget>
#include <QVariant>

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
  QString caption = Q(c.Caption()).toHtmlEscaped();
  caption.remove('&');
  return "<a href=\"#\">" + caption + "</a>";
}

// The model's pixels are 0xAARRGGBB words, as QImage's ARGB32 keeps them.
QPixmap Pixmap(const routines::Bitmap& bitmap) {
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

void PushItems(const ui::Control& c, QObject* o) {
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
    for (const auto& item : c.Items()) {
      auto* row = new QListWidgetItem(Q(item.caption), list);
      if (checks) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
      }
    }
    list->setCurrentRow(c.ItemIndex());
  } else if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
    const QSignalBlocker block(tree);
    tree->clear();
    // A list view shows check boxes unless its form says "checkBoxes" false.
    const QVariant boxes = tree->property("checkBoxes");
    const bool checks = !boxes.isValid() || boxes.toBool();
    for (const auto& item : c.Items()) {
      QStringList columns{Q(item.caption)};
      for (const auto& sub : item.sub_items) columns << Q(sub);
      auto* row = new QTreeWidgetItem(tree, columns);
      if (!checks) continue;
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(0, item.checked ? Qt::Checked : Qt::Unchecked);
    }
    if (c.ItemIndex() >= 0) tree->setCurrentItem(tree->topLevelItem(c.ItemIndex()));
  }
}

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
    tree->setCurrentItem(c.ItemIndex() >= 0 ? tree->topLevelItem(c.ItemIndex()) : nullptr);
  }
}

void PushProperty(const ui::Control& c, QObject* o, ui::Property p) {
  auto* w = qobject_cast<QWidget*>(o);
  auto* action = qobject_cast<QAction*>(o);
  const QSignalBlocker block(o);
  switch (p) {
    case ui::Property::Caption:
      if (c.Caption().empty()) break;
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
        if (e->text() != Q(c.Text())) e->setText(Q(c.Text()));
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
    case ui::Property::Items: PushItems(c, o); break;
    case ui::Property::ItemIndex: PushIndex(c, o); break;
    case ui::Property::Enabled:
      if (w) w->setEnabled(c.Enabled());
      else if (action) action->setEnabled(c.Enabled());
      break;
    case ui::Property::Visible:
      // Which sheet shows is the page control's business.
      if (c.Kind() == ui::ControlKind::Page) break;
      // A widget is only hidden explicitly, so one not yet shown is not turned into a window.
      if (w && (!c.Visible() || w->isHidden())) w->setVisible(c.Visible());
      else if (action) action->setVisible(c.Visible());
      break;
    case ui::Property::Hint:
      if (w) w->setToolTip(Q(c.Hint()));
      else if (action) action->setToolTip(Q(c.Hint()));
      break;
    case ui::Property::Picture:
      if (auto* l = qobject_cast<QLabel*>(o); l && c.Kind() == ui::ControlKind::Image) l->setPixmap(Pixmap(c.Picture()));
      break;
  }
}

}  // namespace

Binder::Binder(ui::ControlRegistry& registry, QObject* parent) : QObject(parent), registry_(registry) {}

Binder::~Binder() {
  for (const Binding& b : bindings_) b.control->Unobserve(b.token);
}

void Binder::Push(ui::Control& control, QObject* object) {
  for (const ui::Property p : {ui::Property::Caption, ui::Property::Range, ui::Property::Items, ui::Property::Checked,
                               ui::Property::Text, ui::Property::Value, ui::Property::ItemIndex, ui::Property::Enabled,
                               ui::Property::Visible, ui::Property::Hint, ui::Property::Picture}) {
    PushProperty(control, object, p);
  }
}

int Binder::BindTree(QObject* root) {
  int bound = Bind(root) ? 1 : 0;
  for (QObject* child : root->findChildren<QObject*>()) bound += Bind(child) ? 1 : 0;
  return bound;
}

bool Binder::Bind(QObject* object) {
  if (!object || object->objectName().isEmpty() || ControlOf(object)) return false;
  ui::Control* control = registry_.Find(object->objectName().toStdString());
  if (!control) return false;
  if (!object->isWidgetType() && !qobject_cast<QAction*>(object)) return false;
  Push(*control, object);
  const int token = control->Observe([object](ui::Control& c, ui::Property p) { PushProperty(c, object, p); });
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
  auto resync = [c, object] { Push(*c, object); };

  if (auto* action = qobject_cast<QAction*>(object)) {
    connect(action, &QAction::triggered, this, [c, resync] {
      c->Click();
      resync();
    });
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    connect(button, &QAbstractButton::clicked, this, [c, resync] {
      c->Click();
      if (IsCheckable(c->Kind())) resync();
    });
  } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
    connect(edit, &QLineEdit::textEdited, this, [c, reg](const QString& t) { reg->RunEvent([&] { c->SetText(t.toStdString()); }); });
    connect(edit, &QLineEdit::returnPressed, this, [c] { c->KeyDown("Enter"); });
    connect(edit, &QLineEdit::editingFinished, this, [c] { c->Leave(); });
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
    connect(tree, &QTreeWidget::itemChanged, this, [c, tree](QTreeWidgetItem* item, int column) {
      if (column == 0) c->SetItemChecked(tree->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
    });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [c] { c->DblClick(); });
    connect(tree->header(), &QHeaderView::sectionClicked, this, [c](int column) { c->HeaderClick(column); });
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
    } else if (control.Kind() == ui::ControlKind::Image) {
      label->installEventFilter(this);
    }
  }
}

bool Binder::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(watched)) {
    if (ui::Control* c = ControlOf(watched)) c->Click();
  } else if (event->type() == QEvent::KeyPress) {
    if (ui::Control* c = ControlOf(watched)) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) c->KeyDown("Enter");
      else if (key->key() == Qt::Key_Space) c->KeyDown("Space");
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace veltrix::gui

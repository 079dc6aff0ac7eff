#pragma once
// Connects Qt widgets and actions to the page-model controls of the same name
// (objectName == control name), both ways. The model is the truth: a user
// edit goes to the control's setter or action as one event, and every state
// change of the control, whoever made it, is pushed back into the widget with
// its signals blocked, so nothing echoes back.
#include <QObject>
#include <QPointer>
#include <vector>

#include "gui/icon_cache.h"
#include "ui/control.h"
#include "ui/control_registry.h"

class QAction;
class QWidget;

namespace veltrix::gui {

class Binder : public QObject {
 public:
  Binder(ui::ControlRegistry& registry, QObject* parent = nullptr);
  ~Binder() override;

  // Binds `root` and every widget and action below it whose objectName names
  // a control; returns how many were bound. Objects already bound are skipped.
  int BindTree(QObject* root);
  // Binds one widget or action; false when no control has its name or its
  // type is not one the binder knows.
  bool Bind(QObject* object);
  // Pushes the control's whole state into the object.
  void Push(ui::Control& control, QObject* object);
  // Where the icons the model names are read (image controls, list rows).
  void SetIconShell(platform::Shell* shell) { icons_.SetShell(shell); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Binding {
    ui::Control* control;
    QPointer<QObject> object;
    int token;
  };
  void Connect(ui::Control& control, QObject* object);
  void Forget(QObject* object);
  ui::Control* ControlOf(QObject* object) const;
  // `whole` when the whole state is pushed (binding, resync): an empty
  // caption then keeps the form's text; a caption changed to empty clears it.
  void PushProperty(const ui::Control& c, QObject* o, ui::Property p, bool whole = false);
  void PushItems(const ui::Control& c, QObject* o);
  void PushItemsOf(const ui::Control& c, QObject* o);
  QIcon RowIcon(const std::optional<ui::IconRef>& ref, const QIcon& blank);
  // A browse edit gets a browse button beside it that presses Enter in it.
  void AddBrowseButton(ui::Control& control, QObject* object);

  ui::ControlRegistry& registry_;
  IconCache icons_;
  std::vector<Binding> bindings_;
};

}  // namespace veltrix::gui

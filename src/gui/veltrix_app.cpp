/*
 * Brings one running program up and takes it down again. Start claims the instance lock before it
 * builds anything, so a second copy leaves without opening the registry session. The destructor
 * runs the exit steps while the objects still exist, and only then frees them.
 */
#include "gui/veltrix_app.h"

#include <QApplication>
#include <QMessageBox>

#include "pages/product_info.h"

namespace veltrix::gui {

void ShowPlainNotice(const std::string& text) {
  QMessageBox box(QMessageBox::Information, QString::fromUtf8(app::ProductName.data()), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.setStyleSheet("QWidget {}");  // whatever look the application has, this box keeps the platform's
  box.exec();
}

std::unique_ptr<VeltrixApp> VeltrixApp::Start(platform::Platform& platform, const Notice& notice, ui::Dialogs* dialogs,
                                              bool show) {
  // A platform without a lock skips the check, and an empty `notice` makes the refusal silent.
  if (platform.instance_lock && !platform.instance_lock->Acquire(std::string(app::InstanceName))) {
    if (notice) notice(std::string(app::AlreadyRunningText));
    return nullptr;
  }
  std::unique_ptr<VeltrixApp> v(new VeltrixApp(platform));
  v->session_ = std::make_unique<registry::RegistrySession>(*platform.registry);
  v->form_ = std::make_unique<app::FormModel>(*v->session_, dialogs ? *dialogs : v->qt_dialogs_, platform);
  v->window_ = std::make_unique<MainWindow>(*v->form_, *platform.files);
  // The form model needs its dialogs before there is a window, so the dialogs start without an
  // owner and get it here.
  v->qt_dialogs_.SetOwner(v->window_.get());
  v->startup_ = std::make_unique<app::StartupSequence>(*v->form_, platform, *v->window_);
  v->window_->SetStartup(v->startup_.get());
  v->startup_->FormCreate();
  if (show) v->window_->ShowFirstTime();
  return v;
}

VeltrixApp::~VeltrixApp() {
  window_->close();
  window_->FinishClose();  // when the window was never shown or closed already
  // The placement is read from the window, so this has to come before the window is released.
  startup_->FormDestroy(window_->Placement());
  // The window holds a plain pointer to the sequence; clearing it leaves nothing to follow while
  // the window is destroyed.
  window_->SetStartup(nullptr);
  window_.reset();
  startup_.reset();
  form_.reset();
  session_.reset();
}

}  // namespace veltrix::gui

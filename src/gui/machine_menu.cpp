/*
 * Keeps a QMenu filled with the machines that a callback finds, rebuilding it whenever it is about
 * to show. A pick goes to the choose callback unless it is the current folder, which SetCurrent
 * has to supply for the check mark and this test to work.
 */
#include "gui/machine_menu.h"

#include <QActionGroup>

namespace veltrix::gui {

// Symbolic links and dot parts are resolved first, so /a/b/../c equals /a/c.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec1, ec2;
  return std::filesystem::weakly_canonical(a, ec1) == std::filesystem::weakly_canonical(b, ec2);
}

MachineMenu::MachineMenu(QMenu* menu, Find find, Choose choose)
    : menu_(menu), find_(std::move(find)), choose_(std::move(choose)) {
  menu_->setToolTipsVisible(true);
  QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] { Fill(); });
}

void MachineMenu::Fill() {
  menu_->clear();
  auto* group = new QActionGroup(menu_);
  for (const auto& m : find_()) {
    QString text = QString::fromStdString(open::MachineTitle(m));
    text.replace('&', "&&");  // a name's "&" is no accelerator
    QAction* action = menu_->addAction(text);
    action->setToolTip(QString::fromStdString(m.path.string()));
    action->setCheckable(true);
    action->setChecked(SameFolder(m.path, current_));
    action->setActionGroup(group);
    // The path is copied, since the list ends with Fill.
    QObject::connect(action, &QAction::triggered, menu_, [this, dir = m.path] {
      if (!SameFolder(dir, current_)) choose_(dir);
    });
  }
  if (menu_->isEmpty()) menu_->addAction("No Wine prefix found")->setEnabled(false);
}

}  // namespace veltrix::gui

#include "gui/machine_menu.h"

#include <QActionGroup>
#include <array>
#include <string_view>

namespace veltrix::gui {

namespace {

namespace kinds = machine::MachineKinds;

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kKindNames = {{
    {kinds::Wine, "Wine"},
    {kinds::Winetricks, "winetricks"},
    {kinds::Bottles, "Bottles"},
    {kinds::Lutris, "Lutris"},
    {kinds::Proton, "Steam Proton"},
    {kinds::Veltrix, "Veltrix's own"},
    {kinds::WinePrefixVariable, "WINEPREFIX"},
}};

QString KindName(std::string_view kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  return QString::fromStdString(std::string(kind));
}

}  // namespace

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec1, ec2;
  return std::filesystem::weakly_canonical(a, ec1) == std::filesystem::weakly_canonical(b, ec2);
}

QString MachineTitle(const machine::FoundMachine& m) {
  QString title = QString::fromStdString(m.name);
  if (!m.kind.empty()) title += " (" + KindName(m.kind) + ")";
  if (m.wine_running) title += " - Wine is running";
  return title;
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
    QString text = MachineTitle(m);
    text.replace('&', "&&");  // a name's "&" is no accelerator
    QAction* action = menu_->addAction(text);
    action->setToolTip(QString::fromStdString(m.path.string()));
    action->setCheckable(true);
    action->setChecked(SameFolder(m.path, current_));
    action->setActionGroup(group);
    QObject::connect(action, &QAction::triggered, menu_, [this, dir = m.path] {
      if (!SameFolder(dir, current_)) choose_(dir);
    });
  }
  if (menu_->isEmpty()) menu_->addAction("No Wine prefix found")->setEnabled(false);
}

}  // namespace veltrix::gui

/*
 * Runs the page model's questions as modal Qt dialogs and turns the outcome back into the model's
 * types. The message box maps kinds and answers to Qt's and back again. The path dialogs share one
 * route: the starting path is mapped to the host, the user chooses, and the choice is mapped to
 * the machine. A cancelled dialog and a choice without a machine path both end as nullopt, so a
 * caller cannot tell them apart.
 */
#include "gui/qt_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

namespace veltrix::gui {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QMessageBox::Icon IconOf(ui::MessageKind kind) {
  switch (kind) {
    case ui::MessageKind::Warning: return QMessageBox::Warning;
    case ui::MessageKind::Error: return QMessageBox::Critical;
    case ui::MessageKind::Information: return QMessageBox::Information;
    case ui::MessageKind::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// MessageBox uses this mapping both to add the buttons and to recognise the pressed one, so two
// results must not share a button.
QMessageBox::StandardButton ButtonOf(ui::MessageResult r) {
  switch (r) {
    case ui::MessageResult::Ok: return QMessageBox::Ok;
    case ui::MessageResult::Yes: return QMessageBox::Yes;
    case ui::MessageResult::No: return QMessageBox::No;
    case ui::MessageResult::Cancel: return QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// The message box stands in the middle of the screen, whatever its owner.
void CentreOnScreen(QWidget& w) {
  // The size has to be settled first, because move() takes the top-left corner and that is worked
  // out from half the width and height. A 400 by 200 box on an area centred at (960, 540) goes to
  // (760, 440).
  w.adjustSize();
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  w.move(area.center() - QPoint(w.width() / 2, w.height() / 2));
}

}  // namespace

void QtDialogs::SetPathMappers(PathMapper to_host, PathMapper to_machine) {
  to_host_ = std::move(to_host);
  to_machine_ = std::move(to_machine);
}

ui::MessageResult QtDialogs::MessageBox(const std::string& text, ui::MessageKind kind, ui::MessageButtons buttons) {
  QMessageBox box(IconOf(kind), Q(std::string(ui::MessageCaption(kind))), Q(text), QMessageBox::NoButton, owner_);
  const std::vector<ui::MessageResult> offered =
      buttons == ui::MessageButtons::Ok ? std::vector{ui::MessageResult::Ok}
                                        : std::vector{ui::MessageResult::Yes, ui::MessageResult::No};
  for (const ui::MessageResult r : offered) box.addButton(ButtonOf(r));
  // The default and Escape buttons are looked up among those already added, so both calls must
  // come after the loop.
  box.setDefaultButton(ButtonOf(ui::DefaultAnswer(buttons)));
  box.setEscapeButton(box.button(ButtonOf(ui::EscapeAnswer(buttons))));
  CentreOnScreen(box);
  const int pressed = box.exec();
  // exec() gives the pressed button's value. Only answers that were offered are matched; any other
  // outcome counts as the Escape answer.
  for (const ui::MessageResult r : offered) {
    if (pressed == ButtonOf(r)) return r;
  }
  return ui::EscapeAnswer(buttons);
}

std::optional<std::string> QtDialogs::InputBox(const std::string& caption, const std::string& prompt,
                                               const std::string& text) {
  bool ok = false;
  const QString entered = QInputDialog::getText(owner_, Q(caption), Q(prompt), QLineEdit::Normal, Q(text), &ok);
  // The flag, not the text, tells a cancel from an empty answer: accepting an empty field returns
  // "", not nullopt.
  if (!ok) return std::nullopt;
  return entered.toStdString();
}

// Walks the parts as label and mask pairs; a last label without masks is dropped. Qt separates
// masks by spaces, so semicolons are replaced, and whatever a label has from its first bracket on
// gives way to the real masks. "Images|*.bmp;*.png" becomes "Images (*.bmp *.png)", and "Programs
// (exe)|*.exe" becomes "Programs (*.exe)".
QString QtFileFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    const QString masks = QString(parts[i + 1]).replace(';', ' ');
    if (!label.contains('(')) label += " (" + masks + ")";
    else label = label.left(label.indexOf('(')) + "(" + masks + ")";
    out << label;
  }
  return out.join(";;");
}

std::optional<std::string> QtDialogs::OpenFile(const ui::FileDialogRequest& request) {
  const QString chosen = QFileDialog::getOpenFileName(owner_, Q(request.title.empty() ? "Open file" : request.title),
                                                      Q(ToHost(request.initial)), QtFileFilter(request.filter));
  // Qt reports a cancel as an empty string. Testing it before the mapping keeps the mapper from
  // being asked about a path nobody chose.
  if (chosen.isEmpty()) return std::nullopt;
  std::string path = ToMachine(chosen.toStdString());
  if (path.empty()) return std::nullopt;  // outside every drive of the machine
  return path;
}

std::optional<std::string> QtDialogs::SaveFile(const ui::FileDialogRequest& request) {
  const QString chosen = QFileDialog::getSaveFileName(owner_, Q(request.title.empty() ? "Save file" : request.title),
                                                      Q(ToHost(request.initial)), QtFileFilter(request.filter));
  if (chosen.isEmpty()) return std::nullopt;
  std::string path = ToMachine(chosen.toStdString());
  if (path.empty()) return std::nullopt;  // outside every drive of the machine
  return path;
}

std::optional<std::string> QtDialogs::SelectFolder(const ui::FileDialogRequest& request) {
  // Unlike the file dialogs, this one uses no fallback title, and the request's filter plays no
  // part.
  const QString chosen = QFileDialog::getExistingDirectory(owner_, Q(request.title), Q(ToHost(request.initial)));
  if (chosen.isEmpty()) return std::nullopt;
  std::string path = ToMachine(chosen.toStdString());
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace veltrix::gui

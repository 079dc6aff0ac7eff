/*
 * Sends synthetic Qt drags to a list and to an edit of a running window and checks that the files
 * reach the page on show, whichever of the two they land on. Host paths pass through the window's
 * drop path mapper first, and the form model works with what it returns. The page must be shown
 * before the drop, since that decides where the same file goes: ListBox3 on one page, ListView4 on
 * the other.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <algorithm>

#include "app/form_model.h"
#include "gui/veltrix_app.h"
#include "gui_test_platform.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

// Sends a whole drag of `files` over `target`: enter, move, drop. True when
// the drop was accepted.
bool DropOn(QWidget* target, const QStringList& files) {
  // The three events only point at this data, so it has to outlive them; sendEvent delivers at
  // once, inside this scope.
  QMimeData mime;
  QList<QUrl> urls;
  for (const QString& f : files) urls << QUrl::fromLocalFile(f);
  mime.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  // Lets work that the drop posted to the event loop run before the caller checks anything.
  QTest::qWait(0);
  return enter.isAccepted() && drop.isAccepted();
}

TEST(FileDrop, FilesDroppedAnywhereOnTheWindowReachThePageShownInTheMachinesForm) {
  TestMachine machine;
  ui::QueuedDialogs dialogs;
  auto app = gui::VeltrixApp::Start(machine.platform, nullptr, &dialogs);
  ASSERT_TRUE(app);
  std::vector<std::string> mapped;
  app->Window().SetDropPathMapper([&](const std::string& host) {
    mapped.push_back(host);
    std::string windows = "Z:" + host;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    // An empty result marks a path with no Windows form. "/tools/app.exe" becomes
    // "Z:\tools\app.exe", while "/outside/x" is asked about but adds no row.
    return host == "/outside/x" ? std::string() : windows;
  });
  machine.files.files["Z:\\tools\\app.exe"] = "MZ";
  app->Form().ShowPage(pages::PageIds::DesignerXp);
  auto* list = app->Window().findChild<QListWidget*>("ListBox3");
  ASSERT_TRUE(list);
  // Item views receive drags on their viewport, the child that covers the rows.
  EXPECT_TRUE(DropOn(list->viewport(), {"/tools/app.exe", "/outside/x"}));
  EXPECT_EQ(mapped, (std::vector<std::string>{"/tools/app.exe", "/outside/x"}));
  EXPECT_EQ(app->Form().Controls().Find("ListBox3")->ItemCaptions(), std::vector<std::string>{"Z:\\tools\\app.exe"});
  // The drop alone creates the manifest; no Apply command has run.
  EXPECT_EQ(machine.files.files["Z:\\tools\\app.exe.manifest"].size(), 512u);
  ASSERT_EQ(list->count(), 1);

  // An edit does not take a dropped file as text: the window takes it.
  app->Form().ShowPage(pages::PageIds::AppPaths);
  auto* edit = app->Window().findChild<QLineEdit*>("Ledit23");
  ASSERT_TRUE(edit);
  EXPECT_TRUE(DropOn(edit, {"/tools/app.exe"}));
  EXPECT_EQ(app->Form().Controls().Find("ListView4")->Items().size(), 1u);
  EXPECT_EQ(edit->text(), "Z:\\tools\\app.exe");  // the new row's path, not the dropped link's text
}

}  // namespace
}  // namespace veltrix::testing

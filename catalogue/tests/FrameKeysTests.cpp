// The frame's menu keys while a real list of the catalogue is the active window in it.
#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <functional>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include "catalogue/Register.h"
#include "foundation/BrowseWindow.h"
#include "foundation/FrameWindow.h"
#include "foundation/Main.h"
#include "foundation/tests/FrameTestSupport.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"

namespace {

struct FrameKeysTest : frametest::FrameTest {
  void SetUp() override {
    FrameTest::SetUp();
    tvp::registerCatalogueProcedures();
    frametest::fake({"UpdateTVPTips", "IntegratedCDPlayer"});
    for (qint32 id = 1; id <= 3; ++id) frametest::addSong(id);
    frame.open();
  }
  void TearDown() override {
    frame.close();
    FrameTest::TearDown();
  }

  // The list the frame's Ctrl+key opens, once it shows; null when it does not come.
  tvp::BrowseWindow* openList(Qt::Key key, const char* name) {
    rt::test::press(frame.window(), key, Qt::ControlModifier);
    tvp::BrowseWindow* list = nullptr;
    rt::test::waitUntil([&] {
      for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) list = qobject_cast<tvp::BrowseWindow*>(w);
      return list != nullptr;
    });
    return list;
  }

  QMenu* menu(const char* title) const {
    for (QAction* a : frame.window()->menuBar()->actions())
      if (a->text() == QLatin1String(title)) return a->menu();
    return nullptr;
  }

  tvp::Frame frame;
};

}  // namespace

// Alt+F opens the File menu from the song list on every one of its tabs, with the keys on its rows (where a
// typed letter goes to the locator): none of its own controls claims F.
TEST_F(FrameKeysTest, AltFOpensTheFileMenuFromTheSongListOnEveryTab) {
  QPointer<tvp::BrowseWindow> songs = openList(Qt::Key_S, "BrowseSongs");
  ASSERT_TRUE(songs);
  QMenu* file = menu("&File");
  ASSERT_TRUE(file);
  int opened = 0;
  QObject::connect(file, &QMenu::aboutToShow, file, [&] { ++opened; });
  file->setProperty("rtOpenedByTest", true);  // closed here, not chosen from
  auto* tabs = songs->findChild<QTabBar*>();
  ASSERT_TRUE(tabs);
  for (int tab = 0; tab < tabs->count(); ++tab) {
    SCOPED_TRACE(tabs->tabText(tab).toStdString());
    ASSERT_TRUE(songs);
    // A tab scrolled out of sight is brought in by the tab bar's arrow.
    const QList<QToolButton*> arrows = tabs->findChildren<QToolButton*>();
    QToolButton* right = arrows.size() == 2 ? arrows[1] : nullptr;
    while (right && right->isVisible() && right->isEnabled() && tabs->tabRect(tab).right() >= right->x())
      rt::test::clickOn(right);
    rt::test::clickOn(tabs, tabs->tabRect(tab).center());
    ASSERT_EQ(tabs->currentIndex(), tab);
    QTableView* rows = songs->table();
    if (rows->model()->rowCount() > 0)
      rt::test::clickOn(rows->viewport(), rows->visualRect(rows->model()->index(0, 0)).center());
    for (int press = 1; press <= 2; ++press) {
      const int before = opened;
      rt::test::press(songs, Qt::Key_F, Qt::AltModifier);
      ASSERT_TRUE(rt::test::waitUntil([&] { return opened > before && file->isVisible(); })) << "press " << press;
      file->close();
      ASSERT_TRUE(rt::test::waitUntil([] { return !QApplication::activePopupWidget(); }));
    }
  }
  songs->reject();
}

// File > Exit, or the frame's close box, while a list's form is open: the form comes forward, to be finished
// or cancelled, and every list stays: the list under the form and the others beside it.
TEST_F(FrameKeysTest, ExitOrTheCloseBoxWhileAListsFormIsOpenBringsTheFormForwardAndKeepsEveryList) {
  const std::function<void()> asks[] = {
      [&] { rt::test::chooseMenu(frame.window(), {QStringLiteral("File"), QStringLiteral("Exit")}); },
      // The window manager's close box: a close event on the frame's window.
      [&] {
        QCloseEvent close;
        QApplication::sendEvent(frame.window()->windowHandle(), &close);
      },
  };
  for (const auto& ask : asks) {
    QPointer<tvp::BrowseWindow> songs = openList(Qt::Key_S, "BrowseSongs");
    rt::test::chooseMenu(frame.window(), {QStringLiteral("Browse"), QStringLiteral("Categories")});
    QPointer<QWidget> categories;
    ASSERT_TRUE(rt::test::waitUntil([&] {
      for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("BrowseCategories") && w->isVisible()) categories = w;
      return categories != nullptr;
    }));
    QPointer<tvp::BrowseWindow> albums = openList(Qt::Key_A, "BrowseAlbums");
    ASSERT_TRUE(songs && albums);
    bool checked = false;
    rt::test::onNextModal(
        [&](QDialog* form) {
          ask();
          ASSERT_TRUE(rt::test::waitUntil([&] { return QApplication::activeWindow() == form; }))
              << "the form comes forward";
          QApplication::processEvents();
          EXPECT_TRUE(albums && albums->isVisible()) << "the list stays under its form";
          EXPECT_TRUE(songs && songs->isVisible()) << "the other lists stay";
          EXPECT_TRUE(categories && categories->isVisible());
          EXPECT_TRUE(frame.window()->isVisible());
          checked = true;
          rt::test::press(form, Qt::Key_Escape);
        },
        QStringLiteral("UpdateAlbum"));
    rt::test::clickOn(albums->findChild<QWidget*>(QStringLiteral("Insert")));
    ASSERT_TRUE(rt::test::waitUntil([&] { return checked; }));
    ASSERT_TRUE(rt::test::waitUntil([&] { return albums && albums->isEnabled(); }));
    for (QWidget* w : {static_cast<QWidget*>(albums), static_cast<QWidget*>(songs), static_cast<QWidget*>(categories)})
      if (w) static_cast<QDialog*>(w)->reject();
    ASSERT_TRUE(rt::test::waitUntil([&] { return !albums && !songs && !categories; }));
  }
}

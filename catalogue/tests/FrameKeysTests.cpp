// The frame's menu keys while a real list of the catalogue is the active window in it.
#include <QApplication>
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

// File > Exit while a list's form is open leaves the list under its form and brings the form forward, to be
// finished or cancelled; the frame then closes as asked.
TEST_F(FrameKeysTest, ExitWhileAListsFormIsOpenBringsTheFormForwardAndKeepsTheList) {
  QPointer<tvp::BrowseWindow> albums = openList(Qt::Key_A, "BrowseAlbums");
  ASSERT_TRUE(albums);
  QMenu* file = menu("&File");
  ASSERT_TRUE(file);
  bool checked = false;
  rt::test::onNextModal(
      [&](QDialog* form) {
        rt::test::chooseMenu(frame.window(), {QStringLiteral("File"), QStringLiteral("Exit")});
        ASSERT_TRUE(rt::test::waitUntil([&] { return QApplication::activeWindow() == form; }))
            << "the form comes forward";
        EXPECT_TRUE(albums && albums->isVisible()) << "the list stays under its form";
        EXPECT_TRUE(frame.window()->isVisible());
        checked = true;
        rt::test::press(form, Qt::Key_Escape);
      },
      QStringLiteral("UpdateAlbum"));
  rt::test::clickOn(albums->findChild<QWidget*>(QStringLiteral("Insert")));
  ASSERT_TRUE(rt::test::waitUntil([&] { return checked; }));
  ASSERT_TRUE(rt::test::waitUntil([&] { return albums && albums->isEnabled(); }));
  albums->reject();
}

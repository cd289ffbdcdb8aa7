// The frame's menu keys while a real list of the catalogue is the active window in it.
#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <functional>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "catalogue/Register.h"
#include "foundation/BrowseWindow.h"
#include "foundation/FrameWindow.h"
#include "foundation/Main.h"
#include "foundation/Tables.h"
#include "catalogue/tests/FormFixture.h"
#include "foundation/tests/FrameTestSupport.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/KeyRouter.h"
#include "runtime/values/Text.h"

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

  // The entry of the Window menu that carries the tick, as the menu shows it opened by Alt+W.
  QString ticked() const {
    QMenu* windows = menu("&Window");
    windows->setProperty("rtOpenedByTest", true);  // looked at here, not chosen from
    rt::test::press(frame.window(), Qt::Key_W, Qt::AltModifier);
    rt::test::waitUntil([&] { return windows->isVisible(); });
    QString entry;
    for (QAction* a : windows->actions())
      if (a->isCheckable() && a->isChecked()) entry = a->text();
    windows->close();
    rt::test::waitUntil([] { return !QApplication::activePopupWidget(); });
    return entry;
  }

  tvp::Frame frame;
};

// The keys that close a form with its OK: its letter, whose button the toolkit clicks a moment later, and Enter.
const struct {
  const char* what;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
} kClosingKeys[] = {{"Alt+O", Qt::Key_O, Qt::AltModifier}, {"Enter", Qt::Key_Return, {}}};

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

// Lists opened or gone to while one is maximised show maximised as well, and the frame's title and the
// Window menu's tick name the active one all along; each keeps its own state for its next opening, and
// the restore box in the menu bar takes every list out of the maximised state.
TEST_F(FrameKeysTest, AListOpenedWhileAnotherIsMaximisedShowsMaximisedAndTheFrameNamesTheActiveOne) {
  tvp::FrameWindow* w = frame.window();
  const auto listIn = [](const char* name) {
    QPointer<tvp::BrowseWindow> list;
    rt::test::waitUntil([&] {
      for (QWidget* x : QApplication::allWidgets())
        if (x->objectName() == QLatin1String(name) && x->isVisible()) list = qobject_cast<tvp::BrowseWindow*>(x);
      return list != nullptr;
    });
    return list;
  };
  const auto subOf = [](QWidget* list) { return qobject_cast<QMdiSubWindow*>(rt::outerWindow(list)); };
  const auto saved = [](const char* section) {
    return rt::Ini::get(QString::fromLatin1(section), QStringLiteral("Maximize"), QString(), QStringLiteral(".\\POSITION.INI"));
  };

  QPointer<tvp::BrowseWindow> songs = openList(Qt::Key_S, "BrowseSongs");
  ASSERT_TRUE(songs);
  QMdiSubWindow* songsSub = subOf(songs);
  rt::test::doubleClickOn(songsSub, QPoint(songsSub->width() / 2, songsSub->style()->pixelMetric(QStyle::PM_TitleBarHeight) / 2));
  ASSERT_TRUE(rt::test::waitUntil([&] { return songsSub->isMaximized(); })) << "a double click on its title bar";
  EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Songs - 3 entries]");

  QPointer<tvp::BrowseWindow> albums = openList(Qt::Key_A, "BrowseAlbums");
  ASSERT_TRUE(albums);
  EXPECT_TRUE(subOf(albums)->isMaximized());
  EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Albums - 0 entries]");
  EXPECT_EQ(ticked(), "&2 Albums - 0 entries");

  rt::test::chooseMenu(w, {QStringLiteral("Browse"), QStringLiteral("Categories")});
  QPointer<tvp::BrowseWindow> categories = listIn("BrowseCategories");
  ASSERT_TRUE(categories);
  EXPECT_TRUE(subOf(categories)->isMaximized());
  EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Categories]");
  EXPECT_EQ(ticked(), "&3 Categories");
  rt::test::click(categories, QStringLiteral("Close"));
  ASSERT_TRUE(rt::test::waitUntil([&] { return !categories; }));
  EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Albums - 0 entries]") << "back to the list the user was in";
  EXPECT_EQ(saved("BrowseCategories"), "No") << "it only followed the others";

  rt::test::chooseMenu(w, {QStringLiteral("Window"), QStringLiteral("1 Songs - 3 entries")});
  EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Songs - 3 entries]");
  EXPECT_EQ(ticked(), "&1 Songs - 3 entries");
  rt::test::click(songs, QStringLiteral("Close"));
  ASSERT_TRUE(rt::test::waitUntil([&] { return !songs; }));
  EXPECT_EQ(saved("BrowseSongs"), "Yes") << "maximised by the user";
  EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Albums - 0 entries]");

  // The restore box is the middle one of the three the maximised list puts in the menu bar.
  QWidget* boxes = w->menuBar()->cornerWidget(Qt::TopRightCorner);
  ASSERT_TRUE(boxes && boxes->isVisible());
  rt::test::clickOn(boxes, QPoint(boxes->width() / 2, boxes->height() / 2));
  ASSERT_TRUE(rt::test::waitUntil([&] { return !subOf(albums)->isMaximized(); }));
  EXPECT_EQ(w->windowTitle(), "Tunavist Pro");
  rt::test::click(albums, QStringLiteral("Close"));
  ASSERT_TRUE(rt::test::waitUntil([&] { return !albums; }));
  EXPECT_EQ(saved("BrowseAlbums"), "No");
}

namespace {

// The text of a list's locator display.
QString locatorOf(const QWidget* list) {
  const auto* shown = list->findChild<QLabel*>(QStringLiteral("Locator"));
  return shown ? shown->text() : QString();
}

QPoint firstRow(QTableView* rows) { return rows->visualRect(rows->model()->index(0, 0)).center(); }

// Ways to ask a list for its form: on the first row, clicked first.
using Ask = std::function<void(tvp::BrowseWindow*)>;
Ask onRow(std::function<void(QTableView*)> then) {
  return [then](tvp::BrowseWindow* list) {
    rt::test::clickOn(list->table()->viewport(), firstRow(list->table()));
    then(list->table());
  };
}
Ask key(int k, Qt::KeyboardModifiers m = {}) {
  return onRow([k, m](QTableView* rows) { rt::test::press(rows->window(), k, m); });
}
Ask doubleClick() {
  return onRow([](QTableView* rows) { rt::test::doubleClickOn(rows->viewport(), firstRow(rows)); });
}
Ask popup(int entry) {
  return [entry](tvp::BrowseWindow* list) {
    rt::test::onNextPopup(entry);
    rt::test::clickOn(list->table()->viewport(), firstRow(list->table()), Qt::RightButton);
  };
}

// The lists a frame key opens.
const struct {
  Qt::Key open;
  const char* name;
} kLists[] = {{Qt::Key_A, "BrowseAlbums"}, {Qt::Key_S, "BrowseSongs"}};

}  // namespace

// After each update action of the album and song lists, whichever way it was asked for (its button, its
// Alt key, the Insert, Delete and Ctrl+Enter keys, a double click, the right-click menu; Copy too) and however it ended
// (the form cancelled with Escape, or left with OK; the deletion refused or confirmed), the list has the
// keys: the letters typed next go to its locator, not to the button that asked for the form.
TEST_F(FrameKeysTest, AfterEachUpdateActionTheListHasTheKeys) {
  for (qint32 id = 1; id <= 3; ++id) frametest::addAlbum(id);
  enum class Ending { Escape, OK, Refused, Confirmed };
  const struct {
    const char* what;
    Ask ask;
    Ending ending;
  } ways[] = {
      {"Add, then Escape", [](tvp::BrowseWindow* l) { rt::test::click(l, QStringLiteral("Insert")); }, Ending::Escape},
      {"Alt+A, then Escape", [](tvp::BrowseWindow* l) { rt::test::press(l, Qt::Key_A, Qt::AltModifier); }, Ending::Escape},
      {"the Insert key, then Escape", key(Qt::Key_Insert), Ending::Escape},
      {"the right-click menu's Add, then Escape", popup(1), Ending::Escape},
      {"Change, then OK", [](tvp::BrowseWindow* l) { rt::test::click(l, QStringLiteral("Change")); }, Ending::OK},
      {"a double click, then Escape", doubleClick(), Ending::Escape},
      {"Ctrl+Enter, then OK", key(Qt::Key_Return, Qt::ControlModifier), Ending::OK},
      {"the right-click menu's Change, then Escape", popup(2), Ending::Escape},
      {"Copy, then Escape", [](tvp::BrowseWindow* l) { rt::test::click(l, QStringLiteral("Copy")); }, Ending::Escape},
      {"Alt+Y, then OK", [](tvp::BrowseWindow* l) { rt::test::press(l, Qt::Key_Y, Qt::AltModifier); }, Ending::OK},
      {"the Delete key, refused", key(Qt::Key_Delete), Ending::Refused},
      {"the right-click menu's Delete, confirmed", popup(3), Ending::Confirmed},
  };
  for (const auto& l : kLists) {
    QPointer<tvp::BrowseWindow> list = openList(l.open, l.name);
    ASSERT_TRUE(list);
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(l.name) + ", " + way.what);
      const bool deleting = way.ending == Ending::Refused || way.ending == Ending::Confirmed;
      if (deleting) {
        prompts.answer(way.ending == Ending::Confirmed ? rt::ButtonOk : rt::ButtonCancel);
      } else {
        rt::test::onNextModal([&](QDialog* form) {
          if (way.ending == Ending::OK)
            rt::test::click(form, QStringLiteral("OK"));
          else
            rt::test::press(form, Qt::Key_Escape);
        });
      }
      way.ask(list);
      ASSERT_TRUE(rt::test::waitUntil([&] { return rt::test::pendingModalActions() == 0 && prompts.done() && list->isEnabled(); }));
      const QWidget* const& focus = list->window()->focusWidget();
      EXPECT_TRUE(rt::test::waitUntil([&] { return focus == list->table(); }))
          << "the keys are on " << (focus ? qPrintable(focus->objectName()) : "nothing");
      const QString before = locatorOf(list);
      rt::test::typeKeys(frame.window(), QStringLiteral("so"));
      EXPECT_EQ(locatorOf(list), before + "so") << "the letters went to the locator";
      rt::test::press(frame.window(), Qt::Key_Home);  // scrolling empties the locator
    }
    list->reject();
    ASSERT_TRUE(rt::test::waitUntil([&] { return !list; }));
  }
}

// With the lists maximised and a list's form open, a click on the empty part of the frame's menu bar changes
// no active list; the Window menu brings either list forward, the one waiting for its form too; and all
// along the frame's title, the Window menu's tick and the list that has the keys name one and the same list.
// When the form ends, its list has the keys.
TEST_F(FrameKeysTest, WhileAListsFormIsOpenTheFramesTitleTickAndKeysNameOneList) {
  for (qint32 id = 1; id <= 3; ++id) frametest::addAlbum(id);
  tvp::FrameWindow* w = frame.window();
  QPointer<tvp::BrowseWindow> songs = openList(Qt::Key_S, "BrowseSongs");
  ASSERT_TRUE(songs);
  auto* songsSub = qobject_cast<QMdiSubWindow*>(rt::outerWindow(songs));
  songsSub->showMaximized();
  QPointer<tvp::BrowseWindow> albums = openList(Qt::Key_A, "BrowseAlbums");
  ASSERT_TRUE(albums);
  auto* albumsSub = qobject_cast<QMdiSubWindow*>(rt::outerWindow(albums));
  ASSERT_TRUE(albumsSub->isMaximized());
  // Where typed letters go: the locator of one list, or of none.
  const auto keysIn = [&]() -> QString {
    const QString songsBefore = locatorOf(songs), albumsBefore = locatorOf(albums);
    rt::test::typeKeys(w, QStringLiteral("zz"));
    const QString in = locatorOf(songs) != songsBefore ? "songs" : locatorOf(albums) != albumsBefore ? "albums" : "none";
    rt::test::press(w, Qt::Key_Home);
    return in;
  };
  bool checked = false;
  rt::test::onNextModal(
      [&](QDialog* form) {
        QMenuBar* bar = w->menuBar();
        const QRect help = bar->actionGeometry(bar->actions().last());
        rt::test::clickOn(bar, QPoint(help.right() + 60, help.center().y()));
        EXPECT_EQ(w->area()->activeSubWindow(), albumsSub) << "the click changed no active list";
        EXPECT_EQ(keysIn(), "none") << "the albums list waits for its form, and no other list takes its keys";
        EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Albums - 3 entries]");
        EXPECT_EQ(ticked(), "&2 Albums - 3 entries");

        rt::test::chooseMenu(w, {QStringLiteral("Window"), QStringLiteral("1 Songs - 3 entries")});
        EXPECT_EQ(w->area()->activeSubWindow(), songsSub);
        EXPECT_EQ(keysIn(), "songs");
        EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Songs - 3 entries]");
        EXPECT_EQ(ticked(), "&1 Songs - 3 entries");

        rt::test::chooseMenu(w, {QStringLiteral("Window"), QStringLiteral("2 Albums - 3 entries")});
        EXPECT_EQ(w->area()->activeSubWindow(), albumsSub);
        EXPECT_EQ(keysIn(), "none");
        EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Albums - 3 entries]");
        EXPECT_EQ(ticked(), "&2 Albums - 3 entries");
        EXPECT_TRUE(form->isVisible());
        checked = true;
        rt::test::press(form, Qt::Key_Escape);
      },
      QStringLiteral("UpdateAlbum"));
  rt::test::click(albums, QStringLiteral("Insert"));
  ASSERT_TRUE(rt::test::waitUntil([&] { return checked && albums->isEnabled(); }));
  EXPECT_EQ(w->windowTitle(), "Tunavist Pro - [Albums - 3 entries]");
  EXPECT_EQ(keysIn(), "albums");
  albums->reject();
  songs->reject();
  ASSERT_TRUE(rt::test::waitUntil([&] { return !albums && !songs; }));
}

// Letters typed at once after the key, click or menu entry that opens an album's or a song's form, before the
// form is up: those typed before the button a key pressed is clicked (the toolkit clicks it a moment later),
// and those the window system still gives the frame because it has not activated the form yet. Whichever way
// the form is asked for, every letter goes, in the order typed, to the entry that has the keys in the form.
TEST_F(FrameKeysTest, LettersTypedWhileAListsFormOpensGoToItsEntryInOrder) {
  for (qint32 id = 1; id <= 3; ++id) frametest::addAlbum(id);
  const auto altKey = [](Qt::Key k) { return [k](tvp::BrowseWindow* l) { rt::test::press(l, k, Qt::AltModifier); }; };
  const struct {
    const char* what;
    Ask ask;
    bool clickComesLater;  // a key pressed a button: the toolkit clicks it a moment later
  } ways[] = {
      {"Alt+A (Add)", altKey(Qt::Key_A), true},
      {"Alt+C (Change)", altKey(Qt::Key_C), true},
      {"Alt+Y (Copy)", altKey(Qt::Key_Y), true},
      {"a click on Add", [](tvp::BrowseWindow* l) { rt::test::click(l, QStringLiteral("Insert")); }, false},
      {"the Insert key", key(Qt::Key_Insert), false},
      {"Ctrl+Enter", key(Qt::Key_Return, Qt::ControlModifier), false},
      {"a double click", doubleClick(), false},
      {"the right-click menu's Change", popup(2), false},
  };
  for (const auto& l : kLists) {
    QPointer<tvp::BrowseWindow> list = openList(l.open, l.name);
    ASSERT_TRUE(list);
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(l.name) + ", " + way.what);
      const QString letters = QStringLiteral("Fa1rtist Qx");
      const QString beforeClick = way.clickComesLater ? letters.left(4) : QString();
      QString typed;
      rt::test::onNextModal([&](QDialog* form) {
        rt::test::typeAhead(frame.window(), letters.mid(beforeClick.size()));
        auto* entry = qobject_cast<QLineEdit*>(form->focusWidget());
        ASSERT_TRUE(entry) << "the form's keys are in no entry";
        EXPECT_TRUE(rt::test::waitUntil([&] { return entry->text() == letters; })) << qPrintable(entry->text());
        typed = entry->text();
        rt::test::press(form, Qt::Key_Escape);
      });
      way.ask(list);
      rt::test::typeAhead(frame.window(), beforeClick);
      ASSERT_TRUE(rt::test::waitUntil([&] { return rt::test::pendingModalActions() == 0 && list->isEnabled(); }));
      EXPECT_EQ(typed, letters);
      rt::test::press(frame.window(), Qt::Key_Home);
    }
    list->reject();
    ASSERT_TRUE(rt::test::waitUntil([&] { return !list; }));
  }
}

// The frame's key for a list, or its menu entry, then at once Alt+A and letters: the list opens once the event
// loop gets to it, and what is typed meanwhile waits for it. Alt+A asks the new list for its form, and the
// letters land in the form's entry.
TEST_F(FrameKeysTest, KeysTypedAfterTheFramesCommandForAListGoToTheListOnceItIsUp) {
  const struct {
    const char* what;
    std::function<void()> open;
    const char* name;
  } ways[] = {
      {"Ctrl+S", [this] { rt::test::press(frame.window(), Qt::Key_S, Qt::ControlModifier); }, "BrowseSongs"},
      {"Browse > Albums", [this] { rt::test::chooseMenu(frame.window(), {"&Browse", "&Albums"}); }, "BrowseAlbums"},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    QString typed;
    rt::test::onNextModal([&](QDialog* form) {
      auto* entry = qobject_cast<QLineEdit*>(form->focusWidget());
      ASSERT_TRUE(entry) << "the form's keys are in no entry";
      rt::test::waitUntil([&] { return entry->text() == "Fa1rtist"; });
      typed = entry->text();
      rt::test::press(form, Qt::Key_Escape);
    });
    way.open();
    // Alt+A and the letters come before the program has a turn, as on a busy machine: the button Alt+A
    // presses is clicked a moment later, and the letters wait for the form.
    rt::test::pressAhead(frame.window(), Qt::Key_A, Qt::AltModifier);
    rt::test::typeAhead(frame.window(), QStringLiteral("Fa1rtist"));
    EXPECT_TRUE(rt::test::waitUntil([] { return rt::test::pendingModalActions() == 0; })) << "Alt+A opened no form";
    EXPECT_EQ(typed, "Fa1rtist");
    QPointer<QWidget> list;
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == QLatin1String(way.name) && w->isVisible()) list = w;
    ASSERT_TRUE(list);
    ASSERT_TRUE(rt::test::waitUntil([&] { return list->isEnabled(); }));
    static_cast<QDialog*>(list.data())->reject();
    ASSERT_TRUE(rt::test::waitUntil([&] { return !list; }));
  }
}

namespace {

// The titles of the stored songs and albums.
QStringList storedTitles() {
  QStringList titles;
  tvp::TunavistRecord song;
  rt::Cursor songs(tvp::Tunavist, tvp::TunavistRecord::KeyID);
  songs.setStart();
  while (songs.next(song)) titles << rt::clip(song.Title.text());
  tvp::AlbumRecord album;
  rt::Cursor albums(tvp::Album, tvp::AlbumRecord::KeyAlbumID);
  albums.setStart();
  while (albums.next(album)) titles << rt::clip(album.Album.text());
  return titles;
}

}  // namespace

// The keys typed at once after a list's Insert reach the frame until the window system has activated the form,
// and the toolkit matches each with the shortcuts of the window it still holds active before it looks whether
// a modal window blocks the window the key came to: the form's Alt+O would press the list's "Cl&ose" while the
// list waits for its form, and the list would close under the command that called the form. A shortcut of the
// window the form blocks does not act: the list stays, waits for its form, and has the keys again once the
// form has closed.
TEST_F(FrameKeysTest, AKeyForTheFormGivenToTheFrameBeforeTheFormIsActivatedPressesNothingInTheListThatWaits) {
  QPointer<tvp::BrowseWindow> list = openList(Qt::Key_S, "BrowseSongs");
  ASSERT_TRUE(list);
  QPointer<QPushButton> close = list->findChild<QPushButton*>(QStringLiteral("Close"));
  ASSERT_TRUE(close);
  bool closePressed = true;
  bool formWasActive = true;
  rt::test::onNextModal(
      [&](QDialog* form) {
        formWasActive = QApplication::activeWindow() == form;
        rt::test::pressAhead(frame.window(), Qt::Key_O, Qt::AltModifier);
        closePressed = close && close->isDown();
        // The key goes round to the form, whose OK it presses; a key typed after it would be the list's.
        if (!rt::test::waitUntil([&] { return !form->isVisible(); }, 1000)) rt::test::press(form, Qt::Key_Escape);
      },
      QStringLiteral("UpdateSong"));
  rt::test::press(list, Qt::Key_Insert);
  ASSERT_TRUE(rt::test::waitUntil([&] { return rt::test::pendingModalActions() == 0 && list && list->isEnabled(); }));
  EXPECT_FALSE(formWasActive) << "the form was active before the test typed: it types after the window system";
  EXPECT_FALSE(closePressed) << "the list's Close was pressed while the list waited for its form";
  // Had it been pressed, the toolkit would click it a moment later.
  rt::test::waitUntil([&] { return !list; }, 300);
  ASSERT_TRUE(list && list->isVisible()) << "the list closed";
  EXPECT_EQ(list->window()->focusWidget(), list->table());
  const QString before = locatorOf(list);
  rt::test::typeKeys(frame.window(), QStringLiteral("so"));
  EXPECT_EQ(locatorOf(list), before + "so");
  list->reject();
  ASSERT_TRUE(rt::test::waitUntil([&] { return !list; }));
}

// Letters typed at once after the key that closes a list's form (Alt+O, whose button the toolkit clicks a
// moment later, or Enter) belong to what comes after it, the list and its locator: the record is stored as
// typed, without them, and the locator has them. Two forms typed in one run, the second list's Insert right
// after the first form's Alt+O, store both records.
TEST_F(FrameKeysTest, KeysTypedRightAfterTheKeyThatClosesAListsFormGoToTheListNotIntoTheRecord) {
  const struct {
    Qt::Key open;
    const char* name;
    const char* form;
    const char* title;  // the entry of the title typed
  } lists[] = {{Qt::Key_S, "BrowseSongs", "UpdateSong", "TUN:Title"}, {Qt::Key_A, "BrowseAlbums", "UpdateAlbum", "ALB:Album"}};
  int n = 0;
  for (const auto& l : lists) {
    QPointer<tvp::BrowseWindow> list = openList(l.open, l.name);
    ASSERT_TRUE(list);
    for (const auto& closing : kClosingKeys) {
      SCOPED_TRACE(std::string(l.name) + ", " + closing.what);
      const QString title = QStringLiteral("Solo%1").arg(++n);
      rt::test::onNextModal(
          [&](QDialog* form) {
            rt::test::type(form, QString::fromLatin1(l.title), title, rt::test::Leave::Stay);
            rt::test::press(form, closing.key, closing.modifiers);
            // Typed on as the window system gives them: to the form while it is up, else to the frame.
            rt::test::typeKeys(form->isVisible() ? static_cast<QWidget*>(form) : frame.window(), QStringLiteral("ro"));
          },
          QString::fromLatin1(l.form));
      rt::test::press(list, Qt::Key_Home);
      rt::test::press(list, Qt::Key_Insert);
      ASSERT_TRUE(rt::test::waitUntil([&] { return rt::test::pendingModalActions() == 0 && list->isEnabled(); }));
      EXPECT_TRUE(rt::test::waitUntil([&] { return locatorOf(list) == "ro"; })) << qPrintable(locatorOf(list));
      EXPECT_TRUE(storedTitles().contains(title)) << qPrintable(storedTitles().join(", "));
    }

    SCOPED_TRACE(std::string(l.name) + ", two forms in one run");
    const QString first = QStringLiteral("First%1").arg(++n), second = QStringLiteral("Second%1").arg(n);
    rt::test::onNextModal(
        [&](QDialog* form) {
          rt::test::type(form, QString::fromLatin1(l.title), first, rt::test::Leave::Stay);
          rt::test::press(form, Qt::Key_O, Qt::AltModifier);
          rt::test::press(form, Qt::Key_Insert);
        },
        QString::fromLatin1(l.form));
    rt::test::onNextModal(
        [&](QDialog* form) {
          rt::test::type(form, QString::fromLatin1(l.title), second, rt::test::Leave::Stay);
          rt::test::press(form, Qt::Key_O, Qt::AltModifier);
        },
        QString::fromLatin1(l.form));
    rt::test::press(list, Qt::Key_Insert);
    EXPECT_TRUE(rt::test::waitUntil([&] { return rt::test::pendingModalActions() == 0 && list->isEnabled(); }))
        << "the second form did not open";
    rt::test::clearModalActions();
    EXPECT_TRUE(storedTitles().contains(first)) << qPrintable(storedTitles().join(", "));
    EXPECT_TRUE(storedTitles().contains(second)) << qPrintable(storedTitles().join(", "));
    list->reject();
    ASSERT_TRUE(rt::test::waitUntil([&] { return !list; }));
  }
}

// With a second station's change of the song pending, the form's OK meets the question of the refused write. Letters
// typed at once after Alt+O belong to that question: none of them is in the Title as the question comes up,
// whatever the form then reads back.
TEST_F(FrameKeysTest, KeysTypedRightAfterAnOkThatMeetsAnotherStationsChangeStayOutOfTheRecord) {
  QPointer<tvp::BrowseWindow> list = openList(Qt::Key_S, "BrowseSongs");
  ASSERT_TRUE(list);
  QPointer<QLineEdit> title;
  QString titleAsAsked = QStringLiteral("(no question)");
  prompts.whileShown([&](const rt::test::ScriptedPrompts::Shown&) { titleAsAsked = title ? title->text() : QString(); });
  prompts.answer(rt::ButtonOk);
  bool formStayed = false;
  rt::test::onNextModal(
      [&](QDialog* form) {
        title = form->findChild<QLineEdit*>(QStringLiteral("TUN:Title"));
        rt::test::type(form, QStringLiteral("TUN:Title"), QStringLiteral("Solo"), rt::test::Leave::Stay);
        {
          tvp::test::OtherStation other;
          tvp::TunavistRecord song(other.songs);
          song.ID = 1;
          ASSERT_TRUE(other.songs.get(song, tvp::TunavistRecord::KeyID));
          song.Title = QStringLiteral("Elsewhere");
          ASSERT_TRUE(other.songs.put(song));
        }
        rt::test::press(form, Qt::Key_O, Qt::AltModifier);
        rt::test::typeKeys(form->isVisible() ? static_cast<QWidget*>(form) : frame.window(), QStringLiteral("ro"));
        ASSERT_TRUE(rt::test::waitUntil([&] { return prompts.done(); })) << "no question came";
        formStayed = form->isVisible();
        if (formStayed) rt::test::press(form, Qt::Key_Escape);
      },
      QStringLiteral("UpdateSong"));
  rt::test::press(list, Qt::Key_Home);
  rt::test::press(list, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(rt::test::waitUntil([&] { return rt::test::pendingModalActions() == 0 && list && list->isEnabled(); }))
      << (QApplication::activeModalWidget() ? qPrintable(QApplication::activeModalWidget()->objectName()) : "no window")
      << " " << rt::test::pendingModalActions();
  EXPECT_EQ(prompts.captions().size(), 1) << "the refused write's question";
  EXPECT_EQ(titleAsAsked, "Solo") << "the letters went into the record before its question";
  EXPECT_TRUE(formStayed);
  list->reject();
  ASSERT_TRUE(rt::test::waitUntil([&] { return !list; }));
}

// A window inside the frame whose OK its letter pressed, which gives OK the keys there: OK stays the default
// button once they leave it. The multi-compilation wizard stores one album with Alt+O and the next with Return.
TEST_F(FrameKeysTest, AfterAnAlbumStoredWithAltOReturnStoresTheNextInTheMultiCompilationWizard) {
  rt::test::press(frame.window(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QPointer<QDialog> wizard;
  ASSERT_TRUE(rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == QLatin1String("ToolMultiCompilationWizard") && w->isVisible()) wizard = qobject_cast<QDialog*>(w);
    return wizard != nullptr;
  }));
  rt::test::typeKeys(frame.window(), QStringLiteral("Hits A"));
  rt::test::press(frame.window(), Qt::Key_O, Qt::AltModifier);
  ASSERT_TRUE(rt::test::waitUntil([] { return storedTitles().contains("Hits A"); }));
  rt::test::typeKeys(frame.window(), QStringLiteral("Hits B"));
  rt::test::press(frame.window(), Qt::Key_Return);
  EXPECT_TRUE(rt::test::waitUntil([] { return storedTitles().contains("Hits B"); })) << qPrintable(storedTitles().join(", "));
  rt::test::click(wizard, QStringLiteral("Cancel"));
  ASSERT_TRUE(rt::test::waitUntil([&] { return !wizard; }));
}

namespace {

// Every stored song's and album's artist and title, "artist/title".
QStringList storedArtistsAndTitles() {
  QStringList records;
  tvp::TunavistRecord song;
  rt::Cursor songs(tvp::Tunavist, tvp::TunavistRecord::KeyID);
  songs.setStart();
  while (songs.next(song)) records << rt::clip(song.Artist.text()) + "/" + rt::clip(song.Title.text());
  tvp::AlbumRecord album;
  rt::Cursor albums(tvp::Album, tvp::AlbumRecord::KeyAlbumID);
  albums.setStart();
  while (albums.next(album)) records << rt::clip(album.Artist.text()) + "/" + rt::clip(album.Album.text());
  return records;
}

}  // namespace

// A form's OK that does not close it (another station changed the record meanwhile, or the form refuses what
// was typed) brings up its question, and the form stays with its first entry selected. Letters typed at once
// after the key that was to close it (Alt+O, or Enter), before the question could be read, were meant for
// the list: they never reach the record, neither the entry selected once the question is answered nor what
// the next OK stores. They are dropped with a beep, as the question would have taken them.
TEST_F(FrameKeysTest, KeysTypedRightAfterAnOkThatDoesNotCloseTheFormNeverReachItsRecord) {
  for (qint32 id = 1; id <= 3; ++id) frametest::addAlbum(id);
  prompts.useSystemQuestions();
  const struct {
    const char* why;
    Qt::Key open;
    const char* list;
    const char* form;
    const char* title;   // the entry of the title typed
    const char* artist;  // the entry selected once the question is answered
    const char* typed;
    bool otherStation;   // else the title typed is another album's
  } causes[] = {
      {"another station's change", Qt::Key_S, "BrowseSongs", "UpdateSong", "TUN:Title", "TUN:Artist", "Solo", true},
      {"a duplicate album", Qt::Key_A, "BrowseAlbums", "UpdateAlbum", "ALB:Album", "ALB:Artist", "Album 3", false},
  };
  int n = 0;
  for (const auto& c : causes) {
    QPointer<tvp::BrowseWindow> list = openList(c.open, c.list);
    ASSERT_TRUE(list);
    for (const auto& closing : kClosingKeys) {
      SCOPED_TRACE(std::string(c.why) + ", " + closing.what);
      // Their title (another station's change), or the one typed anew (a duplicate's).
      const QString kept = QString::fromLatin1(c.otherStation ? "Elsewhere%1" : "Kept%1").arg(++n);
      QStringList questions;
      QString artistAfter = QStringLiteral("(form closed)"), titleAfter;
      int beepsAfter = 0;
      rt::test::onNextModal(
          [&](QDialog* form) {
            const QString opened = form->findChild<QLineEdit*>(QString::fromLatin1(c.title))->text();
            rt::test::type(form, QString::fromLatin1(c.title), QString::fromLatin1(c.typed), rt::test::Leave::Stay);
            if (c.otherStation) {
              tvp::test::OtherStation other;
              tvp::TunavistRecord song(other.songs);
              song.ID = 1;
              ASSERT_TRUE(other.songs.get(song, tvp::TunavistRecord::KeyID));
              if (opened != rt::clip(song.Title.text())) {
                ADD_FAILURE() << "the form is on another song: " << qPrintable(opened);
                rt::test::press(form, Qt::Key_Escape);
                return;
              }
              song.Title = kept;
              song.Media = QStringLiteral("CD");
              ASSERT_TRUE(other.songs.put(song));
            }
            const int beepsBefore = rt::beeps();
            // Alt+O's button is clicked a moment later, and the letters come before it; Enter clicks OK at once,
            // and the letters come while its question is up, before the window system has activated it.
            const bool clickLater = closing.modifiers == Qt::AltModifier;
            rt::test::onNextModal([&](QDialog* question) {
              questions << question->windowTitle();
              if (!clickLater) rt::test::typeAhead(form, QStringLiteral("ro"));
              // The user reads the question before answering it.
              QTest::qWait(rt::TypeAheadGuard::kPause + 50);
              rt::test::press(question, Qt::Key_Return);
            });
            rt::test::pressAhead(form, closing.key, closing.modifiers);
            if (clickLater) rt::test::typeAhead(form, QStringLiteral("ro"));
            ASSERT_TRUE(rt::test::waitUntil([&] { return !questions.isEmpty() && !rt::typedKeysHeld(); }))
                << "no question came";
            QApplication::processEvents();
            ASSERT_TRUE(form->isVisible());
            artistAfter = form->findChild<QLineEdit*>(QString::fromLatin1(c.artist))->text();
            titleAfter = form->findChild<QLineEdit*>(QString::fromLatin1(c.title))->text();
            beepsAfter = rt::beeps() - beepsBefore;
            if (!c.otherStation) rt::test::type(form, QString::fromLatin1(c.title), kept, rt::test::Leave::Stay);
            rt::test::press(form, Qt::Key_O, Qt::AltModifier);
          },
          QString::fromLatin1(c.form));
      rt::test::press(list, Qt::Key_Home);
      rt::test::press(list, Qt::Key_Return, Qt::ControlModifier);
      ASSERT_TRUE(rt::test::waitUntil([&] { return rt::test::pendingModalActions() == 0 && list && list->isEnabled(); }));
      EXPECT_EQ(questions.size(), 1) << qPrintable(questions.join(", "));
      EXPECT_EQ(artistAfter, "Artist") << "the letters went into the record the form stayed on";
      EXPECT_EQ(titleAfter, c.otherStation ? kept : QString::fromLatin1(c.typed));
      EXPECT_GE(beepsAfter, 1) << "the letters were dropped without a beep";
      const QStringList stored = storedArtistsAndTitles();
      EXPECT_TRUE(stored.contains("Artist/" + kept)) << qPrintable(stored.join(", "));
      EXPECT_TRUE(stored.filter(QStringLiteral("ro")).isEmpty()) << qPrintable(stored.join(", "));
      EXPECT_EQ(locatorOf(list), "") << "the letters were dropped, not kept for the list";
    }
    list->reject();
    ASSERT_TRUE(rt::test::waitUntil([&] { return !list; }));
  }
}

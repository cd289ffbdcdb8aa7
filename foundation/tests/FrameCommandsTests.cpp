/*
 * Drives the frame window's commands and checks what they set off. Procedures are replaced by
 * fakes that record name, thread, request and way of starting, while scripted prompts and
 * processes stand in for message boxes and outside programs. A test chooses a command by its
 * control number, lets events run and reads those records. Later tests cover the menus, the window
 * list, keyboard precedence, window arrangement and the splash. Records accumulate, so they are
 * cleared before each round that counts them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <set>

#include "foundation/FrameWindow.h"
#include "foundation/Main.h"
#include "foundation/Settings.h"
#include "foundation/tests/FrameTestSupport.h"
#include "runtime/devices/ScriptedProcesses.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Window.h"

namespace {

using frametest::ran;
using frametest::runs;

// The menu an action sits in.
QMenu* menuOf(QAction* a) {
  // An action may also sit on a toolbar, so the first associated object that is a menu is taken.
  // Given a submenu's own action, this finds the parent menu; an action in no menu gives null.
  for (QObject* o : a->associatedObjects())
    if (auto* m = qobject_cast<QMenu*>(o)) return m;
  return nullptr;
}

struct FrameCommandsTest : frametest::FrameTest {
  void SetUp() override {
    FrameTest::SetUp();
    // The fakes are registered before the frame opens, because commands without a procedure are
    // disabled. The runs are cleared afterwards so that nothing recorded during opening counts
    // towards a test.
    frametest::fake({"CreateArtistDatabase", "BrowseSongs", "XploreSongs", "BrowseAlbums", "XploreAlbums",
                     "BrowseLabels", "Preferences", "UpdateTVPTips", "IntegratedCDPlayer", "TestLinkIntegrity"});
    frame.open();
    runs().clear();
  }

  // Null when the control number is unknown or belongs to something other than an action; choose
  // turns that into a test failure.
  QAction* action(int control) { return qobject_cast<QAction*>(rt::findControl(frame.window(), control)); }
  void choose(int control) {
    QAction* a = action(control);
    ASSERT_TRUE(a) << control;
    rt::test::trigger(frame.window(), a);
  }
  // Lets started procedures run.
  void settle() {
    // A fixed number of rounds instead of a wait for a condition, since several tests use it to
    // show that nothing was started.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  tvp::Frame frame;
};

TEST_F(FrameCommandsTest, PostedAcceptedEventForSongsStartsTheSongList) {
  ASSERT_TRUE(rt::postAccepted(tvp::FrameThread, -32));
  // The event is only posted, so the run is recorded later, once the frame's event loop has
  // handled it.
  ASSERT_TRUE(rt::test::waitUntil([] { return !runs().empty(); }));
  EXPECT_EQ(ran(), QStringList{"BrowseSongs"});
  EXPECT_EQ(runs()[0].how, rt::Invocation::Started);
  EXPECT_NE(runs()[0].thread, tvp::FrameThread);
}

// The comparison is case sensitive: lower case explorer gets the ordinary lists. Each list is
// chosen twice, once from the menu and once from the toolbar (-31 and -77 for albums, -32 and -78
// for songs), and both must agree.
TEST_F(FrameCommandsTest, InterfaceStyleChoosesTheListForMenuAndToolbar) {
  struct Case {
    const char* style;
    const char* albums;
    const char* songs;
  } cases[] = {
      {"Explorer", "XploreAlbums", "XploreSongs"},
      {"explorer", "BrowseAlbums", "BrowseSongs"},
      {"Standard", "BrowseAlbums", "BrowseSongs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // Changed while the frame stays open, so the style must be read at each command and not once
    // at opening.
    tvp::AppSettings.Interface = QString::fromLatin1(c.style);
    runs().clear();
    for (int control : {-31, -77, -32, -78}) choose(control);
    settle();
    EXPECT_EQ(ran(), (QStringList{c.albums, c.albums, c.songs, c.songs}));
  }
}

TEST_F(FrameCommandsTest, SetupAndTipsRunOnTheFrameThreadOthersOnThreadsOfTheirOwn) {
  {
    // One tip must exist, because on an empty table the tips command shows a message instead of
    // running the viewer.
    tvp::TableUse use{&tvp::TVPTips};
    tvp::TIP().clear();
    tvp::TIP().ID = 1;
    tvp::TIP().Tip = "Press F2 to add an album.";
    ASSERT_TRUE(tvp::TVPTips.add(tvp::TIP()));
  }
  struct Case {
    int control;
    const char* procedure;
    rt::Invocation how;
    int request;
  } cases[] = {
      {-2, "Preferences", rt::Invocation::Called, 0},
      {-75, "UpdateTVPTips", rt::Invocation::Called, rt::RequestChange},
      {-1, "IntegratedCDPlayer", rt::Invocation::Started, 0},
      {-81, "IntegratedCDPlayer", rt::Invocation::Started, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    runs().clear();
    choose(c.control);
    settle();
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_EQ(runs()[0].procedure, c.procedure);
    EXPECT_EQ(runs()[0].how, c.how);
    // Compares two truth values, so it checks both ways: a called procedure runs on the frame's
    // thread and a started one does not.
    EXPECT_EQ(runs()[0].thread == tvp::FrameThread, c.how == rt::Invocation::Called);
    EXPECT_EQ(runs()[0].request, c.request);
  }
}

TEST_F(FrameCommandsTest, TestLinkIntegrityStartsOnlyAfterYes) {
  // The refusal comes first and must leave the list of runs empty; only the second round, answered
  // with Yes, may record the procedure.
  for (int answer : {rt::ButtonNo, rt::ButtonYes}) {
    rt::test::ScriptedPrompts script;
    script.answer(answer);
    runs().clear();
    choose(-13);
    settle();
    ASSERT_EQ(script.shown().size(), 1u);
    const auto& shown = script.shown()[0];
    EXPECT_EQ(shown.caption, "Housekeeping");
    EXPECT_TRUE(shown.text.startsWith("This function will test (and fix where possible) the links between the album "
                                      "database and your main Tunavist Pro database.  It may take"));
    EXPECT_EQ(shown.buttons, rt::ButtonYes | rt::ButtonNo);
    // The cautious answer is preselected, so pressing Enter does not start the repair.
    EXPECT_EQ(shown.defaultButton, rt::ButtonNo);
    EXPECT_EQ(shown.icon, rt::Icon::Question);
    EXPECT_EQ(ran(), answer == rt::ButtonYes ? QStringList{"TestLinkIntegrity"} : QStringList{});
  }
}

TEST_F(FrameCommandsTest, ReportDesignerThatCannotStartSaysSoAndTheFrameGoesOn) {
  {
    // No program is registered with this script, so the start is recorded but fails and the error
    // message must follow.
    rt::test::ScriptedProcesses programs;
    rt::test::ScriptedPrompts script;
    script.answer(rt::ButtonOk);
    choose(-68);
    ASSERT_EQ(programs.starts().size(), 1u);
    EXPECT_EQ(programs.starts()[0].program, "RD4TVP");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Error");
    EXPECT_EQ(script.shown()[0].text,
              "Report designer not found.  If you have purchased this add-on, please ensure that it has been "
              "installed into the same directory as Tunavist Pro");
    EXPECT_EQ(script.shown()[0].buttons, rt::ButtonOk);
    EXPECT_EQ(script.shown()[0].icon, rt::Icon::None);
  }
  EXPECT_TRUE(frame.window()->isVisible());
  // A new script, made after the first has gone out of scope, begins with no starts; registering
  // the program makes this start succeed.
  rt::test::ScriptedProcesses programs;
  programs.program("RD4TVP");
  choose(-68);
  ASSERT_EQ(programs.starts().size(), 1u);
  EXPECT_TRUE(programs.starts()[0].arguments.isEmpty());
  // The frame does not wait for the designer to finish, so it stays usable meanwhile.
  EXPECT_FALSE(programs.starts()[0].waited);
}

// Runs once with the program present and once without. Unlike the report designer, a failed start
// must show no message at all.
TEST_F(FrameCommandsTest, BackupStartsWithItsFileListAndNeverComplains) {
  for (bool present : {true, false}) {
    rt::test::ScriptedProcesses programs;
    if (present) programs.program("KVRBACK");
    choose(-5);
    ASSERT_EQ(programs.starts().size(), 1u);
    EXPECT_EQ(programs.starts()[0].program, "KVRBACK");
    // The whole file list travels as one argument, spaces and commas included.
    EXPECT_EQ(programs.starts()[0].arguments,
              QStringList{"tvpdata.tps, tvpalbum.tps, tvpconf.tps, tvpcat.tps, etc."});
    EXPECT_FALSE(programs.starts()[0].waited);
  }
  EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(FrameCommandsTest, CommandsWhoseProcedureIsNotInTheProgramAreDisabled) {
  EXPECT_FALSE(action(-67)->isEnabled()) << "PrintDJLog";
  EXPECT_FALSE(action(-33)->isEnabled()) << "BrowseAlbumsAndSongs";
  for (int control : {-41, -65, -79, -32, -78, -2, -75, -68, -5, -26, -27, -28, -72})
    EXPECT_TRUE(action(control)->isEnabled()) << control;
  // Posting the event goes round the disabled menu item, so this checks that the command itself
  // does nothing either.
  rt::postAccepted(tvp::FrameThread, -67);
  settle();
  EXPECT_TRUE(runs().empty());
  EXPECT_TRUE(prompts.shown().empty()) << "no placeholder, no 'not available' message";
}

TEST_F(FrameCommandsTest, MenusNestAndSeparateAsTheCommandTableSays) {
  QStringList path;
  // Climbs from the action's menu through each menu's own action to the one holding it. The climb
  // ends at the menu bar, which is not a QMenu, and prepending puts the outermost title first.
  for (QMenu* m = menuOf(action(-13)); m; m = menuOf(m->menuAction())) path.prepend(m->title());
  EXPECT_EQ(path, (QStringList{"&File", "&Tools", "Database"}));

  QMenu* file = menuOf(action(-1));
  ASSERT_TRUE(file);
  QStringList items;
  // Separators have no useful text, so they are written as a dash to make their positions part of
  // the comparison.
  for (QAction* a : file->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items, (QStringList{"&CD Player", "-", "&Setup", "-", "&Tools", "-", "&Print Setup ...", "-", "E&xit"}));

  EXPECT_EQ(action(-2)->shortcut(), QKeySequence(Qt::Key_F10));
  EXPECT_EQ(action(-5)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
  EXPECT_EQ(action(-32)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(action(-1)->statusTip(), "Start the CD Player");
  EXPECT_EQ(action(-46)->statusTip(), "Generate Song Report");
}

TEST_F(FrameCommandsTest, PrinterSetupAndHelpUseTheSharedServices) {
  rt::test::ScriptedPrompts script;
  script.answerAccept(true);
  choose(-26);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].kind, "printer");
  // One answer for each of the three help commands, queued beforehand because each shows a prompt
  // while it is being chosen.
  script.answer(rt::ButtonOk).answer(rt::ButtonOk).answer(rt::ButtonOk);
  choose(-72);
  choose(-73);
  choose(-74);
  // The list of topics can hold entries from before these commands, so only its last three are
  // compared.
  EXPECT_EQ(rt::Help::topicsShown().mid(rt::Help::topicsShown().size() - 3),
            (QStringList{"Contents", "Search", "How to Use Help"}));
}

// Without help files and tip texts, which are not part of the system, Help > Contents, Help > Tips and F1
// in a window each say so instead of doing nothing.
TEST_F(FrameCommandsTest, HelpAndTipsWithNothingToShowSaySo) {
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonOk).answer(rt::ButtonOk).answer(rt::ButtonOk);
  choose(-72);
  choose(-75);
  auto* window = new rt::Window(QStringLiteral("BrowseSongs"));
  window->setHelpTopic(QStringLiteral("BrowseTunavist"));
  window->run(rt::Invocation::Started);
  QTest::keyClick(window, Qt::Key_F1);
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.captions(), (QStringList{"Help", "Tips", "Help"}));
  for (const auto& shown : script.shown()) EXPECT_TRUE(shown.text.contains("not part of this system")) << shown.text.toStdString();
  // This test adds no tip, so the command must stop at its message.
  EXPECT_TRUE(runs().empty()) << "no tip viewer opens on an empty tips table";
  EXPECT_EQ(rt::Help::topicsShown().last(), "BrowseTunavist");
  window->close();
  // Waits until the closed window has left the area; otherwise the next F1 would not be tested on
  // the frame alone.
  rt::test::waitUntil([&] { return frame.window()->area()->subWindowList().isEmpty(); });

  // F1 where no window of ours has a help topic of its own: on the frame alone, and in a dialog of the
  // toolkit's; each opens the contents, which says the same.
  script.answer(rt::ButtonOk).answer(rt::ButtonOk);
  rt::test::press(frame.window(), Qt::Key_F1);
  QDialog plain(frame.window());
  auto* entry = new QLineEdit(&plain);
  plain.show();
  entry->setFocus();
  rt::test::press(&plain, Qt::Key_F1);
  // Three prompts from the first part and two from F1 just now; the script keeps counting across
  // both.
  ASSERT_EQ(script.shown().size(), 5u);
  EXPECT_EQ(script.captions().mid(3), (QStringList{"Help", "Help"}));
  EXPECT_EQ(script.shown()[4].text, script.shown()[0].text);
  EXPECT_EQ(rt::Help::topicsShown().mid(rt::Help::topicsShown().size() - 2), (QStringList{"Contents", "Contents"}));
}

TEST_F(FrameCommandsTest, WindowMenuListsTheOpenWindowsAndBringsAHiddenOneBack) {
  QMdiArea* area = frame.window()->area();
  auto open = [area](const QString& title) {
    auto* w = new QWidget;
    w->setWindowTitle(title);
    QMdiSubWindow* sub = area->addSubWindow(w);
    sub->show();
    return sub;
  };
  QMdiSubWindow* albums = open(QStringLiteral("Albums - 1 entries"));
  QMdiSubWindow* songs = open(QStringLiteral("Songs & Albums"));
  QMenu* windows = menuOf(action(-69));
  ASSERT_TRUE(windows);
  auto entries = [windows] {
    // The window entries are brought up to date when the menu is about to show, so the signal is
    // sent by hand to refresh them without opening the menu.
    emit windows->aboutToShow();
    QStringList texts;
    for (QAction* a : windows->actions())
      if (a->objectName() == "WindowEntry") texts << a->text() + (a->isChecked() ? "*" : "");
    return texts;
  };

  area->setActiveSubWindow(songs);
  albums->hide();
  // The hidden window is still listed, and the active one carries the mark. The ampersand in the
  // title is doubled so that the menu shows it instead of making the next letter a shortcut.
  EXPECT_EQ(entries(), (QStringList{"&1 Albums - 1 entries", "&2 Songs && Albums*"}));
  EXPECT_EQ(entries().size(), 2) << "opening the menu again lists each window once";

  rt::test::chooseMenu(frame.window(), {windows->title(), "1 Albums - 1 entries"});
  EXPECT_TRUE(albums->isVisible());
  EXPECT_EQ(area->activeSubWindow(), albums);

  // A minimized window is another case than a hidden one: choosing it must restore it as well as
  // activate it.
  songs->showMinimized();
  rt::test::chooseMenu(frame.window(), {windows->title(), "2 Songs & Albums"});
  EXPECT_FALSE(songs->isMinimized());
  EXPECT_EQ(area->activeSubWindow(), songs);

  delete albums;
  // With the first window gone, the remaining one moves up to number 1.
  EXPECT_EQ(entries(), (QStringList{"&1 Songs && Albums*"}));
  delete songs;
  EXPECT_TRUE(entries().isEmpty());
  EXPECT_FALSE(windows->actions().last()->isSeparator()) << "no separator left under Arrange Icons";
}

TEST_F(FrameCommandsTest, InsideATextEntryTheEditingKeysEditAndTheFramesShortcutsGiveWay) {
  QMdiArea* area = frame.window()->area();
  auto* window = new QWidget;
  auto* entry = new QLineEdit(QStringLiteral("1959"), window);
  auto* notes = new QPlainTextEdit(QStringLiteral("Recorded live"), window);
  notes->move(0, 40);
  auto* button = new QPushButton(QStringLiteral("Next"), window);
  button->move(0, 120);
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->show();
  frame.window()->activateWindow();
  area->setActiveSubWindow(sub);
  // Key presses need a focus widget in an active window, so the test stops here if activation
  // fails.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.window()));

  entry->setFocus();
  // Ctrl+A is also the frame's shortcut for the album list, as the last part of this test shows.
  // Here it must only select the text.
  QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(entry->selectedText(), "1959");
  QTest::keyClick(entry, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(entry->text(), "");
  QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(entry->text(), "1959");
  QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(entry, Qt::Key_C, Qt::ControlModifier);
  notes->setFocus();
  // Selecting everything first makes the paste replace the old notes, so the text must be exactly
  // the copied year.
  QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(notes->toPlainText(), "1959");
  settle();
  EXPECT_TRUE(runs().empty()) << ran().join(QLatin1Char(' ')).toStdString();

  // Outside an entry the same key is the frame's.
  button->setFocus();
  QTest::keyClick(button, Qt::Key_A, Qt::ControlModifier);
  settle();
  EXPECT_EQ(ran(), QStringList{"BrowseAlbums"});
  // Deletes the contained widget and its children too, leaving the area empty.
  delete sub;
}

TEST_F(FrameCommandsTest, AnAltLetterOfTheActiveWindowGoesToItsOwnPromptBeforeTheFramesMenu) {
  QMdiArea* area = frame.window()->area();
  auto* window = new QWidget;
  auto* artist = new QLineEdit(window);
  auto* prompt = new QLabel(QStringLiteral("&Release Date:"), window);
  prompt->move(0, 40);
  auto* released = new QLineEdit(QStringLiteral("1959"), window);
  released->move(80, 40);
  prompt->setBuddy(released);
  auto* next = new QPushButton(QStringLiteral("&Help me"), window);
  next->move(0, 80);
  int helped = 0;
  QObject::connect(next, &QPushButton::clicked, [&] { ++helped; });
  QMdiSubWindow* sub = area->addSubWindow(window);
  sub->show();
  frame.window()->activateWindow();
  area->setActiveSubWindow(sub);
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.window()));

  // Twice each: the frame's menus are "&Reports" and "&Help" as well.
  for (int i = 0; i < 2; ++i) {
    // Focus goes back to the first entry each time, so that arriving at the release date is a real
    // move in the second round as well.
    artist->setFocus();
    QTest::keyClick(artist, Qt::Key_R, Qt::AltModifier);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), released) << i;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << i;
    // The letter must not be typed into the entry or replace its contents.
    EXPECT_EQ(released->text(), "1959");
  }
  for (int i = 0; i < 2; ++i) {
    artist->setFocus();
    QTest::keyClick(artist, Qt::Key_H, Qt::AltModifier);
    // A button's shortcut clicks it with a short animation, and clicked is sent only when that
    // ends. Merely processing events could return too early.
    QTest::qWait(300);
    EXPECT_EQ(helped, i + 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << i;
  }
  delete sub;
}

// Eight lists whose least size is more than an eighth of the frame's area: Window > Tile and Cascade
// arrange them inside the area and leave the frame as it was.
TEST_F(FrameCommandsTest, TileAndCascadeKeepTheFrameAndEveryWindowInsideIt) {
  QMdiArea* area = frame.window()->area();
  const QRect screen = frame.window()->screen()->availableGeometry();
  // Three quarters of the screen leaves the frame room to grow, so growth forced by the
  // arrangement would be seen.
  frame.window()->setGeometry(screen.x() + 40, screen.y() + 60, screen.width() * 3 / 4, screen.height() * 3 / 4);
  frame.window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.window()));
  std::vector<QMdiSubWindow*> lists;
  for (int i = 0; i < 8; ++i) {
    auto* list = new QWidget;
    list->setWindowTitle(QStringLiteral("List %1").arg(i + 1));
    // Half the width by a third of the height is one sixth of the area, so eight such windows need
    // 8/6 of it and cannot be tiled without overlapping.
    list->setMinimumSize(area->viewport()->width() / 2, area->viewport()->height() / 3);
    lists.push_back(area->addSubWindow(list));
    lists.back()->show();
  }
  // One maximized window is part of the starting state; arranging must bring it back to normal
  // size.
  lists[2]->showMaximized();
  const QRect before = frame.window()->geometry();
  QMenu* windowMenu = menuOf(action(-69));
  ASSERT_TRUE(windowMenu);
  // Hides the fixture's choose within this test: this one goes through the menu by its text
  // instead of a control number.
  auto choose = [&](const QString& text) {
    rt::test::chooseMenu(frame.window(), {windowMenu->title(), text});
    settle();
  };
  for (const QString item : {"T&ile", "&Cascade"}) {
    SCOPED_TRACE(item.toStdString());
    choose(item);
    EXPECT_EQ(frame.window()->geometry(), before);
    EXPECT_TRUE(screen.contains(frame.window()->frameGeometry()));
    for (QMdiSubWindow* sub : lists) {
      EXPECT_FALSE(sub->isMaximized());
      EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()))
          << sub->windowTitle().toStdString() << " " << sub->x() << "," << sub->y() << " " << sub->width() << "x"
          << sub->height();
      // Fitting into the area must not be bought by squeezing a window below its least width.
      EXPECT_GE(sub->widget()->width(), sub->widget()->minimumWidth());
    }
  }
  // Tiled, each window has a place of its own: no two start at the same corner.
  choose(QStringLiteral("T&ile"));
  // A set keeps equal corners once, so its size matches the number of windows only if all of them
  // start at different points.
  std::set<std::pair<int, int>> corners;
  for (QMdiSubWindow* sub : lists) corners.insert({sub->x(), sub->y()});
  EXPECT_EQ(corners.size(), lists.size());
  for (QMdiSubWindow* sub : lists) delete sub;
}

// A stand-in splash: a window of its own that stays up until something closes it.
QPointer<QWidget>& splashWindow() {
  // A QPointer becomes null by itself when its widget is deleted, so the test can see the splash
  // disappear without touching a dead object.
  static QPointer<QWidget> w;
  return w;
}
// While this is false the registered procedure returns at once, so a frame opened by another test
// gets no splash window from it.
bool splashWanted = false;

// Uses no fixture, because each round needs a sandbox, tables and a frame of its own, with the
// frame opened only after the splash procedure is in place.
TEST(FrameSplash, TheFirstCommandClosesTheSplashEvenBeforeItsWindowOpened) {
  rt::Procedures::add(QStringLiteral("SplashWindow"), [](rt::Invocation) {
    if (!splashWanted) return;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("SplashWindow"));
    // Closing must also delete the widget, as the test recognises a closed splash by the pointer
    // turning null.
    w->setAttribute(Qt::WA_DeleteOnClose);
    rt::Thread::current().attachWindow(w);
    w->show();
    splashWindow() = w;
  });
  frametest::fake({"BrowseSongs"});
  splashWanted = true;
  // The first round sends the command with the splash visible. The second sends it straight after
  // opening, without waiting for the splash, so the request to close can come before there is a
  // window.
  for (bool waitForSplash : {true, false}) {
    SCOPED_TRACE(waitForSplash ? "splash up" : "splash not yet open");
    rt::test::Sandbox box;
    tvp::RegisterTables();
    runs().clear();
    {
      // The inner block destroys the frame before the configuration table is closed below.
      tvp::Frame frame;
      frame.open();
      if (waitForSplash) ASSERT_TRUE(rt::test::waitUntil([] { return splashWindow() && splashWindow()->isVisible(); }));
      rt::postAccepted(tvp::FrameThread, -32);
      ASSERT_TRUE(rt::test::waitUntil([] { return !runs().empty(); }));
      EXPECT_TRUE(rt::test::waitUntil([] { return splashWindow().isNull(); })) << "the splash closed";
    }
    tvp::Configuration.close();
  }
  splashWanted = false;
}

}  // namespace

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/LateFrames.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/WindowPosition.h"

inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

namespace {

const QString kIni = QStringLiteral(".\\POSITION.INI");

QString read(const QString& section, const char* key) {
  return rt::Ini::get(section, QString::fromLatin1(key), QStringLiteral("<none>"), kIni);
}

void write(const QString& section, const QString& maximize, int x, int y, int w, int h) {
  rt::Ini::put(section, QStringLiteral("Maximize"), maximize, kIni);
  rt::Ini::putNumber(section, QStringLiteral("XPosit"), x, kIni);
  rt::Ini::putNumber(section, QStringLiteral("YPosit"), y, kIni);
  rt::Ini::putNumber(section, QStringLiteral("Width"), w, kIni);
  rt::Ini::putNumber(section, QStringLiteral("Height"), h, kIni);
}

const QRect kDesign(30, 40, 320, 200);

// A window opened at its designed place, as a window procedure opens it.
std::unique_ptr<rt::Window> openWindow(const QString& name) {
  auto w = std::make_unique<rt::Window>(name);
  w->setGeometry(kDesign);
  w->show();
  return w;
}

TEST(WindowPosition, SavedStateIsWrittenInOrderAndReopensThere) {
  rt::test::Sandbox sandbox;
  {
    auto w = openWindow(QStringLiteral("BrowseSongs"));
    w->setGeometry(110, 120, 400, 250);
    rt::SaveWindowPosition(w.get(), QStringLiteral("BrowseSongs"), kIni);
  }
  EXPECT_EQ(rt::Ini::keys(QStringLiteral("BrowseSongs"), kIni),
            (QStringList{"Maximize", "XPosit", "YPosit", "Width", "Height"}));
  EXPECT_EQ(read(QStringLiteral("BrowseSongs"), "Maximize"), "No");
  EXPECT_EQ(read(QStringLiteral("BrowseSongs"), "XPosit"), "110");
  EXPECT_TRUE(sandbox.readFile(QStringLiteral("POSITION.INI")).contains("[BrowseSongs]"));

  auto again = openWindow(QStringLiteral("BrowseSongs"));
  rt::RestoreWindowPosition(again.get(), QStringLiteral("BrowseSongs"), kIni);
  EXPECT_EQ(again->geometry(), QRect(110, 120, 400, 250));
  EXPECT_FALSE(again->isMaximized());
}

TEST(WindowPosition, MaximisedWindowReopensMaximisedAndReturnsToItsNormalSize) {
  rt::test::Sandbox sandbox;
  {
    auto w = openWindow(QStringLiteral("UpdateAlbum"));
    w->setGeometry(60, 70, 380, 260);
    w->showMaximized();
    ASSERT_TRUE(rt::test::waitUntil([&] { return w->geometry().width() > 380; }));
    rt::SaveWindowPosition(w.get(), QStringLiteral("UpdateAlbum"), kIni);
    EXPECT_FALSE(w->isMaximized());
  }
  EXPECT_EQ(read(QStringLiteral("UpdateAlbum"), "Maximize"), "Yes");
  EXPECT_EQ(read(QStringLiteral("UpdateAlbum"), "Width"), "380");

  auto again = openWindow(QStringLiteral("UpdateAlbum"));
  rt::RestoreWindowPosition(again.get(), QStringLiteral("UpdateAlbum"), kIni);
  EXPECT_TRUE(again->isMaximized());
  again->showNormal();
  EXPECT_TRUE(rt::test::waitUntil([&] { return again->geometry() == QRect(60, 70, 380, 260); }))
      << again->geometry().x() << "," << again->geometry().y() << " " << again->width() << "x" << again->height();
}

TEST(WindowPosition, MinimisedWindowKeepsTheValuesOfItsPreviousClose) {
  rt::test::Sandbox sandbox;
  write(QStringLiteral("BrowseMedia"), QStringLiteral("No"), 15, 25, 300, 180);
  auto w = openWindow(QStringLiteral("BrowseMedia"));
  w->setGeometry(200, 210, 350, 220);
  w->showMinimized();
  rt::SaveWindowPosition(w.get(), QStringLiteral("BrowseMedia"), kIni);
  EXPECT_EQ(read(QStringLiteral("BrowseMedia"), "XPosit"), "15");
  EXPECT_EQ(read(QStringLiteral("BrowseMedia"), "Width"), "300");
}

TEST(WindowPosition, MissingOrZeroValuesLeaveTheDesignedPlace) {
  struct Case {
    const char* what;
    bool written;
    QString maximize;
    int x, y, w, h;
    bool fixedSize;
    QRect expected;
    bool maximised;
  } const cases[] = {
      {"first start, no section", false, "Yes", 0, 0, 0, 0, false, kDesign, false},
      {"width 0 keeps the design", true, "No", 90, 80, 0, 200, false, kDesign, false},
      {"height 0 keeps the design", true, "No", 90, 80, 300, 0, false, kDesign, false},
      {"a fixed-size window only moves", true, "No", 90, 80, 500, 400, true, QRect(90, 80, 320, 200), false},
      {"a complete entry moves and sizes", true, "No", 90, 80, 500, 400, false, QRect(90, 80, 500, 400), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::test::Sandbox sandbox;
    if (c.written) write(QStringLiteral("UpdateSong"), c.maximize, c.x, c.y, c.w, c.h);
    auto w = openWindow(QStringLiteral("UpdateSong"));
    if (c.fixedSize) w->setFixedSize(kDesign.size());
    rt::RestoreWindowPosition(w.get(), QStringLiteral("UpdateSong"), kIni);
    EXPECT_EQ(w->isMaximized(), c.maximised);
    if (!c.maximised) {
      EXPECT_EQ(w->geometry(), c.expected);
    }
  }
}

// A saved place of 0: inside the frame, where places count from 1, no place was saved, and the window keeps
// its design (a left edge of 0 even its normal state). A window of its own on the screen counts its place
// from the screen's corner, where 0 is a place like any other (its title bar or border lay off the screen):
// the saved size is kept and the place fitted onto the screen, and its saved state is taken.
TEST(WindowPosition, ASavedPlaceOfZeroIsNoPlaceInsideTheFrameAndAFittedOneOnTheScreen) {
  struct Case {
    const char* what;
    bool insideFrame;
    QString maximize;
    int x, y;
    bool maximised;
  } const cases[] = {
      {"left edge 0 in the frame ignores even Maximize", true, "Yes", 0, 90, false},
      {"top edge 0 in the frame keeps the design but maximises", true, "Yes", 90, 0, true},
      {"left and top edge 0 in the frame", true, "No", 0, 0, false},
      {"left edge 0 on the screen", false, "No", 0, 90, false},
      {"top edge 0 on the screen", false, "No", 90, 0, false},
      {"title bar above the screen's top left corner", false, "No", 0, 0, false},
      {"left edge 0 on the screen, maximised", false, "Yes", 0, 90, true},
  };
  const QSize saved(420, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::test::Sandbox sandbox;
    write(QStringLiteral("Main"), c.maximize, c.x, c.y, saved.width(), saved.height());
    QMdiArea area;
    std::unique_ptr<rt::Window> top;
    QWidget* outer;
    rt::Window* w;
    if (c.insideFrame) {
      area.resize(700, 500);
      area.show();
      w = new rt::Window(QStringLiteral("Main"));
      outer = area.addSubWindow(w);
      outer->setGeometry(kDesign);
      outer->show();
    } else {
      top = openWindow(QStringLiteral("Main"));
      w = top.get();
      outer = w;
    }
    rt::RestoreWindowPosition(w, QStringLiteral("Main"), kIni);
    EXPECT_EQ(outer->isMaximized(), c.maximised);
    if (c.maximised) continue;
    if (c.insideFrame) {
      EXPECT_EQ(outer->geometry(), kDesign);
      continue;
    }
    EXPECT_EQ(outer->size(), saved) << "the saved size is kept";
    EXPECT_EQ(outer->geometry(), rt::placeOnScreen(outer, c.x, c.y, saved.width(), saved.height()))
        << "the place fitted onto the screen, with room for the window's frame";
    EXPECT_TRUE(outer->screen()->availableGeometry().contains(outer->geometry()));
  }
}

TEST(WindowPosition, WindowMaximisedAtRestoreOnlyTakesTheSavedState) {
  rt::test::Sandbox sandbox;
  write(QStringLiteral("Main"), QStringLiteral("No"), 90, 80, 500, 400);
  auto w = openWindow(QStringLiteral("Main"));
  w->showMaximized();
  rt::RestoreWindowPosition(w.get(), QStringLiteral("Main"), kIni);
  EXPECT_FALSE(w->isMaximized());
  EXPECT_TRUE(rt::test::waitUntil([&] { return w->geometry() == kDesign; }));
}

TEST(WindowPosition, FrameChildrenAndTheThreadsOwnWindowKeepTheirPlace) {
  rt::test::Sandbox sandbox;
  QMdiArea area;
  area.resize(700, 500);
  area.show();
  auto* list = new rt::Window(QStringLiteral("BrowseAlbums"));
  QMdiSubWindow* sub = area.addSubWindow(list);
  sub->setGeometry(20, 30, 300, 200);
  sub->show();
  sub->showMaximized();
  rt::SaveWindowPosition(list, QStringLiteral("BrowseAlbums"), kIni);
  EXPECT_EQ(read(QStringLiteral("BrowseAlbums"), "Maximize"), "Yes");
  EXPECT_EQ(read(QStringLiteral("BrowseAlbums"), "XPosit"), "21") << "counted from 1 at the area's corner";
  EXPECT_EQ(read(QStringLiteral("BrowseAlbums"), "Height"), "200");

  sub->setGeometry(5, 5, 100, 100);
  rt::RestoreWindowPosition(QStringLiteral("BrowseAlbums"), kIni);
  EXPECT_TRUE(sub->isMaximized()) << "the calling thread's window is the list";
  sub->showNormal();
  EXPECT_EQ(sub->geometry(), QRect(20, 30, 300, 200));

  // Tiled into the area's corners, windows come back there too.
  for (const QRect& tiled : {QRect(0, 0, 350, 250), QRect(0, 250, 350, 250), QRect(350, 0, 350, 250)}) {
    sub->setGeometry(tiled);
    rt::SaveWindowPosition(list, QStringLiteral("BrowseAlbums"), kIni);
    sub->setGeometry(40, 40, 200, 150);
    rt::RestoreWindowPosition(list, QStringLiteral("BrowseAlbums"), kIni);
    EXPECT_EQ(sub->geometry(), tiled);
  }
}

// Places written by hand or by another program, under either program's keys: each window opens whole on
// the screen (a frame child inside its frame), at least its minimum size and at most the screen's.
TEST(WindowPosition, ASavedPlaceOffTheScreenOrLargerThanItIsKeptOnIt) {
  rt::test::Sandbox sandbox;
  struct Case {
    const char* x;
    const char* y;
    const char* width;
    const char* height;
  };
  const Case cases[] = {
      {"-2147483648", "-2147483648", "100000", "100000"},
      {"4294967297", "99999999999", "-5", "1"},
      {"100000", "20", "300", "2147483647"},
  };
  const rt::PositionKeys keySets[] = {{}, {QStringLiteral("XPos"), QStringLiteral("YPos"), false}};
  QMdiArea area;
  area.resize(700, 500);
  area.show();
  auto* child = new rt::Window(QStringLiteral("BrowseAlbums"));
  child->setMinimumSize(120, 80);
  QMdiSubWindow* sub = area.addSubWindow(child);
  sub->show();
  auto top = openWindow(QStringLiteral("Main"));
  top->setMinimumSize(150, 100);
  for (const rt::PositionKeys& keys : keySets)
    for (const Case& c : cases) {
      SCOPED_TRACE(keys.x.toStdString() + " " + c.x + " " + c.y + " " + c.width + " " + c.height);
      for (const char* section : {"Main", "BrowseAlbums"})
        rt::Ini::put(QString::fromLatin1(section),
                     {{keys.x, c.x}, {keys.y, c.y}, {"Width", c.width}, {"Height", c.height}, {"Maximize", "No"}}, kIni);

      rt::RestoreWindowPosition(top.get(), QStringLiteral("Main"), kIni, keys);
      const QRect screen = top->screen()->availableGeometry();
      EXPECT_TRUE(screen.contains(top->geometry())) << top->geometry().x() << "," << top->geometry().y();
      EXPECT_GE(top->width(), 150);
      EXPECT_GE(top->height(), 100);

      rt::RestoreWindowPosition(child, QStringLiteral("BrowseAlbums"), kIni, keys);
      EXPECT_TRUE(area.viewport()->rect().contains(sub->geometry())) << sub->geometry().x() << "," << sub->geometry().y();
      EXPECT_GE(sub->width(), sub->minimumSizeHint().width());
    }
}

// The window base's option: the saved place is taken once the window is placed and written back as it
// closes, once, under the procedure's name in its PositionIniName; a window never opened writes nothing.
TEST(WindowPosition, AWindowKeepingItsPositionTakesItWhenPlacedAndWritesItOnceAsItCloses) {
  rt::test::Sandbox sandbox;
  write(QStringLiteral("GetThing"), QStringLiteral("No"), 100, 120, 300, 200);
  QPointer<rt::Window> w = new rt::Window(QStringLiteral("GetThing"));
  w->setDesignSize(160, 100);
  w->keepPosition();
  const QSize designed = w->size();
  EXPECT_NE(designed, QSize(300, 200)) << "nothing is applied before the window is placed";
  w->run(rt::Invocation::Started);
  EXPECT_EQ(w->geometry(), QRect(100, 120, 300, 200));

  w->setGeometry(140, 150, 320, 210);
  w->done(QDialog::Accepted);
  EXPECT_EQ(read(QStringLiteral("GetThing"), "XPosit"), "140");
  EXPECT_EQ(read(QStringLiteral("GetThing"), "Width"), "320");
  rt::Ini::putNumber(QStringLiteral("GetThing"), QStringLiteral("XPosit"), 7, kIni);
  if (w) w->done(QDialog::Rejected);
  EXPECT_EQ(read(QStringLiteral("GetThing"), "XPosit"), "7") << "a second close writes nothing";
  delete w;

  auto unopened = std::make_unique<rt::Window>(QStringLiteral("NeverShown"));
  unopened->keepPosition();
  unopened->done(QDialog::Rejected);
  EXPECT_EQ(read(QStringLiteral("NeverShown"), "Maximize"), "<none>");
}

// A tool window that is no window procedure keeps its place the same way, here only its place: the saved
// one is taken at once, the window's own size stays, and as it closes its place alone is written back.
TEST(WindowPosition, AToolWindowKeepingOnlyItsPlaceTakesItAtOnceAndWritesItAsItCloses) {
  rt::test::Sandbox sandbox;
  const rt::PositionKeys keys{QStringLiteral("WindowXposition"), QStringLiteral("WindowYposition"), false, true};
  const QString ini = QStringLiteral(".\\bandset.ini");
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  rt::Ini::put(QStringLiteral("PropertiesBox"),
               {{keys.x, QString::number(screen.left() + 200)}, {keys.y, QString::number(screen.top() + 150)},
                {"Width", "999"}, {"Height", "999"}, {"Maximize", "Yes"}}, ini);
  auto tool = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  tool->resize(160, 240);
  rt::keepPosition(tool.get(), QStringLiteral("PropertiesBox"), ini, keys);
  EXPECT_EQ(tool->pos(), QPoint(screen.left() + 200, screen.top() + 150));
  EXPECT_EQ(tool->size(), QSize(160, 240));
  tool->show();
  EXPECT_FALSE(tool->isMaximized());

  for (const char* other : {"Width", "Height", "Maximize"})
    rt::Ini::remove(QStringLiteral("PropertiesBox"), QString::fromLatin1(other), ini);
  tool->move(screen.left() + 320, screen.top() + 260);
  tool->close();
  EXPECT_EQ(rt::Ini::get(QStringLiteral("PropertiesBox"), keys.x, {}, ini), QString::number(screen.left() + 320));
  EXPECT_EQ(rt::Ini::get(QStringLiteral("PropertiesBox"), keys.y, {}, ini), QString::number(screen.top() + 260));
  for (const char* other : {"Width", "Height", "Maximize"})
    EXPECT_FALSE(rt::Ini::contains(QStringLiteral("PropertiesBox"), QString::fromLatin1(other), ini)) << other;

  // Nothing saved: the window stays where it was put.
  auto unsaved = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  unsaved->move(screen.left() + 5, screen.top() + 6);
  rt::keepPosition(unsaved.get(), QStringLiteral("Nothing"), ini, keys);
  EXPECT_EQ(unsaved->pos(), QPoint(screen.left() + 5, screen.top() + 6));
}

// A program's frame started again and again, each time taking its place from the file and writing it back
// as it closes: the place neither drifts by the difference between the guessed frame and the real one nor
// follows where the window manager first put the window; a place that would leave the real frame off an
// edge of the screen (top, bottom, right) is moved or shrunk just enough once, and kept from then on.
TEST(WindowPosition, APlaceKeptAcrossRestartsStaysPutAndOnTheScreenWithItsRealFrame) {
  rt::test::Sandbox sandbox;
  const rt::PositionKeys keys{QStringLiteral("XPos"), QStringLiteral("YPos"), false};
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QMargins frame(1, 20, 1, 5);
  const int right = screen.right() + 1, bottom = screen.bottom() + 1;
  const struct {
    QRect saved, kept;
  } cases[] = {
      {{screen.left() + 20, screen.top() + 20, 400, 300}, {screen.left() + 20, screen.top() + 20, 400, 300}},
      {{screen.left() + 1, screen.top() + 1, 400, 300}, {screen.left() + 1, screen.top() + 20, 400, 300}},
      {{screen.left() + 100, bottom - 300, 400, 300}, {screen.left() + 100, bottom - 305, 400, 300}},
      {{right - 400, screen.top() + 20, 400, screen.height()}, {right - 401, screen.top() + 20, 400, screen.height() - 25}},
  };
  for (const auto& [saved, expected] : cases) {
    SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4").arg(saved.x()).arg(saved.y()).arg(saved.width()).arg(saved.height()).toStdString());
    rt::Ini::put(QStringLiteral("Main"), {{keys.x, QString::number(saved.x())}, {keys.y, QString::number(saved.y())},
                                          {"Width", QString::number(saved.width())},
                                          {"Height", QString::number(saved.height())}, {"Maximize", "No"}}, kIni);
    for (int start = 1; start <= 4; ++start) {
      // The window manager's own place comes first at every other start.
      const bool ownPlaceFirst = start % 2 == 0;
      SCOPED_TRACE(start);
      rt::test::LateFrames windowManager(frame);
      // The test's window manager gives the only frame.
      QWidget window(nullptr, Qt::FramelessWindowHint);
      window.resize(300, 200);
      window.show();
      rt::RestoreWindowPosition(&window, QStringLiteral("Main"), kIni, keys);
      windowManager.frame(&window, ownPlaceFirst ? screen.center() - QPoint(150, 100) : window.geometry().topLeft());
      const QRect placed = window.geometry();
      EXPECT_EQ(placed, expected);
      rt::SaveWindowPosition(&window, QStringLiteral("Main"), kIni, keys);
    }
    const QRect kept(read(QStringLiteral("Main"), "XPos").toInt(), read(QStringLiteral("Main"), "YPos").toInt(),
                     read(QStringLiteral("Main"), "Width").toInt(), read(QStringLiteral("Main"), "Height").toInt());
    EXPECT_EQ(kept, expected);
  }
}

}  // namespace

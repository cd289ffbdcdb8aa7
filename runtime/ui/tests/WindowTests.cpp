#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMdiArea>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <utility>
#include <vector>

#include "runtime/devices/ScriptedDesktop.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/FrameWithLists.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/UserInput.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/DialogUnits.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Progress.h"
#include "runtime/ui/QtPrompts.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/Window.h"
#include "runtime/ui/WindowOwners.h"

namespace {

TEST(DialogUnits, ConvertFromTheFontAndBackWithoutDrift) {
  const rt::DialogUnits du(rt::windowFont());
  EXPECT_GT(du.baseX(), 2);
  EXPECT_GT(du.baseY(), du.baseX());
  EXPECT_EQ(du.toPixelsX(4), du.baseX());
  EXPECT_EQ(du.toPixelsY(8), du.baseY());
  EXPECT_EQ(du.toPixelsX(-4), -du.baseX());
  for (int units = 0; units <= 600; ++units) {
    ASSERT_EQ(du.fromPixelsX(du.toPixelsX(units)), units);
    ASSERT_EQ(du.fromPixelsY(du.toPixelsY(units)), units);
  }
  QFont big = rt::windowFont();
  big.setPointSize(16);
  EXPECT_GT(rt::DialogUnits(big).baseX(), du.baseX());
}

TEST(Window, PlacesControlsInDialogUnitsAndNumbersThem) {
  rt::Window w(QStringLiteral("BrowseMedia"));
  w.setDesignSize(258, 102);
  w.setMinimumDesignSize(50, 50);
  const rt::DialogUnits& du = w.units();
  EXPECT_EQ(w.objectName(), "BrowseMedia");
  EXPECT_EQ(w.size(), QSize(du.toPixelsX(258), du.toPixelsY(102)));
  EXPECT_EQ(w.minimumSize(), QSize(du.toPixelsX(50), du.toPixelsY(50)));

  auto* entry = new QLineEdit(&w);
  auto* ok = new QPushButton(QStringLiteral("&OK"), &w);
  auto* prompt = new QLabel(QStringLiteral("A rather long prompt text"), &w);
  EXPECT_EQ(w.place(entry, 10, 20, 100, 12), 1);
  EXPECT_EQ(w.place(ok, 200, 80, 45, 14, 9), 9);
  EXPECT_EQ(w.place(prompt, 10, 5, 1, 10), 10);
  EXPECT_EQ(entry->geometry(), du.toPixels(QRect(10, 20, 100, 12)));
  EXPECT_EQ(ok->geometry(), du.toPixels(QRect(200, 80, 45, 14)));
  EXPECT_EQ(prompt->width(), prompt->sizeHint().width());
  EXPECT_EQ(rt::findControl(&w, 9), ok);
  EXPECT_EQ(rt::controlNumber(entry), 1);
  EXPECT_EQ(rt::findControl(&w, 2), nullptr);

  w.setFixedDesignSize(100, 60);
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
}

TEST(Window, F1RecordsTheHelpTopicAndOpensOnlyAHelpFileThatExists) {
  rt::test::Sandbox sandbox;
  rt::test::ScriptedDesktop desktop;
  rt::test::ScriptedPrompts prompts;
  rt::Help::setFile(QStringLiteral("TVP.HLP"));
  rt::Window w(QStringLiteral("BrowseCategories"));
  w.setHelpTopic(QStringLiteral("BrowseCategories"));
  prompts.answer(rt::ButtonOk);
  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_EQ(rt::Help::topicsShown().last(), "BrowseCategories");
  EXPECT_TRUE(desktop.opened.isEmpty());
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].caption, "Help");
  EXPECT_EQ(prompts.shown()[0].text, "The help files are not part of this system, so there is no help to show.");

  // A file of that name that is no help document is named in the message, and not opened.
  sandbox.writeFile(QStringLiteral("TVP.HLP"), "\x7f" "ELF\x02\x01\x01");
  prompts.answer(rt::ButtonOk);
  EXPECT_FALSE(rt::Help::show(QStringLiteral("Tips")));
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_TRUE(prompts.shown()[1].text.contains("TVP.HLP is not a help document")) << prompts.shown()[1].text.toStdString();

  sandbox.writeFile(QStringLiteral("TVP.HLP"), "<!DOCTYPE html>\n<html><body>help</body></html>\n");
  EXPECT_TRUE(rt::Help::show(QStringLiteral("Tips")));
  EXPECT_EQ(rt::Help::topicsShown().last(), "Tips");
  ASSERT_EQ(desktop.opened.size(), 1);
  EXPECT_TRUE(desktop.opened[0].toLocalFile().endsWith(QStringLiteral("/TVP.HLP")));
  EXPECT_EQ(prompts.shown().size(), 2u);
}

// Answers Escape by staying open a while, as a window finishing its job does.
class Finishing : public rt::Window {
 public:
  Finishing() : Window(QStringLiteral("Finishing")) {}
  int asked = 0;
  void reject() override {
    ++asked;
    QTimer::singleShot(150, this, [this] { Window::reject(); });
  }
};

TEST(Window, CloseDownWaitsForAWindowStillOpenAfterItWasAskedOnceAndThenGoesOn) {
  int after = 0;
  Finishing w;
  rt::test::onNextModal([&after](QDialog*) { rt::closeModalWindows([&after] { ++after; }); },
                        QStringLiteral("Finishing"));
  EXPECT_EQ(w.run(rt::Invocation::Called), rt::ResponseCancelled);
  EXPECT_EQ(w.asked, 1);
  EXPECT_TRUE(rt::closedDown(&w));
  EXPECT_TRUE(rt::test::waitUntil([&after] { return after == 1; }));
}

TEST(Window, StartedInTheFrameAreaItOpensAtItsDesignSizeAndThenTakesItsPlacement) {
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  rt::Window::setFrameArea(&area);
  struct Case {
    const char* name;
    bool placement;  // a saved place and size applied before the window was run
  } const cases[] = {{"design size", false}, {"saved place", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* w = new rt::Window(QStringLiteral("PutSongsOnClipboard"));
    w->setDesignSize(200, 120);
    w->setMinimumDesignSize(100, 60);
    const QSize design = w->size();
    QRect placedAt;
    w->whenPlaced([&] {
      ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(w->parentWidget())) << "placed only once it is in the area";
      if (c.placement) rt::outerWindow(w)->setGeometry(40, 30, design.width() + 100, design.height() + 80);
      placedAt = rt::outerWindow(w)->geometry();
    });
    w->run(rt::Invocation::Started);
    QPointer<rt::Window> open = w;
    ASSERT_TRUE(rt::test::waitUntil([&] { return w->isVisible(); }));
    EXPECT_EQ(rt::outerWindow(w)->geometry(), placedAt);
    if (c.placement) EXPECT_EQ(placedAt, QRect(40, 30, design.width() + 100, design.height() + 80));
    else EXPECT_EQ(w->size(), design) << "the area would give a window without a layout its minimum";
    w->reject();
    EXPECT_TRUE(rt::test::waitUntil([&] { return !open; }));
  }
  rt::Window::setFrameArea(nullptr);
}

// A window opened while another in the frame is maximised shows maximised as well; what it keeps for its
// next opening is its own state, and a window too fixed in size to be maximised stays as it is.
TEST(Window, AWindowOpenedWhileAnotherIsMaximisedShowsMaximisedAndKeepsItsOwnState) {
  rt::test::Sandbox sandbox;
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  rt::Window::setFrameArea(&area);
  auto* first = new rt::Window(QStringLiteral("XploreSongs"));
  first->setDesignSize(200, 120);
  first->keepPosition();
  first->run(rt::Invocation::Started);
  rt::outerWindow(first)->showMaximized();
  auto* second = new rt::Window(QStringLiteral("BrowseSongs"));
  second->setDesignSize(200, 120);
  second->keepPosition();
  second->run(rt::Invocation::Started);
  QCoreApplication::processEvents();
  EXPECT_TRUE(rt::outerWindow(second)->isMaximized());
  EXPECT_TRUE(rt::outerWindow(first)->isMaximized());
  auto* fixed = new rt::Window(QStringLiteral("CDBinderPages"));
  fixed->setFixedDesignSize(150, 90);
  fixed->run(rt::Invocation::Started);
  QCoreApplication::processEvents();
  EXPECT_FALSE(rt::outerWindow(fixed)->isMaximized());
  EXPECT_EQ(fixed->size(), fixed->designSize());
  fixed->reject();

  QPointer<rt::Window> closing = second;
  second->reject();
  ASSERT_TRUE(rt::test::waitUntil([&] { return !closing; }));
  const QString ini = QStringLiteral(".\\POSITION.INI");
  EXPECT_EQ(rt::Ini::get(QStringLiteral("BrowseSongs"), QStringLiteral("Maximize"), QString(), ini), "No");
  const qint64 width = rt::Ini::getNumber(QStringLiteral("BrowseSongs"), QStringLiteral("Width"), 0, ini);
  EXPECT_GT(width, 0);
  EXPECT_LT(width, area.viewport()->width()) << "its normal size, not the maximised one";
  EXPECT_TRUE(rt::outerWindow(first)->isMaximized()) << "the one left keeps its state";
  first->reject();
  closing = first;
  ASSERT_TRUE(rt::test::waitUntil([&] { return !closing; }));
  EXPECT_EQ(rt::Ini::get(QStringLiteral("XploreSongs"), QStringLiteral("Maximize"), QString(), ini), "Yes");
  rt::Window::setFrameArea(nullptr);
}

TEST(Window, ATitleLongerThanTheWindowWidensItAtPlacementAndAShortOneChangesNothing) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed size" : "resizable");
    rt::Window shortTitle(QStringLiteral("ProcessShort"));
    shortTitle.setWindowTitle(QStringLiteral("Go"));
    rt::Window longTitle(QStringLiteral("ProcessLong"));
    longTitle.setWindowTitle(QStringLiteral("Creating the Artist Database from the Song Records"));
    for (rt::Window* w : {&shortTitle, &longTitle}) {
      if (fixed) w->setFixedDesignSize(162, 64);
      else w->setDesignSize(162, 64);
    }
    const QSize design = shortTitle.size();
    shortTitle.show();
    longTitle.show();
    EXPECT_EQ(shortTitle.size(), design);
    EXPECT_EQ(shortTitle.designSize(), design);
    EXPECT_GT(longTitle.width(), design.width());
    EXPECT_GT(longTitle.width(), QFontMetrics(longTitle.font()).horizontalAdvance(longTitle.windowTitle()));
    EXPECT_EQ(longTitle.height(), design.height());
    EXPECT_EQ(longTitle.designSize(), longTitle.size()) << "the widened size is the one the window is designed at";
  }
}

// A form whose sheet, as designed, leaves its page too low for the entry on it: the sheet grows, the buttons
// below it move down with the window's bottom edge, and nothing else moves.
TEST(Window, ASheetTooLowForItsPageGrowsAndWhatIsBelowItMovesDown) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed size" : "resizable");
    rt::Window w(QStringLiteral("UpdateArtists"));
    if (fixed) w.setFixedDesignSize(273, 56);
    else w.setDesignSize(273, 56);
    auto* sheet = new QTabWidget(&w);
    auto* page = new QWidget;
    sheet->addTab(page, QStringLiteral("General"));
    w.place(sheet, 4, 4, 265, 30);
    auto* prompt = new QLabel(QStringLiteral("&Artist:"), page);
    auto* entry = new QLineEdit(page);
    w.place(prompt, 6, 6, 0, 10);
    w.place(entry, 40, 4, 215, 12);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &w);
    w.place(ok, 126, 38, 45, 14);
    const QRect okDesigned = ok->geometry();
    const int designedHeight = w.height();
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->rect().contains(entry->geometry()))
        << "entry bottom " << entry->geometry().bottom() << ", page " << page->height();
    EXPECT_GE(ok->y(), sheet->geometry().bottom()) << "the buttons stay below the sheet";
    EXPECT_EQ(ok->y() - okDesigned.y(), w.height() - designedHeight) << "they move as far as the window grows";
    EXPECT_EQ(ok->x(), okDesigned.x());
    EXPECT_EQ(sheet->pos(), w.units().toPixels(QRect(4, 4, 0, 0)).topLeft());
    EXPECT_EQ(w.designSize(), w.size());
    EXPECT_EQ(w.minimumSize() == w.maximumSize(), fixed);
  }
}

// A window laid out by a layout opens, and stays, no smaller than the layout needs: its prompts and
// options are never squeezed below their texts.
TEST(Window, ALaidOutWindowIsNeverSmallerThanItsLayoutNeeds) {
  rt::Window w(QStringLiteral("XploreFormatBrowseBox"));
  auto* row = new QHBoxLayout(&w);
  std::vector<QRadioButton*> options;
  for (const char* text : {"Decimal", "Left", "Center", "Right"}) {
    options.push_back(new QRadioButton(QString::fromLatin1(text), &w));
    row->addWidget(options.back());
  }
  w.setDesignSize(60, 40);
  w.setMinimumDesignSize(20, 20);
  w.show();
  w.resize(10, 10);
  QCoreApplication::processEvents();
  EXPECT_GE(w.minimumWidth(), row->totalMinimumSize().width());
  for (const QRadioButton* o : options) EXPECT_GE(o->width(), o->minimumSizeHint().width()) << o->text().toStdString();
}

}  // namespace

namespace {

using rt::test::startOn;

// A window called modal to its caller on that thread; returns when it has closed.
void callOn(rt::Thread& thread, const QString& name) {
  rt::Thread::Scope in(thread);
  rt::Window w(name);
  w.setModalToCaller(true);
  w.run(rt::Invocation::Called);
}

}  // namespace

TEST(Window, CalledModalToItsCallerItHoldsOnlyTheCallersWindowsStaysAboveThemAndYieldsToAModalOpenedBeforeIt) {
  const std::shared_ptr<rt::Thread> listThread = rt::Thread::create();
  const std::shared_ptr<rt::Thread> songsThread = rt::Thread::create();
  QPointer<rt::Window> list = startOn(*listThread, QStringLiteral("List"));
  QPointer<rt::Window> songs = startOn(*songsThread, QStringLiteral("Songs"));
  bool checked = false;
  rt::test::onNextModal(
      [&](QDialog* form) {
        EXPECT_FALSE(list->isEnabled()) << "the caller waits for its form";
        EXPECT_TRUE(songs->isEnabled());
        EXPECT_EQ(form->windowModality(), Qt::WindowModal);
        EXPECT_EQ(QApplication::activeModalWidget(), form) << "it counts as the modal window";
        // It stays above its caller, and nothing keeps it above every other window.
        EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(form->windowHandle()->transientParent(), list->windowHandle());
        // Opened from the songs list now, a form of the same kind holds every window until it closes.
        rt::test::onNextModal(
            [&](QDialog* inner) {
              EXPECT_EQ(inner->windowModality(), Qt::ApplicationModal);
              EXPECT_EQ(inner->windowHandle()->transientParent(), form->windowHandle()) << "it opens above the form";
              checked = true;
              inner->reject();
            },
            QStringLiteral("Inner"));
        callOn(*songsThread, QStringLiteral("Inner"));
        form->reject();
      },
      QStringLiteral("Form"));
  callOn(*listThread, QStringLiteral("Form"));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(list->isEnabled()) << "the caller is free again";
  list->reject();
  songs->reject();
}

namespace {

// A window manager that notes whose each window is said to be.
class NotedOwners : public rt::WindowOwners {
 public:
  NotedOwners() { use(this); }
  ~NotedOwners() override { use(nullptr); }
  void keepAbove(QWidget* window, QWidget* owner) override { said_.emplace_back(window, owner); }
  QWidget* ownerOf(const QWidget* window) const {
    for (const auto& [w, owner] : said_)
      if (w == window) return owner;
    return nullptr;
  }

 private:
  std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> said_;
};

}  // namespace

// Inside the frame the caller is one list among others: the form holds that list only, so that songs can be
// dragged to it from another list, and when it closes the keys go back to the list that called it. The
// window manager is told the form is the frame's, so that no click on the frame raises the frame over it.
TEST(Window, CalledModalToACallerInTheFrameItStaysAboveTheFrameLeavesTheOtherListsUsableAndReturnsToTheCaller) {
  NotedOwners owners;
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  rt::Window::setFrameArea(&area);
  const std::shared_ptr<rt::Thread> listThread = rt::Thread::create();
  const std::shared_ptr<rt::Thread> songsThread = rt::Thread::create();
  QPointer<rt::Window> songs = startOn(*songsThread, QStringLiteral("Songs"));
  QPointer<rt::Window> list = startOn(*listThread, QStringLiteral("List"));
  auto* listFrame = qobject_cast<QMdiSubWindow*>(rt::outerWindow(list));
  auto* songsFrame = qobject_cast<QMdiSubWindow*>(rt::outerWindow(songs));
  songsFrame->move(400, 300);
  area.setActiveSubWindow(listFrame);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  int pressesOnSongs = 0;
  struct Counter : QObject {
    int& presses;
    explicit Counter(int& p) : presses(p) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++presses;
      return false;
    }
  } counter(pressesOnSongs);
  songs->installEventFilter(&counter);
  bool checked = false;
  rt::test::onNextModal(
      [&](QDialog* form) {
        checked = true;
        EXPECT_FALSE(list->isEnabled()) << "the list waits for its form";
        EXPECT_EQ(owners.ownerOf(form), &area) << "the window manager keeps it above the frame";
        EXPECT_EQ(form->windowHandle()->transientParent(), nullptr) << "the toolkit holds no window for it";
        QTest::mouseClick(area.windowHandle(), Qt::LeftButton, {}, songs->mapTo(&area, songs->rect().center()));
        EXPECT_EQ(pressesOnSongs, 1) << "a press on another list reaches it";
        EXPECT_EQ(area.activeSubWindow(), songsFrame) << "the click made that list the active one";
        form->reject();
      },
      QStringLiteral("Form"));
  callOn(*listThread, QStringLiteral("Form"));
  EXPECT_TRUE(checked);
  EXPECT_EQ(area.activeSubWindow(), listFrame) << "back to the list that called the form";
  songs->removeEventFilter(&counter);
  rt::Window::setFrameArea(nullptr);
  area.closeAllSubWindows();
}

// A list waiting for its form stays open whatever asks it to close meanwhile: maximised, its close box sits
// in the frame's menu bar, enabled, and a click on it would take the list away from under its form, leaving
// the form with no window to return to and none in the Window menu.
TEST(Window, AListWaitingForItsFormIsNotClosedByTheCloseBoxInTheFramesMenuBar) {
  QMainWindow frame;
  frame.menuBar()->addMenu(QStringLiteral("&File"));
  auto* area = new QMdiArea(&frame);
  frame.setCentralWidget(area);
  frame.resize(900, 700);
  frame.show();
  rt::Window::setFrameArea(area);
  const std::shared_ptr<rt::Thread> listThread = rt::Thread::create();
  QPointer<rt::Window> list = startOn(*listThread, QStringLiteral("List"));
  auto* listFrame = qobject_cast<QMdiSubWindow*>(rt::outerWindow(list));
  listFrame->showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  bool checked = false;
  rt::test::onNextModal(
      [&](QDialog* form) {
        QWidget* controls = frame.menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_TRUE(controls && controls->isVisible()) << "the maximised list's boxes are in the menu bar";
        // The close box is the last of the three.
        QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(controls->width() - 6, controls->height() / 2));
        QTest::qWait(50);
        EXPECT_TRUE(list && list->isVisible()) << "the list waits for its form";
        EXPECT_TRUE(form->isVisible());
        checked = true;
        form->reject();
      },
      QStringLiteral("Form"));
  callOn(*listThread, QStringLiteral("Form"));
  EXPECT_TRUE(checked);
  ASSERT_TRUE(list);
  // Once its form has closed, the same box closes it.
  QWidget* controls = frame.menuBar()->cornerWidget(Qt::TopRightCorner);
  ASSERT_TRUE(controls);
  QTest::mouseClick(controls, Qt::LeftButton, {}, QPoint(controls->width() - 6, controls->height() / 2));
  EXPECT_TRUE(rt::test::waitUntil([&] { return !list; }));
  rt::Window::setFrameArea(nullptr);
}

// Disabled while its form is open, the caller loses its focus control; when the form closes the keys go
// back to that control, whatever the window system activated meanwhile and in whichever order.
TEST(Window, WhenItsFormClosesTheCallersOwnControlHasTheKeysWhicheverWindowWasActivatedFirst) {
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  rt::Window::setFrameArea(&area);
  QWidget elsewhere;  // another top-level window, such as a program of ours
  elsewhere.setObjectName(QStringLiteral("Elsewhere"));
  elsewhere.resize(200, 100);
  enum class Meanwhile { Nothing, FrameActivatedWhileTheCallerIsHeld, AnotherWindowActivated };
  struct Case {
    const char* name;
    Meanwhile meanwhile;
    bool otherListOnTop;
  } const cases[] = {
      {"nothing", Meanwhile::Nothing, false},
      {"the frame activated before the form returns", Meanwhile::FrameActivatedWhileTheCallerIsHeld, false},
      {"the same, another list above the caller", Meanwhile::FrameActivatedWhileTheCallerIsHeld, true},
      {"another window activated, the frame only later", Meanwhile::AnotherWindowActivated, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<rt::Thread> listThread = rt::Thread::create();
    const std::shared_ptr<rt::Thread> albumsThread = rt::Thread::create();
    QPointer<rt::Window> albums = startOn(*albumsThread, QStringLiteral("Albums"));
    auto* albumsEntry = new QLineEdit(albums);
    albumsEntry->setGeometry(5, 5, 80, 20);
    albumsEntry->show();
    QPointer<rt::Window> list = startOn(*listThread, QStringLiteral("List"));
    auto* entry = new QLineEdit(list);
    entry->setGeometry(5, 5, 80, 20);
    auto* add = new QPushButton(QStringLiteral("&Add"), list);
    add->setObjectName(QStringLiteral("Insert"));
    add->setGeometry(5, 40, 80, 24);
    entry->show();
    add->show();
    QObject::connect(add, &QPushButton::clicked, list, [&] { callOn(*listThread, QStringLiteral("Form")); });
    auto* listFrame = qobject_cast<QMdiSubWindow*>(rt::outerWindow(list));
    auto* albumsFrame = qobject_cast<QMdiSubWindow*>(rt::outerWindow(albums));
    albumsFrame->move(0, 0);
    listFrame->move(300, 200);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    rt::test::onNextModal(
        [&](QDialog* form) {
          QObject::connect(form, &QDialog::finished, form, [&] {
            if (c.otherListOnTop) albumsFrame->raise();
            if (c.meanwhile == Meanwhile::FrameActivatedWhileTheCallerIsHeld) {
              EXPECT_FALSE(list->isEnabled());
              rt::test::activate(&area);
            } else if (c.meanwhile == Meanwhile::AnotherWindowActivated) {
              elsewhere.show();
              rt::test::activate(&elsewhere);
            }
          });
          rt::test::press(form, Qt::Key_Escape);
        },
        QStringLiteral("Form"));
    rt::test::click(list, QStringLiteral("Insert"));
    if (c.meanwhile == Meanwhile::AnotherWindowActivated) {
      EXPECT_EQ(list->focusWidget(), add) << "the focus waits in the caller for its window";
      rt::test::activate(&area);
    }
    ASSERT_TRUE(rt::test::waitUntil([&] { return QApplication::activeWindow() == &area; }));
    EXPECT_EQ(QApplication::focusWidget(), add);
    EXPECT_EQ(area.activeSubWindow(), listFrame);
    elsewhere.hide();
    list->reject();
    albums->reject();
    ASSERT_TRUE(rt::test::waitUntil([&] { return !list && !albums; }));
  }
  rt::Window::setFrameArea(nullptr);
}

namespace {

// A window that runs to its end by itself.
void runProgress(int records) {
  rt::ProgressWindow progress(QStringLiteral("Exporting"), QStringLiteral("Exporting Records"), QStringLiteral("Exporting"));
  auto read = std::make_shared<int>(0);
  progress.job().setup(records, 5, [read, records] { return ++*read <= records; }, [] {});
  progress.run(rt::Invocation::Called);
}

}  // namespace

// Every way a modal window ends gives the keys back to the control that had them as it opened, in the list
// of the frame that opened it: whether the window system activates no window as it closes (the keys and the
// frame's menu keys would go nowhere), activates the frame before the window has returned, or leaves another
// list of the frame the active one; and also where a second window opens before the window system has
// activated any (the save dialog, then the export's progress window).
TEST(Window, WhicheverWayAModalWindowEndsTheKeysAreBackInTheControlThatHadThem) {
  rt::test::Sandbox sandbox;
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  const QString saved = sandbox.path(QStringLiteral("out.csv"));
  const rt::FileRequest request{QStringLiteral("Export File"), {}, QStringLiteral("Export Files|*.CSV"), {}};
  const struct Way {
    const char* what;
    std::function<void()> open;    // on the list's thread, from its locator
    std::function<void()> ending;  // queues what the user does in the modal windows
  } ways[] = {
      {"a question answered with a click",
       [] { rt::messageBox(QStringLiteral("Export"), QStringLiteral("Go on?"), rt::Icon::Question, rt::ButtonYes | rt::ButtonNo); },
       [] {
         rt::test::onNextModal([](QDialog* d) { rt::test::clickOn(static_cast<QMessageBox*>(d)->button(QMessageBox::Yes)); });
       }},
      {"a save dialog given a name", [&] { rt::prompts().saveFile(request); },
       [&] { rt::test::onNextModal([&](QDialog* d) { rt::test::type(d, "fileNameEdit", saved, rt::test::Leave::Enter); }); }},
      {"a save dialog cancelled", [&] { rt::prompts().saveFile(request); },
       [] { rt::test::onNextModal([](QDialog* d) { rt::test::press(d, Qt::Key_Escape); }); }},
      {"a progress window at its end", [] { runProgress(40); }, [] {}},
      {"a save dialog and the progress window after it",
       [&] {
         if (!rt::prompts().saveFile(request).isEmpty()) runProgress(40);
       },
       [&] { rt::test::onNextModal([&](QDialog* d) { rt::test::type(d, "fileNameEdit", saved, rt::test::Leave::Enter); }); }},
      {"a form closed with Escape",
       [] {
         rt::Window form(QStringLiteral("Form"));
         form.setDesignSize(120, 60);
         form.run(rt::Invocation::Called);
       },
       [] { rt::test::onNextModal([](QDialog* d) { rt::test::press(d, Qt::Key_Escape); }, QStringLiteral("Form")); }},
  };
  for (const Way& way : ways) {
    for (const rt::test::Meanwhile meanwhile : rt::test::kEveryMeanwhile) {
      SCOPED_TRACE(std::string(way.what) + ", " + rt::test::describe(meanwhile));
      rt::test::FrameWithLists f(meanwhile);
      way.ending();
      f.enterInLocator(way.open);
      f.expectKeysInLocator();
    }
  }
  rt::installPrompts(std::move(previous));
}

// A window started from a list (a list's button opens another list) and closed while it has the keys gives
// them back to the control they were in as it was started, not to whichever list comes first in the frame.
TEST(Window, AStartedWindowClosedWithTheKeysGivesThemBackToWhereTheyWereAsItWasStarted) {
  rt::test::FrameWithLists f(rt::test::Meanwhile::NoWindowActivated);
  std::shared_ptr<rt::Thread> thread = rt::Thread::create();
  QPointer<rt::Window> started;
  f.enterInLocator([&] {
    rt::Thread::Scope in(*thread);
    started = new rt::Window(QStringLiteral("Playlists"));
    started->setDesignSize(120, 60);
    auto* entry = new QLineEdit(started);
    entry->setObjectName(QStringLiteral("Title"));
    entry->setGeometry(5, 5, 80, 20);
    started->run(rt::Invocation::Started);
  });
  ASSERT_TRUE(started);
  rt::test::type(started, "Title", "Evening", rt::test::Leave::Stay);
  rt::test::press(started, Qt::Key_Escape);
  ASSERT_TRUE(rt::test::waitUntil([&] { return !started; }));
  f.expectKeysInLocator();
}

// A notice that comes as a list's form has closed (a damaged entry met while it was open), before the window
// system has activated a window: once it is answered, the keys are back in the control they were in, in the
// list that called the form, and not in the first control of the frame (another list's, which would come
// forward as the frame is activated).
TEST(Window, AfterANoticeThatCameAsAFormClosedTheKeysAreBackInTheListThatCalledIt) {
  auto previous = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  rt::test::FrameWithLists f(rt::test::Meanwhile::NoWindowActivated);
  // The other list has a control of its own, first among the frame's.
  QWidget* locator = f.frame().findChild<QWidget*>(QStringLiteral("Locator"));
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QLatin1String("Albums")) {
      auto* change = new QPushButton(QStringLiteral("&Change"), w);
      change->show();
      QWidget::setTabOrder(change, locator);
    }
  rt::test::onNextModal(
      [&](QDialog* form) {
        // The window system activates no window now, until the user clicks on one.
        f.frame().windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
        rt::test::press(form, Qt::Key_Escape);
      },
      QStringLiteral("Form"));
  rt::test::onNextModal([](QDialog* notice) { rt::test::clickOn(static_cast<QMessageBox*>(notice)->button(QMessageBox::Ok)); });
  f.enterInLocator([] {
    {
      rt::Window form(QStringLiteral("Form"));
      form.setDesignSize(120, 60);
      form.setModalToCaller(true);
      form.run(rt::Invocation::Called);
    }
    rt::messageBox(QStringLiteral("Damaged Record"), QStringLiteral("Record 5 is left out."), rt::Icon::Exclamation);
  });
  f.frame().windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
  ASSERT_TRUE(rt::test::activate(&f.frame()));
  f.expectKeysInLocator();
  rt::installPrompts(std::move(previous));
}

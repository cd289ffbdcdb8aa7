/*
 * Drives the report frame window through its open, command and close calls inside the test
 * process, then runs the built program once as a child process. Most tests open a frame in the
 * fixture's sandbox, send it commands by control number, and check the windows, threads or prompts
 * that follow. Procedures run on threads of their own, so results are polled with a timeout and
 * not read straight after a command. What a frame leaves behind is checked after close(), in the
 * Main section of the position file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <csignal>

#include "designer/DesignerStart.h"
#include "designer/ReportDesignerWindow.h"
#include "reportprint/About.h"
#include "reportprint/LayoutMembers.h"
#include "reportprint/Main.h"
#include "reportprint/Register.h"
#include "reportprint/ReportCommands.h"
#include "reportprint/ReportFrameWindow.h"
#include "reportprint/WindowPlaces.h"
#include "reportprint/tests/ReportTestSupport.h"
#include "runtime/devices/ScriptedProcesses.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Window.h"

namespace {

using rptest::ReportTest;

// One run of a faked procedure: the name it was registered under and the number of the thread that
// ran it.
struct Started {
  QString procedure;
  int thread;
};

// The list is a function-local static because the registered lambdas outlive the call that made
// them; it therefore also keeps entries from one test to the next until fake() clears it.
std::vector<Started>& started() {
  static std::vector<Started> s;
  return s;
}

// Registers for each name a body that only records its run, so a command can be followed without
// opening a real window. The lambda copies the name, as it runs long after the loop variable is
// gone.
void fake(std::initializer_list<const char*> names) {
  started().clear();
  for (const char* n : names) {
    const QString name = QString::fromLatin1(n);
    rt::Procedures::add(name, [name](rt::Invocation) { started().push_back({name, rt::Thread::current().number()}); });
  }
}

QString mainKey(const QString& key) { return rt::Ini::get("Main", key, "<none>", rp::PositionFile); }

// Searches all actions below the window, menus and toolbar alike, and returns the first with that
// control number, or null. Callers use the result unchecked, so pass only numbers the frame really
// has.
QAction* menuItem(rp::ReportFrameWindow* w, int control) {
  for (QAction* a : w->findChildren<QAction*>())
    if (rt::controlNumber(a) == control) return a;
  return nullptr;
}

TEST_F(ReportTest, TheFrameOpensTheDesignerTablesShowsItsCommandsAndClosesThemAgain) {
  rp::Frame frame;
  frame.open();
  rp::ReportFrameWindow* w = frame.window();
  EXPECT_EQ(w->windowTitle(), "Tunavist Pro Report Designer Module");
  EXPECT_TRUE(QFileInfo(box.path("rptdes1.tps")).isFile());
  EXPECT_TRUE(QFileInfo(box.path("r_layout.tps")).isFile());
  for (rt::Table* t : {&rp::R_Design, &rp::R_Types, &rp::R_StdDes}) EXPECT_TRUE(t->isOpen()) << t->label().toStdString();
  EXPECT_FALSE(tvp::Tunavist.isOpen()) << "the frame reads no catalogue table";

  QStringList menus;
  for (QAction* a : w->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Reports", "&Window", "&Help"}));
  EXPECT_FALSE(menuItem(w, -22)->isEnabled()) << "CD Covers is declared disabled";
  EXPECT_EQ(menuItem(w, -22)->text(), "CD Covers");
  EXPECT_TRUE(menuItem(w, -9)->isEnabled());
  EXPECT_EQ(menuItem(w, -9)->statusTip(), "Print ordered by Songs By Title");

  QStringList tips;
  for (QAction* a : w->findChild<QToolBar*>("Toolbar")->actions()) {
    // No window has been started inside the frame yet, so there is nothing for a toolbar button to
    // act on.
    EXPECT_FALSE(a->isEnabled()) << a->toolTip().toStdString();
    tips << a->toolTip();
  }
  EXPECT_EQ(tips.size(), 13);
  EXPECT_EQ(tips.first(), "Go to the First Page");
  EXPECT_EQ(tips.last(), "Get Help");

  frame.close();
  for (rt::Table* t : {&rp::R_Design, &rp::R_Types, &rp::R_StdDes}) EXPECT_FALSE(t->isOpen());
  EXPECT_EQ(mainKey("Maximize"), "No");
  // Position and size depend on the platform's window placement, so the test asks only that they
  // were written, not for a value.
  EXPECT_NE(mainKey("XPos"), "<none>");
  EXPECT_NE(mainKey("Width"), "<none>");
}

TEST_F(ReportTest, TheFrameKeepsItsPlaceButNotWhileMaximisedOrMinimised) {
  // The place has to be in the file before open(), which restores the frame from it.
  rt::Ini::put("Main", {{"XPos", "40"}, {"YPos", "30"}, {"Width", "700"}, {"Height", "500"}}, rp::PositionFile);
  {
    rp::Frame frame;
    frame.open();
    EXPECT_EQ(frame.window()->geometry(), QRect(40, 30, 700, 500));
    frame.window()->showMaximized();
    frame.close();
  }
  EXPECT_EQ(mainKey("Maximize"), "Yes");
  EXPECT_EQ(mainKey("XPos"), "40") << "a maximised frame keeps its last normal place";
  {
    // This frame starts maximised because the first one stored "Yes" when it closed; the two
    // blocks depend on each other in this order.
    rp::Frame frame;
    frame.open();
    EXPECT_TRUE(frame.window()->isMaximized());
    frame.window()->showMinimized();
    // The marker goes in after open() and before close(). Had closing written the key, "Yes" or
    // "No" would stand in its place.
    rt::Ini::put("Main", "Maximize", "untouched", rp::PositionFile);
    frame.close();
  }
  EXPECT_EQ(mainKey("Maximize"), "untouched") << "a minimised frame writes nothing";
}

// The frame shows its own icon, and the About window inside it its own, not the frame's.
TEST_F(ReportTest, TheFrameAndTheAboutWindowInItShowTheirOwnIcons) {
  rp::Frame frame;
  frame.open();
  const QIcon frameIcon = frame.window()->windowIcon();
  EXPECT_FALSE(frameIcon.isNull());
  rp::About(rt::Invocation::Started);
  rp::AboutWindow* about = nullptr;
  // The wait also sets the pointer: it holds the About window only once that is found and visible,
  // and the assertion stops the test before a null one is used.
  ASSERT_TRUE(rt::test::waitUntil([&] {
    about = frame.window()->findChild<rp::AboutWindow*>();
    return about && about->isVisible();
  }));
  // A QMdiArea wraps each window in a QMdiSubWindow, and it is the wrapper's icon that the title
  // bar shows.
  auto* inFrame = qobject_cast<QMdiSubWindow*>(about->parentWidget());
  ASSERT_TRUE(inFrame);
  EXPECT_FALSE(about->windowIcon().isNull());
  // QIcon has no equality operator; equal cache keys mean that both icons share the same contents.
  EXPECT_EQ(inFrame->windowIcon().cacheKey(), about->windowIcon().cacheKey());
  EXPECT_NE(inFrame->windowIcon().cacheKey(), frameIcon.cacheKey());
  frame.close();
}

TEST_F(ReportTest, FrameCommandsStartTheirProceduresOnThreadsOfTheirOwn) {
  fake({"THEREPORTDESIGNER", "LayoutSongsByTitle", "LayoutAlbumsByCategoryArtist", "About"});
  rt::test::ScriptedProcesses programs;
  programs.program(rp::BackupProgram);
  rp::Frame frame;
  frame.open();
  const int frameThread = rt::Thread::current().number();
  for (int control : {-7, -9, -21, -33}) frame.command(control);
  // command() may return before the procedure has run on its new thread, so the test waits for all
  // four entries before it reads the list.
  ASSERT_TRUE(rt::test::waitUntil([] { return started().size() == 4; }));
  QStringList names;
  for (const Started& s : started()) {
    names << s.procedure;
    EXPECT_NE(s.thread, frameThread);
  }
  EXPECT_EQ(names, (QStringList{"THEREPORTDESIGNER", "LayoutSongsByTitle", "LayoutAlbumsByCategoryArtist", "About"}));

  // This command starts an outside program, not a procedure, so its start is already on record
  // when command() returns and needs no wait.
  frame.command(-1);
  ASSERT_EQ(programs.starts().size(), 1u);
  EXPECT_EQ(programs.starts()[0].program, rp::BackupProgram);
  // The whole file list is one argument, commas and spaces included, and is not split into
  // several.
  EXPECT_EQ(programs.starts()[0].arguments,
            QStringList{"r*.tps, tvpdata.tps, tvpalbum.tps, tvpconf.tps, tvpcat.tps, etc."});
  EXPECT_FALSE(programs.starts()[0].waited);
  frame.close();
}

TEST_F(ReportTest, ASecondDesignerStartBringsTheRunningDesignerForward) {
  rp::registerReportPrintProcedures();
  // Becomes null by itself when the widget is deleted; the first hook and the last wait both rely
  // on that.
  QPointer<QWidget> designer;
  int opened = 0, broughtForward = 0;
  // The hooks are, in order: is a designer running, bring it forward, open a new one. They refer
  // to this test's local variables, so they must not stay installed after it.
  bandlay::SetDesignerWindowHooks({[&] { return !designer.isNull() && designer->isVisible(); },
                                   [&] { ++broughtForward; designer->raise(); },
                                   [&] {
                                     ++opened;
                                     designer = new QWidget;
                                     // Without this attribute closing would only hide the widget,
                                     // and the wait for a null pointer below would time out.
                                     designer->setAttribute(Qt::WA_DeleteOnClose);
                                     designer->show();
                                   }});
  rp::Frame frame;
  frame.open();
  frame.command(-7);
  ASSERT_TRUE(rt::test::waitUntil([&] { return opened == 1; }));
  // Sent only after the first designer is open: the first hook now answers true, so the start goes
  // to the second hook and the count of opened windows stays at 1.
  frame.command(-7);
  ASSERT_TRUE(rt::test::waitUntil([&] { return broughtForward == 1; }));
  EXPECT_EQ(opened, 1) << "one designer window";
  frame.window()->close();
  EXPECT_TRUE(rt::test::waitUntil([&] { return designer.isNull(); })) << "closing the frame closes the designer";
  frame.close();
  // Puts empty hooks back, since the ones above point into variables that end with this test.
  bandlay::SetDesignerWindowHooks(bandlay::ReportDesignerWindowHooks());
}

// A started window with a button answering a toolbar number.
class ListStandIn : public rt::Window {
 public:
  ListStandIn() : Window(QStringLiteral("ListStandIn")) {
    setDesignSize(100, 60);
    auto* next = new QPushButton(QStringLiteral("Next"), this);
    // The last number, 2008, is the button's control number, the one the frame is later told to
    // command.
    place(next, 4, 4, 40, 14, 2008);
    connect(next, &QPushButton::clicked, this, [this] { ++presses; });
  }
  int presses = 0;
};

TEST_F(ReportTest, AToolbarPressIsAcceptedInTheActiveWindowAndAChildThatStaysOpenKeepsTheFrameOpen) {
  rp::Frame frame;
  frame.open();
  QPointer<ListStandIn> list;
  // The window is created on the thread that runs it. The pointer is captured by reference, so the
  // test sees the window appear and, after closing, vanish.
  rt::Thread::start([&list] { list = new ListStandIn; list->run(rt::Invocation::Started); });
  // Waits for an active subwindow as well, because the frame passes the toolbar number on to
  // whichever window is active.
  ASSERT_TRUE(rt::test::waitUntil([&] { return list && frame.window()->area()->activeSubWindow(); }));
  frame.command(2008);
  ASSERT_TRUE(rt::test::waitUntil([&] { return list->presses == 1; }));

  // A window that refuses to close keeps the frame up.
  struct Refuse : QObject {
    // Swallows close events only. Ignoring the event marks the close as refused, and returning
    // true keeps it from the window's own handler, which could accept it.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::Close) return false;
      e->ignore();
      return true;
    }
  } refuse;
  list->installEventFilter(&refuse);
  frame.window()->close();
  EXPECT_TRUE(frame.window()->isVisible());
  // With the filter gone the same close() succeeds, which shows that the refusal alone had kept
  // the frame up.
  list->removeEventFilter(&refuse);
  frame.window()->close();
  EXPECT_FALSE(frame.window()->isVisible());
  EXPECT_TRUE(rt::test::waitUntil([&] { return list.isNull(); }));
  frame.close();
}

TEST_F(ReportTest, ADamagedOrUnreadableDesignerTableAtStartGetsTheWarnings) {
  {
    // The table file must exist first, so that the injected error is met while opening a table and
    // not while making a missing one.
    ASSERT_TRUE(rp::R_Design.create());
    rp::R_Design.inject(rt::Table::Op::Open, rt::err::KeysInvalid);
    // Answers are queued before open(), because the prompt comes up inside that call. After Yes
    // the frame carries on and the table ends up open.
    prompts.answer(rt::ButtonYes);
    rp::Frame frame;
    frame.open();
    EXPECT_EQ(rptest::messages(prompts), QStringList{"Invalid Key"});
    EXPECT_TRUE(rp::R_Design.isOpen());
    frame.close();
  }
  rp::R_Types.inject(rt::Table::Op::Open, rt::err::FileSystem);
  prompts.answer(rt::ButtonOk);
  rp::Frame frame;
  try {
    frame.open();
    // Reached only if open() returns; a file system error must leave it by throwing rt::Halted
    // instead.
    ADD_FAILURE() << "the program goes on";
  } catch (const rt::Halted& h) {
    EXPECT_EQ(h.text, "Disk Error");
  }
  // The prompts gather over the whole test, so the message of the first part is still at the head
  // of the list.
  EXPECT_EQ(rptest::messages(prompts), (QStringList{"Invalid Key", "File Access Error"}));
}

TEST(ReportProgram, EveryLayoutReportHasItsMenuItemAndEveryMenuItemItsProcedure) {
  rp::registerReportPrintProcedures();
  QStringList started;
  for (const rp::ReportCommand& c : rp::ReportCommandTable()) {
    // Only Start commands name a procedure that has to be registered; the others are skipped
    // before the name is read.
    if (c.action != rp::ReportAction::Start) continue;
    started << QString::fromLatin1(c.procedure);
    EXPECT_TRUE(rt::Procedures::has(QString::fromLatin1(c.procedure))) << c.procedure;
  }
  for (const rp::LayoutMember& m : rp::LayoutMembers()) EXPECT_TRUE(started.contains(m.procedure)) << m.procedure.toStdString();
  // The fixed count catches a command added twice or one too many, which the lookups above would
  // let pass.
  EXPECT_EQ(started.size(), 21);
}

TEST(ReportProgram, StartedInACatalogueDirectoryItOpensItsFrameAndWritesItsPlaceWhenTheSessionEnds) {
  rt::test::Sandbox box;
  QProcess program;
  program.setProgram(QStringLiteral(TVP_BIN_DIR "/RD4TVP"));
  program.setWorkingDirectory(box.dataDir());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Lets the program open its windows on a machine without a display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The program keeps its settings below HOME, so this sends them to the sandbox and away from the
  // user's own.
  env.insert(QStringLiteral("HOME"), box.configDir());
  program.setProcessEnvironment(env);
  program.start();
  ASSERT_TRUE(program.waitForStarted());
  const QString layouts = box.path("r_layout.tps");
  ASSERT_TRUE(rt::test::waitUntil([&] { return QFileInfo(layouts).isFile(); }, 20000));
  // Its frame is up once it takes the session's end to close down (it catches the signal): before then the
  // signal ends it as it ends any program, however long after its files it comes on a slow machine.
  const auto catchesSessionEnd = [pid = program.processId()] {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    // SigCgt is a hexadecimal mask of caught signals in which signal n is bit n-1. SIGTERM is 15,
    // so a mask of 4000 shifted right by 14 gives 1. If the process is gone the file can't be
    // opened, and the wait runs on to its timeout.
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("SigCgt:")) return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
    return false;
  };
  ASSERT_TRUE(rt::test::waitUntil(catchesSessionEnd, 20000)) << "the program never took the session's end";
  ::kill(program.processId(), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(20000));
  // A process killed by an uncaught SIGTERM would be reported as CrashExit, so a normal exit with
  // code 0 shows that the program closed itself down.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(QFileInfo(box.path("rptdes1.tps")).isFile());
  // Spelled out from the HOME given to the child, since this process runs with its own
  // environment.
  const QString ini = box.configDir() + QStringLiteral("/.config/tvp/rd4tv.INI");
  EXPECT_EQ(rt::Ini::get("Main", "Maximize", "<none>", ini), "No");
  EXPECT_NE(rt::Ini::get("Main", "XPos", "<none>", ini), "<none>");
  EXPECT_FALSE(QFileInfo(box.path("tvpdata.tps")).exists()) << "nothing opened a catalogue table";
  // The report types shipped beside the program are in the new catalogue's report-type file.
  rp::RegisterReportTables();
  rp::NameDesignerTables();
  tvp::TableUse use{&rp::R_Types};
  rp::TypeRecord t;
  // The key field is filled in first; get() then looks the record up by the named key and fails if
  // there is none.
  t.TypeName = "Playlist";
  EXPECT_TRUE(rp::R_Types.get(t, rp::TypeRecord::TypeNameKey));
}

}  // namespace

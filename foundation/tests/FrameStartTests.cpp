/*
 * Starts the program's main window in scratch catalogue directories and checks what it creates,
 * asks, shows and puts back when it ends. Some tests build a tvp::Frame, call open() and look at
 * tables, INI values and scripted prompts. Others call tvp::Main() or tvp::ProgramStart(), which
 * return only after the frame has closed, so they first queue a zero timer that acts on the
 * running frame. The tests share process-wide state, such as the list of recorded runs and the
 * open Configuration table.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <csignal>

#include "foundation/CatalogueNames.h"
#include "foundation/FrameWindow.h"
#include "foundation/Main.h"
#include "foundation/ProgramStart.h"
#include "runtime/report/ReportWizard.h"
#include "foundation/Settings.h"
#include "foundation/tests/FrameTestSupport.h"
#include "runtime/expr/Expression.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/QtPrompts.h"
#include "runtime/ui/QueryWizard.h"
#include "runtime/ui/Window.h"

namespace {

using frametest::FrameTest;
using frametest::ran;

const QString kIni = QStringLiteral("RAVir98.INI");

QString globalSetting(const QString& key) {
  return rt::Ini::get(tvp::GlobalSettingsSection, key, QStringLiteral("<none>"), kIni);
}

TEST_F(FrameTest, FirstStartInAnEmptyDirectoryCreatesTheCoreTablesAndSeedsMedia) {
  frametest::fake({"CreateArtistDatabase", "CreateAlbumsFromSongs"});
  tvp::Frame frame;
  frame.open();

  for (const char* file : {"tvpalbum.tps", "TVPARTST.tps", "tvpmedia.tps", "tvpdata.tps", "TVPConf.tps"})
    EXPECT_TRUE(QFileInfo(box.path(QString::fromLatin1(file))).isFile()) << file;

  // A media name holds 20 characters: each standard name is stored whole, none cut.
  const QStringList expected = {"CD", "LP", "EP", "7\" Single", "CD Single", "Cassette (Dolby B)",
                                "Cassette (Dolby C)", "Cassette (Dolby S)", "Cassette (DBX)", "Cassette (HX Pro)",
                                "Cassette (Prerec.)", "Other"};
  EXPECT_EQ(expected.at(3).size(), 9);
  ASSERT_EQ(tvp::Media.records(), 12);
  QStringList inOrder;
  tvp::MediaRecord med;
  // Positions count from 1. Reading by position and not through a key also checks the stored
  // order, which is not alphabetical: CD, LP, EP.
  for (int row = 1; row <= 12; ++row) {
    ASSERT_TRUE(tvp::Media.get(med, rt::Position(row)));
    inOrder << med.Media.text();
  }
  EXPECT_EQ(inOrder.join('|').toStdString(), expected.join('|').toStdString());

  EXPECT_EQ(ran(), QStringList{"CreateArtistDatabase"}) << "the artists are built; no album question is asked";
  EXPECT_EQ(globalSetting("Version"), "2.08");
  EXPECT_EQ(tvp::VersionText, "Version 2.08");
  EXPECT_EQ(tvp::FrameThread, rt::Thread::current().number());
  EXPECT_EQ(tvp::FrameCommands.at(7), -32);
  EXPECT_TRUE(prompts.shown().empty());
  frame.close();

  // The second frame opens in the same directory and finds the 12 records left by the first;
  // seeding them again would make 24.
  tvp::Frame again;
  again.open();
  EXPECT_EQ(tvp::Media.records(), 12) << "a media table that has records is not seeded again";
}

TEST_F(FrameTest, BoundFieldsAndMemosOfTheCoreTablesEvaluateInFilters) {
  tvp::Frame frame;
  frame.open();
  rt::Bindings names(&tvp::CatalogueNames());
  qint64 side = 2;
  names.bindVariable(QStringLiteral("GLO:Side"), side);
  auto filter = rt::Expression::compile(
      QStringLiteral("TUN:Side=GLO:Side AND CONTAINS(UPPER(TUN:Notes), 'LIVE') AND ALB:Recording = 'Abbey Road'"),
      names);
  ASSERT_TRUE(filter) << filter.error().text().toStdString();
  // The buffers are filled after the compile, so the filter has to read them at test() time. UPPER
  // turns "recorded live" into "RECORDED LIVE", which contains LIVE, and 2 equals GLO:Side.
  tvp::TUN().Side = 2;
  tvp::TUN().Notes = "recorded live";
  tvp::ALB().Recording = "Abbey Road";
  EXPECT_TRUE(filter.value().test());
  tvp::TUN().Side = 1;
  EXPECT_FALSE(filter.value().test());
}

struct OfferCase {
  const char* name;
  const char* version;  // null: no Version key
  bool withAlbum;
  bool asks;
};

TEST_F(FrameTest, AlbumBuildingIsOfferedOnlyToASongCatalogueFromBeforeVersionOnePointFive) {
  frametest::fake({"CreateArtistDatabase", "CreateAlbumsFromSongs"});
  // The limit is 1.5: blank counts as 0 and 1.1 lies below, so both ask, while 1.5 itself does
  // not. The last case has no Version but has an album, and that alone stops the question.
  const OfferCase cases[] = {
      {"no Version key", nullptr, false, true},
      {"blank Version counts as 0", "", false, true},
      {"older version", "1.1", false, true},
      {"this version", "2.08", false, false},
      {"version 1.5", "1.5", false, false},
      {"albums already there", nullptr, true, false},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case keeps the song, album and Version of the last one out of this
    // one.
    rt::test::Sandbox catalogue;
    frametest::addSong(1);
    if (c.withAlbum) frametest::addAlbum(1);
    if (c.version) rt::Ini::put(tvp::GlobalSettingsSection, QStringLiteral("Version"), QString::fromLatin1(c.version), kIni);
    rt::test::ScriptedPrompts script;
    // An answer is queued just where a question is due: the done() check below fails if it was not
    // asked, and an unscripted prompt fails the other cases.
    if (c.asks) script.answer(rt::ButtonNo);
    frametest::runs().clear();
    {
      tvp::Frame frame;
      frame.open();
    }
    EXPECT_EQ(script.captions(), c.asks ? QStringList{"Album Database Empty"} : QStringList{});
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(ran().contains("CreateAlbumsFromSongs")) << "answered No";
    // The frame leaves this table open, and it must not stay open on a directory that goes away at
    // the end of the round.
    tvp::Configuration.close();
  }
}

TEST_F(FrameTest, YesToTheAlbumOfferBuildsTheAlbumsAndTurnsOnAutoAdd) {
  frametest::fake({"CreateArtistDatabase", "CreateAlbumsFromSongs"});
  frametest::addSong(1);
  // Starting from "0" makes the "1" found later, in memory and in the INI file, a change made
  // during open().
  rt::Ini::put(tvp::SettingsSection, QStringLiteral("AutoAddToAlbums"), QStringLiteral("0"), kIni);
  rt::test::ScriptedPrompts script;
  script.answer(rt::ButtonYes);
  tvp::Frame frame;
  frame.open();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text,
            "Do you want to copy your album information from the general music database into the album database? "
            "(Recommended)");
  EXPECT_EQ(script.shown()[0].buttons, rt::ButtonYes | rt::ButtonNo);
  EXPECT_TRUE(ran().contains("CreateAlbumsFromSongs"));
  EXPECT_EQ(tvp::AppSettings.AutoAddToAlbums, "1") << "set after LoadSettings read the old value";
  EXPECT_EQ(rt::Ini::get(tvp::SettingsSection, QStringLiteral("AutoAddToAlbums"), QString(), kIni), "1");
}

TEST_F(FrameTest, MainLogoWinsOverFrameLogo) {
  // The two heights differ from each other and from the built-in 32, so the height tells which
  // image was really loaded.
  QImage(10, 10, QImage::Format_RGB32).save(box.path("frame.png"));
  QImage(20, 20, QImage::Format_RGB32).save(box.path("main.png"));
  struct Case {
    const char* frameLogo;
    const char* mainLogo;
    const char* shown;
    int height;  // of the picture shown
  } cases[] = {
      {"", "", "tvptoolb.gif", 32},  // the program's own
      {"frame.png", "", "frame.png", 10},
      {"frame.png", "main.png", "main.png", 20},
      {"", "main.png", "main.png", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Both keys are written in each round, blank ones too, because the rounds share one directory:
    // without that the last case would still find frame.png from the one before.
    rt::Ini::put(tvp::GlobalSettingsSection, QStringLiteral("FrameLogo"), QString::fromLatin1(c.frameLogo), kIni);
    rt::Ini::put(tvp::SettingsSection, QStringLiteral("MainLogo"), QString::fromLatin1(c.mainLogo), kIni);
    tvp::Frame frame;
    frame.open();
    EXPECT_EQ(frame.window()->picture(), c.shown);
    auto* picture = qobject_cast<QLabel*>(rt::findControl(frame.window(), -82));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixmap().height(), c.height);
  }
}

// Every way the frame is asked to end runs the same close sequence.
TEST_F(FrameTest, CloseDownExitAndTerminationRunTheCloseSequence) {
  struct Case {
    const char* name;
    // Called from the event loop of the running frame. Exit reads FrameThread at that moment,
    // since it is 0 when no frame is up.
    std::function<void()> end;
  } cases[] = {
      {"posted close-down", [] { EXPECT_TRUE(tvp::PostCloseDown()); }},
      {"Exit", [] { EXPECT_TRUE(rt::postAccepted(tvp::FrameThread, -27)); }},
      {"SIGTERM", [] { std::raise(SIGTERM); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox catalogue;
    // Main() blocks until the frame has closed, so the request to end it must be queued before the
    // call.
    QTimer::singleShot(0, c.end);
    tvp::Main();

    for (rt::Table* t : {&tvp::Album, &tvp::Artists, &tvp::Media, &tvp::Tunavist}) {
      EXPECT_FALSE(t->isOpen()) << t->label().toStdString();
      EXPECT_EQ(tvp::FileUseCount(*t), 0);
    }
    EXPECT_TRUE(QFileInfo(catalogue.path("POSITION.INI")).isFile());
    EXPECT_GT(rt::Ini::getNumber(QStringLiteral("Main"), QStringLiteral("Width"), 0, QStringLiteral(".\\POSITION.INI")), 0);
    EXPECT_EQ(tvp::FrameThread, 0);
    EXPECT_EQ(tvp::FrameCommands, (std::array<int, 26>{}));
    EXPECT_EQ(rt::ResponseCode(), rt::ResponseCancelled);
    EXPECT_FALSE(tvp::PostCloseDown()) << "no frame is up";
    tvp::Configuration.close();
  }
  // A null second argument makes sigaction only report the current handler and change nothing.
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "the previous termination handling is back";
}

// A form that asks a question once it is open; the question's window raises the termination request.
struct AskingForm {
  static inline int answer = 0;
  static inline int response = 0;
  static void call() {
    // Both actions are queued first because openWindow does not return until the form closes. The
    // first waits for UpdateProbe and asks the question; that box is then the next modal window,
    // so the second action raises SIGTERM with both of them open.
    rt::test::onNextModal([](QDialog*) {
      answer = rt::messageBox(QStringLiteral("Question"), QStringLiteral("Go on?"), rt::Icon::Question,
                              rt::ButtonYes | rt::ButtonNo, rt::ButtonYes);
    }, QStringLiteral("UpdateProbe"));
    rt::test::onNextModal([](QDialog*) { std::raise(SIGTERM); });
    response = rt::openWindow<rt::Window>(rt::Invocation::Called, QStringLiteral("UpdateProbe"));
  }
};

// The open windows close as cancelled, innermost first, and the frame then closes down as it does without them.
TEST_F(FrameTest, TerminationClosesTheOpenModalWindowsAsCancelledAndThenTheFrame) {
  // A QPointer turns null when its window is destroyed, which is how the test sees the list go. It
  // is static so that lambdas without captures can use it.
  static QPointer<rt::Window> list;
  rt::Procedures::add(QStringLiteral("BrowseProbe"), [](rt::Invocation how) {
    list = new rt::Window(QStringLiteral("BrowseProbe"));
    list->run(how);
    // Posted to the list's own thread, so the form is called from there and not from the frame's
    // thread.
    rt::Thread::current().post(AskingForm::call);
  });
  struct Case {
    const char* name;
    std::function<void()> reach;  // runs once the frame is up
  } const cases[] = {
      {"a form called on the frame's thread", [] { rt::Thread::post(tvp::FrameThread, AskingForm::call); }},
      {"a form called from a list on a thread of its own", [] { rt::Procedures::start(QStringLiteral("BrowseProbe")); }},
  };
  // A real message box is needed here, since the modal actions work on dialogs. The fixture's
  // scripted prompts are kept and put back at the end.
  std::unique_ptr<rt::Prompts> scripted = rt::installPrompts(std::make_unique<rt::QtPrompts>());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::test::Sandbox catalogue;
    AskingForm::answer = AskingForm::response = 0;
    QTimer::singleShot(0, c.reach);
    tvp::Main();
    EXPECT_EQ(AskingForm::answer, rt::ButtonNo) << "the question answers as cancelled, not with its default";
    EXPECT_EQ(AskingForm::response, rt::ResponseCancelled);
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
    EXPECT_GT(rt::Ini::getNumber(QStringLiteral("Main"), QStringLiteral("Width"), 0, QStringLiteral(".\\POSITION.INI")), 0);
    EXPECT_EQ(tvp::FrameThread, 0);
    // The list may be destroyed a little after Main() returns, hence the wait. In the first case
    // no list was opened and it ends at once.
    EXPECT_TRUE(rt::test::waitUntil([] { return list.isNull(); }));
    tvp::Configuration.close();
  }
  rt::installPrompts(std::move(scripted));
}

TEST_F(FrameTest, StartedWindowsOpenInsideTheFrameAndCloseWithIt) {
  static QPointer<rt::Window> list;
  rt::Procedures::add(QStringLiteral("BrowseArtists"), [](rt::Invocation how) {
    list = new rt::Window(QStringLiteral("BrowseArtists"));
    list->run(how);
  });
  QTimer::singleShot(0, [] {
    ASSERT_TRUE(rt::postAccepted(tvp::FrameThread, -25));
    // The post only queues the request, so list can still be null here and has to be tested before
    // isVisible().
    ASSERT_TRUE(rt::test::waitUntil([] { return list && list->isVisible(); }));
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(list->parentWidget())) << "an MDI child of the frame";
    tvp::PostCloseDown();
  });
  tvp::Main();
  EXPECT_TRUE(rt::test::waitUntil([] { return list.isNull(); }));
}

TEST_F(FrameTest, ProgramStartPreparesTheProcessAndRunsTheFrame) {
  QTimer::singleShot(0, [] { tvp::PostCloseDown(); });
  tvp::ProgramStart();
  // Checked after the frame has closed: these names outlive it, while the tables are closed again.
  EXPECT_EQ(rt::Help::file(), "TVP.HLP");
  EXPECT_EQ(rt::TCQW_FileName(), "TPVQUERY");
  EXPECT_EQ(rt::report::ReportWizardFile(), "RptWiz.tps");
  rt::report::REPWIZINIT(QString());
  EXPECT_EQ(rt::queryWizardText(301), "Converting Data File Structure  -- Please Wait...");
  EXPECT_EQ(globalSetting("Version"), "2.08");
  EXPECT_FALSE(tvp::Tunavist.isOpen());
}

// Writes build/frame.png; scripts/screenshot-frame.sh runs this under Xvfb.
TEST_F(FrameTest, ScreenshotShowsTheMenusAndToolbar) {
  tvp::Frame frame;
  frame.open();
  // Qt counts the menu bar and toolbar as visible only once the window itself is shown.
  ASSERT_TRUE(rt::test::waitUntil([&] { return frame.window()->isVisible(); }));
  QMainWindow* w = frame.window();
  EXPECT_TRUE(w->menuBar()->isVisible());
  auto* toolbar = w->findChild<QToolBar*>(QStringLiteral("Toolbar"));
  ASSERT_TRUE(toolbar);
  EXPECT_TRUE(toolbar->isVisible());
  QStringList titles;
  for (QAction* a : w->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Browse", "&Reports", "&Window", "&Help"}));
  const QImage shot = w->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QStringLiteral(TVP_BIN_DIR "/../frame.png")));
}

}  // namespace

#pragma once
// The main program's frame open in a sandbox with every procedure registered, a scripted CD drive, and an
// album of three songs; windows closed as the user closes them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include "apps/tvpi/Procedures.h"
#include "foundation/FrameWindow.h"
#include "foundation/Main.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/devices/CdAudio.h"
#include "runtime/devices/ScriptedCdDrive.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Window.h"

namespace tvpitest {

// Closes a window; one that asks before it closes is told Yes.
inline void reject(QDialog* d, rt::test::ScriptedPrompts& prompts) {
  d->done(QDialog::Rejected);
  if (!d->isVisible()) return;
  prompts.answer(rt::ButtonYes);
  d->done(QDialog::Rejected);
}

struct FrameTest : ::testing::Test {
  void SetUp() override {
    tvpi::registerProcedures();
    tvp::RegisterTables();
    auto drive = std::make_shared<rt::test::ScriptedCdDrive>();
    rt::DiscToc toc;
    for (quint32 i = 0; i < 8; ++i) toc.starts << 150 + i * 15000;
    toc.leadOut = 150 + 8 * 15000;
    drive->insert(toc);
    previousAudio = rt::installCdAudio(std::make_unique<rt::CdAudio>([drive] { return drive; }));
    // Straight to work: no wizard or tip of the day after the splash.
    rt::Ini::put(tvp::SettingsSection, QStringLiteral("SetupWizardComplete"), QStringLiteral("1"),
                 QStringLiteral("RAVir98.INI"));
    rt::Ini::put(tvp::SettingsSection, QStringLiteral("ShowTips"), QStringLiteral("0"), QStringLiteral("RAVir98.INI"));
    frame.open();
    frame.window()->resize(1280, 960);
    addAlbumWithSongs();
    // The splash opens at the frame's first event; the user clicks it away before starting.
    const auto splash = [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("SplashWindow") && w->isVisible()) return w;
      return static_cast<QWidget*>(nullptr);
    };
    ASSERT_TRUE(rt::test::waitUntil([&] { return splash() != nullptr; }));
    QTest::mouseClick(splash(), Qt::LeftButton);
    ASSERT_TRUE(rt::test::waitUntil([&] { return splash() == nullptr; }));
  }

  void TearDown() override {
    frame.close();
    rt::installCdAudio(std::move(previousAudio));
    for (rt::Table* t : tvp::AllTables()) {
      t->close();
      if (t != &tvp::Configuration) tvp::FileUseCount(*t) = 0;
    }
    tvp::AppSettings = tvp::Settings{};
  }

  static void addAlbumWithSongs() {
    tvp::test::addAlbum({.id = 1, .artist = "Artist", .title = "Album", .fileNumber = "1"});
    for (qint32 id = 1; id <= 3; ++id)
      tvp::test::addSong({.id = id, .albumId = 1, .side = 1, .track = quint8(id), .artist = "Artist",
                          .title = QStringLiteral("Song %1").arg(id), .album = "Album",
                          .more = [id](tvp::TunavistRecord& s) { s.BeatsPerMinute = 100 + id; }});
  }

  // Closes a window (past any question its Cancel asks) and waits until it has gone.
  void closeWindow(rt::Window* window) {
    QPointer<QWidget> outer = rt::outerWindow(window);
    QPointer<rt::Window> w = window;
    reject(w, prompts);
    EXPECT_TRUE(rt::test::waitUntil([&] { return !w || !w->isVisible(); })) << window->objectName().toStdString();
    rt::test::waitUntil([&] { return !outer || !outer->isVisible(); }, 1000);
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
  std::unique_ptr<rt::CdAudio> previousAudio;
  tvp::Frame frame;
};

}  // namespace tvpitest

/*
 * Checks three separate pieces: the display texts for artists and song titles, the opening of
 * files through the desktop, and the collecting of window titles. The title tests work on the
 * global song record, which they fill before each call. The file test replaces the desktop with a
 * scripted one, so nothing is really opened and the requests can be counted.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>

#include "foundation/CollectWindowTitles.h"
#include "foundation/ShellOpenFile.h"
#include "foundation/SongTexts.h"
#include "foundation/Tables.h"
#include "foundation/tests/QtPrinting.h"
#include "runtime/devices/ScriptedDesktop.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Thread.h"

namespace {

// The part after the comma moves to the front, and a tail that starts with " with " or " and "
// stays at the end. Only one such tail is split off, so when " with " is found, "Anna and Bob"
// moves as a whole. An " and " before the comma, as in "Simon and Garfunkel, Paul", splits
// nothing.
TEST(SongTexts, ArtistNamesInReadingOrder) {
  struct Case {
    const char* name;
    const char* reading;
  } const cases[] = {
      {"Abba", "Abba"},
      {"Smith, Anna", "Anna Smith"},
      {"Smith,   Anna  ", "Anna Smith"},
      {"Smith, Anna with The Band", "Anna Smith with The Band"},
      {"Smith, Anna With The Band", "Anna Smith With The Band"},
      {"Smith, Anna and Bob", "Anna Smith and Bob"},
      {"Simon and Garfunkel, Paul", "Paul Simon and Garfunkel"},
      {"Smith, Anna and Bob with The Band", "Anna and Bob Smith with The Band"},  // " with " is looked for first
  };
  for (const Case& c : cases)
    EXPECT_EQ(tvp::FormatArtistName(QString::fromLatin1(c.name)), QString::fromLatin1(c.reading)) << c.name;
}

// The display is built from the flag as it stood before the call, and only then does a "(Skips)"
// in the title set the flag. That is why the fifth case shows the marker once yet ends with the
// flag at 1. The match is case-sensitive, so "(skips)" leaves the flag at 0.
TEST(SongTexts, TitleDisplayMarksSkipsAndMixes) {
  struct Case {
    const char* title;
    const char* mix;
    quint8 skips;
    const char* display;
    quint8 skipsAfter;
  } const cases[] = {
      {"Waterloo", "", 0, "Waterloo", 0},
      {"Waterloo", "", 1, "Waterloo (Skips)", 1},
      {"Waterloo", "Radio Edit", 1, "Waterloo (Skips) (Radio Edit)", 1},
      {"Waterloo", "Radio Edit", 0, "Waterloo (Radio Edit)", 0},
      {"Waterloo (Skips)", "", 0, "Waterloo (Skips)", 1},
      {"Waterloo (skips)", "", 0, "Waterloo (skips)", 0},
  };
  for (const Case& c : cases) {
    tvp::TunavistRecord& tun = tvp::TUN();
    // The record is shared by all cases and must be cleared, or the flag set by one would carry
    // over to the next.
    tun.clear();
    tun.Title = c.title;
    tun.Mix = c.mix;
    tun.Skips = c.skips;
    EXPECT_EQ(tvp::MakeSongTitleDisplay(), QString::fromLatin1(c.display)) << c.title << c.mix;
    EXPECT_EQ(tvp::SongTitleDisplay(), QString::fromLatin1(c.display));
    EXPECT_EQ(tun.Skips, c.skipsAfter) << c.title;
  }
  // The marker the title carries now counts as set: the next row shows it twice.
  tvp::TUN().Title = "Waterloo (Skips)";
  tvp::TUN().Mix = "";
  tvp::TUN().Skips = 0;
  tvp::MakeSongTitleDisplay();
  EXPECT_EQ(tvp::MakeSongTitleDisplay(), "Waterloo (Skips) (Skips)");
}

TEST(ShellOpenFile, OpensOnlyExistingFilesThatAreNotProgramsAndNeverShowsAMessage) {
  rt::test::Sandbox box;
  rt::test::ScriptedDesktop desktop;
  rt::test::ScriptedPrompts prompts;  // no message is expected
  // The length is given because the header contains zero bytes, at which a plain string would end.
  box.writeFile(QStringLiteral("song.wav"), QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
  box.writeFile(QStringLiteral("run.sh"), "#!/bin/sh\n");
  // The execute permission marks the script as a program.
  QFile::setPermissions(box.path(QStringLiteral("run.sh")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QUrl song = QUrl::fromLocalFile(box.path(QStringLiteral("song.wav")));

  // Trailing blanks are dropped and a bare name is found in the sandbox, so this call and the next
  // one with the full path ask for the same URL.
  EXPECT_TRUE(tvp::ShellOpenFile(QStringLiteral("play"), QStringLiteral("song.wav   ")).opened);
  EXPECT_TRUE(tvp::ShellOpenFile(QStringLiteral("print"), box.path(QStringLiteral("song.wav")), true).opened);
  EXPECT_EQ(desktop.opened, (QList<QUrl>{song, song}));

  // The same file and verb were accepted above with true as the third argument; without it print
  // is refused.
  EXPECT_FALSE(tvp::ShellOpenFile(QStringLiteral("print"), QStringLiteral("song.wav")).opened);
  EXPECT_FALSE(tvp::ShellOpenFile(QStringLiteral("open"), QStringLiteral("run.sh")).opened);
  EXPECT_FALSE(tvp::ShellOpenFile(QStringLiteral("play"), QStringLiteral("missing.wav")).opened);
  EXPECT_EQ(desktop.opened.size(), 2) << "refused files never reach the desktop";
  // From here on the desktop itself reports failure, which must come back as not opened, again
  // without a message.
  desktop.opens = false;
  EXPECT_FALSE(tvp::ShellOpenFile(QStringLiteral("play"), QStringLiteral("song.wav")).opened);
  EXPECT_TRUE(prompts.shown().empty());
}

TEST(CollectWindowTitles, EachThreadGathersTheTitledTopLevelWindows) {
  QWidget player, lookup, untitled;
  player.setWindowTitle(QStringLiteral("CD Player"));
  lookup.setWindowTitle(QString(300, QLatin1Char('x')));
  // The test program may have other top-level windows, so only the three made here are counted.
  auto titlesOfOurs = [&] {
    QStringList found;
    for (const tvp::WindowTitleEntry& e : tvp::OpenWindowTitles())
      if (e.window == &player || e.window == &lookup || e.window == &untitled) found << e.title;
    return found;
  };

  const auto other = rt::Thread::create();
  {
    // While this scope lasts, the other thread counts as the current one and OpenWindowTitles()
    // gives its list. The untitled window is left out, and the title of 300 characters is cut to
    // 254.
    rt::Thread::Scope running(*other);
    tvp::OpenWindowTitles().clear();
    tvp::EnumWindows(tvp::CollectWindowTitles);
    EXPECT_EQ(titlesOfOurs().size(), 2);
    EXPECT_TRUE(titlesOfOurs().contains("CD Player"));
    EXPECT_TRUE(titlesOfOurs().contains(QString(254, QLatin1Char('x'))));
  }
  EXPECT_TRUE(titlesOfOurs().isEmpty()) << "another thread's enumeration leaves this thread's list alone";

  int visited = 0;
  // The visitor returns true to go on and false to stop: its second call gives 2 < 2, which is
  // false. At least three windows exist, so a count of 2 shows a real stop and not the end of the
  // list.
  tvp::EnumWindows([&](QWidget*) { return ++visited < 2; });
  EXPECT_EQ(visited, 2) << "the enumeration stops when the visitor says so";
}

}  // namespace

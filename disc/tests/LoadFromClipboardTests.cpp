// The clipboard loading window and the multi-compilation wizard's "Load from clipboard": which album the
// track list goes into.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>

#include "catalogue/ToolMultiCompilationWizard.h"
#include "disc/Register.h"
#include "disc/tests/DiscFixture.h"
#include "foundation/FrameCommandTable.h"
#include "runtime/devices/Clipboard.h"
#include "runtime/ini/IniFile.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"

namespace {

using tvp::ALB;

// What the fake wizard and picker do; they keep no test's objects.
struct Script {
  qint32 pick = 0;           // the album the picker chooses; 0 cancels
  qint32 wizardAlbum = 0;    // the album the wizard adds and completes; 0 cancels
  QStringList calls;         // "SelectAlbum:<file number given>", "AlbumWizard:<request>", "Browse"
};
// The fake procedures are lambdas without captures and reach this object through the function, so
// they hold no reference to a finished test. It outlives each test, which is why the set-up resets
// it.
Script& script() {
  static Script s;
  return s;
}

// Builds a record without storing it; the caller decides whether it is added. The cancelled wizard
// depends on that.
tvp::AlbumRecord albumRecord(qint32 id, const QString& title, const QString& fileNumber) {
  tvp::AlbumRecord a(tvp::Album);
  a.AlbumID = id;
  a.Artist = "Abc Band";
  a.Album = title;
  a.Media = "CD";
  a.FileNumber = fileNumber;
  return a;
}

class LoadFromClipboard : public disctest::DiscFixture {
 protected:
  void SetUp() override {
    DiscFixture::SetUp();
    tvp::UseTable(tvp::Album);
    tvp::registerDiscProcedures();
    // Notes the file number before ALB() is changed, then consumes the request code and assumes a
    // cancel. The response becomes completed only when a selection was asked for, an album is set
    // to be picked and that album exists in the table.
    rt::Procedures::add("SelectAlbum", [](rt::Invocation) {
      script().calls << "SelectAlbum:" + ALB().FileNumber.text();
      const int request = rt::RequestCode();
      rt::RequestCode() = 0;
      rt::ResponseCode() = rt::ResponseCancelled;
      if (request != rt::RequestSelect || script().pick == 0) return;
      ALB().AlbumID = script().pick;
      if (tvp::Album.get(ALB(), tvp::AlbumRecord::KeyAlbumID)) rt::ResponseCode() = rt::ResponseCompleted;
    });
    // Leaves its record in ALB() even when cancelled, then with number 99, which is never added.
    // The && keeps a cancelled run from storing anything; with wizardAlbum at 7 the record is
    // added and the response is completed.
    rt::Procedures::add("AlbumWizard", [](rt::Invocation) {
      script().calls << QStringLiteral("AlbumWizard:%1").arg(rt::RequestCode());
      rt::RequestCode() = 0;
      ALB() = albumRecord(script().wizardAlbum ? script().wizardAlbum : 99, "Wizard Album", "F1");
      const bool finish = script().wizardAlbum != 0 && tvp::Album.add(ALB());
      rt::ResponseCode() = finish ? rt::ResponseCompleted : rt::ResponseCancelled;
    });
    rt::Procedures::add("BrowseAlbumsAndSongs", [](rt::Invocation) { script().calls << "Browse"; });
    // Drops the picks and recorded calls of the previous test, so by default the picker and the
    // wizard both cancel.
    script() = Script{};
    // Album 5 can be found by its file number, album 6 has none and can be reached only through
    // the picker. Elements of a braced list are const, so each is copied before it is added.
    for (const tvp::AlbumRecord& a : {albumRecord(5, "Five", "F1"), albumRecord(6, "Six", "")}) {
      tvp::AlbumRecord r = a;
      ASSERT_TRUE(tvp::Album.add(r));
    }
    // Two lines make two songs: track 1 "One" and track 2 "Two".
    rt::clipboard().setText("one\ntwo");
  }

  // Opens the window on this thread and acts on it.
  void withWindow(const std::function<void(QDialog*)>& act) {
    // The action is queued first because the procedure call blocks while the window is open. Close
    // is clicked after it, so the call returns and the checks that follow see the final state.
    rt::test::onNextModal([&](QDialog* d) {
      act(d);
      rt::test::click(d, "Close");
    });
    rt::Procedures::call("LoadFromClipboard");
  }
  static QLineEdit* fileNumber(QDialog* d) { return d->findChild<QLineEdit*>("ALB:FileNumber"); }
  static void typeFileNumber(QDialog* d, const QString& text) { rt::test::type(d, "ALB:FileNumber", text); }
  // "album/track title" of every song.
  static QStringList loaded() {
    // Covers the songs of all albums, so a load into the wrong one shows up as well.
    QStringList out;
    for (const tvp::TunavistRecord& s : songs()) out << QStringLiteral("%1/%2 %3").arg(s.AlbumID).arg(s.TrackNumber).arg(s.Title.text());
    return out;
  }
};

TEST_F(LoadFromClipboard, UseExistingAlbumLoadsIntoTheAlbumOfTheFileNumber) {
  withWindow([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Load From Directory");
    // Typed in lower case, yet it finds the album stored as F1.
    typeFileNumber(d, "f1");
    prompts.answer(rt::ButtonOk);
    rt::test::click(d, "UseExistingAlbum");
    EXPECT_EQ(fileNumber(d)->text(), "") << "blanked after the load";

    // Leaving the entry opens the picker, which cancels because no pick is set. The click then
    // reports the unknown number. Both the picker and the message get "X9" without the trailing
    // space.
    typeFileNumber(d, "X9 ");
    prompts.answer(rt::ButtonOk);
    rt::test::click(d, "UseExistingAlbum");
  });
  EXPECT_EQ(prompts.captions(), QStringList({"Status", "Error"}));
  EXPECT_EQ(prompts.shown()[1].text, "Album X9 not found.");
  EXPECT_EQ(loaded(), QStringList({"5/1 One", "5/2 Two"}));
  EXPECT_EQ(script().calls, QStringList({"SelectAlbum:X9"})) << "leaving an unknown file number offers the albums";
}

TEST_F(LoadFromClipboard, WithoutAFileNumberThePickerChoosesTheAlbumAndLoadsAtOnce) {
  withWindow([&](QDialog* d) {
    rt::test::click(d, "UseExistingAlbum");  // cancelled: nothing
    // The first click loaded nothing and showed no prompt, so one answer is enough for both
    // clicks.
    script().pick = 6;                        // an album without a file number
    prompts.answer(rt::ButtonOk);
    rt::test::click(d, "UseExistingAlbum");
  });
  EXPECT_EQ(script().calls, QStringList({"SelectAlbum:", "SelectAlbum:"}));
  EXPECT_EQ(prompts.captions(), QStringList({"Status"}));
  EXPECT_EQ(loaded(), QStringList({"6/1 One", "6/2 Two"}));
}

TEST_F(LoadFromClipboard, AlbumWizardFinishedLoadsIntoTheNewAlbumAndCancelledLoadsNothing) {
  withWindow([&](QDialog* d) {
    // No album is set, so the fake cancels but leaves F1 behind. F1 is also the file number of
    // album 5, and still nothing may be loaded.
    rt::test::click(d, "AddAlbumWizard");
    EXPECT_EQ(fileNumber(d)->text(), "F1") << "the file number the wizard left, whatever its end";
    // Album 7 gets the file number F1 too, so looking the album up by file number could find album
    // 5. The load has to go by the album number the wizard left.
    script().wizardAlbum = 7;
    prompts.answer(rt::ButtonOk);
    rt::test::click(d, "AddAlbumWizard");
    EXPECT_EQ(fileNumber(d)->text(), "");
  });
  EXPECT_EQ(script().calls, QStringList({"AlbumWizard:1", "AlbumWizard:1"}));
  EXPECT_EQ(loaded(), QStringList({"7/1 One", "7/2 Two"})) << "not album 5, which has the same file number";
}

TEST_F(LoadFromClipboard, AnUnknownFileNumberTypedOpensThePicker) {
  withWindow([&](QDialog* d) {
    typeFileNumber(d, "F1");  // known: no picker
    // Moving the focus away makes the window check the entry; for a known number no picker call is
    // recorded.
    d->findChild<QPushButton*>("Close")->setFocus();
    typeFileNumber(d, "Z9");
    EXPECT_EQ(fileNumber(d)->text(), "Z9") << "cancelled: the entry keeps the text and the focus";
    EXPECT_EQ(d->focusWidget(), fileNumber(d));
    // The picked album's own file number replaces the text typed: Z8 becomes the F1 of album 5.
    script().pick = 5;
    typeFileNumber(d, "Z8");
    EXPECT_EQ(fileNumber(d)->text(), "F1");
  });
  EXPECT_EQ(script().calls, QStringList({"SelectAlbum:Z9", "SelectAlbum:Z8"}));
  EXPECT_TRUE(songs().empty()) << "choosing is not loading";
}

TEST_F(LoadFromClipboard, BrowsingDisablesUseExistingAlbumUntilAFileNumberIsEntered) {
  withWindow([&](QDialog* d) {
    auto* use = d->findChild<QPushButton*>("UseExistingAlbum");
    rt::test::click(d, "BrowseAlbumsSongs");
    EXPECT_FALSE(use->isEnabled());
    // Entering a number brings the button back after browsing had disabled it.
    rt::test::type(d, "ALB:FileNumber", "F1");
    EXPECT_TRUE(use->isEnabled());
  });
  EXPECT_EQ(script().calls, QStringList({"Browse"}));
}

TEST_F(LoadFromClipboard, TheFrameStartsItAndItKeepsItsPosition) {
  ASSERT_TRUE(tvp::FrameCommandAvailable(*tvp::FrameCommandFor(-21)));
  // Counted before the start, so the checks are relative: one more use while the window is open,
  // and the old count once it is gone.
  const int openAlbums = tvp::FileUseCount(tvp::Album);
  ASSERT_NE(rt::Procedures::start("LoadFromClipboard"), 0);
  QDialog* started = nullptr;
  // A started procedure does not block the test, so the window is awaited by its object name among
  // the visible top-level widgets.
  ASSERT_TRUE(rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("LoadFromClipboard") && w->isVisible()) started = qobject_cast<QDialog*>(w);
    return started != nullptr;
  }));
  EXPECT_FALSE(started->isModal());
  EXPECT_EQ(tvp::FileUseCount(tvp::Album), openAlbums + 1);
  // Turns null when the window is deleted. Waiting for that lets the window finish closing before
  // the table uses and the saved position are checked; the plain pointer must not be used
  // afterwards.
  QPointer<QWidget> alive(started);
  rt::test::click(started, "Close");
  ASSERT_TRUE(rt::test::waitUntil([&] { return alive.isNull(); }));
  EXPECT_EQ(tvp::FileUseCount(tvp::Album), openAlbums);
  EXPECT_FALSE(rt::Ini::get("LoadFromClipboard", "XPosit", QString(), ".\\POSITION.INI").isEmpty());
}

TEST_F(LoadFromClipboard, TheCompilationWizardLoadsIntoItsAlbum) {
  // Starts with an empty album, so the number read inside the wizard is that of the album it makes
  // itself.
  ALB().clear();
  // The text before the dash is the artist and the text after it the title: the first line becomes
  // "Song A" by "Artist One".
  rt::clipboard().setText("artist one - song a\nartist two - song b");
  qint32 album = 0;
  rt::test::onNextModal([&](QDialog* d) {
    // The title comes first, because the songs take it over and the button has to be enabled
    // before it can be clicked.
    rt::test::type(d, "ALB:Album", "Hits A");
    ASSERT_TRUE(d->findChild<QPushButton*>("LoadFromClipboard")->isEnabled());
    album = ALB().AlbumID;
    prompts.answer(rt::ButtonOk);
    rt::test::click(d, "LoadFromClipboard");
    // The cast relies on the modal window being the wizard opened below. Its list must show both
    // songs at once, without being reopened.
    auto& w = static_cast<tvp::ToolMultiCompilationWizardWindow&>(*d);
    EXPECT_EQ(int(w.songs().list().rows().size()), 2);
    // The stored songs are compared after both clicks, so the Cancel that follows OK must not take
    // them away.
    rt::test::click(d, "OK");
    rt::test::click(d, "Cancel");
  });
  tvp::ToolMultiCompilationWizard(rt::Invocation::Called);
  ASSERT_NE(album, 0);
  QStringList stored;
  for (const tvp::TunavistRecord& s : songs())
    stored << QStringLiteral("%1/%2 %3 by %4 on %5").arg(s.AlbumID).arg(s.TrackNumber).arg(s.Title.text(), s.Artist.text(), s.Album.text());
  EXPECT_EQ(stored, QStringList({QStringLiteral("%1/1 Song A by Artist One on Hits A").arg(album),
                                 QStringLiteral("%1/2 Song B by Artist Two on Hits A").arg(album)}));
  EXPECT_EQ(prompts.captions(), QStringList({"Status"}));
}

}  // namespace

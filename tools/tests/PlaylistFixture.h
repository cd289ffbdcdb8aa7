#pragma once
// What the playlist tests share: a catalogue in a sandbox with songs, categories and playlists made by a
// line each, the entries of a playlist read back as "place:song", and the report preview kept as pages.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QStringList>
#include <vector>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/report/Page.h"
#include "runtime/report/PrintPreview.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"
#include "runtime/ui/Procedure.h"
#include "tools/PlaylistEntries.h"

namespace tvp::test {

// Minutes and seconds as a stored time value.
inline qint32 minutes(int m, int s = 0) { return (m * 60 + s) * 100 + 1; }

struct PlaylistTest : ::testing::Test {
  void SetUp() override {
    RegisterTables();
    Buffers() = RecordBuffers();
    AppSettings = Settings();
    rt::RequestCode() = 0;
    rt::ResponseCode() = 0;
    for (rt::Table* t : kInUse) UseTable(*t);
  }
  void TearDown() override {
    for (rt::Table* t : kInUse) ReleaseTable(*t);
    for (rt::Table* t : AllTables()) {
      t->close();
      if (t != &Configuration) FileUseCount(*t) = 0;
    }
    EXPECT_TRUE(prompts.done()) << "scripted answers left unused";
    EXPECT_EQ(rt::test::pendingModalActions(), 0);
  }

  static void addSong(qint32 id, const QString& artist, const QString& title, qint32 time = 0, qint32 category = 0,
                      qint32 released = 0) {
    test::addSong({.id = id, .track = quint8(id % 20), .artist = artist, .title = title,
                   .fileNumber = QStringLiteral("F%1").arg(id), .category = category, .time = time, .released = released});
  }
  static void addCategory(qint32 id, const QString& name) { test::addCategory(id, name); }
  static void addPlaylist(qint32 id, const QString& description) { test::addPlaylist(id, description); }
  static void addEntry(qint32 playlist, qint64 place, qint64 song, const QString& notes = {}) {
    test::addEntry(playlist, place, song, notes);
  }
  // Puts the playlist into this thread's buffer as the list hands it to the form.
  static void loadPlaylist(qint32 id) {
    PLD().clear();
    PLD().PlaylistID = id;
    PlaylistMaster.watch();
    EXPECT_TRUE(PlaylistMaster.get(PLD(), PlaylistMasterRecord::KeyPlaylistID));
  }
  // "place:song" of every entry of the playlist, in place order.
  static QStringList places(qint32 playlist) {
    std::vector<PlaylistDetailsRecord> entries;
    EXPECT_TRUE(ReadEntries(playlist, entries));
    QStringList out;
    for (const auto& e : entries) out << QStringLiteral("%1:%2").arg(e.PlaylistSeq).arg(e.ID);
    return out;
  }
  static QStringList notes(qint32 playlist) {
    std::vector<PlaylistDetailsRecord> entries;
    EXPECT_TRUE(ReadEntries(playlist, entries));
    QStringList out;
    for (const auto& e : entries) out << e.PlaylistNotes.text();
    return out;
  }
  static qint64 count(rt::Table& t) { return t.records(); }

  // Keeps the pages the next preview shows and closes it.
  void keepPreview() {
    rt::test::onNextModal(
        [this](QDialog* d) {
          auto* w = qobject_cast<rt::report::PrintPreviewWindow*>(d);
          ASSERT_NE(w, nullptr);
          pages = w->pages().pages();
          rt::test::trigger(w, "Close");
        },
        QStringLiteral("PrintPreview"));
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
  std::vector<rt::report::Page> pages;

 private:
  inline static const std::vector<rt::Table*> kInUse{&Tunavist, &Categories, &PlaylistMaster, &PlaylistDetails};
};

}  // namespace tvp::test

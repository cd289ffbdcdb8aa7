#pragma once
// What the disc tests share: a sandbox with the song, scratch-row and category tables open, scripted
// prompts, a scripted CD drive, cleared record buffers, and discs and songs to put in them.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "disc/TrackQueue.h"
#include "foundation/CallerContext.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "foundation/tests/QtPrinting.h"
#include "runtime/devices/ScriptedCdDrive.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Transaction.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace disctest {

// A disc of n tracks starting at 2 seconds; track i (from 1) lasts 200 + i seconds.
inline rt::DiscToc discOf(int tracks) {
  rt::DiscToc toc;
  quint32 at = 150;
  for (int i = 1; i <= tracks; ++i) {
    toc.starts << at;
    at += quint32(200 + i) * 75;
  }
  toc.leadOut = at;
  return toc;
}

// For its lifetime the program's CD audio device uses the given drive (none: no drive at all).
class DeviceOn {
 public:
  explicit DeviceOn(std::shared_ptr<rt::CdDrive> drive)
      : previous_(rt::installCdAudio(std::make_unique<rt::CdAudio>([drive] { return drive; }))) {}
  ~DeviceOn() { rt::installCdAudio(std::move(previous_)); }

 private:
  std::unique_ptr<rt::CdAudio> previous_;
};

struct DiscFixture : ::testing::Test {
  void SetUp() override {
    tvp::RegisterTables();
    for (rt::Table* t : {&tvp::Tunavist, &tvp::AddWizard, &tvp::Categories}) tvp::UseTable(*t);
    tvp::ALB().clear();
    tvp::TUN().clear();
    tvp::AW().clear();
    tvp::CAT().clear();
    tvp::PQUEUE().clear();
    tvp::GLOSide() = 1;
    tvp::ThreadInstance() = 0;
    tvp::AppSettings = tvp::Settings{};
    // A failed write's transaction is ended through its handle before the user is told.
    prompts.whileShown([](const rt::test::ScriptedPrompts::Shown& s) {
      EXPECT_FALSE(rt::inTransaction()) << s.caption.toStdString() << " shown in a transaction";
    });
  }
  void TearDown() override {
    for (rt::Table* t : tvp::AllTables()) {
      t->close();
      if (t != &tvp::Configuration) tvp::FileUseCount(*t) = 0;
    }
    tvp::AppSettings = tvp::Settings{};
    // A failed write's transaction is ended through its handle before the user is told.
    prompts.whileShown([](const rt::test::ScriptedPrompts::Shown& s) {
      EXPECT_FALSE(rt::inTransaction()) << s.caption.toStdString() << " shown in a transaction";
    });
  }

  static void addSong(qint32 id, qint32 album, quint8 side, quint8 track, const QString& title,
                      const QString& notes = {}) {
    tvp::test::addSong({.id = id, .albumId = album, .side = side, .track = track, .title = title,
                        .more = [&notes](tvp::TunavistRecord& s) { s.Notes = notes; }});
  }
  static void addCategory(qint64 id, const QString& name) { tvp::test::addCategory(id, name); }
  // Every song in key order of album, side and track.
  static std::vector<tvp::TunavistRecord> songs() {
    std::vector<tvp::TunavistRecord> out;
    tvp::TunavistRecord s;
    rt::Cursor c(tvp::Tunavist, tvp::TunavistRecord::KeyAlbumID);
    c.setStart();
    while (c.next(s)) out.push_back(s);
    return out;
  }
  // "side/track title by artist" of each song of the album.
  static QStringList titles(qint32 album) {
    QStringList out;
    for (const tvp::TunavistRecord& s : songs())
      if (s.AlbumID == album)
        out << QStringLiteral("%1/%2 %3 by %4").arg(s.Side).arg(s.TrackNumber).arg(s.Title.text(), s.Artist.text());
    return out;
  }

  rt::test::Sandbox box;
  rt::test::ScriptedPrompts prompts;
  rt::test::ScriptedCdAudio cd;
};

}  // namespace disctest

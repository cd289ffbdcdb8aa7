#pragma once
// What the add wizard tests share: the disc sandbox with the album, media and artist tables open as well,
// the disc procedures registered, scratch rows and albums to put in, and the songs and rows read back.
#include <sqlite3.h>

#include <QApplication>

#include "disc/AddWizard.h"
#include "disc/Register.h"
#include "disc/tests/DiscFixture.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/ui/Procedure.h"

namespace disctest {

// A wizard started as the frame starts it (F6, F4): on a logical thread of its own, without a request; null
// when its window did not show. Wizards open before it are not it.
inline tvp::AddWizardWindow* startWizard(const char* procedure) {
  const QWidgetList before = QApplication::topLevelWidgets();
  rt::Procedures::start(procedure);
  tvp::AddWizardWindow* found = nullptr;
  rt::test::waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == procedure && w->isVisible() && !before.contains(w))
        found = static_cast<tvp::AddWizardWindow*>(w);
    return found != nullptr;
  });
  return found;
}

struct AddWizardFixture : DiscFixture {
  void SetUp() override {
    DiscFixture::SetUp();
    for (rt::Table* t : {&tvp::Album, &tvp::Media, &tvp::Artists}) tvp::UseTable(*t);
    tvp::registerDiscProcedures();
    for (const char* m : {"CD", "LP"}) {
      tvp::MediaRecord r;
      r.Media = m;
      ASSERT_TRUE(tvp::Media.add(r));
    }
  }

  static void addRow(qint64 instance, quint8 side, qint64 track, const QString& title, qint32 time = 0,
                     const QString& artist = {}) {
    tvp::AddWizardRecord r;
    r.Instance = instance;
    r.Side = side;
    r.Track = track;
    r.Title = title;
    r.Time = time;
    r.Artist = artist;
    ASSERT_TRUE(tvp::AddWizard.add(r));
  }
  static void addAlbum(qint32 id, const QString& artist, const QString& title, const QString& cd = {}) {
    tvp::test::addAlbum({.id = id, .artist = artist, .title = title, .cdIdentifier = cd});
  }
  // "side/track title" of each row of the instance, in key order.
  static QStringList rowsOf(qint64 instance) {
    QStringList out;
    tvp::AddWizardRecord r;
    rt::Cursor c(tvp::AddWizard, tvp::AddWizardRecord::KeyInstance);
    c.setStart();
    while (c.next(r))
      if (r.Instance == instance) out << QStringLiteral("%1/%2 %3").arg(r.Side).arg(r.Track).arg(r.Title.text());
    return out;
  }
  // The tracks of the instance (its rows on side 1 and above), in key order.
  static std::vector<tvp::AddWizardRecord> tracksOf(qint64 instance) {
    std::vector<tvp::AddWizardRecord> out;
    tvp::AddWizardRecord r;
    rt::Cursor c(tvp::AddWizard, tvp::AddWizardRecord::KeyInstance);
    c.setStart();
    while (c.next(r))
      if (r.Instance == instance && r.Side != 0) out.push_back(r);
    return out;
  }
  // "id: album/track title by artist [time info1]" of every song in number order.
  static QStringList songTexts() {
    QStringList out;
    tvp::TunavistRecord s;
    rt::Cursor c(tvp::Tunavist, tvp::TunavistRecord::KeyID);
    c.setStart();
    while (c.next(s))
      out << QStringLiteral("%1: %2/%3 %4 by %5 [%6 %7]")
                 .arg(s.ID)
                 .arg(s.AlbumID)
                 .arg(s.TrackNumber)
                 .arg(s.Title.text(), s.Artist.text())
                 .arg(s.Time)
                 .arg(s.AdditionalInformation1.text());
    return out;
  }
  // "id artist - title" of every album in number order.
  static QStringList albumTexts() {
    QStringList out;
    tvp::AlbumRecord a;
    rt::Cursor c(tvp::Album, tvp::AlbumRecord::KeyAlbumID);
    c.setStart();
    while (c.next(a)) out << QStringLiteral("%1 %2 - %3").arg(a.AlbumID).arg(a.Artist.text(), a.Album.text());
    return out;
  }
  // From now on the songs file refuses a song with that title, as a full disk would.
  static void refuseSongTitled(const QString& title) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(tvp::Tunavist.physicalName().toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON records WHEN NEW.Title = '%1' "
                                          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                               .arg(title)
                               .toUtf8();
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

// A time value of minutes and seconds.
inline qint32 minutes(int m, int s) { return (m * 60 + s) * 100 + 1; }

}  // namespace disctest

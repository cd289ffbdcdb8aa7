/*
 * Sets the song tests up on top of the form fixture: the shared context starts as a free song with
 * three media stored, the add helpers write straight into Tunavist and Album, and the readers
 * fetch records back without a form. Procedures registered by fake() append their names to the
 * list behind calls(), which nothing here empties, so a test that compares it clears it first.
 */
#include "catalogue/tests/SongFixture.h"

#include "catalogue/BrowseSongs.h"
#include "foundation/CallerContext.h"
#include "foundation/Settings.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Procedure.h"

namespace tvp::test {

QStringList& calls() {
  static QStringList c;
  return c;
}

void fake(const QString& name, std::function<void()> body) {
  // The lambda copies name and body because it outlives this call; an empty body is skipped, since
  // calling an empty std::function throws.
  rt::Procedures::add(name, [name, body](rt::Invocation) {
    calls() << name;
    if (body) body();
  });
}

void SongTest::SetUp() {
  FormTest::SetUp();
  AppSettings.DateFormat = QStringLiteral("n4b");
  SongAlbumContext() = FreeSong;
  GLOSide() = 0;
  SongFormResult().clear();
  for (const char* m : {"CD", "LP", "Tape"}) other->addMedium(QString::fromLatin1(m));
  ChosenSongListMedium().clear();
  ChosenSongListCategory() = 0;
}

void SongTest::TearDown() {
  ChosenSongListMedium().clear();
  ChosenSongListCategory() = 0;
  FormTest::TearDown();
}

void SongTest::addSong(qint32 id, const std::function<void(TunavistRecord&)>& fill) {
  TunavistRecord s;
  s.ID = id;
  s.Title = QStringLiteral("Song %1").arg(id);
  s.Media = QStringLiteral("CD");
  if (fill) fill(s);
  ASSERT_TRUE(Tunavist.add(s)) << rt::errorMessage().toStdString();
}

void SongTest::addAlbum(qint32 id, const QString& artist, const QString& title,
                        const std::function<void(AlbumRecord&)>& fill) {
  AlbumRecord a;
  a.AlbumID = id;
  a.Artist = artist;
  a.Album = title;
  a.Media = QStringLiteral("CD");
  if (fill) fill(a);
  ASSERT_TRUE(Album.add(a)) << rt::errorMessage().toStdString();
}

TunavistRecord SongTest::song(qint32 id) {
  TunavistRecord s;
  s.ID = id;
  // A failed read returns a cleared record, so an ID of 0 tells the caller that the song is not
  // stored.
  if (!Tunavist.get(s, TunavistRecord::KeyID)) s.clear();
  return s;
}

AlbumRecord SongTest::album(qint32 id) {
  AlbumRecord a;
  a.AlbumID = id;
  if (!Album.get(a, AlbumRecord::KeyAlbumID)) a.clear();
  return a;
}

std::vector<qint32> SongTest::songIds() {
  std::vector<qint32> ids;
  TunavistRecord s;
  rt::Cursor c(Tunavist, TunavistRecord::KeyID);
  c.setStart();
  while (c.next(s)) ids.push_back(s.ID);
  return ids;
}

}  // namespace tvp::test

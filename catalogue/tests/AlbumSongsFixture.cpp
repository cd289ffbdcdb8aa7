#include "catalogue/tests/AlbumSongsFixture.h"

#include "catalogue/SongFields.h"
#include "foundation/CallerContext.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Procedure.h"

namespace tvp::test {

namespace {

FakeSongForm& fake() {
  static FakeSongForm f;
  return f;
}

// Reads backwards from the end of the ID key. An empty table gives 0, so the first song added gets
// ID 1; after fill() the highest is 31 and the next song gets 32.
qint32 highestSong() {
  TunavistRecord last;
  rt::Cursor c(Tunavist, TunavistRecord::KeyID);
  c.setEnd();
  return c.previous(last) ? last.ID : 0;
}

// Keeps the track of the last song met on the side, so it relies on the key's side and track
// order. Side 2 of album 7 ends at track 3 and gives 4; a side without songs gives 1.
quint8 nextTrack(qint32 album, quint8 side) {
  quint8 track = 0;
  TunavistRecord r;
  r.AlbumID = album;
  r.Side = side;
  rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
  c.set(r);
  while (c.next(r) && r.AlbumID == album && r.Side == side) track = r.TrackNumber;
  return quint8(track + 1);
}

void fakeUpdateSong() {
  FakeSongForm& f = fake();
  const int request = rt::RequestCode();
  rt::RequestCode() = 0;
  TunavistRecord& tun = TUN();
  // Logged before the buffer is changed: an insert is logged with the ID the caller left there,
  // not with its new one.
  f.calls.push_back({request, tun.ID, SongAlbumContext()});
  SongFormResult().clear();
  bool done = false;
  if (tun.ID == f.cancelAt) {
    done = false;
  } else if (request == rt::RequestInsert || request == rt::RequestCopy) {
    tun.forget();
    tun.ID = highestSong() + 1;
    tun.AlbumID = ALB().AlbumID;
    tun.Side = GLOSide() ? GLOSide() : 1;
    tun.TrackNumber = nextTrack(tun.AlbumID, tun.Side);
    // A title already in the buffer, as on a copy, is kept.
    if (tun.Title.isBlank()) tun.Title = f.newTitle;
    done = Tunavist.add(tun);
  } else if (request == rt::RequestChange) {
    if (f.edit) f.edit(tun);
    done = Tunavist.put(tun);
  } else if (request == rt::RequestDelete) {
    done = Tunavist.remove(tun);
  }
  // A request of no known kind leaves done false and so counts as cancelled.
  SongFormResult() = done ? QStringLiteral("OK") : QStringLiteral("Cancel");
  rt::ResponseCode() = done ? rt::ResponseCompleted : rt::ResponseCancelled;
}

}  // namespace

void AlbumSongsTest::SetUp() {
  FormTest::SetUp();
  fill();
}

void AlbumSongsTest::fill() {
  for (rt::Table* t : {&Tunavist, &Album}) {
    const std::unique_ptr<rt::Record> r = t->layout().make(*t);
    rt::Cursor c(*t, 0);
    c.setStart();
    while (c.next(*r)) ASSERT_TRUE(t->remove(*r));
  }
  stored = AlbumRecord(Album);
  stored.AlbumID = kAlbum;
  stored.Artist = "Beatles";
  stored.Album = "Abbey Road";
  stored.Media = "CD";
  stored.FileNumber = "F7";
  ASSERT_TRUE(Album.add(stored));
  AlbumRecord other(Album);
  other.AlbumID = kOtherAlbum;
  other.Artist = "Beatles";
  other.Album = "Revolver";
  ASSERT_TRUE(Album.add(other));
  const char* sideOne[] = {"One", "Two", "Three", "Four", "Five", "Six"};
  for (int i = 0; i < 6; ++i) addSong(11 + i, kAlbum, 1, quint8(i + 1), QString::fromLatin1(sideOne[i]));
  addSong(21, kAlbum, 2, 1, "Live A");
  addSong(22, kAlbum, 2, 2, "Live B");
  addSong(23, kAlbum, 2, 3, "Live and Live");
  addSong(31, kOtherAlbum, 1, 1, "Taxman");
  ALB() = stored;
  GLOSide() = 1;
  SongAlbumContext() = FreeSong;
}

FakeSongForm& AlbumSongsTest::fakeSongForm() {
  // The static outlives a test, so calls, edit and cancelAt from an earlier one are dropped here.
  fake() = FakeSongForm();
  rt::Procedures::add(QStringLiteral("UpdateSong"), [](rt::Invocation) { fakeUpdateSong(); });
  return fake();
}

void AlbumSongsTest::addSong(qint32 id, qint32 album, quint8 side, quint8 track, const QString& title) {
  TunavistRecord s(Tunavist);
  s.ID = id;
  s.AlbumID = album;
  s.Side = side;
  s.TrackNumber = track;
  s.Title = title;
  s.Artist = "Beatles";
  s.Media = "CD";
  s.FileNumber = "F7";
  ASSERT_TRUE(Tunavist.add(s)) << rt::errorMessage().toStdString();
}

QStringList AlbumSongsTest::layout(qint32 album) {
  QStringList out;
  TunavistRecord r;
  r.AlbumID = album;
  rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
  // With only the album set, the walk starts at its first song; it stops at the first song of
  // another album.
  c.set(r);
  while (c.next(r) && r.AlbumID == album) out << QStringLiteral("%1/%2:%3").arg(r.Side).arg(r.TrackNumber).arg(r.ID);
  return out;
}

QStringList AlbumSongsTest::titles(qint32 album) {
  QStringList out;
  TunavistRecord r;
  r.AlbumID = album;
  rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
  c.set(r);
  while (c.next(r) && r.AlbumID == album) out << r.Title.text();
  return out;
}

namespace {
size_t idValue(const PageLoadedBrowse& list) {
  const auto& fields = list.definition().fields;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == QLatin1String("TUN:ID")) return i;
  return 0;
}
}  // namespace

void AlbumSongsTest::selectSong(PageLoadedBrowse& list, qint32 id) {
  const size_t at = idValue(list);
  for (size_t r = 0; r < list.rows().size(); ++r)
    if (list.rows()[r].values[at].toInt() == id) {
      // select() counts rows from 1, rows() from 0.
      list.select(int(r) + 1);
      return;
    }
  FAIL() << "song " << id << " is not on the page";
}

QString AlbumSongsTest::selectedSong(const PageLoadedBrowse& list) {
  if (list.selected() < 1) return QString();
  return list.rows()[size_t(list.selected() - 1)].values[idValue(list)].toText();
}

}  // namespace tvp::test

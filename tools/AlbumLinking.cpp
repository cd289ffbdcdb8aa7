#include "tools/AlbumLinking.h"

#include "foundation/Tables.h"
#include "runtime/store/Error.h"
#include "runtime/store/RowPass.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const QString Various = QStringLiteral("Various");

// The album of a title and artist (letter case ignored) into the thread's album buffer.
bool findAlbum(const QString& artist, const QString& title) {
  AlbumRecord& album = ALB();
  album.Album = title;
  album.Artist = artist;
  return Album.get(album, AlbumRecord::KeyAlbum);
}

class AlbumsFromSongs : public ProgressProcess {
 public:
  AlbumsFromSongs()
      : ProgressProcess({QStringLiteral("CreateAlbumsFromSongs"), Tunavist, TunavistRecord::KeyID,
                         QStringLiteral("Copying..."), Progress::Records, {&Album, &Tunavist}, {&Album, &Tunavist}}) {}

 protected:
  bool step(rt::Record&) override {
    TunavistRecord& song = TUN();
    const qint32 was = song.AlbumID;
    if (song.AlbumID != 0) {
      ALB().AlbumID = song.AlbumID;
      if (!Album.get(ALB(), AlbumRecord::KeyAlbumID)) song.AlbumID = 0;
    }
    if (song.AlbumID == 0) {
      song.AlbumID = findOrMake(song);
      if (song.AlbumID == 0) ++leftWithout_;
    }
    previousArtist_ = song.Artist;
    previousTitle_ = song.Album;
    return song.AlbumID != was;
  }

 private:
  qint32 findOrMake(TunavistRecord& song) {
    if (findAlbum(song.Artist, song.Album)) return ALB().AlbumID;
    if (!(song.Album == previousTitle_)) return make(song);
    Album.watch();
    if (findAlbum(previousArtist_, song.Album)) return joinVarious(song);
    if (findAlbum(Various, song.Album)) return ALB().AlbumID;
    return make(song);
  }

  // The album in the buffer holds songs of several artists. Where the title has a "Various" album already,
  // the key refuses the new artist and the song joins that album; a song whose album cannot be written
  // otherwise is left without one, rather than joined to another artist's album.
  static qint32 joinVarious(const TunavistRecord& song) {
    if (ALB().Artist == Various) return ALB().AlbumID;
    ALB().Artist = Various;
    if (Album.put(ALB())) return ALB().AlbumID;
    if (rt::errorCode() == rt::err::DuplicateKey && findAlbum(Various, song.Album)) return ALB().AlbumID;
    return 0;
  }

  // A song whose new album is refused keeps no album rather than the number of one never stored. An empty
  // album table counts as 1. No album can be made once every number is taken: the run ends there.
  qint32 make(TunavistRecord& song) {
    AlbumRecord& album = ALB();
    album.clear();
    if (!Album.freeNumber(album, AlbumRecord::KeyAlbumID, {.first = 2})) {
      writeBackFailed();
      return 0;
    }
    const qint32 id = album.AlbumID;
    album.Notes = song.Notes;
    album.FileNumber = song.FileNumber.isBlank() ? QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')) : song.FileNumber.text();
    album.Artist = song.Artist;
    album.Album = song.Album;
    album.Media = song.Media;
    album.ReleaseDate = song.ReleaseDate;
    album.CategoryID = song.CategoryID;
    // A write that ended the batch has been told by the run, which stops.
    if (!Album.add(album)) {
      if (settle())
        rt::messageBox(QStringLiteral("Error"), QStringLiteral("Error adding album %1 - %2 (%3).")
                                                  .arg(album.Artist.text(), album.Album.text())
                                                  .arg(id));
      return 0;
    }
    if (song.FileNumber.isBlank()) song.FileNumber = album.FileNumber;
    return id;
  }

  // A run that stopped on a failed write has said why, and examined none of the songs after it; what it
  // joined before stays (but the batch the failed commit took back): the songs without an album are counted
  // as the files hold them now.
  void ended() override {
    if (failed()) {
      rt::messageBox(QStringLiteral("Housekeeping"),
                     QStringLiteral("The album database was not completed: %1 song(s) are left without an album.")
                         .arg(songsWithoutAlbum()),
                     rt::Icon::Exclamation);
      return;
    }
    if (leftWithout_ == 0) return;
    rt::messageBox(QStringLiteral("Housekeeping"),
                   (response() == rt::ResponseCompleted ? QStringLiteral("Process Completed.  ") : QString()) +
                       QStringLiteral("%1 song(s) could not be joined to an album and were left without one.")
                           .arg(leftWithout_),
                   rt::Icon::Exclamation);
  }

  // The songs that name no album, or one that is not there: those the album key leaves out (blank in all
  // its parts), and those it holds in the order of their album, so that each album is looked up once (the
  // songs without one come first).
  static qint64 songsWithoutAlbum() {
    qint64 without = Tunavist.records() - Tunavist.records(TunavistRecord::KeyAlbumID);
    TunavistRecord song;
    AlbumRecord album;
    rt::RowPass pass(Tunavist, TunavistRecord::KeyAlbumID, {Tunavist.field(QStringLiteral("AlbumID"))});
    qint32 last = 0;
    bool there = false;
    while (pass.next(song)) {
      if (song.AlbumID != last) {
        last = album.AlbumID = song.AlbumID;
        there = Album.get(album, AlbumRecord::KeyAlbumID);
      }
      without += !there;
    }
    return without;
  }

  rt::Str<50> previousArtist_, previousTitle_;
  qint64 leftWithout_ = 0;
};

class LinkIntegrity : public ProgressProcess {
 public:
  LinkIntegrity()
      : ProgressProcess({QStringLiteral("TestLinkIntegrity"), Tunavist, TunavistRecord::SongsByAlbum,
                         QStringLiteral("Testing Link Integrity"), Progress::Records, {&Album, &Tunavist},
                         {&Tunavist}}) {}

 protected:
  void opening() override {
    std::optional<qint64> highest;
    Tunavist.highest(TunavistRecord::KeyID, highest);
    nextFree_ = highest.value_or(0) + 1;
  }

  bool step(rt::Record&) override {
    TunavistRecord& song = TUN();
    if (song.AlbumID != 0) return false;
    if (!(haveLast_ && lastArtist_ == song.Artist && lastTitle_ == song.Album)) {
      if (findAlbum(song.Artist, song.Album) || findAlbum(Various, song.Album)) {
        haveLast_ = true;
        lastId_ = ALB().AlbumID;
        lastArtist_ = ALB().Artist;
        lastTitle_ = ALB().Album;
      } else {
        return giveId(song);
      }
    }
    song.AlbumID = lastId_;
    return giveId(song);
  }

 private:
  // The numbers given rise through the run; one taken meanwhile moves the run on past the highest. Past
  // the highest number a song may take they are the free ones below; with none left the run ends there.
  bool giveId(TunavistRecord& song) {
    if (song.ID != 0) return true;
    if (Tunavist.freeNumber(song, TunavistRecord::KeyID, {.after = nextFree_})) {
      nextFree_ = song.ID;
    } else {
      song.ID = 0;
      writeBackFailed();
    }
    return true;
  }

  qint64 nextFree_ = 0;
  bool haveLast_ = false;
  qint32 lastId_ = 0;
  rt::Str<50> lastArtist_, lastTitle_;
};

}  // namespace

std::unique_ptr<ProgressProcess> AlbumsFromSongsProcess() { return std::make_unique<AlbumsFromSongs>(); }
std::unique_ptr<ProgressProcess> LinkIntegrityProcess() { return std::make_unique<LinkIntegrity>(); }

void CreateAlbumsFromSongs(rt::Invocation how) {
  const int answer = rt::prompts().choose(
      QStringLiteral("Housekeeping"),
      QStringLiteral("This process will copy information from the songs database to the album database.  Only songs "
                     "that are not \"joined\" to an existing album will be examined."),
      rt::Icon::Exclamation, {QStringLiteral("&Proceed"), QStringLiteral("Cancel")}, 2);
  if (answer != 1) return;
  ProgressProcess::run(AlbumsFromSongsProcess(), how);
}

void TestLinkIntegrity(rt::Invocation how) { ProgressProcess::run(LinkIntegrityProcess(), how); }

}  // namespace tvp

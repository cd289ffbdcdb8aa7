#include "catalogue/SongForm.h"

#include <optional>
#include <utility>

#include "catalogue/FormChoices.h"
#include "foundation/CallerContext.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/TimeTexts.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

quint8 albumSide() { return GLOSide() ? GLOSide() : 1; }

// The time is read as the import reads one: h:mm:ss as written, minutes and seconds typed as hours and
// minutes as such.
FormControl songTime(FormControl time) {
  time.reader = SongTimeReader(time.picture);
  return time;
}

CatalogueEntries songEntries() {
  TunavistRecord& tun = TUN();
  return {tun.Artist, tun.Title, tun.Media, tun.AssociatedWAVFile, tun.Rating};
}

// The last song on the album's side, found from above its highest possible track; false (the error set)
// when the songs could not be read.
bool trackAfterLast(qint32 album, quint8 side, quint8& track) {
  TunavistRecord probe;
  probe.AlbumID = album;
  probe.Side = side;
  std::optional<qint64> highest;
  if (!Tunavist.highest(TunavistRecord::KeyAlbumID, highest, &probe, 2)) return false;
  track = quint8(highest.value_or(0) + 1);
  return true;
}

}  // namespace

bool NextAlbumTrack(qint32 album, quint8 side, quint8& track) {
  if (trackAfterLast(album, side, track)) return true;
  StandardWarning(Warning::RecordRetrievalError, Tunavist.label());
  return false;
}

FormDefinition SongForm::songDefinition(SongForm* form) {
  FormDefinition d =
      numberedDefinition("UpdateSong", Tunavist, "Adding Information", "Changing Information", "TUN:KeyID");
  d.uniqueKeys = {{QStringLiteral("TUN:KeyID"), QStringLiteral("Unique Song ID")}};
  d.showChanges = false;
  d.keepLastSaved = false;
  d.controls = {
      fieldControl("TUN:Artist", "@s50"),
      fieldControl("TUN:Title", "@s50"),
      fieldControl("TUN:Album", "@s50"),
      fieldControl("TUN:Media", "@s20", check(form, &SongForm::acceptMedia)),
      songTime(fieldControl("TUN:Time", "@t4")),
      fieldControl("TUN:FileNumber", "@s20"),
      fieldControl("TUN:ReleaseDate", "@d17"),
      FormControl{QStringLiteral("CAT:Category"), {}, QStringLiteral("@s30"), check(form, &SongForm::acceptCategory)},
      fieldControl("TUN:TrackNumber", "@n3", check(form, &SongForm::acceptTrack)),
      fieldControl("TUN:Side", "@n2b"),
      fieldControl("TUN:BeatsPerMinute", "@n_4b"),
      fieldControl("TUN:ChartNumber", "@n3b", check(form, &SongForm::acceptChart)),
      fieldControl("TUN:Mix", "@s30"),
      fieldControl("TUN:Style", "@s30"),
      fieldControl("TUN:Rating", "@n2b", check(form, &SongForm::acceptRating)),
      fieldControl("TUN:InOut", "@s20"),
      fieldControl("TUN:Skips", ""),
      fieldControl("TUN:DoNotPlay", ""),
      fieldControl("TUN:Live", ""),
      fieldControl("TUN:EndType", "@s6"),
      fieldControl("TUN:Recording", ""),
      fieldControl("TUN:Composer", "@s80"),
      fieldControl("TUN:PerformanceNotes", ""),
      fieldControl("TUN:UserDefinedKeyField", "@s30"),
      fieldControl("TUN:AdditionalInformation1", "@s80"),
      fieldControl("TUN:AdditionalInformation2", "@s80"),
      fieldControl("TUN:AdditionalInformation3", "@s80"),
      fieldControl("TUN:Notes", ""),
      fieldControl("TUN:AssociatedWAVFile", "@s128", check(form, &SongForm::acceptSoundFile)),
  };
  return d;
}

SongForm::SongForm(int request, bool copy, std::unique_ptr<rt::Record> entry, QObject* parent)
    : CatalogueForm(songDefinition(this), request, &songEntries, parent),
      tables_{&Album, &Categories, &Media, &Artists},
      copy_(copy),
      entry_(std::move(entry)) {
  // Loops over an album's songs go on only after a song was stored.
  connect(this, &RecordForm::closeRequested, this, [this] {
    if (response() == rt::ResponseCompleted) SongFormResult() = QStringLiteral("OK");
  });
}

SongForm::~SongForm() = default;

bool SongForm::albumFixed() const { return SongAlbumContext() != FreeSong; }

bool SongForm::artistFixed() const { return SongAlbumContext() == SingleArtistSong; }

// ------------------------------------------------------------------------------------------ a new song

// The list may have given the song its medium (the songs of one medium); otherwise it is a CD. A free
// song takes nothing from the album buffer: whatever album a list last read into it is not the song's;
// its album follows from its own album title and artist when it is stored.
void SongForm::prepareInsert() {
  TunavistRecord& tun = TUN();
  tun.ReleaseDate = rt::yearOf(rt::today());
  tun.Side = 1;
  if (tun.Media.isBlank()) tun.Media = QStringLiteral("CD");
  if (albumFixed()) {
    const AlbumRecord& alb = ALB();
    tun.Artist = alb.Artist;
    tun.Album = alb.Album;
    tun.FileNumber = alb.FileNumber;
    tun.AlbumID = alb.AlbumID;
    tun.ReleaseDate = alb.ReleaseDate;
    tun.Side = albumSide();
  }
}

bool SongForm::primeTry() {
  TunavistRecord& tun = TUN();
  quint8 track = 1;
  if (!NextAlbumTrack(tun.AlbumID, tun.Side, track)) return false;
  tun.TrackNumber = track;
  if (copy_) {
    const qint32 id = tun.ID;
    tun.assign(*entry_);
    tun.ID = id;
  }
  if (tun.Media.isBlank()) tun.Media = QStringLiteral("CD");
  if (albumFixed()) applyAlbumDefaults(ALB());
  return true;
}

void SongForm::applyAlbumDefaults(const AlbumRecord& album) {
  TunavistRecord& tun = TUN();
  const bool insert = request() == rt::RequestInsert;
  if (insert || tun.Notes.isBlank()) tun.Notes = album.Notes.text();
  if (insert || tun.FileNumber.isBlank()) tun.FileNumber = album.FileNumber;
  if (insert || tun.Artist.isBlank()) tun.Artist = album.Artist;
  if (insert || tun.ReleaseDate == 0) tun.ReleaseDate = album.ReleaseDate;
  if (insert || tun.CategoryID == 0) tun.CategoryID = qint32(album.CategoryID);
  tun.Album = album.Album;
  tun.Media = album.Media;
  tun.AlbumID = album.AlbumID;
  tun.Side = albumSide();
  showSongCategory();
  emit redisplay();
}

// ------------------------------------------------------------------------------------------ the window

bool SongForm::windowOpened() {
  SongFormResult().clear();
  if (artistFixed()) TUN().Artist = ALB().Artist;
  opened_ = {TUN().AlbumID, TUN().Album.text(), TUN().TrackNumber};
  followSoundFile();
  if (!loadCategories() || !loadMedia()) return false;
  emit redisplay();
  return true;
}

bool SongForm::loadCategories() {
  if (!ReadCategoryChoices(categories_)) return false;
  showSongCategory();
  return true;
}

void SongForm::showSongCategory() { categoryText_ = CategoryChoiceName(categories_, TUN().CategoryID); }

// ------------------------------------------------------------------------------------------ checks

bool SongForm::acceptCategory() {
  TunavistRecord& tun = TUN();
  QString typed = categoryText_;
  qint64 id = tun.CategoryID;
  const bool accepted = AcceptCategoryChoice(
      categories_, typed, id,
      QStringLiteral("\"%1\" is not in the category list.\n\nAdd new category?").arg(rt::clip(categoryText_)));
  categoryText_ = typed;
  if (accepted) tun.CategoryID = qint32(id);
  return accepted;
}

bool SongForm::acceptTrack() { return acceptUpTo(TUN().TrackNumber, 99, QStringLiteral("Track")); }

bool SongForm::acceptChart() { return acceptUpTo(TUN().ChartNumber, 100, QStringLiteral("Chart")); }

// ------------------------------------------------------------------------------------------ buttons

void SongForm::DefaultWithAlbum() {
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QStringLiteral("SelectAlbum"));
  if (rt::ResponseCode() == rt::ResponseCompleted && ALB().AlbumID != 0) applyAlbumDefaults(ALB());
  rt::ResponseCode() = rt::ResponseCancelled;
}

// ------------------------------------------------------------------------------------------ OK

// Every field has passed its check. A song named after an album that does not exist yet gets one (when
// the settings ask for it); that album, the song's artist and the song are stored together or not at all.
bool SongForm::beforeSave() {
  AlbumRecord album;
  bool add = false;
  if (!findAlbum(album, add)) return false;
  return storeTogether(add ? &album : nullptr);
}

// A free song is filed under the album its own title and artist name: the album it is linked to while its
// album title is the one it opened with or the album's own, else an existing album of that artist and
// title, else a new one when the settings ask for it, else none. A song of the calling album form stays
// on that album.
bool SongForm::findAlbum(AlbumRecord& album, bool& add) {
  TunavistRecord& tun = TUN();
  if (albumFixed()) return true;
  if (tun.AlbumID != 0 && rt::compareFolded(tun.Album, opened_.album) != 0) {
    album.AlbumID = tun.AlbumID;
    if (Album.get(album, AlbumRecord::KeyAlbumID)) {
      if (rt::compareFolded(album.Album, tun.Album) != 0) tun.AlbumID = 0;
    } else if (rt::errorCode() == rt::err::RecordNotFound) {
      tun.AlbumID = 0;
    } else {
      StandardWarning(Warning::RecordRetrievalError, Album.label());
      return false;
    }
  }
  if (tun.AlbumID != 0 || tun.Album.isBlank()) return true;
  album.clear();
  album.Artist = tun.Artist;
  album.Album = tun.Album;
  if (Album.get(album, AlbumRecord::KeyAlbum)) {
    tun.AlbumID = album.AlbumID;
    return true;
  }
  if (rt::errorCode() != rt::err::RecordNotFound) {
    StandardWarning(Warning::RecordRetrievalError, Album.label());
    return false;
  }
  add = !rt::isBlank(AppSettings.AutoAddToAlbums);
  return true;
}

// A song filed under another album than it opened with becomes that album's next track, unless the user
// chose its track number. False (the error set) when the album's songs could not be read.
bool SongForm::followAlbum() {
  TunavistRecord& tun = TUN();
  if (tun.AlbumID == opened_.albumID || tun.AlbumID == 0 || tun.TrackNumber != opened_.track) return true;
  quint8 track = 1;
  if (!trackAfterLast(tun.AlbumID, tun.Side, track)) return false;
  tun.TrackNumber = track;
  return true;
}

// The form's own save writes the song once more afterwards, with the same values, through the integrity
// rules (which run a transaction of their own). Whatever is told is told once the transaction has ended
// through its handle: a warning left open inside it would hold up every other station.
bool SongForm::storeTogether(AlbumRecord* newAlbum) {
  TunavistRecord& tun = TUN();
  rt::WriteTransaction write({&Album, &Artists, &Tunavist});
  if (!write.begun()) {
    StandardWarning(Warning::TransactionFramingError, Operation::Update, Tunavist.label());
    return false;
  }
  // An album that could not be added is told with the error of that moment, before what else is told.
  std::optional<SavedErrorInfo> albumRefused;
  const auto tellAlbumRefused = [&] {
    if (!albumRefused) return;
    const SavedErrorInfo next = std::exchange(SavedError(), *albumRefused);
    albumRefused.reset();
    StandardWarning(Warning::ProcessError, Operation::Put, Album.label());
    SavedError() = next;
  };
  if (newAlbum && !addAlbum(write, *newAlbum, albumRefused)) return false;
  addArtist();
  const quint8 track = tun.TrackNumber;
  if (!followAlbum()) {
    write.rollback();
    RISaveError();
    tellAlbumRefused();
    StandardWarning(Warning::RecordRetrievalError, Tunavist.label());
    if (newAlbum) tun.AlbumID = 0;
    return false;
  }
  // A song stored as it stands is not written again: another station's copy of it stays current.
  TunavistRecord stored;
  stored.ID = tun.ID;
  const bool asStored = Tunavist.get(stored, TunavistRecord::KeyID) && stored.sameData(tun);
  if (!asStored && !Tunavist.put(tun)) {
    tun.TrackNumber = track;
    // Nothing of this is kept; the form's own write of the song tells the user what went wrong.
    write.rollback();
    tellAlbumRefused();
    if (newAlbum) tun.AlbumID = 0;
    return true;
  }
  if (!write.commit()) {
    RISaveError();
    tellAlbumRefused();
    StandardWarning(Warning::RecordInsertError);
    tun.TrackNumber = track;
    if (newAlbum) tun.AlbumID = 0;
    return false;
  }
  tellAlbumRefused();
  return true;
}

// The song is linked to the album only once it was added; a song whose album could not be added stays
// unlinked, and the error that refused it is kept in `refused` for the end of the transaction.
bool SongForm::addAlbum(rt::WriteTransaction& write, AlbumRecord& album, std::optional<SavedErrorInfo>& refused) {
  TunavistRecord& tun = TUN();
  album.clear();
  // With every number taken the album is refused as an add would be, and the song stays unlinked.
  if (!Album.freeNumber(album, AlbumRecord::KeyAlbumID)) {
    RISaveError();
    if (rt::errorCode() == rt::err::NoFreeNumber) {
      refused = std::exchange(SavedError(), SavedErrorInfo{});
      return true;
    }
    write.rollback();
    StandardWarning(Warning::RecordRetrievalError, Album.label());
    return false;
  }
  album.Notes = tun.Notes.text();
  album.FileNumber = tun.FileNumber;
  album.Artist = tun.Artist;
  album.Album = tun.Album;
  album.Media = tun.Media;
  album.ReleaseDate = tun.ReleaseDate;
  album.CategoryID = tun.CategoryID;
  if (Album.add(album)) {
    tun.AlbumID = album.AlbumID;
  } else {
    RISaveError();
    refused = std::exchange(SavedError(), SavedErrorInfo{});
  }
  return true;
}

void SongForm::addArtist() {
  const TunavistRecord& tun = TUN();
  if (tun.Artist.isBlank()) return;
  ArtistsRecord artist;
  artist.Artist = tun.Artist;
  artist.CategoryID = tun.CategoryID;
  Artists.add(artist);
}

}  // namespace tvp

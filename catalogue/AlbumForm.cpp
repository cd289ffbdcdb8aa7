/*
 * Edits one album held in the shared buffer ALB(): the field definition ties controls to that
 * buffer, and the checks, disc commands and song assignments read and write it directly.
 * windowOpened() has to succeed before the category combo can show a name, because the name is
 * looked up in the list it loads. Commands that may alter the album or its songs end in changed(),
 * which brings the combo, the song list and the display up to date. Song assignments run inside
 * StoreSongsTogether(), and closing goes through GiveUpNewAlbum(), which may delete a new album
 * with its songs.
 */
#include "catalogue/AlbumForm.h"

#include "catalogue/AlbumSongList.h"
#include "catalogue/DiscServices.h"
#include "catalogue/FormChoices.h"
#include "foundation/CallerContext.h"
#include "foundation/CascadeAlbumChanges.h"
#include "foundation/ReferentialIntegrity.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Date.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

// The base form reaches the album's fields through this function. The values are matched by
// position, so their order has to follow the members of CatalogueEntries.
CatalogueEntries albumEntries() {
  AlbumRecord& alb = ALB();
  return {alb.Artist, alb.Album, alb.Media, alb.AssociatedWAVFile, alb.Rating};
}

}  // namespace

// Runs while the form's base class is still waiting to be constructed. The pointer may only be
// bound into the checks here; reading a member or calling a method through it would touch an
// object that does not exist yet.
FormDefinition AlbumForm::albumDefinition(AlbumForm* form) {
  FormDefinition d = numberedDefinition("UpdateAlbum", Album, "Adding an Album Record", "Changing an Album Record",
                                        "ALB:KeyAlbumID");
  d.uniqueKeys = AlbumUniqueKeys();
  d.recallKey = rt::key::CtrlBackquote;
  // CAT:Category is the odd one out: it is built by hand because the combo holds a category name,
  // while the album stores only CategoryID. acceptCategory() turns the one into the other.
  d.controls = {
      fieldControl("ALB:Artist", "@s50"),
      fieldControl("ALB:Album", "@s50"),
      fieldControl("ALB:Media", "@s20", check(form, &AlbumForm::acceptMedia)),
      FormControl{QStringLiteral("CAT:Category"), {}, QStringLiteral("@s30"), check(form, &AlbumForm::acceptCategory)},
      fieldControl("ALB:FileNumber", "@s20"),
      fieldControl("ALB:ReleaseDate", "@d2"),
      fieldControl("ALB:AssociatedWAVFile", "@s128", check(form, &AlbumForm::acceptSoundFile)),
      fieldControl("ALB:AssociatedImage", "@s128", check(form, &AlbumForm::acceptImage)),
      fieldControl("ALB:Playlist", "@s70"),
      fieldControl("ALB:CDIdentifier", "@s24"),
      fieldControl("ALB:XCCD", "@s32"),
      fieldControl("ALB:Rating", "@n2b", check(form, &AlbumForm::acceptRating)),
  };
  return d;
}

std::vector<DuplicateKey> AlbumUniqueKeys() {
  return {{QStringLiteral("ALB:KeyAlbumID"), QStringLiteral("Album ID")},
          {QStringLiteral("ALB:KeyAlbum"), QStringLiteral("Album")},
          {QStringLiteral("ALB:KeyArtist"), QStringLiteral("Artist")},
          {QStringLiteral("ALB:KeyCDIdentifier"), QStringLiteral("CD Serial Number")}};
}

namespace {

// Starts in the album key at the given number with the rest of the record as constructed, and
// stops at the first song of another album. With songs on albums 7, 7 and 8, asking for 7 reads
// three records and returns 2.
int songsOf(qint32 album) {
  int count = 0;
  TunavistRecord r;
  r.AlbumID = album;
  rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
  c.set(r);
  while (c.next(r) && r.AlbumID == album) ++count;
  return count;
}

}  // namespace

AlbumForm::AlbumForm(int request, QObject* parent) : AlbumForm(albumDefinition(this), request, parent) {}

// Forms with a definition of their own enter here; the public constructor delegates to it with the
// standard one.
AlbumForm::AlbumForm(FormDefinition definition, int request, QObject* parent)
    : CatalogueForm(std::move(definition), request, &albumEntries, parent), tables_{&Artists, &Categories, &Media, &Tunavist} {}

AlbumForm::~AlbumForm() = default;

// A copy starts from the album the caller left in the buffer: its title marked, without the CD identity
// (a key no two albums share), and dated this year like a new album. Its songs stay where they are.
void AlbumForm::prepareInsert() {
  AlbumRecord& alb = ALB();
  // A title in the buffer is what marks a copy: "Abbey Road" becomes "Abbey Road - Copy". With a
  // blank title only the date below is set.
  if (!alb.Album.isBlank()) {
    alb.Album = alb.Album.text() + QStringLiteral(" - Copy");
    alb.CDIdentifier = QString();
  }
  alb.ReleaseDate = rt::yearOf(rt::today());
}

// ------------------------------------------------------------------------------------------ the window

bool AlbumForm::windowOpened() {
  const AlbumRecord& alb = ALB();
  // The steps up to the loading need no lists. showAlbumCategory() must come after
  // loadCategories(), or it would search an empty list; if either list fails, the method returns
  // before anything is redisplayed.
  followSoundFile();
  imageShown_ = alb.AssociatedImage;
  SongAlbumContext() = AlbumSong;
  GLOSide() = 1;
  if (!loadMedia() || !loadCategories()) return false;
  showAlbumCategory();
  emit redisplay();
  return true;
}

// Letter case does not count, so an album stored with "cd" finds the entry "CD". The first match
// wins.
int AlbumForm::mediaIndex() const {
  for (qsizetype i = 0; i < media().size(); ++i)
    if (rt::compareFolded(media()[i], ALB().Media) == 0) return int(i);
  return -1;
}

bool AlbumForm::loadCategories() { return ReadCategoryChoices(categories_); }

// A name typed and not accepted yet stays until it is: a refresh must not put the stored category back
// under the user's hands, to be stored unseen at OK.
void AlbumForm::showAlbumCategory() {
  if (!categoryTyped_) categoryText_ = CategoryChoiceName(categories_, ALB().CategoryID);
}

void AlbumForm::setCategoryText(const QString& text) {
  // Setting the text already shown does not count as typing. Otherwise the flag would be raised
  // without an edit, and showAlbumCategory() would stop following the album.
  if (text == categoryText_) return;
  categoryText_ = text;
  categoryTyped_ = true;
}

// ------------------------------------------------------------------------------------------ checks

// A name not in the list keeps the focus on the combo; the album form adds no categories, and says so.
bool AlbumForm::acceptCategory() {
  // The choice works on a local number, so a refused name leaves the album's category as it was
  // and categoryTyped_ still set. Only an accepted name clears the flag and lets refreshes replace
  // the text again.
  qint64 id = ALB().CategoryID;
  const bool accepted = AcceptCategoryChoice(
      categories_, categoryText_, id,
      QStringLiteral("\"%1\" is not in the category list.\n\nChoose a category from the list. A new category is added "
                     "in the Categories list.")
          .arg(rt::clip(categoryText_)),
      NewCategory::Refuse);
  if (!accepted) return false;
  ALB().CategoryID = id;
  categoryTyped_ = false;
  return true;
}

bool AlbumForm::acceptImage() {
  imageShown_ = ALB().AssociatedImage;
  emit redisplay();
  return true;
}

// ------------------------------------------------------------------------------------------ buttons

void AlbumForm::ChooseImage() {
  const QString chosen = rt::prompts().openFile({QStringLiteral("Choose a File"), {}, QStringLiteral("All Files|*.*"),
                                                 rt::cut(ALB().AssociatedImage.text(), StartNameCharacters)});
  // An empty answer leaves the entry alone. A chosen file changes only the entry; imageShown_
  // follows in acceptImage().
  if (chosen.isEmpty()) return;
  ALB().AssociatedImage = chosen;
  emit redisplay();
}

// ------------------------------------------------------------------------------------------ the disc

bool AlbumForm::canReadDisc() {
  // All three services are required together, since the commands guarded by this test call
  // different ones of them without checking again.
  const DiscServices& d = discServices();
  return d.readDiscAndSongs && d.identifyDisc && d.discId;
}

bool AlbumForm::canFetchEntry() { return bool(discServices().fetchEntry); }

void AlbumForm::ReadCDInformation() {
  if (!canReadDisc()) return;
  AlbumRecord& alb = ALB();
  if (discServices().readDiscAndSongs()) {
    // The playing time passes through a local variable: discId() gets it, and whatever the
    // variable holds afterwards is stored as the album's total time. This happens only when the
    // disc was read.
    qint32 playingTime = alb.TotalTime;
    alb.XCCD = discServices().discId(playingTime);
    alb.TotalTime = playingTime;
  }
  changed();
}

void AlbumForm::ReadIdentity() {
  if (!canReadDisc()) return;
  // Kept from before the read, so that the message can tell a changed identity from one that was
  // read again unchanged.
  const QString before = ALB().CDIdentifier;
  if (discServices().identifyDisc())
    rt::messageBox(QStringLiteral("Process complete"), ALB().CDIdentifier == before
                                                           ? QStringLiteral("CD Identification not updated.")
                                                           : QStringLiteral("CD Identification updated."));
  changed();
}

void AlbumForm::CDDBEntryEntered() {
  // An album that already has a disc id is left alone, so merely moving the focus into the entry
  // does not overwrite its data from the disc in the drive.
  if (!canReadDisc() || !ALB().XCCD.isBlank()) return;
  discServices().readDiscAndSongs();
  changed();
}

void AlbumForm::GetCDInformation() {
  if (!canFetchEntry()) return;
  discServices().fetchEntry();
  changed();
}

void AlbumForm::changed() {
  // showAlbumCategory() runs first so that the redisplay already finds the new category text.
  showAlbumCategory();
  emit songsChanged();
  emit redisplay();
}

// ------------------------------------------------------------------------------------------ songs

void AlbumForm::Cascade() {
  CascadeAlbumChanges();
  changed();
}

void AlbumForm::ReassignSongs() {
  const AlbumRecord& alb = ALB();
  if (alb.FileNumber.isBlank()) {
    assignOne();
  } else {
    const QString text = QStringLiteral("Do you want to assign all songs with file number \"") + alb.FileNumber.text() +
                         QStringLiteral("\" and media type \"") + alb.Media.text() + QStringLiteral("\" to this album?");
    const int answer = rt::messageBox(QStringLiteral("Assign Songs To Album"), text, rt::Icon::Question,
                                      rt::ButtonYes | rt::ButtonNo | rt::ButtonCancel, rt::ButtonNo);
    // No means choosing a single song in the picker instead, not giving up. Cancel matches neither
    // test and assigns nothing.
    if (answer == rt::ButtonNo) assignOne();
    if (answer == rt::ButtonYes) assignByFileNumber();
  }
  changed();
}

// The picker hands back its current song; a picker closed on an empty list hands back none. The song is
// read again under the transaction's lock, so a change another station made to it since the picker showed
// it stays as it is: only the album number is written.
void AlbumForm::assignOne() {
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QStringLiteral("SelectFileNumber"));
  // Taken straight after the call, while the song buffer still holds the picker's song. The number
  // alone is carried into the transaction.
  const qint32 id = TUN().ID;
  if (rt::ResponseCode() != rt::ResponseCompleted || id == 0) return;
  const qint32 album = ALB().AlbumID;
  StoreSongsTogether([id, album](rt::WriteTransaction& write) {
    TunavistRecord song;
    song.ID = id;
    if (!Tunavist.get(song, TunavistRecord::KeyID)) return false;
    song.AlbumID = album;
    // SongPutFailed() rolls back, warns and returns false, so a failed put makes the whole step
    // report false.
    return Tunavist.put(song) || SongPutFailed(write);
  });
}

// The songs of the album's medium and file number follow one another in the media order; letter case
// counts in neither, as in the key. They are read and written under one lock, so that no other station's
// change falls between the two.
void AlbumForm::assignByFileNumber() {
  const AlbumRecord& alb = ALB();
  QString none = QStringLiteral("No songs with that media type and file number were found.");
  QString readError;
  size_t assigned = 0;
  // Tells a search that found nothing from writes that were never run; in the second case there is
  // no result to report, and the "Process failed." message is held back.
  bool scanned = false;
  const bool stored = StoreSongsTogether([&](rt::WriteTransaction& write) {
    scanned = true;
    TunavistRecord song;
    song.Media = alb.Media;
    song.FileNumber = alb.FileNumber;
    rt::Cursor c(Tunavist, TunavistRecord::SongsByMedia);
    c.set(song);
    // The matches are gathered before the first put, so the cursor has finished its walk when the
    // records change. For CD/12, CD/12, CD/13 and an album with CD and 12, the third song ends the
    // loop and two are kept.
    std::vector<TunavistRecord> found;
    for (;;) {
      if (!c.next(song)) {
        // Reaching the end of the table is the normal way out and leaves `none` at its first text;
        // any other code is kept as a read error.
        if (rt::errorCode() != rt::err::NoRecord) readError = rt::errorMessage();
        break;
      }
      if (rt::compareFolded(song.Media, alb.Media) != 0) {
        none = QStringLiteral("No songs with that media type were found.");
        break;
      }
      if (rt::compareFolded(song.FileNumber, alb.FileNumber) != 0) {
        none = QStringLiteral("No songs with that file number were found.");
        break;
      }
      found.push_back(song);
    }
    // Set before the writing, so after a failed put the count is not zero and the user sees only
    // the warning from SongPutFailed(), not the "none found" message as well.
    assigned = found.size();
    for (TunavistRecord& s : found) {
      s.AlbumID = alb.AlbumID;
      if (!Tunavist.put(s)) return SongPutFailed(write);
    }
    return !found.empty();
  });
  if (!readError.isEmpty())
    rt::messageBox(QStringLiteral("Assignment Cancelled"), QStringLiteral("Error reading music database ") + readError);
  if (stored)
    rt::messageBox(QStringLiteral("Process complete."), QString::number(assigned) + QStringLiteral(" songs assigned."));
  else if (scanned && assigned == 0 && readError.isEmpty())
    rt::messageBox(QStringLiteral("Process failed."), none);
}

// ------------------------------------------------------------------------------------------ closing

bool AlbumForm::mayClose() { return GiveUpNewAlbum(qint32(preAddedNumber())); }

bool GiveUpNewAlbum(qint32 albumId) {
  // Zero means there is no pre-added album to give up. Neither this case nor an album without
  // songs asks the user anything.
  if (albumId == 0) return true;
  const int songs = songsOf(albumId);
  if (songs == 0) return true;
  const int answer = rt::messageBox(
      QStringLiteral("Songs on the New Album"),
      QStringLiteral("This new album has %1 songs, which go with it.  Delete the album and its songs?").arg(songs),
      rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonNo);
  if (answer != rt::ButtonYes) return false;
  // RIDeleteAlbum() takes no argument, so the album is first read into the shared buffer by its
  // number, replacing what the form held there. A result other than RIDone keeps the window open.
  AlbumRecord& alb = ALB();
  alb.clear();
  alb.AlbumID = albumId;
  if (!Album.get(alb, AlbumRecord::KeyAlbumID)) return true;
  return RIDeleteAlbum() == RIDone;
}

}  // namespace tvp

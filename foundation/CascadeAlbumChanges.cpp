#include "foundation/CascadeAlbumChanges.h"

#include <vector>

#include "foundation/OpenDataFile.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Prompts.h"

namespace tvp {
namespace {

enum Kind { SingleArtist = 1, Compilation = 2 };

int askKind() {
  const QString text = QStringLiteral(
      "This process will copy (cascade) information from the album database to the song database for one of two "
      "types of albums:\r\rSingle Artist:  Artist, Album, Media, File Number, Release Date\rCompilation:  Album, "
      "Media, File Number\r\rWhich process would you like to apply?");
  return rt::prompts().choose(QStringLiteral("Cascade Album Changes to Songs"), text, rt::Icon::Question,
                              {QStringLiteral("&Single Artist"), QStringLiteral("&Compilation"), QStringLiteral("Cancel")},
                              3);
}

// The transaction is ended through its handle, the error kept, before the user is told.
bool failed(rt::WriteTransaction& write, Warning warning) {
  write.rollback();
  RISaveError();
  StandardWarning(warning, Tunavist.label());
  return false;
}

// Writes the album's fields into its songs inside the running transaction; false after a failure has
// been reported (and the transaction rolled back). The songs are read under the transaction's lock, so
// another station's change cannot slip in between read and write, and each write raises the song's
// version so that a form holding the song on another station notices the change. `last` is left on the
// last song the scan read.
bool copyIntoSongs(rt::WriteTransaction& write, const AlbumRecord& album, int kind, TunavistRecord& last) {
  rt::Cursor scan(Tunavist, TunavistRecord::KeyAlbumID);
  last.clear();
  last.AlbumID = album.AlbumID;
  scan.set(last);
  std::vector<rt::Position> songs;
  while (scan.next(last) && last.AlbumID == album.AlbumID) songs.push_back(last.position());
  if (rt::errorCode() != 0 && rt::errorCode() != rt::err::NoRecord) return failed(write, Warning::RecordRetrievalError);

  TunavistRecord song;
  for (const rt::Position& p : songs) {
    if (!Tunavist.get(song, p)) return failed(write, Warning::RecordRetrievalError);
    if (kind == SingleArtist) {
      song.Artist = album.Artist;
      song.ReleaseDate = album.ReleaseDate;
    }
    song.Album = album.Album;
    song.Media = album.Media;
    song.FileNumber = album.FileNumber;
    if (!Tunavist.put(song)) return failed(write, Warning::UpdateOperationError);
  }
  return true;
}

}  // namespace

void CascadeAlbumChanges() {
  const AlbumRecord& album = ALB();
  if (album.AlbumID == 0) return;
  const int kind = askKind();
  if (kind != SingleArtist && kind != Compilation) return;

  TableUse use{&Tunavist};
  rt::WriteTransaction write({&Tunavist});
  if (!write.begun()) {
    StandardWarning(Warning::TransactionFramingError, Operation::Update, Tunavist.label());
    return;
  }
  TunavistRecord last;
  if (!copyIntoSongs(write, album, kind, last)) return;
  if (!write.commit()) {
    RISaveError();
    StandardWarning(Warning::UpdateOperationError, Tunavist.label());
    return;
  }
  TUN().assign(last);
}

}  // namespace tvp

/*
 * Prepares and stores album songs for the disc routines, taking the album from the shared buffer
 * ALB() and reporting failed batches to the user.
 */
#include "disc/AlbumSongs.h"

#include "foundation/StandardWarning.h"
#include "runtime/store/WriteTransaction.h"

namespace tvp {

QString withoutLeadingBlanks(const QString& s) {
  // Only spaces are skipped; a leading tab stays, and a text of nothing but spaces becomes empty.
  qsizetype i = 0;
  while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
  return s.mid(i);
}

bool AddNewSong(TunavistRecord& song, std::optional<qint64> after) {
  song.ID = 0;
  return Tunavist.freeNumber(song, TunavistRecord::KeyID, {.after = after}) && Tunavist.add(song);
}

bool FindAlbumSong(TunavistRecord& song, quint8 side, int track) {
  const AlbumRecord& album = ALB();
  song.clear();
  song.AlbumID = album.AlbumID;
  song.Side = side;
  song.TrackNumber = quint8(track);
  if (Tunavist.get(song, TunavistRecord::KeyAlbumID)) return true;
  // The buffer is cleared again so that nothing from the failed read stays in the new song.
  song.clear();
  song.AlbumID = album.AlbumID;
  song.TrackNumber = quint8(track);
  song.Side = side;
  song.Artist = album.Artist;
  song.Album = album.Album;
  song.Media = album.Media;
  song.FileNumber = album.FileNumber;
  song.ReleaseDate = album.ReleaseDate;
  song.CategoryID = qint32(album.CategoryID);
  song.Title = QStringLiteral("Track %1").arg(track);
  return false;
}

bool WriteBatch(rt::Table& table, const std::function<bool()>& writes) {
  rt::WriteTransaction write({&table});
  if (!write.begun()) {
    RISaveError();
    StandardWarning(Warning::TransactionFramingError, Operation::Update, table.label());
    return false;
  }
  // The commit is tried only after writes() succeeded; either failure leads to the rollback below,
  // which comes before the warning so that the transaction is not held while the user reads.
  if (writes() && write.commit()) return true;
  write.rollback();
  RISaveError();
  StandardWarning(Warning::ProcessError, Operation::Put, table.label());
  return false;
}

}  // namespace tvp

#include "disc/AddWizardFinish.h"

#include <vector>

#include "foundation/CallerContext.h"
#include "foundation/ReferentialIntegrity.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

const QString kNothingStored = QStringLiteral("\nNothing of the album was stored; its tracks are kept in the wizard.");

// What the album step decided: the songs' album, and a warning to show once the writes are over.
struct AlbumOutcome {
  qint32 albumId = 0;
  QString warning;
};

class Finish {
 public:
  explicit Finish(AddWizardKind kind) : compilation_(kind == AddWizardKind::Compilation), form_(TUN()) {}

  bool run() {
    const QString cdIdentity = ALB().CDIdentifier.text();
    write_.emplace(std::vector<rt::Table*>{&AddWizard, &Tunavist, &Album});
    if (!write_->begun()) {
      RISaveError();
      StandardWarning(Warning::TransactionFramingError, Operation::Update, Tunavist.label());
      return false;
    }
    AlbumOutcome album;
    if (!writeAlbum(cdIdentity, album) || !writeSongs(album.albumId)) return false;
    if (!write_->commit()) return failed(QStringLiteral("Error!"), QStringLiteral("Error adding from Wizard:  "));
    readFormRecordBack();
    if (!album.warning.isEmpty()) rt::messageBox(QStringLiteral("Warning"), album.warning);
    return true;
  }

 private:
  QString albumArtist() const { return compilation_ ? QStringLiteral("Various") : form_.Artist.text(); }

  // Nothing of the transaction stays; the buffers are as they were when OK was pressed.
  bool failed(const QString& caption, const QString& text) {
    const QString error = rt::errorMessage();
    write_->rollback();
    TUN() = form_;
    rt::messageBox(caption, text + error + kNothingStored);
    return false;
  }

  bool writeAlbum(const QString& cdIdentity, AlbumOutcome& out) {
    AlbumRecord& alb = ALB();
    if (rt::isBlank(AppSettings.AutoAddToAlbums)) {
      alb.clear();
      alb.Artist = albumArtist();
      alb.Album = form_.Album.text();
      if (Album.get(alb, AlbumRecord::KeyAlbum)) {
        out.albumId = alb.AlbumID;
      } else {
        if (rt::errorCode() != rt::err::RecordNotFound)
          return failed(QStringLiteral("Error"), QStringLiteral("Error adding album information:\n"));
        alb.clear();
      }
      return true;
    }
    alb.clear();
    if (!Album.freeNumber(alb, AlbumRecord::KeyAlbumID))
      return failed(QStringLiteral("Error"), QStringLiteral("Error adding album information:\n"));
    alb.CDIdentifier = cdIdentity;
    alb.Notes = form_.Notes.text();
    alb.FileNumber = form_.FileNumber.text();
    alb.Artist = albumArtist();
    alb.Album = form_.Album.text();
    alb.Media = form_.Media.text();
    alb.ReleaseDate = form_.ReleaseDate;
    alb.CategoryID = form_.CategoryID;
    if (Album.duplicate(alb, AlbumRecord::KeyCDIdentifier)) alb.CDIdentifier = QString();
    if (Album.duplicate(alb, AlbumRecord::KeyAlbum)) alb.Album = rt::clip(alb.Album) + QStringLiteral(" (Copy)");
    // No album is written, and the songs are filed under none: the number the album would have had is
    // the next album's.
    if (Album.duplicate(alb, AlbumRecord::KeyArtist)) {
      out.warning =
          QStringLiteral("The artist and album information is a duplicate of information already in the database");
      return true;
    }
    if (!Album.add(alb)) return failed(QStringLiteral("Error"), QStringLiteral("Error adding album information:\n"));
    out.albumId = alb.AlbumID;
    return true;
  }

  // The rows are read before the first is removed, in side and track order; the row on side 0 holds the
  // wizard's number and is no track.
  bool instanceRows(std::vector<AddWizardRecord>& rows) {
    AddWizardRecord row;
    row.Instance = ThreadInstance();
    row.Side = 1;
    rt::Cursor c(AddWizard, AddWizardRecord::KeyInstance);
    c.set(row);
    for (;;) {
      if (!c.next(row)) return rt::errorCode() == rt::err::NoRecord;
      if (row.Instance != ThreadInstance()) return true;
      rows.push_back(row);
    }
  }

  bool writeSongs(qint32 albumId) {
    std::vector<AddWizardRecord> rows;
    if (!instanceRows(rows)) return failed(QStringLiteral("Error!"), QStringLiteral("Error adding from Wizard:  "));
    // The first song asks for the number the form holds (1 when none), each after it the next.
    qint64 after = form_.ID == 0 ? 0 : qint64(form_.ID) - 1;
    TunavistRecord& song = TUN();
    for (AddWizardRecord& row : rows) {
      song = form_;
      song.forget();
      song.AlbumID = albumId;
      song.TrackNumber = quint8(row.Track);
      song.Title = row.Title.isBlank() ? QStringLiteral("Track %1").arg(row.Track) : row.Title.text();
      // A track without a time has none, rather than the time of the song before it.
      song.Time = row.Time;
      song.AdditionalInformation1 = TrackTimeNote(row.Time);
      if (compilation_) song.Artist = row.Artist.text();
      if (!addSong(song, after)) return false;
      if (!AddWizard.remove(row)) return failed(QStringLiteral("Error!"), QStringLiteral("Error adding from Wizard:  "));
      after = song.ID;
    }
    return true;
  }

  // A taken number moves on past the highest.
  bool addSong(TunavistRecord& song, qint64 after) {
    if (Tunavist.freeNumber(song, TunavistRecord::KeyID, {.after = after}) && Tunavist.add(song)) return true;
    return failed(QStringLiteral("Error!"), QStringLiteral("Error adding to music database from Wizard:  "));
  }

  void readFormRecordBack() {
    TunavistRecord& tun = TUN();
    tun = form_;
    if (form_.ID == 0 || !Tunavist.get(tun, TunavistRecord::KeyID)) tun = form_;
  }

  bool compilation_;
  const TunavistRecord form_;
  std::optional<rt::WriteTransaction> write_;
};

}  // namespace

QString TrackTimeNote(qint32 time) {
  if (time == 0) return QString();
  return rt::formatPicture(rt::Value(qint64(time)), QStringLiteral("@T4")).right(5);
}

bool FinishAddWizard(AddWizardKind kind) { return Finish(kind).run(); }

}  // namespace tvp

#include "tools/AlbumTransfer.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "foundation/Tables.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/NumberRun.h"
#include "runtime/store/Table.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/Upgrade.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/RepeatedMessages.h"
#include "runtime/values/Text.h"
#include "tools/JobWindows.h"

namespace tvp {
namespace {

const QString AlbumsFile = QStringLiteral("tvpalbum.tps");
const QString SongsFile = QStringLiteral("tvpdata.tps");

QString writeError(const rt::StoreError& e) {
  QString text = e.driverMessage.isEmpty() ? e.message : e.driverMessage;
  if (e.code == rt::err::DuplicateKey && !e.key.isEmpty()) text += QStringLiteral(" (") + e.key + QLatin1Char(')');
  return text;
}

QString canonical(const QString& file) {
  const QFileInfo info(file);
  return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

// Opens a table of the second catalogue as OpenDataFile would (created when missing, if asked; an older
// structure upgraded; keys rebuilt), but with a reason in place of ending the program. `made` is told
// whether the file was created here.
bool openSecond(rt::Table& t, const rt::Table& own, bool create, QString& reason, bool* made = nullptr) {
  if (made) *made = false;
  if (rt::isBlank(t.fileName())) {
    reason = QStringLiteral("No file is named for %1.").arg(t.label());
    return false;
  }
  if (t.isOpen()) {
    reason = QStringLiteral("%1 is in use by another window.").arg(t.physicalName());
    return false;
  }
  if (canonical(t.physicalName()) == canonical(own.physicalName())) {
    reason = QStringLiteral("%1 is a file of this catalogue.").arg(t.physicalName());
    return false;
  }
  if (t.open()) return true;
  bool opened = false;
  switch (rt::errorCode()) {
    case rt::err::NotFound:
      opened = create && t.create();
      if (made) *made = opened;
      opened = opened && t.open();
      if (!create) rt::setError({rt::err::NotFound, rt::errorText(rt::err::NotFound), {}, {}, t.physicalName(), {}});
      break;
    case rt::err::LayoutDiffers: opened = rt::ds_UpGradeFile(t) && t.open(); break;
    case rt::err::KeysInvalid: opened = t.rebuildKeys() && t.open(); break;
    // An import only reads the second catalogue, which may well be on a medium that cannot be written.
    case rt::err::AccessDenied: opened = !create && t.open(rt::ReadOnlyShared); break;
    default: break;
  }
  if (!opened) reason = QStringLiteral("%1 cannot be opened: %2").arg(t.physicalName(), writeError(rt::lastError()));
  return opened;
}

// A file made for the second catalogue, with what the store leaves beside it (rt::removeDataFile) and the
// journal of a transaction over both files whose commit failed.
void removeMade(rt::Table& t) {
  t.close();
  const QFileInfo file(t.physicalName());
  rt::removeDataFile(file.filePath());
  for (const QFileInfo& j : file.dir().entryInfoList({file.fileName() + QStringLiteral("-mj*")}, QDir::Files))
    QFile::remove(j.filePath());
}

ProgressProcess::Settings transferSettings(TransferDirection d) {
  const bool out = d == TransferDirection::Export;
  ProgressProcess::Settings s = AlbumRangeSettings(out ? QStringLiteral("RunAlbumExport") : QStringLiteral("RunAlbumImport"),
                                                   out ? Album : ImportAlbums,
                                                   out ? QStringLiteral("Exporting Albums") : QStringLiteral("Importing Albums"),
                                                   {&Album, &Tunavist});
  // The target takes the albums of a slice in one transaction, committed before the window turns to the
  // user again: a commit with its syncs for each album cost more than the copy itself, and kept the
  // target's files locked for the whole run.
  s.streamed = out ? std::vector<rt::Table*>{&ImportAlbums, &ImportSongs} : std::vector<rt::Table*>{&Album, &Tunavist};
  s.freeBetweenSlices = true;
  return s;
}

class Transfer : public ProgressProcess {
 public:
  // `made`: the target's files were both made for this run.
  Transfer(TransferDirection d, bool made)
      : ProgressProcess(transferSettings(d)),
        export_(d == TransferDirection::Export),
        made_(made),
        sourceSongs_(export_ ? Tunavist : ImportSongs),
        targetAlbums_(export_ ? ImportAlbums : Album),
        targetSongs_(export_ ? ImportSongs : Tunavist),
        album_(targetAlbums_),
        song_(sourceSongs_),
        copy_(targetSongs_),
        songs_(sourceSongs_, TunavistRecord::KeyAlbumID),
        messages_(QStringLiteral("Error"), rt::Icon::Exclamation) {}

  ~Transfer() override {
    end();
    ImportAlbums.close();
    ImportSongs.close();
  }

 protected:
  // An album goes into the target with all its songs or not at all: a song refused takes back what of its
  // album was added before it.
  bool step(rt::Record& record) override {
    // A commit that failed within the slice (one that ran past the batch's time) took its albums back: the
    // run stops there, before the albums after them go into the next transaction.
    if (commitFailing()) {
      stop();
      return false;
    }
    const auto& source = static_cast<const AlbumRecord&>(record);
    album_.assign(source);
    added_.clear();
    if (!albumIds_.next(album_)) return failed(QStringLiteral("album"), 0);
    const qint32 albumId = album_.AlbumID;
    if (!targetAlbums_.add(album_)) return failed(QStringLiteral("album"), albumId);
    if (source.AlbumID != 0) {
      song_.AlbumID = source.AlbumID;
      song_.Side = 0;
      song_.TrackNumber = 0;
      songs_.set(song_);
      while (songs_.next(song_) && song_.AlbumID == source.AlbumID) {
        copy_.assign(song_);
        copy_.AlbumID = albumId;
        if (!songIds_.next(copy_)) return failed(QStringLiteral("song"), 0);
        if (!targetSongs_.add(copy_)) return failed(QStringLiteral("song"), copy_.ID);
        added_.push_back(copy_.position());
      }
      if (rt::errorCode() != rt::err::None && rt::errorCode() != rt::err::NoRecord)
        return failed(QStringLiteral("song"), 0);
    }
    copied_.push_back(albumId);
    return false;
  }

  // Between two transactions of the target another station may have added records: the numbers are
  // counted on from the highest there now.
  void batchBegun() override {
    albumIds_.start();
    songIds_.start();
  }

  // A commit the target refused takes back the albums of its transaction; the run stops.
  void tellWriteFailed() override {
    if (!stopped_) stopped_ = Stop{QString(), 0, rt::lastError(), QString()};
  }

  // After the window has closed: what came up during the run, each kind once, and what stopped it.
  // A second catalogue made for a run that stopped before it kept an album is taken away again, rather than
  // left as one the user never had.
  void ended() override {
    if (stopped_) kept_ = kept();
    if (stopped_ && made_ && kept_ == 0 && targetAlbums_.records() == 0) {
      removeMade(targetAlbums_);
      removeMade(targetSongs_);
      removed_ = true;
    }
    if (stopped_) messages_.add(QStringLiteral("stopped"), stopText(), stopped_->item);
    messages_.show();
  }

 private:
  struct Stop {
    QString what;  // "album" or "song"; empty for a commit
    qint32 id;
    rt::StoreError error;
    QString item;
  };

  // A duplicate is the target refusing this one album, and the run goes on; any other error ends the run.
  bool failed(const QString& what, qint32 id) {
    const rt::StoreError e = rt::lastError();
    const bool undone = undo();
    const bool refused = e.code == rt::err::DuplicateKey && undone;
    if (refused && export_) return false;
    const QString item = QStringLiteral("#%1 %2 - %3").arg(id).arg(album_.Artist.text(), album_.Album.text());
    if (!refused) {
      stopped_ = Stop{what, id, e, item};
      stop();
      return false;
    }
    QString text = QStringLiteral("Error adding %1, database record #%2:\r%3.").arg(what).arg(id).arg(writeError(e));
    if (what != QLatin1String("album")) text += QStringLiteral("\rThe album was not imported.");
    messages_.add(what + QLatin1Char(' ') + e.key, text, item);
    return false;
  }

  // The albums the run copied that the target holds once the run has ended, as the target has them: a commit
  // that failed took back the albums of its transaction, however many slices it spanned. A number the run
  // gave twice (once in a transaction taken back) is looked for once. -1 when the target could not be read.
  int kept() {
    std::sort(copied_.begin(), copied_.end());
    copied_.erase(std::unique(copied_.begin(), copied_.end()), copied_.end());
    AlbumRecord there(targetAlbums_);
    int held = 0;
    for (const qint32 id : copied_) {
      there.AlbumID = id;
      if (targetAlbums_.get(there, AlbumRecord::KeyAlbumID))
        ++held;
      else if (rt::errorCode() != rt::err::RecordNotFound) {
        keptError_ = rt::lastError();
        return -1;
      }
    }
    return held;
  }

  QString stopText() const {
    const Stop& s = *stopped_;
    QString file = s.error.file;
    if (!s.what.isEmpty()) file = (s.what == QLatin1String("album") ? targetAlbums_ : targetSongs_).physicalName();
    if (file.isEmpty()) file = targetAlbums_.physicalName();
    file = QDir::toNativeSeparators(file);
    const QString removed = QStringLiteral("The transfer was stopped, and the files it made for the second catalogue "
                                           "were removed.");
    if (s.what.isEmpty())
      return QStringLiteral("The copied albums could not be stored in %1:\r%2.\r\r").arg(file, writeError(s.error)) +
             (removed_ ? removed : QStringLiteral("The transfer was stopped; ") + keptText(QStringLiteral("before")));
    // A record that could not be numbered, or songs that could not be read, have no number to name.
    const QString record = s.id ? QStringLiteral(", database record #%1").arg(s.id) : QString();
    return QStringLiteral("Error adding %1%2 to %3:\r%4.\r\r").arg(s.what, record, file, writeError(s.error)) +
           (removed_ ? removed
                     : QStringLiteral("The transfer was stopped. This album was not copied; ") +
                           keptText(QStringLiteral("before it")));
  }

  QString keptText(const QString& before) const {
    if (kept_ >= 0) return QStringLiteral("the %1 album(s) copied %2 were kept.").arg(kept_).arg(before);
    return QStringLiteral("how many of the albums copied %1 were kept could not be read from %2:\r%3.")
        .arg(before, QDir::toNativeSeparators(targetAlbums_.physicalName()), writeError(keptError_));
  }

  // Takes back the album in hand and the songs of it added so far; false when that failed too.
  bool undo() {
    bool whole = true;
    for (auto it = added_.rbegin(); it != added_.rend(); ++it)
      whole = targetSongs_.get(copy_, *it) && targetSongs_.remove(copy_) && whole;
    added_.clear();
    if (album_.hasRecord()) whole = targetAlbums_.remove(album_) && whole;
    return whole;
  }

  bool export_;
  bool made_;
  bool removed_ = false;
  rt::Table& sourceSongs_;
  rt::Table& targetAlbums_;
  rt::Table& targetSongs_;
  AlbumRecord album_;
  TunavistRecord song_;
  TunavistRecord copy_;
  rt::Cursor songs_;
  std::vector<rt::Position> added_;
  rt::RepeatedMessages messages_;
  rt::NumberRun albumIds_{targetAlbums_, AlbumRecord::KeyAlbumID};
  rt::NumberRun songIds_{targetSongs_, TunavistRecord::KeyID};
  std::vector<qint32> copied_;  // the numbers the target gave the albums copied whole
  int kept_ = 0;                 // of them, those the target holds once the run stopped; -1: not read
  rt::StoreError keptError_;
  std::optional<Stop> stopped_;
};

}  // namespace

QString SecondCatalogueFile(const QString& directory, const QString& file) {
  QString dir = rt::clip(directory);
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\'))) dir += QLatin1Char('/');
  return dir + file;
}

std::unique_ptr<ProgressProcess> AlbumTransfer(TransferDirection direction) {
  rt::RequestCode() = 0;
  rt::ResponseCode() = rt::ResponseCancelled;
  const bool create = direction == TransferDirection::Export;
  QString reason;
  bool usable = false, albumsMade = false, songsMade = false;
  if (openSecond(ImportAlbums, Album, create, reason, &albumsMade)) {
    usable = openSecond(ImportSongs, Tunavist, create, reason, &songsMade);
    // A second catalogue is its two files: the album file made for it goes again when the songs file
    // cannot be made (a full disk), rather than stay as half of one.
    const bool unused = albumsMade && ImportAlbums.records() == 0;
    if (!usable && unused) removeMade(ImportAlbums);
    if (!usable) ImportAlbums.close();
  }
  if (!usable) {
    rt::messageBox(QStringLiteral("Error"), QStringLiteral("The albums cannot be transferred.\r") + reason,
                   rt::Icon::Exclamation);
    return nullptr;
  }
  return std::make_unique<Transfer>(direction, albumsMade && songsMade);
}

void RunAlbumExport(rt::Invocation how) {
  if (auto transfer = AlbumTransfer(TransferDirection::Export)) ProgressProcess::run(std::move(transfer), how);
}

void RunAlbumImport(rt::Invocation how) {
  if (auto transfer = AlbumTransfer(TransferDirection::Import)) ProgressProcess::run(std::move(transfer), how);
}

AlbumsSelectionWindow::AlbumsSelectionWindow(TransferDirection direction)
    : Window(direction == TransferDirection::Export ? QStringLiteral("ExportAlbumsSelection")
                                                    : QStringLiteral("ImportAlbumsSelection")),
      direction_(direction),
      path_(PlaceDirectoryEntry(*this, 26, QString())),
      range_(*this, 44) {
  const bool out = direction == TransferDirection::Export;
  setWindowTitle(out ? QStringLiteral("Export Albums and Related Songs") : QStringLiteral("Import Albums and Related Songs"));
  setFixedDesignSize(230, 100);
  auto* text = new QLabel(out ? QStringLiteral("This function will export album and song information to another "
                                               "Tunavist Pro database.")
                              : QStringLiteral("This function will import album and song information from another "
                                               "Tunavist Pro database."),
                          this);
  text->setWordWrap(true);
  place(text, 8, 4, 214, 18);
  PlaceOkCancel(*this, 126, 80, [this] { Run(); });
  keepPosition();
}

void AlbumsSelectionWindow::Run() {
  SetImportSongsName(SecondCatalogueFile(path_->text(), SongsFile));
  SetImportAlbumsName(SecondCatalogueFile(path_->text(), AlbumsFile));
  if (direction_ == TransferDirection::Export)
    RunAlbumExport();
  else
    RunAlbumImport();
  setResponse(rt::ResponseCode());
  accept();
}

void ExportAlbumsSelection(rt::Invocation how) { rt::openWindow<AlbumsSelectionWindow>(how, TransferDirection::Export); }
void ImportAlbumsSelection(rt::Invocation how) { rt::openWindow<AlbumsSelectionWindow>(how, TransferDirection::Import); }

}  // namespace tvp

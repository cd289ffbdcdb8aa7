#include "tools/AlbumTransfer.h"

#include <QFileInfo>
#include <QLabel>

#include "foundation/Tables.h"
#include "foundation/WindowPosition.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/Upgrade.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Prompts.h"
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
// structure upgraded; keys rebuilt), but with a reason in place of ending the program.
bool openSecond(rt::Table& t, const rt::Table& own, bool create, QString& reason) {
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
      opened = create && t.create() && t.open();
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

class Transfer : public ProgressProcess {
 public:
  explicit Transfer(TransferDirection d)
      : ProgressProcess(AlbumRangeSettings(d == TransferDirection::Export ? QStringLiteral("RunAlbumExport")
                                                                          : QStringLiteral("RunAlbumImport"),
                                           d == TransferDirection::Export ? Album : ImportAlbums,
                                           d == TransferDirection::Export ? QStringLiteral("Exporting Albums")
                                                                          : QStringLiteral("Importing Albums"),
                                           {&Album, &Tunavist})),
        export_(d == TransferDirection::Export),
        sourceSongs_(export_ ? Tunavist : ImportSongs),
        targetAlbums_(export_ ? ImportAlbums : Album),
        targetSongs_(export_ ? ImportSongs : Tunavist) {}

  ~Transfer() override {
    end();
    ImportAlbums.close();
    ImportSongs.close();
  }

 protected:
  void opening() override {
    std::optional<qint64> highestAlbum, highestSong;
    targetAlbums_.highest(AlbumRecord::KeyAlbumID, highestAlbum);
    targetSongs_.highest(TunavistRecord::KeyID, highestSong);
    nextAlbum_ = qint32(highestAlbum.value_or(0));
    nextSong_ = qint32(highestSong.value_or(0));
  }

  bool step(rt::Record& record) override {
    const auto& source = static_cast<const AlbumRecord&>(record);
    const qint32 albumId = ++nextAlbum_;
    rt::WriteTransaction write({&targetAlbums_, &targetSongs_});
    if (!write.begun()) return failed(QStringLiteral("album"), albumId);
    AlbumRecord album(targetAlbums_);
    album.assign(source);
    album.AlbumID = albumId;
    if (!targetAlbums_.add(album)) return failed(QStringLiteral("album"), albumId);
    if (source.AlbumID != 0) {
      TunavistRecord song(sourceSongs_);
      song.AlbumID = source.AlbumID;
      rt::Cursor songs(sourceSongs_, TunavistRecord::KeyAlbumID);
      songs.set(song);
      while (songs.next(song) && song.AlbumID == source.AlbumID) {
        TunavistRecord copy(targetSongs_);
        copy.assign(song);
        copy.AlbumID = albumId;
        copy.ID = ++nextSong_;
        if (!targetSongs_.add(copy)) return failed(QStringLiteral("song"), copy.ID);
      }
      if (rt::errorCode() != rt::err::None && rt::errorCode() != rt::err::NoRecord)
        return failed(QStringLiteral("song"), nextSong_ + 1);
    }
    if (!write.commit()) return failed(QStringLiteral("album"), albumId);
    ++copied_;
    return false;
  }

 private:
  // The album with its songs so far is undone. A duplicate is the target refusing this one album; any
  // other error ends the run.
  bool failed(const QString& what, qint32 id) {
    const rt::StoreError e = rt::lastError();
    rt::rollbackTransaction();
    const bool refused = e.code == rt::err::DuplicateKey;
    QString text = QStringLiteral("Error adding %1, database record #%2:\r%3.").arg(what).arg(id).arg(writeError(e));
    if (refused) {
      if (export_) return false;
      if (what != QLatin1String("album")) text += QStringLiteral("\rThe album was not imported.");
    } else {
      text += QStringLiteral("\r\rThe transfer was stopped. This album was not copied; the %1 album(s) copied before "
                             "it were kept.")
                  .arg(copied_);
      stop();
    }
    rt::messageBox(QStringLiteral("Error"), text, rt::Icon::Exclamation);
    return false;
  }

  bool export_;
  rt::Table& sourceSongs_;
  rt::Table& targetAlbums_;
  rt::Table& targetSongs_;
  qint32 nextAlbum_ = 0;
  qint32 nextSong_ = 0;
  int copied_ = 0;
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
  bool usable = false;
  if (openSecond(ImportAlbums, Album, create, reason)) {
    usable = openSecond(ImportSongs, Tunavist, create, reason);
    if (!usable) ImportAlbums.close();
  }
  if (!usable) {
    rt::messageBox(QStringLiteral("Error"), QStringLiteral("The albums cannot be transferred.\r") + reason,
                   rt::Icon::Exclamation);
    return nullptr;
  }
  return std::make_unique<Transfer>(direction);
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
  RestoreWindowPosition(this, objectName(), positionIniName());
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

void AlbumsSelectionWindow::done(int result) {
  SaveWindowPosition(this, objectName(), positionIniName());
  Window::done(result);
}

void ExportAlbumsSelection(rt::Invocation how) { rt::openWindow<AlbumsSelectionWindow>(how, TransferDirection::Export); }
void ImportAlbumsSelection(rt::Invocation how) { rt::openWindow<AlbumsSelectionWindow>(how, TransferDirection::Import); }

}  // namespace tvp

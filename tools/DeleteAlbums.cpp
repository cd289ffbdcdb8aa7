#include "tools/DeleteAlbums.h"

#include "foundation/Tables.h"
#include "tools/JobWindows.h"

namespace tvp {
namespace {

ProgressProcess::Settings deletionSettings() {
  ProgressProcess::Settings s = AlbumRangeSettings(QStringLiteral("DeleteAlbumsProcess"), Album,
                                                   QStringLiteral("Deleting Albums"), {&Album, &Tunavist});
  s.streamed = {&Album, &Tunavist};
  return s;
}

// Plain deletes: an album that cannot be deleted is passed over with its songs, a song that cannot be
// deleted is passed over, and playlist entries naming a deleted song stay.
class RangeDeletion : public ProgressProcess {
 public:
  RangeDeletion() : ProgressProcess(deletionSettings()) {}

 protected:
  bool step(rt::Record&) override {
    const qint32 id = ALB().AlbumID;
    if (!Album.remove(ALB()) || id == 0) return false;
    TunavistRecord song;
    song.AlbumID = id;
    rt::Cursor songs(Tunavist, TunavistRecord::KeyAlbumID);
    songs.set(song);
    while (songs.next(song) && song.AlbumID == id) Tunavist.remove(song);
    return false;
  }
};

}  // namespace

std::unique_ptr<ProgressProcess> AlbumRangeDeletion() { return std::make_unique<RangeDeletion>(); }

void DeleteAlbumsProcess(rt::Invocation how) { ProgressProcess::run(AlbumRangeDeletion(), how); }

DeleteAlbumsSelectionWindow::DeleteAlbumsSelectionWindow()
    : Window(QStringLiteral("DeleteAlbumsSelection")), range_(*this, 8) {
  setWindowTitle(QStringLiteral("Delete Albums and Related Songs"));
  setFixedDesignSize(220, 62);
  PlaceOkCancel(*this, 116, 42, [this] {
    DeleteAlbumsProcess();
    setResponse(rt::ResponseCompleted);
    accept();
  });
  keepPosition();
}

void DeleteAlbumsSelection(rt::Invocation how) { rt::openWindow<DeleteAlbumsSelectionWindow>(how); }

}  // namespace tvp

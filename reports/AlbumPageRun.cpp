#include "reports/AlbumPageRun.h"

#include <QPrinter>
#include <memory>

#include "catalogue/FileNumberRange.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "reports/ReportOutput.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

class AlbumPageRun {
 public:
  AlbumPageRun(AlbumPages& pages, bool preview) : pages_(pages), output_(DefaultDisplayStrings(), preview) {}

  int run(AlbumSelection selection) {
    rt::report::printer().setCopyCount(1);
    output_.setStatus(2);
    rt::RequestCode() = 0;
    rt::ResponseCode() = 0;
    UseTable(Tunavist);
    UseTable(Album);
    Album.send(QStringLiteral("QUICKSCAN=on"));
    Tunavist.send(QStringLiteral("QUICKSCAN=on"));
    output_.open(pages_.report());
    if (selection == AlbumSelection::Range) {
      runRange();
    } else {
      // One album is printed at once: there is nothing to follow or cancel.
      pages_.printAlbum(output_.printout());
      output_.setStatus(1);
    }
    Tunavist.send(QStringLiteral("QUICKSCAN=off"));
    Album.send(QStringLiteral("QUICKSCAN=off"));
    const int status = output_.finish();
    ReleaseTable(Tunavist);
    ReleaseTable(Album);
    return status;
  }

 private:
  void runRange() {
    ReportProgress progress(QStringLiteral("Generating Report"), QString());
    progress.setPercentLine([this] {
      return printed_ ? QStringLiteral("%1 Records Completed").arg(printed_, 3) : QStringLiteral("0 Completed");
    });
    end_ = rt::clip(EndingFileNumber());
    AlbumRecord& alb = ALB();
    alb.clear();
    alb.FileNumber = rt::cut(StartingFileNumber(), 20);
    // Albums without a file number stand outside the file-number key, yet a blank start takes them in.
    if (alb.FileNumber.isBlank()) {
      blanks_ = std::make_unique<rt::Cursor>(Album, AlbumRecord::KeyAlbumID);
      blanks_->setStart();
    }
    albums_ = std::make_unique<rt::Cursor>(Album, AlbumRecord::KeyFileNumber);
    albums_->set(alb);
    progress.job().setup(Album.records(), 1, [this] { return nextAlbum(); }, [this] {
      pages_.printAlbum(output_.printout());
      ++printed_;
    });
    progress.setCancelQuestion([this, &progress] { return output_.askCancel(progress); });
    progress.run(rt::Invocation::Called);
    blanks_.reset();
    albums_.reset();
    const auto state = progress.job().state();
    if (state == rt::TickedJob::State::Completed || state == rt::TickedJob::State::Empty) output_.setStatus(1);
  }

  // A read error ends the range as its end does.
  bool nextAlbum() {
    AlbumRecord& alb = ALB();
    while (blanks_) {
      if (!blanks_->next(alb)) {
        blanks_.reset();
        break;
      }
      if (alb.FileNumber.isBlank()) return true;
    }
    return albums_->next(alb) && rt::compareFolded(alb.FileNumber.text(), end_) <= 0;
  }

  AlbumPages& pages_;
  ReportOutput output_;
  QString end_;
  std::unique_ptr<rt::Cursor> blanks_, albums_;
  int printed_ = 0;
};

}  // namespace

int RunAlbumPages(AlbumPages& pages, AlbumSelection selection, bool preview) {
  return AlbumPageRun(pages, preview).run(selection);
}

void ForEachAlbumSong(const std::function<void()>& print) {
  const qint32 album = ALB().AlbumID;
  TunavistRecord& tun = TUN();
  tun.clear();
  tun.AlbumID = album;
  rt::Cursor songs(Tunavist, TunavistRecord::KeyAlbumID);
  songs.set(tun);
  while (songs.next(tun) && tun.AlbumID == album) print();
}

QString Leader(const QString& text, int dots) { return rt::clip(text) + QString(dots, QLatin1Char('.')); }

QString AlbumHeading(const QString& artist) {
  const AlbumRecord& alb = ALB();
  if (alb.Artist == "Various") return rt::cut(alb.Album.text(), 80);
  return rt::cut(rt::clip(alb.Album.text()) + QStringLiteral(" - ") + artist, 80);
}

}  // namespace tvp

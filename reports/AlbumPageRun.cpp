#include "reports/AlbumPageRun.h"

#include <QPrinter>
#include <memory>

#include "catalogue/FileNumberRange.h"
#include "foundation/DisplayStrings.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/report/ReportRun.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

// The albums of the range, or the one in the buffer, as the records of a run.
class AlbumPageRun : public rt::report::ReportSource {
 public:
  explicit AlbumPageRun(AlbumPages& pages) : pages_(pages) {}

  std::vector<rt::Table*> readAhead() const override { return {&Album, &Tunavist}; }
  // One album's page reads its songs in a few short reads: a slice's albums and songs share a read transaction.
  std::vector<rt::Table*> readOnly() const override { return {&Album, &Tunavist}; }
  qint64 records() const override { return Album.records(); }
  int recordsPerTick() const override { return 1; }
  rt::report::Report& report() override { return pages_.report(); }

  void start() override {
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
  }

  // A read error ends the range as its end does.
  bool next() override {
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

  void stop() override {
    blanks_.reset();
    albums_.reset();
  }

  void print(rt::report::Printout& out) override {
    pages_.printAlbum(out);
    ++printed_;
  }

  int printed() const { return printed_; }

 private:
  AlbumPages& pages_;
  QString end_;
  std::unique_ptr<rt::Cursor> blanks_, albums_;
  int printed_ = 0;
};

}  // namespace

int RunAlbumPages(AlbumPages& pages, AlbumSelection selection, bool preview) {
  rt::report::printer().setCopyCount(1);
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  UseTable(Tunavist);
  UseTable(Album);
  rt::report::RunTexts texts = RunTextsOf(DefaultDisplayStrings());
  texts.progressPreviewing = texts.progressPrinting = QStringLiteral("Generating Report");
  texts.progressLine.clear();
  rt::report::ReportRun run(texts, preview);
  AlbumPageRun albums(pages);
  int status;
  if (selection == AlbumSelection::Range) {
    run.openAtStart();
    run.setPercentLine([&albums] {
      return albums.printed() ? QStringLiteral("%1 Records Completed").arg(albums.printed(), 3) : QStringLiteral("0 Completed");
    });
    status = run.run(albums);
  } else {
    // One album is printed at once: there is nothing to follow or cancel.
    status = run.runOnce(albums);
  }
  ReleaseTable(Tunavist);
  ReleaseTable(Album);
  return status;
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

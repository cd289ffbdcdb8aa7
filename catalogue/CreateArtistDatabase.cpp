#include "catalogue/CreateArtistDatabase.h"

#include "foundation/OpenDataFile.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/values/Text.h"

namespace tvp {

ArtistDatabaseBuild::ArtistDatabaseBuild()
    : song_(TUN()),
      songs_(Tunavist, TunavistRecord::SongsByArtist,
             {Tunavist.field(QStringLiteral("Artist")), Tunavist.field(QStringLiteral("CategoryID"))}),
      batch_({&Artists}) {
  UseTable(Artists);
  UseTable(Tunavist);
  scan_.emplace(std::vector<rt::Table*>{&Tunavist});
}

ArtistDatabaseBuild::~ArtistDatabaseBuild() {
  batch_.settle();
  scan_.reset();
  ReleaseTable(Tunavist);
  ReleaseTable(Artists);
}

void ArtistDatabaseBuild::attach(rt::TickedJob& job) {
  job.setup(qMax<qint64>(0, Tunavist.records()), SongsPerTick, [this] { return next(); }, [this] { add(); });
  job.setPause([this, &job] { batch_.pause(job.window()); });
  job.setHold([this] { return batch_.held(); });
}

bool ArtistDatabaseBuild::next() {
  batch_.resume();
  if (songs_.next(song_)) return true;
  if (rt::errorCode() != rt::err::NoRecord) StandardWarning(Warning::RecordRetrievalError, QStringLiteral("Tunavist"));
  return false;
}

// The artist key is unique without regard to case, so the first song of a name (in artist order) gives
// the row; the songs after it with the same name add nothing. A song without artist gives none:
// auto-completion has nothing to offer from it.
void ArtistDatabaseBuild::add() {
  if (song_.Artist.isBlank()) return;
  const QString name = rt::fold(song_.Artist.text());
  if (name == lastArtist_) return;
  lastArtist_ = name;
  batch_.record();
  ArtistsRecord& artist = ART();
  artist.clear();
  artist.Artist = song_.Artist;
  artist.CategoryID = song_.CategoryID;
  Artists.add(artist);
}

void CreateArtistDatabase() {
  ArtistDatabaseBuild build;
  rt::ProgressWindow w(QStringLiteral("CreateArtistDatabase"), QStringLiteral("Processing Records"),
                       QStringLiteral("Creating Artist Database"));
  w.setDesignSize(142, 59);
  w.setCompletedText(QStringLiteral("Process Completed"));
  w.runInSlices();
  build.attach(w.job());
  w.run();
}

}  // namespace tvp

#pragma once
// Builds the artist table from the songs: each artist once (letter case ignored), with the category of
// its first song in artist order, 25 songs per tick of a progress window that can be cancelled, the
// artists written in transactions of many records. Of the songs only the artist and category are read.
//
//   tvp::CreateArtistDatabase();   // at start-up, when Artists is empty; ResponseCode 1 when it ran to the
//                                  // end of the songs, 2 when cancelled or there were no songs
#include <optional>

#include "runtime/store/ReadAhead.h"
#include "runtime/store/RowPass.h"
#include "runtime/store/Transaction.h"
#include "runtime/ui/Progress.h"

namespace tvp {

struct TunavistRecord;

void CreateArtistDatabase();

// The build without its window: open, read and add as the window's ticks do.
class ArtistDatabaseBuild {
 public:
  static constexpr int SongsPerTick = 25;

  // Opens Artists and Tunavist (use counts), counts the songs and turns quick scan on.
  ArtistDatabaseBuild();
  // Quick scan off; the tables released.
  ~ArtistDatabaseBuild();
  ArtistDatabaseBuild(const ArtistDatabaseBuild&) = delete;
  ArtistDatabaseBuild& operator=(const ArtistDatabaseBuild&) = delete;

  void attach(rt::TickedJob& job);

 private:
  bool next();
  void add();

  TunavistRecord& song_;
  rt::RowPass songs_;
  rt::WriteBatch batch_;
  std::optional<rt::ReadAhead> scan_;
  QString lastArtist_;  // folded
};

}  // namespace tvp

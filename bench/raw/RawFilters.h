#pragma once
// The filters of the expression benchmark written by hand in Qt: each tests every song held in memory and
// counts those it takes, as the program's filter texts would.
//
//   0  UPPER(TUN:Media) = 'CD'
//   1  (UPPER(TUN:Media) = UPPER(<a range's medium>)) AND (BEGINS(UPPER(TUN:Artist), UPPER('the')))
//   2  TUN:AlbumID = <a range's album> AND (TUN:Side = <a chosen side>)
#include <QString>
#include <vector>

namespace bench {

struct FilterSong {
  QString artist, media;
  qint64 albumId, side;
};

// The values the filters compare with; a text as the program holds it, padded with blanks to its width.
struct FilterValues {
  QString rangeMedia;
  qint64 rangeAlbum = 0, side = 0;
};

// The songs filter `filter` (0, 1 or 2) takes.
std::size_t countTaken(int filter, const std::vector<FilterSong>& songs, const FilterValues& values);

}  // namespace bench

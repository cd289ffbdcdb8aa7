/*
 * Counts the songs in memory that pass one of three fixed conditions, adding each comparison's
 * true or false as 1 or 0.
 */
#include "RawFilters.h"

namespace bench {
namespace {

// Texts are compared without their trailing blanks.
QStringView clipped(QStringView s) {
  while (!s.isEmpty() && s.back() == QLatin1Char(' ')) s.chop(1);
  return s;
}

}  // namespace

std::size_t countTaken(int filter, const std::vector<FilterSong>& songs, const FilterValues& values) {
  std::size_t taken = 0;
  switch (filter) {
    case 0:
      for (const FilterSong& s : songs) taken += clipped(s.media).compare(QLatin1String("CD"), Qt::CaseInsensitive) == 0;
      break;
    case 1: {
      // Clipped once, before the loop; "CD" padded with blanks then equals "cd".
      const QStringView media = clipped(values.rangeMedia);
      for (const FilterSong& s : songs)
        taken += clipped(s.media).compare(media, Qt::CaseInsensitive) == 0 &&
                 s.artist.startsWith(QLatin1String("the"), Qt::CaseInsensitive);
      break;
    }
    // Any number other than 0 and 1 runs this filter.
    default:
      for (const FilterSong& s : songs) taken += s.albumId == values.rangeAlbum && s.side == values.side;
      break;
  }
  return taken;
}

}  // namespace bench

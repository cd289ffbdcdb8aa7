#pragma once
// The housekeeping jobs and the artist build done as one statement each on a songs file of the program's
// schema, with the settings the program's long reads and large writes use.
#include <QString>

namespace bench {

// Every song on side 0 goes to side 1.
void rawSetSides(const QString& songs);
// A release date held as a day number (above 3000) becomes its year.
void rawConvertDates(const QString& songs);
// Each artist once into the artist file, with the category of its first song in artist order.
void rawBuildArtists(const QString& songs, const QString& artists);

}  // namespace bench

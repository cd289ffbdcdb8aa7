#pragma once
// A song catalogue with its albums and categories for the view benchmarks: the songs of SongGenerator,
// about one in ten on "CD" (the others spread over nine media), each album of theirs but one in twenty
// (songs whose album is missing), and 35 of their 40 categories. Made once per size in a cache directory.
#include <QString>

namespace bench {

// Directory of the catalogue of that size (generated there on first use); the store's data directory is
// set to it.
QString useViewCatalogue(int rows);
// The medium song i of the catalogue was given.
QString mediumOf(int i);

}  // namespace bench

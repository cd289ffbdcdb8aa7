#pragma once
// A song catalogue with its albums, categories and playlists for the view and report benchmarks: the songs
// of SongGenerator, about one in ten on "CD" (the others spread over nine media), each album of theirs but
// one in twenty (songs whose album is missing) with its artist's file number as its songs have it, 35 of
// their 40 categories, and kPlaylists playlists that share the songs between them, each entry of one in a
// scattered order of the songs, one entry in three marked with last week's position ("LW:" in its notes).
// Made once per size in a cache directory.
#include <QString>

namespace bench {

constexpr int kPlaylists = 10;

// Directory of the catalogue of that size (generated there on first use); the store's data directory is
// set to it.
QString useViewCatalogue(int rows);
// The medium song i of the catalogue was given.
QString mediumOf(int i);

}  // namespace bench

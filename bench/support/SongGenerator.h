#pragma once
// Generated song catalogues for the benchmarks: a songs file of n rows in the store's own format, made
// once per size and kept in a cache directory, and the key values of its songs to start reads at.
#include <QString>

namespace tvp {
struct TunavistRecord;
}

namespace bench {

// Directory of the catalogue of that size (generated there on first use); the store's data directory is
// set to it.
QString useCatalogue(int rows);
// Song i of a generated catalogue (0 <= i < rows) as a record: the values of bench::makeRawSong.
void makeSong(int rows, int i, tvp::TunavistRecord& song);
// Peak resident memory of this process in MiB.
double peakMemoryMiB();

}  // namespace bench

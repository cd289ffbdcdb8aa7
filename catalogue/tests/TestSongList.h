#pragma once
// A small member list over the songs for the list machinery's tests: four tabs (by title with an incremental
// locator, by media with a media range, by chart number with a numeric locator and thumb, by artist with a
// step locator), the album and category joined, a date column, a saved format and a query field list; and a
// generated catalogue to run it on.
#include <QString>
#include <functional>
#include <vector>

#include "foundation/PageLoadedBrowse.h"
#include "foundation/Tables.h"

namespace tvp::test {

// Song i of a generated catalogue: titles from eight words ("Alpha 0", "Beat 1", ... "Zoo 7", "Alpha 8"),
// five artists (Abba, Beatles, Cream, Doors, Eagles), media CD / LP / Tape in turn, chart number i, every fourth song live.
struct GeneratedSong {
  int id;
  QString title, artist, media, fileNumber;
  int chart;
  int live;
  int lastPlayed;
};
GeneratedSong generatedSong(int i);
// Adds songs 0..n-1 (IDs 1..n) to the songs table, creating it.
void addSongs(int n);

// What the test form does with a request.
struct TestForm {
  bool accept = true;
  std::function<void(TunavistRecord&)> prime;   // insert: fill the new song
  std::function<void(TunavistRecord&)> edit;    // change
  std::vector<int> requests;                    // every request it was called with
  QString mediaAtInsert;                        // TUN:Media as the list left it for an insert
};
TestForm& testForm();

BrowseDefinition testSongList();

// Row values by the test list's field order.
enum class Field { Title, Artist, Media, LastPlayed, Chart, ID, FileNumber, Category };
QString text(const BrowseRow& row, Field f);
QStringList titles(const PageLoadedBrowse& list);
QString selectedTitle(const PageLoadedBrowse& list);

}  // namespace tvp::test

#pragma once
// A small catalogue for the album lists' tests, and fakes registered under the names of the forms, pickers,
// wizards and reports the lists call, each playing its side of the call and recording what it was handed.
//
// Categories 1 Rock, 2 Jazz, 3 Pop. Twelve albums (below); "Abbey Road" has six songs on three sides, one
// of them filed under Jazz; "Revolver" has two.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "foundation/PageLoadedBrowse.h"
#include "foundation/Tables.h"

namespace tvp::test {

struct TestAlbum {
  int id;
  const char* artist;
  const char* album;
  const char* fileNumber;
  int category;
};
const std::vector<TestAlbum>& testAlbums();
void addAlbumCatalogue();

// Song ids of "Abbey Road" in side and track order, and the album ids.
inline constexpr int AbbeyRoad = 2;
inline constexpr int Revolver = 3;
std::vector<int> abbeyRoadSongs();

// What a call found and left.
struct Call {
  QString procedure;
  int request = 0;
  AlbumRecord album;
  TunavistRecord song;
  QString range;  // StartingFileNumber, EndingFileNumber, BinderPageStyle of a flap page print
};

struct Fakes {
  std::vector<Call> calls;
  // UpdateAlbum: completes or cancels; what an insert or change writes.
  bool accept = true;
  std::function<void(AlbumRecord&)> albumEdit;
  // BrowseCategories: the category the picker leaves current; 0 leaves the buffer as it was.
  int category = 0;
  // UpdateSong: what a change writes; the song id at which the user cancels.
  std::function<void(TunavistRecord&)> songEdit;
  int cancelSong = 0;
  // AlbumWizard: the album it adds.
  QString wizardAlbum = QStringLiteral("Aaa Wizard Album");

  QStringList procedures() const;
};
Fakes& fakes();
// Registers the fakes: UpdateAlbum, BrowseCategories, UpdateSong, AlbumWizard, PrintAlbumSongs,
// PrintCDFlapPages. CDDBWizard and LabelWizard are left out, for the lists to find them missing.
void registerFakes();

// A column of a page's rows, and its value in the selected row.
QStringList column(const PageLoadedBrowse& list, int field);
QString selected(const PageLoadedBrowse& list, int field);
// The album title of an album list's rows, the song title of the songs list's.
inline QStringList albumTitles(const PageLoadedBrowse& list) { return column(list, 1); }
inline QString selectedAlbum(const PageLoadedBrowse& list) { return selected(list, 1); }
inline QStringList songTitles(const PageLoadedBrowse& list) { return column(list, 3); }
inline QString selectedSong(const PageLoadedBrowse& list) { return selected(list, 3); }
void typeText(PageLoadedBrowse& list, const QString& text);
// Selects the row of the page showing that album title.
void selectAlbum(PageLoadedBrowse& list, const QString& title);

}  // namespace tvp::test

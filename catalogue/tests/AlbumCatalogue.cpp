/*
 * Fills a small catalogue for tests and stands in for the procedures a list calls. Each fake first
 * records its call through enter(), then acts on the global record buffers and tables as the
 * settings in fakes() direct, and answers through the response code. A test registers the fakes,
 * which also clears the settings, changes those it needs, drives the list and then reads the
 * recorded calls. The last functions read or select rows of a list for such checks.
 */
#include "catalogue/tests/AlbumCatalogue.h"

#include <gtest/gtest.h>

#include "catalogue/FileNumberRange.h"
#include "foundation/OpenDataFile.h"
#include "foundation/tests/CatalogueBuilder.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Procedure.h"

namespace tvp::test {

namespace {

// Album 0 is a song that belongs to no album, as 301 is.
struct TestSong {
  int id;
  int album;
  int side;
  int track;
  const char* title;
  int category;
};

// clang-format off
const std::vector<TestSong> kSongs = {
  {101, AbbeyRoad, 1, 1, "Come Together", 1},
  {102, AbbeyRoad, 1, 2, "Something", 1},
  {103, AbbeyRoad, 1, 3, "Octopus's Garden", 2},
  {104, AbbeyRoad, 2, 1, "Here Comes the Sun", 1},
  {105, AbbeyRoad, 2, 2, "Because", 1},
  {106, AbbeyRoad, 3, 1, "The End", 1},
  {201, Revolver, 1, 1, "Taxman", 1},
  {202, Revolver, 1, 2, "Eleanor Rigby", 1},
  {301, 0, 1, 1, "Loose Song", 3},
};
// clang-format on

// Entry of a called procedure: its request kept, the codes cleared.
int enter(const char* procedure) {
  Call c;
  c.procedure = QString::fromLatin1(procedure);
  c.request = rt::RequestCode();
  // Buffers are recorded before the fake changes them, so a test sees what the caller passed. A
  // range from F001 to F004 is kept as "F001|F004|" followed by the page style.
  c.album = ALB();
  c.song = TUN();
  c.range = StartingFileNumber() + QLatin1Char('|') + EndingFileNumber() + QLatin1Char('|') + BinderPageStyle();
  fakes().calls.push_back(c);
  // From here on the request is known only from the return value, so a fake that depends on it
  // must keep that.
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  return c.request;
}

// Steps back from the end of the ID key to the highest album: 13 after the twelve test albums, 1
// in an empty table.
qint32 nextAlbumID() {
  AlbumRecord last(Album);
  rt::Cursor c(Album, AlbumRecord::KeyAlbumID);
  c.setEnd();
  return c.previous(last) ? last.AlbumID + 1 : 1;
}

// Without accept nothing is written and the answer is cancelled. Otherwise the answer follows the
// table, so a failed add, put or remove also reads as cancelled. An insert gets its ID before
// albumEdit runs, so the edit can see or replace it.
void updateAlbum() {
  const int request = enter("UpdateAlbum");
  Fakes& f = fakes();
  AlbumRecord& alb = ALB();
  bool done = f.accept;
  if (done && request == rt::RequestInsert) {
    alb.AlbumID = nextAlbumID();
    if (f.albumEdit) f.albumEdit(alb);
    done = Album.add(alb);
  } else if (done && request == rt::RequestChange) {
    if (f.albumEdit) f.albumEdit(alb);
    done = Album.put(alb);
  } else if (done && request == rt::RequestDelete) {
    done = Album.remove(alb);
  }
  rt::ResponseCode() = done ? rt::ResponseCompleted : rt::ResponseCancelled;
}

// With category 0 the buffer stays as it was, yet the answer is still completed.
void browseCategories() {
  enter("BrowseCategories");
  if (fakes().category != 0) {
    CAT().CategoryID = fakes().category;
    Categories.get(CAT(), CategoriesRecord::KeyCategoryID);
  }
  rt::ResponseCode() = rt::ResponseCompleted;
}

void updateSong() {
  enter("UpdateSong");
  Fakes& f = fakes();
  TunavistRecord& tun = TUN();
  // Turns down just this one song, so a test can cancel in the middle of a run over several.
  if (tun.ID == f.cancelSong) {
    rt::ResponseCode() = rt::ResponseCancelled;
    return;
  }
  if (f.songEdit) f.songEdit(tun);
  rt::ResponseCode() = Tunavist.put(tun) ? rt::ResponseCompleted : rt::ResponseCancelled;
}

void albumWizard() {
  enter("AlbumWizard");
  // A local record keeps the caller's album buffer untouched. "Aaa" sorts ahead of "Abba", so the
  // new album comes first by artist.
  AlbumRecord a(Album);
  a.AlbumID = nextAlbumID();
  a.Artist = "Aaa";
  a.Album = fakes().wizardAlbum;
  a.CategoryID = 1;
  Album.add(a);
  rt::ResponseCode() = rt::ResponseCompleted;
}

void report(const char* procedure) {
  enter(procedure);
  rt::ResponseCode() = rt::ResponseCompleted;
}

}  // namespace

// Rows stand in artist order while F001 to F012 are scattered over them, so the two orders are
// easy to tell apart: by file number the first is Blue Train, ID 4.
const std::vector<TestAlbum>& testAlbums() {
  // clang-format off
  static const std::vector<TestAlbum> albums = {
    {1, "Abba", "Arrival", "F010", 3},
    {2, "Beatles", "Abbey Road", "F003", 1},
    {3, "Beatles", "Revolver", "F007", 1},
    {4, "Coltrane", "Blue Train", "F001", 2},
    {5, "Cream", "Disraeli Gears", "F012", 1},
    {6, "Davis", "Kind of Blue", "F005", 2},
    {7, "Doors", "L.A. Woman", "F002", 1},
    {8, "Eagles", "Hotel California", "F009", 1},
    {9, "Evans", "Sunday at the Village", "F004", 2},
    {10, "Madonna", "Like a Prayer", "F011", 3},
    {11, "Queen", "A Night at the Opera", "F006", 1},
    {12, "Zappa", "Hot Rats", "F008", 1},
  };
  // clang-format on
  return albums;
}

void addAlbumCatalogue() {
  TableUse use{&Categories, &Album, &Tunavist};
  // The order matters: the position plus one is the category ID used by the albums and songs, so
  // Jazz is 2.
  const char* names[] = {"Rock", "Jazz", "Pop"};
  for (int i = 0; i < 3; ++i) addCategory(i + 1, names[i]);
  for (const TestAlbum& t : testAlbums())
    addAlbum({.id = t.id, .artist = t.artist, .title = t.album, .media = "CD", .fileNumber = t.fileNumber,
              .category = t.category, .more = [&t](AlbumRecord& a) {
                a.Playlist = QStringLiteral("Playlist of ") + QString::fromLatin1(t.album);
              }});
  for (const TestSong& s : kSongs)
    addSong({.id = s.id, .albumId = s.album, .side = quint8(s.side), .track = quint8(s.track), .artist = "Beatles",
             .title = s.title, .category = s.category, .time = 18001});
}

std::vector<int> abbeyRoadSongs() {
  std::vector<int> ids;
  for (const TestSong& s : kSongs)
    if (s.album == AbbeyRoad) ids.push_back(s.id);
  return ids;
}

QStringList Fakes::procedures() const {
  QStringList out;
  for (const Call& c : calls) out << c.procedure;
  return out;
}

Fakes& fakes() {
  static Fakes f;
  return f;
}

void registerFakes() {
  // Drops the calls and settings of an earlier test, so this must come before a test sets its own.
  fakes() = Fakes();
  rt::Procedures::add(QStringLiteral("UpdateAlbum"), [](rt::Invocation) { updateAlbum(); });
  rt::Procedures::add(QStringLiteral("BrowseCategories"), [](rt::Invocation) { browseCategories(); });
  rt::Procedures::add(QStringLiteral("UpdateSong"), [](rt::Invocation) { updateSong(); });
  rt::Procedures::add(QStringLiteral("AlbumWizard"), [](rt::Invocation) { albumWizard(); });
  rt::Procedures::add(QStringLiteral("PrintAlbumSongs"), [](rt::Invocation) { report("PrintAlbumSongs"); });
  rt::Procedures::add(QStringLiteral("PrintCDFlapPages"), [](rt::Invocation) { report("PrintCDFlapPages"); });
}

// Fields count from 0 in the order of the list definition; a number past the end throws.
QStringList column(const PageLoadedBrowse& list, int field) {
  QStringList out;
  for (const BrowseRow& r : list.rows()) out << r.values.at(size_t(field)).toText();
  return out;
}

// The selection counts from 1, and 0 gives an empty text.
QString selected(const PageLoadedBrowse& list, int field) {
  return list.selected() > 0 ? list.rows()[size_t(list.selected() - 1)].values.at(size_t(field)).toText() : QString();
}

// A title not on the loaded page gives -1 + 1 = 0 and fails. The assertion leaves only this
// function, so the calling test runs on with the old selection.
void selectAlbum(PageLoadedBrowse& list, const QString& title) {
  const int row = int(albumTitles(list).indexOf(title)) + 1;
  ASSERT_GT(row, 0) << title.toStdString();
  list.select(row);
}

}  // namespace tvp::test

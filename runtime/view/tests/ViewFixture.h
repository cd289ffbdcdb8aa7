#pragma once
// Songs, albums and categories as the catalogue declares them (the fields a view test needs), in their own
// files in a sandbox, with record buffers, procedure variables and a view over them.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "runtime/expr/Bindings.h"
#include "runtime/store/Record.h"
#include "runtime/store/Table.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/view/View.h"

#define V_SONG(F, M, K)                                   \
  F(Artist, STRING, 30)                                   \
  F(Title, STRING, 30)                                    \
  F(Media, STRING, 20)                                    \
  F(FileNumber, STRING, 10)                               \
  F(CategoryID, LONG, 4)                                  \
  F(Side, BYTE, 1)                                        \
  F(TrackNumber, BYTE, 1)                                 \
  F(Time, LONG, 4)                                        \
  F(ID, LONG, 4)                                          \
  F(AlbumID, LONG, 4)                                     \
  M(Notes, 200)                                           \
  K(SongsByArtist, Dup, Artist, Title)                    \
  K(SongsByMedia, Dup, Media, FileNumber, Title)          \
  K(SongsByCategory, Dup | NoEmpty, CategoryID, Artist, Title) \
  K(KeyID, Primary | NoEmpty, ID)                         \
  K(KeyAlbumID, Dup | NoEmpty, AlbumID, Side, TrackNumber)

#define V_ALBUM(F, M, K)                                  \
  F(AlbumID, LONG, 4)                                     \
  F(Artist, STRING, 30)                                   \
  F(Album, STRING, 30)                                    \
  F(CategoryID, DECIMAL, 6)                               \
  K(KeyAlbumID, Primary | NoEmpty, AlbumID)               \
  K(KeyAlbum, Unique | NoEmpty, Album, Artist)

#define V_CATEGORY(F, M, K)                               \
  F(CategoryID, DECIMAL, 6)                               \
  F(Category, STRING, 20)                                 \
  K(KeyCategoryID, Primary | NoEmpty, CategoryID)         \
  K(KeyCategory, Unique | NoEmpty, Category)

RT_RECORD(VSong, V_SONG)
RT_RECORD(VAlbum, V_ALBUM)
RT_RECORD(VCategory, V_CATEGORY)

rt::Table& vSongs();
rt::Table& vAlbums();
rt::Table& vCategories();

// The three tables created and open in a sandbox, the buffers a view reads into, the variables its filters
// name, and helpers to fill the tables and read a view.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static VSong song(const QString& artist, const QString& title, const QString& media, int album = 0, int category = 0,
                    int time = 0);
  // Adds records, numbering songs (ID) in the order given; returns the songs' positions.
  std::vector<rt::Position> addSongs(std::vector<VSong> songs);
  void addAlbum(int id, const QString& artist, const QString& album, int category = 0);
  void addCategory(int id, const QString& name);

  // Songs with album and category: the song list's view.
  std::unique_ptr<rt::View> songView(int key = VSong::SongsByArtist);
  // Opens the view and reads every row forward (or backward), as "Title" or as what `row` makes of the
  // buffers; fails the test when a read ends with another error than the end of the view.
  QStringList readAll(rt::View& v, bool forward = true);
  std::function<QString()> row;

  rt::test::Sandbox box;
  VSong tun;
  VAlbum alb;
  VCategory cat;
  rt::Bindings names;
  QString rangeMedia;
  qint64 rangeCategory = 0;
  int nextId = 1;
};

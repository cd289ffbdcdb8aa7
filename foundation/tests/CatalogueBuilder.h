#pragma once
// Seeds a catalogue for a test through the store, as the program's own records are written: each call adds
// one record (opening its table for the call when no one has it open) and fails the test with the store's
// message when the store refuses it. Fields left out stay blank or zero.
//
//   using namespace tvp::test;
//   addCategory(1, "Rock");
//   addAlbum({.id = 1, .artist = "Blur", .title = "Parklife", .media = "CD"});
//   addSong({.id = 7, .albumId = 1, .side = 1, .track = 3, .title = "Badhead",
//            .more = [](TunavistRecord& s) { s.Live = 1; }});
//   addPlaylist(1, "Summer", {7});
//   addTip(1, "Press F1 for help.");
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/store/Error.h"

namespace tvp::test {

struct NewSong {
  qint32 id = 0;
  qint32 albumId = 0;
  quint8 side = 0;
  quint8 track = 0;
  QString artist, title, album, media, fileNumber;
  qint32 category = 0;
  qint32 time = 0;
  qint32 released = 0;
  std::function<void(TunavistRecord&)> more;  // any other field
};

struct NewAlbum {
  qint32 id = 0;
  QString artist, title, media, fileNumber, cdIdentifier;
  qint64 category = 0;
  qint32 released = 0;
  std::function<void(AlbumRecord&)> more;
};

// Adds the record to the table it belongs to and gives it back as added.
template <class R>
R addRecord(R r) {
  auto add = [&r] { EXPECT_TRUE(r.table().add(r)) << rt::errorMessage().toStdString(); };
  if (r.table().isOpen()) {
    add();
  } else {
    TableUse use{&r.table()};
    add();
  }
  return r;
}

inline TunavistRecord addSong(const NewSong& s, rt::Table& table = Tunavist) {
  TunavistRecord r(table);
  r.ID = s.id;
  r.AlbumID = s.albumId;
  r.Side = s.side;
  r.TrackNumber = s.track;
  r.Artist = s.artist;
  r.Title = s.title;
  r.Album = s.album;
  r.Media = s.media;
  r.FileNumber = s.fileNumber;
  r.CategoryID = s.category;
  r.Time = s.time;
  r.ReleaseDate = s.released;
  if (s.more) s.more(r);
  return addRecord(std::move(r));
}

inline AlbumRecord addAlbum(const NewAlbum& a, rt::Table& table = tvp::Album) {
  AlbumRecord r(table);
  r.AlbumID = a.id;
  r.Artist = a.artist;
  r.Album = a.title;
  r.Media = a.media;
  r.FileNumber = a.fileNumber;
  r.CDIdentifier = a.cdIdentifier;
  r.CategoryID = a.category;
  r.ReleaseDate = a.released;
  if (a.more) a.more(r);
  return addRecord(std::move(r));
}

inline CategoriesRecord addCategory(qint64 id, const QString& name, rt::Table& table = Categories) {
  CategoriesRecord r(table);
  r.CategoryID = id;
  r.Category = name;
  return addRecord(std::move(r));
}

inline MediaRecord addMedium(const QString& name, rt::Table& table = Media) {
  MediaRecord r(table);
  r.Media = name;
  return addRecord(std::move(r));
}

inline ArtistsRecord addArtist(const QString& name, qint32 category = 0, rt::Table& table = Artists) {
  ArtistsRecord r(table);
  r.Artist = name;
  r.CategoryID = category;
  return addRecord(std::move(r));
}

inline TVPTipsRecord addTip(qint32 id, const QString& text, rt::Table& table = TVPTips) {
  TVPTipsRecord r(table);
  r.ID = id;
  r.Tip = text;
  return addRecord(std::move(r));
}

// One entry of a playlist at its place.
inline PlaylistDetailsRecord addEntry(qint32 playlist, qint64 place, qint64 song, const QString& notes = {},
                                      rt::Table& table = PlaylistDetails) {
  PlaylistDetailsRecord r(table);
  r.PlaylistID = playlist;
  r.PlaylistSeq = place;
  r.ID = song;
  r.PlaylistNotes = notes;
  return addRecord(std::move(r));
}

// A playlist and its songs in the order given, at places 1, 2, ...
inline PlaylistMasterRecord addPlaylist(qint32 id, const QString& description, std::initializer_list<qint64> songs = {},
                                        rt::Table& lists = PlaylistMaster, rt::Table& entries = PlaylistDetails) {
  PlaylistMasterRecord r(lists);
  r.PlaylistID = id;
  r.PlaylistDescription = description;
  r = addRecord(std::move(r));
  qint64 place = 0;
  for (qint64 song : songs) addEntry(id, ++place, song, {}, entries);
  return r;
}

}  // namespace tvp::test

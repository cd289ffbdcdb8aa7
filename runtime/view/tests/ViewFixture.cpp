/*
 * Puts three catalogue tables, their record buffers and a joined view at the disposal of the view
 * tests. The tables are function-local statics that live for the whole program, so each test
 * creates and opens them in SetUp and closes them in TearDown. Helpers add records through those
 * tables, and the view reads rows into the fixture's own buffers, from which `row` makes the text
 * a test compares.
 */
#include <gtest/gtest.h>

#include "runtime/view/tests/ViewFixture.h"

RT_LAYOUT(VSong, V_SONG)
RT_LAYOUT(VAlbum, V_ALBUM)
RT_LAYOUT(VCategory, V_CATEGORY)

rt::Table& vSongs() {
  static rt::Table t(QStringLiteral("Tunavist"), QStringLiteral("TUN"), QStringLiteral("tvpdata"), 1, VSong::layout());
  return t;
}
rt::Table& vAlbums() {
  static rt::Table t(QStringLiteral("Album"), QStringLiteral("ALB"), QStringLiteral("tvpalbum"), 1, VAlbum::layout());
  return t;
}
rt::Table& vCategories() {
  static rt::Table t(QStringLiteral("Categories"), QStringLiteral("CAT"), QStringLiteral("TVPCAT"), 1, VCategory::layout());
  return t;
}

RT_RECORD_TABLE(VSong, vSongs())
RT_RECORD_TABLE(VAlbum, vAlbums())
RT_RECORD_TABLE(VCategory, vCategories())

void ViewTest::SetUp() {
  for (rt::Table* t : {&vSongs(), &vAlbums(), &vCategories()}) {
    ASSERT_TRUE(t->create()) << rt::errorMessage().toStdString();
    ASSERT_TRUE(t->open()) << rt::errorMessage().toStdString();
  }
  // Tests assign these members after a view is open and expect its filter to see the new value.
  names.bindVariable(QStringLiteral("BRW1::Sort3:Reset:MED:Media"), rangeMedia);
  names.bindVariable(QStringLiteral("BRW1::Sort4:Reset:CAT:CategoryID"), rangeCategory);
  row = [this] { return tun.Title.text(); };
}

void ViewTest::TearDown() {
  for (rt::Table* t : {&vSongs(), &vAlbums(), &vCategories()}) t->close();
}

VSong ViewTest::song(const QString& artist, const QString& title, const QString& media, int album, int category, int time) {
  VSong s;
  s.Artist = artist;
  s.Title = title;
  s.Media = media;
  s.AlbumID = album;
  s.CategoryID = category;
  s.Time = time;
  return s;
}

std::vector<rt::Position> ViewTest::addSongs(std::vector<VSong> songs) {
  std::vector<rt::Position> out;
  for (VSong& s : songs) {
    // The numbering runs on through the whole test: after seven songs the next one gets ID 8, even
    // in a file made anew.
    s.ID = nextId++;
    EXPECT_TRUE(vSongs().add(s)) << rt::errorMessage().toStdString();
    out.push_back(s.position());
  }
  return out;
}

void ViewTest::addAlbum(int id, const QString& artist, const QString& album, int category) {
  VAlbum a;
  a.AlbumID = id;
  a.Artist = artist;
  a.Album = album;
  a.CategoryID = category;
  EXPECT_TRUE(vAlbums().add(a)) << rt::errorMessage().toStdString();
}

void ViewTest::addCategory(int id, const QString& name) {
  VCategory c;
  c.CategoryID = id;
  c.Category = name;
  EXPECT_TRUE(vCategories().add(c)) << rt::errorMessage().toStdString();
}

std::unique_ptr<rt::View> ViewTest::songView(int key) {
  auto v = std::make_unique<rt::View>(vSongs(), tun);
  // Both joins look up by a field of the song, so a song without a match keeps its row, with blank
  // joined buffers.
  v->join(vAlbums(), alb, VAlbum::KeyAlbumID, {QStringLiteral("TUN:AlbumID")});
  v->join(vCategories(), cat, VCategory::KeyCategoryID, {QStringLiteral("TUN:CategoryID")});
  v->setNames(&names);
  v->setKey(key);
  return v;
}

QStringList ViewTest::readAll(rt::View& v, bool forward) {
  QStringList out;
  if (!v.isOpen()) {
    EXPECT_TRUE(v.open()) << v.error().text().toStdString();
  }
  forward ? v.setStart() : v.setEnd();
  while (forward ? v.next() : v.previous()) out << row();
  // A false from next() or previous() can mean the end or a failed read; only the error code tells
  // them apart.
  EXPECT_EQ(rt::errorCode(), rt::err::NoRecord) << rt::errorMessage().toStdString() << rt::lastError().driverMessage.toStdString();
  return out;
}

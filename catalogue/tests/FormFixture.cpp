/*
 * Runs each form test between a reset of the program's global state and a check that no scripted
 * answer or modal action is left over. The test writes rows through the second station's tables,
 * then reads one into the program's own buffer by filling its key and calling load(). Tables are
 * taken into use before the second station opens its own, and given back only after it is gone.
 */
#include "catalogue/tests/FormFixture.h"

#include "catalogue/Register.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "runtime/store/Cursor.h"
#include "runtime/testsupport/Modal.h"
#include "runtime/testsupport/TableValues.h"
#include "runtime/ui/Procedure.h"

namespace tvp::test {

namespace {

const std::vector<rt::Table*> kInUse{&Tunavist, &Album, &Categories, &Media, &Artists};

}  // namespace

// A table that fails to open is reported and the loop goes on, so one run names every table that
// failed.
OtherStation::OtherStation() {
  for (rt::Table* t : {&songs, &albums, &categories, &media, &artists})
    EXPECT_TRUE(t->open()) << t->label().toStdString() << ": " << rt::errorMessage().toStdString();
}

void OtherStation::addCategory(qint64 id, const QString& name) {
  CategoriesRecord c(categories);
  c.CategoryID = id;
  c.Category = name;
  EXPECT_TRUE(categories.add(c)) << rt::errorMessage().toStdString();
}

void OtherStation::addMedium(const QString& name) {
  MediaRecord m(media);
  m.Media = name;
  EXPECT_TRUE(media.add(m)) << rt::errorMessage().toStdString();
}

void OtherStation::addArtist(const QString& name) {
  ArtistsRecord a(artists);
  a.Artist = name;
  EXPECT_TRUE(artists.add(a)) << rt::errorMessage().toStdString();
}

// The title comes from the number: id 7 is stored as "Song 7".
void OtherStation::addSong(qint32 id, const QString& medium, qint32 category) {
  TunavistRecord s(songs);
  s.ID = id;
  s.Title = QStringLiteral("Song %1").arg(id);
  s.Media = medium;
  s.CategoryID = category;
  EXPECT_TRUE(songs.add(s)) << rt::errorMessage().toStdString();
}

void OtherStation::addAlbum(qint32 id, qint64 category) {
  AlbumRecord a(albums);
  a.AlbumID = id;
  a.Album = QStringLiteral("Album %1").arg(id);
  a.CategoryID = category;
  EXPECT_TRUE(albums.add(a)) << rt::errorMessage().toStdString();
}

QStringList OtherStation::values(rt::Table& t, int key, const char* field) {
  return rt::test::fieldValues(t, key, field);
}

// The record is read by its number first, so the put changes the name and keeps the other stored
// fields. A failed ASSERT leaves only this helper; the calling test runs on.
void OtherStation::renameCategory(qint64 id, const QString& name) {
  CategoriesRecord c(categories);
  c.CategoryID = id;
  ASSERT_TRUE(categories.get(c, CategoriesRecord::KeyCategoryID));
  c.Category = name;
  ASSERT_TRUE(categories.put(c));
}

void FormTest::SetUp() {
  RegisterTables();
  registerCatalogueProcedures();
  Buffers() = RecordBuffers();
  AppSettings = Settings();
  rt::RequestCode() = 0;
  rt::ResponseCode() = 0;
  for (rt::Table* t : kInUse) UseTable(*t);
  other = std::make_unique<OtherStation>();
}

// Destroying the second station first ends its table objects while the sandbox, a fixture member,
// still exists.
void FormTest::TearDown() {
  other.reset();
  for (rt::Table* t : kInUse) ReleaseTable(*t);
  EXPECT_TRUE(prompts.done()) << "scripted answers left unused";
  EXPECT_EQ(rt::test::pendingModalActions(), 0);
}

// The caller must have set the fields of `key` in the buffer; watch() comes before the get so that
// this read is the one later changes are compared with.
void FormTest::load(rt::Record& buffer, int key) {
  buffer.table().watch();
  ASSERT_TRUE(buffer.table().get(buffer, key)) << rt::errorMessage().toStdString();
}

void FormTest::loadCategory(qint64 id) {
  CAT().clear();
  CAT().CategoryID = id;
  load(CAT(), CategoriesRecord::KeyCategoryID);
}

void FormTest::loadMedium(const QString& name) {
  MED().clear();
  MED().Media = name;
  load(MED(), MediaRecord::KeyMedia);
}

void FormTest::loadArtist(const QString& name) {
  ART().clear();
  ART().Artist = name;
  load(ART(), ArtistsRecord::K_Artist);
}

QStringList FormTest::texts() const {
  QStringList out;
  for (const auto& s : prompts.shown()) out << s.text;
  return out;
}

}  // namespace tvp::test

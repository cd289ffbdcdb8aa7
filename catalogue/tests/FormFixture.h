#pragma once
// What the form and small-table tests share: a sandbox with the catalogue tables in use, scripted prompts,
// records put in through another station (connections of its own to the same files), and a record read
// into this thread's buffer as a list reads it before calling a form (change detection armed).
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "foundation/Tables.h"
#include "runtime/testsupport/Sandbox.h"
#include "runtime/testsupport/ScriptedPrompts.h"

namespace tvp::test {

// The other station's tables: the same declarations on connections of their own.
struct OtherStation {
  rt::Table songs{"Tunavist", "TUN", "tvpdata", 8, TunavistRecord::layout()};
  rt::Table albums{"Album", "ALB", "tvpalbum", 4, AlbumRecord::layout()};
  rt::Table categories{"Categories", "CAT", "TVPCAT", 1, CategoriesRecord::layout()};
  rt::Table media{"Media", "MED", "tvpmedia", 1, MediaRecord::layout()};
  rt::Table artists{"Artists", "ART", "TVPARTST", 0, ArtistsRecord::layout()};

  OtherStation();

  void addCategory(qint64 id, const QString& name);
  void addMedium(const QString& name);
  void addArtist(const QString& name);
  void addSong(qint32 id, const QString& medium, qint32 category);
  void addAlbum(qint32 id, qint64 category);
  // Every value of one field, in the order of a key.
  QStringList values(rt::Table& t, int key, const char* field);
  QStringList categoryNames() { return values(categories, CategoriesRecord::KeyCategory, "Category"); }
  QStringList mediaNames() { return values(media, MediaRecord::KeyMedia, "Media"); }
  QStringList artistNames() { return values(artists, ArtistsRecord::K_Artist, "Artist"); }
  QStringList songMedia() { return values(songs, TunavistRecord::KeyID, "Media"); }
  // Renames the category with that number.
  void renameCategory(qint64 id, const QString& name);
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Reads a record into this thread's buffer with change detection armed, by the values of a key.
  void load(rt::Record& buffer, int key);
  void loadCategory(qint64 id);
  void loadMedium(const QString& name);
  void loadArtist(const QString& name);
  // The texts of the messages shown so far.
  QStringList texts() const;

  rt::test::Sandbox sandbox;
  rt::test::ScriptedPrompts prompts;
  std::unique_ptr<OtherStation> other;
};

}  // namespace tvp::test

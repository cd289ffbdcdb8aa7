#pragma once
// What the song list, song form and song picker tests share: the form fixture's sandbox, tables and
// scripted prompts, with songs, albums, categories and media put straight into the tables.
#include <functional>
#include <vector>

#include "catalogue/tests/FormFixture.h"

namespace tvp::test {

// A procedure of another part of the program, registered under its name for the current test; each
// call of it is noted in calls() and runs `body`.
void fake(const QString& name, std::function<void()> body = {});
QStringList& calls();

class SongTest : public FormTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a song with that number, filled by `fill` (title "Song <id>", medium CD before it).
  void addSong(qint32 id, const std::function<void(TunavistRecord&)>& fill = {});
  void addAlbum(qint32 id, const QString& artist, const QString& title, const std::function<void(AlbumRecord&)>& fill = {});
  // The stored song with that number (blank when there is none).
  TunavistRecord song(qint32 id);
  AlbumRecord album(qint32 id);
  // Every song's number, in number order.
  std::vector<qint32> songIds();
  // The songs, albums, artists and categories stored.
  qint64 count(rt::Table& t) { return t.records(); }
};

}  // namespace tvp::test

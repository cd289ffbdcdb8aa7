#pragma once
// What the album form's tests share: an album with songs on two sides, a song of another album, and a song
// form registered under its name that plays the form's side of the call (or the real one), and the layout
// of the album's songs read back from the table.
//
// Album 7 "Abbey Road" by Beatles: side 1 tracks 1 to 6 (songs 11 to 16), side 2 tracks 1 to 3 (songs 21
// to 23). Album 8 "Revolver": song 31 on side 1, track 1.
#include <QStringList>
#include <functional>
#include <vector>

#include "foundation/PageLoadedBrowse.h"
#include "catalogue/tests/FormFixture.h"
#include "foundation/tests/QtPrinting.h"

namespace tvp::test {

inline constexpr qint32 kAlbum = 7;
inline constexpr qint32 kOtherAlbum = 8;

// The song form as the album forms call it: an insert adds the next song of the album's side GLO:Side, a
// change applies `edit`, a delete removes the song; the song whose id is `cancelAt` is cancelled.
struct FakeSongForm {
  struct Call {
    int request;
    qint32 song;
    quint8 context;
  };
  std::vector<Call> calls;
  std::function<void(TunavistRecord&)> edit;
  qint32 cancelAt = -1;
  QString newTitle = QStringLiteral("New");
};

class AlbumSongsTest : public FormTest {
 protected:
  void SetUp() override;
  // Puts the albums and songs above (and nothing else) into the tables, album 7 into the buffer, side 1.
  void fill();

  // Registers the fake song form under "UpdateSong" (the real one is registered by the fixture).
  FakeSongForm& fakeSongForm();
  static void addSong(qint32 id, qint32 album, quint8 side, quint8 track, const QString& title);
  // "side/track:id" of every song of the album, in side and track order.
  static QStringList layout(qint32 album = kAlbum);
  // Every song title of the album, in side and track order.
  static QStringList titles(qint32 album = kAlbum);
  // Selects the row of the song (it must be on the page).
  static void selectSong(PageLoadedBrowse& list, qint32 id);
  static QString selectedSong(const PageLoadedBrowse& list);

  AlbumRecord stored;  // album 7 as stored, for putting back into the buffer
};

}  // namespace tvp::test

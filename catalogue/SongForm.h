#pragma once
// What the song form does, without its window: the record form on the songs table with the song's own
// priming (next song number, next track of the album and side, this year), the copy of a song, the album
// context its caller set (SongAlbumContext, GLO:Side), the checks of its fields, the category that can be
// added from the form, the name swaps, the sound file, and the save that files the song under an album
// and adds its artist to the artist list.
//
//   tvp::SongForm form(rt::RequestInsert, false, tvp::TUN().clone());
//   if (form.open() && form.windowOpened()) {
//     tvp::TUN().Title = "Yesterday";
//     form.ok();            // checks every field, then stores the song (closeRequested on success)
//   }
//   form.close();           // a cancelled insert removes the song it added
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/CatalogueForm.h"
#include "catalogue/FormChoices.h"
#include "foundation/OpenDataFile.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/WriteTransaction.h"

namespace tvp {

class SongForm : public CatalogueForm {
  Q_OBJECT

 public:
  // `request` 1 insert, 2 change, 3 delete. `copy`: the insert takes every field but the number from
  // `entry`, the song as the caller left it in the buffer.
  SongForm(int request, bool copy, std::unique_ptr<rt::Record> entry, QObject* parent = nullptr);
  ~SongForm() override;

  // The window has opened: SongFormResult cleared, the artist of a single-artist album set, the media and
  // category lists loaded. False when a list could not be read (the form closes).
  bool windowOpened();

  // The album and its medium come from the calling album form; with a single-artist album the artist too.
  bool albumFixed() const;
  bool artistFixed() const;

  // The category combo's list, sorted by name.
  const std::vector<CategoryChoice>& categories() const { return categories_; }
  // What the category combo shows: the name of TUN:CategoryID, or what the user typed since.
  const QString& categoryText() const { return categoryText_; }
  void setCategoryText(const QString& text) { categoryText_ = text; }
  // The combo shows the name of the song's category again (tab change, focus, resize).
  void showSongCategory();

  // Each control's check when it is accepted; false refuses and keeps the focus on the control.
  bool acceptCategory();
  bool acceptTrack();
  bool acceptChart();

  void DefaultWithAlbum();

 protected:
  void prepareInsert() override;
  bool primeTry() override;
  bool beforeSave() override;

 private:
  static FormDefinition songDefinition(SongForm* form);
  bool loadCategories();
  void applyAlbumDefaults(const AlbumRecord& album);
  bool findAlbum(AlbumRecord& album, bool& add);
  bool followAlbum();
  bool storeTogether(AlbumRecord* newAlbum);
  bool addAlbum(rt::WriteTransaction& write, AlbumRecord& album, std::optional<SavedErrorInfo>& refused);
  void addArtist();

  TableUse tables_;
  bool copy_;
  std::unique_ptr<rt::Record> entry_;
  std::vector<CategoryChoice> categories_;
  QString categoryText_;
  // The song's album and track when the window opened.
  struct Opened {
    qint32 albumID = 0;
    QString album;
    quint8 track = 0;
  } opened_;
};

// The next track on a side of an album: one after its last song there, 1 when it has none. False, after
// standard warning 35, when the songs could not be read.
bool NextAlbumTrack(qint32 album, quint8 side, quint8& track);

}  // namespace tvp

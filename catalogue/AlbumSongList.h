#pragma once
// The songs of the album in this thread's album buffer, as the album forms show them: every song of the
// album in side and track order (the wizards show side GLO:Side only), changed through
// the song form, kept in running order by moves that renumber the tracks of one side, renumbered after a
// delete, with a new song moved in after the song that was selected, the artist and title of every song
// swapped or a text replaced in them, and songs taken over from other song lists by their TUN:ID.
//
//   tvp::AlbumSongList songs(tvp::AlbumSongList::AlbumForm);
//   songs.list().setVisibleRows(8);
//   songs.list().windowOpened();                 // the first page, of the album in ALB()
//   songs.list().press("MoveUp");                // the selected song changes places with the one before it
//
// Buttons and popup entries by name: the family's "Insert" (captioned Add), "Change", "Delete", and
// "Copy", "EditAllSongs", "MoveUp", "MoveTop", "MoveDown", "MoveBottom", "SwapArtistTitles", "ReplaceText"
// (the compilation wizard: "Edit" and "Replace" in the popup, no swap; the album and CDDB wizards: "Edit"
// in the popup, and the CDDB wizard's "SwapArtistTitles" and "Cascade"). Every command stores its songs at
// once; the songs of one command change together or not at all. The album forms and the compilation wizard
// tell the song form how to treat the song; the album and CDDB wizards have told it themselves.
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/RecordSwap.h"
#include "foundation/PageLoadedBrowse.h"
#include "runtime/expr/Bindings.h"

namespace tvp {

class AlbumSongList : public QObject {
  Q_OBJECT

 public:
  enum Kind { AlbumForm, CompilationWizard, AlbumWizard, CDDBWizard };
  enum Move { UpOne = 1, DownOne = 2, ToTop = 3, ToBottom = 4, InsertAfter = 5 };

  // The list's saved format goes under "Browse:2" in the procedure's section of positionIni.
  explicit AlbumSongList(Kind kind, const QString& positionIni = QStringLiteral(".\\POSITION.INI"),
                         QObject* parent = nullptr);
  ~AlbumSongList() override;

  PageLoadedBrowse& list() { return *list_; }
  Kind kind() const { return kind_; }
  // The caption of a button by name (a move button's tip).
  QString caption(const QString& name) const;

  // Takes over a song dragged from another song list: a copy of it, under the next song number, becomes a
  // song of this album (its side, track, texts and memos as they are); the dragged song stays where it
  // was. Nothing happens for a song that is gone or already on this album.
  void Drop(qint32 songId);

  // Reads the list again around its song (after the album or its songs were changed elsewhere).
  void Reread();

 private:
  BrowseDefinition definition();
  BrowseButton button(const char* name, const char* caption, std::function<void()> press, bool whenRows = false,
                      bool popupOnly = false);
  void CallSong();
  void Copy();
  void EditAllSongs();
  void MoveSong(Move mode);
  void SwapArtistTitles();
  void ReplaceText();
  void Cascade();
  // How the song form is to treat the song, where the list says so rather than its wizard.
  void tellSongForm() const;
  // The record swap on the song in the song buffer; stopTrack limits the chain of an insert after.
  void RecordSwap(Move mode, int stopTrack = 0);
  void Renumber(qint32 album, quint8 side, quint8 fromTrack);

  Kind kind_;
  rt::Bindings names_;
  PageLoadedBrowse* list_ = nullptr;
  bool copying_ = false;  // the insert under way is a Copy, which is not moved in after the selected song
};

// The ids of album `album`'s songs from side `fromSide` on, in side and track order: taken before a loop
// that changes them, so that a song the loop moves in the key is met once.
std::vector<qint32> AlbumSongIds(qint32 album, quint8 fromSide);

// Runs the writes of one command on the songs table as one transaction: all are stored or none. `writes`
// is given the transaction and tells the user about a write of its own that failed and gives false; a
// transaction that cannot begin or end is told here.
bool StoreSongsTogether(const Writes& writes);
// Inside those writes: a song could not be written; ends the transaction, tells the user, gives false
// (nothing is kept).
bool SongPutFailed(rt::WriteTransaction& write);

}  // namespace tvp

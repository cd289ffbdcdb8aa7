#pragma once
// The playlist form: adds (RequestCode 1; the PLD buffer cleared), changes (2) or deletes (3, with its
// entries) the playlist in this thread's PLD buffer, and answers ResponseCode (1 completed, 2 cancelled).
// Its entries are added, changed, deleted, moved and dropped in through the entries list and stored at
// once, whatever the form's answer; a new playlist given up takes the entries it got with it.
//
//   tvp::PlaylistEntryList entries;            // the entries of the playlist in PLD(), without a window
//   entries.list().setVisibleRows(10);
//   entries.list().windowOpened();
//   entries.Drop(songId);                      // appended at the end
//   entries.list().press("MoveTop");           // the selected entry goes first, the others follow on
//
// Widgets: the sheet "Sheet" with the tabs Play List and Notes; "PLD:PlaylistDescription", the list
// "Entries", "MoveUp", "MoveTop", "MoveDown", "MoveBottom", "Chart", "Insert", "Change", "Delete",
// "TotalTime"; "PLD:Notes", "PLD:LastEditDate"; "OK", "Cancel".
#include <QObject>

#include "foundation/PageLoadedBrowse.h"
#include "foundation/RecordForm.h"
#include "foundation/OpenDataFile.h"
#include "tools/PlaylistEntries.h"

class QMimeData;

namespace tvp {

FormDefinition UpdatePlaylistDefinition();

class PlaylistForm : public RecordForm {
  Q_OBJECT
 public:
  explicit PlaylistForm(int request, QObject* parent = nullptr);
  // The total time of the playlist's songs, as last counted.
  qint32 totalTime() const { return total_; }
  void countTime();

 protected:
  bool beforeSave() override;
  bool removeCancelled(rt::Record& added) override;

 private:
  TableUse tables_;
  qint32 total_ = 0;
};

class PlaylistEntryList : public QObject {
  Q_OBJECT
 public:
  explicit PlaylistEntryList(QObject* parent = nullptr);
  PageLoadedBrowse& list() { return *list_; }
  // A button's caption by name (a move button's tip).
  QString caption(const QString& name) const;
  // A song dragged from a song list: appended to the playlist and selected.
  void Drop(qint64 songId);
  // Reads the entries again, around the entry in the PLA buffer.
  void Reread();

 signals:
  // An entry was added, changed, deleted, moved or dropped in.
  void entriesChanged();

 private:
  BrowseDefinition definition();
  void CallEntry();
  void Move(EntryMove move);

  PageLoadedBrowse* list_;
};

int UpdatePlaylist();

}  // namespace tvp

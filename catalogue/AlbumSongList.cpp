#include "catalogue/AlbumSongList.h"

#include <QGuiApplication>

#include "catalogue/RecordSwap.h"
#include "catalogue/SongFields.h"
#include "foundation/CallerContext.h"
#include "foundation/CascadeAlbumChanges.h"
#include "foundation/GetReplaceCommand.h"
#include "foundation/ReplaceAll.h"
#include "foundation/SongTexts.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

// Where the side and the track stand in a row of either list.
constexpr size_t kSideValue = 0;
constexpr size_t kTrackValue = 1;
constexpr int kNumberTries = 3;

const QString kAlbumFormat = QStringLiteral(
    "[10L|@p(<)p@24L(1)|M@n3@](25)|M~Track~80L(2)|M~Artist~@s30@80L(2)|M~Title~@s30@23L(1)|M~Time~L(2)@s8@39L(2)|M~"
    "Media~@s20@48L(2)|M~File Number~L(0)@s20@46R(2)|M~Release Date~C(0)@d2@19R(2)|M~BPM~R(0)@n_4b@80L(2)|M~In/Out~"
    "L(0)@s20@");
const QString kWizardFormat = QStringLiteral(
    "[10L|@p(<)p@24L(1)|M@n3@](25)|M~Track~80L(2)|M~Artist~@s30@80L(2)|M~Title~@s30@23L(1)|M~Time~L(2)@s8@46R(2)|M~"
    "Release Date~C(0)@d2@19R(2)|M~BPM~R(0)@n_4b@80L(2)|M~In/Out~L(0)@s20@");

}  // namespace

bool SongPutFailed(rt::WriteTransaction& write) {
  write.rollback();
  RISaveError();
  StandardWarning(Warning::ProcessError, Operation::Put, Tunavist.label());
  return false;
}

bool StoreSongsTogether(const Writes& writes) { return StoreTogether(Tunavist, writes); }

namespace {

// A renumbering write failed: nothing of it is kept, and the song that could not be written is named.
bool swapFailed(rt::WriteTransaction& write, const TunavistRecord& song, const QString& section) {
  return RecordSwapFailed(write, QStringLiteral("Tunavist, TUN:KeyAlbumID"),
                          {{QStringLiteral("TUN:AlbumID"), song.AlbumID},
                           {QStringLiteral("TUN:Side"), song.Side},
                           {QStringLiteral("TUN:TrackNumber"), song.TrackNumber}},
                          section);
}

// The songs of one side of an album in track order, read afresh; false when a read failed.
bool sideOf(std::vector<TunavistRecord>& songs, qint32 album, quint8 side, quint8 fromTrack = 0) {
  songs.clear();
  TunavistRecord r;
  r.AlbumID = album;
  r.Side = side;
  r.TrackNumber = fromTrack;
  rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
  c.set(r);
  for (;;) {
    if (!c.next(r)) return rt::errorCode() == rt::err::NoRecord;
    if (r.AlbumID != album || r.Side != side) return true;
    songs.push_back(r);
  }
}

bool readSong(TunavistRecord& song, qint32 id) {
  song.clear();
  song.ID = id;
  return id != 0 && Tunavist.get(song, TunavistRecord::KeyID);
}

class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

AlbumSongList::AlbumSongList(Kind kind, const QString& positionIni, QObject* parent) : QObject(parent), kind_(kind) {
  names_.bind(QStringLiteral("GLO:Side"), [] { return rt::Value(qint64(GLOSide())); });
  list_ = new PageLoadedBrowse(definition(), 0, positionIni, this);
}

AlbumSongList::~AlbumSongList() = default;

BrowseButton AlbumSongList::button(const char* name, const char* caption, std::function<void()> press,
                                   bool whenRows, bool popupOnly) {
  BrowseButton b;
  b.name = QString::fromLatin1(name);
  b.caption = QString::fromLatin1(caption);
  b.press = std::move(press);
  if (whenRows) b.enabled = [this] { return list_->enabled(PageLoadedBrowse::ButtonChange); };
  b.popupOnly = popupOnly;
  return b;
}

namespace {

QString procedureOf(AlbumSongList::Kind kind) {
  switch (kind) {
    case AlbumSongList::AlbumForm: return QStringLiteral("UpdateAlbum");
    case AlbumSongList::CompilationWizard: return QStringLiteral("ToolMultiCompilationWizard");
    case AlbumSongList::AlbumWizard: return QStringLiteral("AlbumWizard");
    case AlbumSongList::CDDBWizard: return QStringLiteral("CDDBWizard");
  }
  return QString();
}

}  // namespace

BrowseDefinition AlbumSongList::definition() {
  const bool album = kind_ == AlbumForm;
  BrowseDefinition d;
  d.procedure = procedureOf(kind_);
  d.main = &Tunavist;
  d.format = album ? kAlbumFormat : kWizardFormat;
  d.fields = {{QStringLiteral("TUN:Side")},
              {QStringLiteral("TUN:TrackNumber")},
              {QStringLiteral("TUN:Artist")},
              {QStringLiteral("TitleDisplay"), [] { return rt::Value(rt::cut(MakeSongTitleDisplay(), 50)); }},
              {QStringLiteral("FormattedTime"), [] {
                 SetFormattedTime(0, true);
                 return rt::Value(FormattedTime());
               }}};
  if (album) d.fields.insert(d.fields.end(), {{QStringLiteral("TUN:Media")}, {QStringLiteral("TUN:FileNumber")}});
  d.fields.insert(d.fields.end(), {{QStringLiteral("TUN:ReleaseDate")},
                                   {QStringLiteral("TUN:BeatsPerMinute")},
                                   {QStringLiteral("TUN:InOut")},
                                   {QStringLiteral("TUN:ID")},
                                   {QStringLiteral("TUN:AlbumID")}});
  BrowseSort byAlbum = SongsOfAlbumSort(QStringLiteral("BRW2"));
  if (!album) byAlbum.rangeFilter += QStringLiteral(" AND (TUN:Side=GLO:Side)");
  byAlbum.thumbField = QStringLiteral("TUN:Side");
  d.sorts = {byAlbum};
  d.savedFormatName = QStringLiteral("Browse:2");
  d.formHook = [this] { CallSong(); };
  d.insertCaption = album ? QStringLiteral("&Add") : QStringLiteral("Add");
  d.names = &names_;
  if (album) {
    d.dragId = SongsDragId;
    d.dragText = SongDragText;
  }

  auto action = [this](void (AlbumSongList::*f)()) { return [this, f] { (this->*f)(); }; };
  d.buttons = {button("Copy", "Cop&y", action(&AlbumSongList::Copy), true),
               button("EditAllSongs", "Edit All Son&gs", action(&AlbumSongList::EditAllSongs)),
               button("MoveUp", "Move record up one", [this] { MoveSong(UpOne); }),
               button("MoveTop", "Move record to the top", [this] { MoveSong(ToTop); }),
               button("MoveDown", "Move record down one", [this] { MoveSong(DownOne); }),
               button("MoveBottom", "Move record to the bottom", [this] { MoveSong(ToBottom); })};
  if (album) {
    d.buttons.push_back(button("SwapArtistTitles", "Swap Artist/Titles", action(&AlbumSongList::SwapArtistTitles),
                               false, true));
    d.buttons.push_back(button("ReplaceText", "Replace Text...", action(&AlbumSongList::ReplaceText), false, true));
    d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete"),
               QStringLiteral("-"),      QStringLiteral("Copy"),   QStringLiteral("-"),
               QStringLiteral("SwapArtistTitles"), QStringLiteral("ReplaceText")};
    return d;
  }
  // The wizards' popups name their entries as their buttons do.
  d.buttons.push_back(button("Edit", "Edit", [this] { list_->press(PageLoadedBrowse::ButtonChange); }, true, true));
  d.buttons.push_back(button("Remove", "Delete", [this] { list_->press(PageLoadedBrowse::ButtonDelete); }, true, true));
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Edit"), QStringLiteral("Remove")};
  if (kind_ == CompilationWizard) {
    d.buttons.push_back(button("Replace", "Replace...", action(&AlbumSongList::ReplaceText), false, true));
    d.popup.push_back(QStringLiteral("Replace"));
  } else if (kind_ == CDDBWizard) {
    d.buttons.push_back(button("SwapArtistTitles", "Swap artist and title information for all songs",
                               action(&AlbumSongList::SwapArtistTitles)));
    d.buttons.push_back(
        button("Cascade", "Cascade Album Changes to Songs", action(&AlbumSongList::Cascade), false, true));
    d.popup << QStringLiteral("-") << QStringLiteral("EditAllSongs") << QStringLiteral("SwapArtistTitles")
            << QStringLiteral("-") << QStringLiteral("Cascade");
  }
  return d;
}

QString AlbumSongList::caption(const QString& name) const {
  // The wizards' lists name their buttons without mnemonics.
  if (kind_ != AlbumForm) {
    if (name == QLatin1String("Change")) return QStringLiteral("Edit");
    if (name == QLatin1String("Delete") || name == QLatin1String("Copy")) return name;
  }
  return list_->caption(name);
}

// ------------------------------------------------------------------------------------------ the song form

// Every call of the song form from the list: the form treats the song as one of the album shown. An Add
// moves the new song in after the song that was selected; a delete closes the gap it left.
void AlbumSongList::CallSong() {
  const int request = rt::RequestCode();
  const bool add = request == rt::RequestInsert && !copying_;
  int stopSide = -1;
  int stopTrack = 0;
  if (add && list_->selected() > 0) {
    const BrowseRow& row = list_->rows()[size_t(list_->selected() - 1)];
    stopSide = int(row.values[kSideValue].toInt());
    stopTrack = int(row.values[kTrackValue].toInt());
  }
  const TunavistRecord before = TUN();
  tellSongForm();
  rt::Procedures::call(QStringLiteral("UpdateSong"));
  if (rt::ResponseCode() != rt::ResponseCompleted) return;
  // A new song on another side than the selected one has nothing to be moved in after.
  const TunavistRecord& added = TUN();
  if (add && added.Side == stopSide && added.TrackNumber != stopTrack + 1) RecordSwap(InsertAfter, stopTrack);
  if (request == rt::RequestDelete && before.TrackNumber > 0) Renumber(before.AlbumID, before.Side, before.TrackNumber);
}

// A copy is an insert over the selected song's buffer: the form keeps its texts and gives it the album's
// fields, the side shown and the side's next track, so the copy never takes the track of the song it copies.
void AlbumSongList::Copy() {
  copying_ = true;
  list_->copy(rt::RequestInsert);
  copying_ = false;
}

// The songs are taken before the first is edited: a side or track changed in the form moves the song in the
// key, and a walk along the key would then miss songs or meet one twice.
void AlbumSongList::EditAllSongs() {
  list_->GetSelectedRecord();
  const qint32 album = ALB().AlbumID;
  for (const qint32 id : AlbumSongIds(album, kind_ == AlbumForm ? 0 : GLOSide())) {
    TunavistRecord& tun = TUN();
    Tunavist.watch();
    if (!readSong(tun, id) || tun.AlbumID != album) continue;
    rt::RequestCode() = rt::RequestChange;
    SongFormResult().clear();
    tellSongForm();
    rt::Procedures::call(QStringLiteral("UpdateSong"));
    if (SongFormResult() != QLatin1String("OK")) break;
  }
  list_->forceRefresh();
}

std::vector<qint32> AlbumSongIds(qint32 album, quint8 fromSide) {
  std::vector<qint32> ids;
  TunavistRecord r;
  r.AlbumID = album;
  r.Side = fromSide;
  rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
  c.set(r);
  while (c.next(r) && r.AlbumID == album) ids.push_back(r.ID);
  return ids;
}

// ------------------------------------------------------------------------------------------ running order

void AlbumSongList::MoveSong(Move mode) {
  list_->GetSelectedRecord();
  if (list_->rows().empty()) return;
  RecordSwap(mode);
  list_->forceRefresh();
}

// Only the track numbers of one side of one album change. Up one and down one exchange the song's track with
// its neighbour's; to the top the song takes the first track of its side and each song before it the track
// of the one that followed it (a song without a track ends the chain); to the bottom the reverse; insert
// after stops the chain at the first song whose track is not above the stop track, so the song takes the
// track that followed it.
void AlbumSongList::RecordSwap(Move mode, int stopTrack) {
  TunavistRecord& moving = TUN();
  const qint32 id = moving.ID;
  // The side is read under the transaction's lock, so another station's change to one of its songs cannot
  // fall between the read and the write.
  const bool moved = StoreSongsTogether([&](rt::WriteTransaction& write) {
    TunavistRecord song;
    if (!readSong(song, id)) return false;
    std::vector<TunavistRecord> side;
    if (!sideOf(side, song.AlbumID, song.Side)) return swapFailed(write, song, QStringLiteral("Test Range"));
    size_t at = 0;
    while (at < side.size() && side[at].ID != song.ID) ++at;
    if (at == side.size()) return false;

    const bool backward = mode == UpOne || mode == ToTop || mode == InsertAfter;
    const bool oneStep = mode == UpOne || mode == DownOne;
    std::vector<std::pair<size_t, quint8>> tracks;  // song in `side`, its new track
    quint8 freed = song.TrackNumber;
    for (size_t j = at; backward ? j > 0 : j + 1 < side.size();) {
      j = backward ? j - 1 : j + 1;
      if (side[j].TrackNumber <= stopTrack) break;
      tracks.emplace_back(j, freed);
      freed = side[j].TrackNumber;
      if (oneStep) break;
    }
    if (tracks.empty()) return false;
    tracks.emplace_back(at, freed);

    for (const auto& [j, track] : tracks) {
      TunavistRecord& s = side[j];
      s.TrackNumber = track;
      if (!Tunavist.put(s)) return swapFailed(write, s, j == at ? QStringLiteral("Final Put") : QStringLiteral("Put Swap"));
    }
    return true;
  });
  if (moved) readSong(moving, id);
}

// The songs after a deleted one on its side close up behind it.
void AlbumSongList::Renumber(qint32 album, quint8 side, quint8 fromTrack) {
  StoreSongsTogether([&](rt::WriteTransaction& write) {
    std::vector<TunavistRecord> after;
    if (!sideOf(after, album, side, fromTrack)) return swapFailed(write, TUN(), QStringLiteral("Put Upd Seq"));
    quint8 track = fromTrack;
    for (TunavistRecord& s : after) {
      if (s.TrackNumber != track) {
        s.TrackNumber = track;
        if (!Tunavist.put(s)) return swapFailed(write, s, QStringLiteral("Put Upd Seq"));
      }
      ++track;
    }
    return true;
  });
}

// ------------------------------------------------------------------------------------------ bulk changes

void AlbumSongList::SwapArtistTitles() {
  WaitCursor wait;
  const std::vector<qint32> ids = AlbumSongIds(ALB().AlbumID, GLOSide());
  StoreSongsTogether([&](rt::WriteTransaction& write) {
    TunavistRecord s;
    for (const qint32 id : ids) {
      if (!readSong(s, id)) continue;
      const QString artist = s.Artist;
      s.Artist = s.Title.text();
      s.Title = artist;
      if (!Tunavist.put(s)) return SongPutFailed(write);
    }
    return true;
  });
  list_->forceRefresh();
}

void AlbumSongList::ReplaceText() {
  const bool album = kind_ == AlbumForm;
  QString field, find, replacement;
  // Wide enough for "File Number", which a width of 10 would cut so that it matched nothing.
  constexpr int kFieldNameWidth = 40;
  if (GetReplaceCommand(kFieldNameWidth, field, album ? 50 : 40, find, replacement, album ? 50 : 40) == 0) return;
  find = rt::clip(find);
  find.chop(1);
  replacement = rt::clip(replacement);
  replacement.chop(1);
  field = rt::clip(field);
  // An empty find text would put the replacement between every two characters of every song.
  if (find.isEmpty()) return;
  auto replace = [&](TunavistRecord& s) {
    if (field == QLatin1String("Artist")) ReplaceAll(s.Artist, find, replacement);
    else if (field == QLatin1String("Title")) ReplaceAll(s.Title, find, replacement);
    else if (field == QLatin1String("File Number")) ReplaceAll(s.FileNumber, find, replacement);
  };
  WaitCursor wait;
  const std::vector<qint32> ids = AlbumSongIds(ALB().AlbumID, GLOSide());
  StoreSongsTogether([&](rt::WriteTransaction& write) {
    TunavistRecord s;
    for (const qint32 id : ids) {
      if (!readSong(s, id)) continue;
      const TunavistRecord before = s;
      replace(s);
      if (!s.sameData(before) && !Tunavist.put(s)) return SongPutFailed(write);
    }
    return true;
  });
  list_->forceRefresh();
}

// ------------------------------------------------------------------------------------------ drag and drop

// The copy asks for the number of songs + 1 and takes the next free number when that is taken; another
// station taking it meanwhile makes the add fail on the unique key, and the next try finds another. The
// copy is added from the song buffer, so that the page is built around it.
void AlbumSongList::Drop(qint32 songId) {
  const qint32 album = ALB().AlbumID;
  TunavistRecord song;
  if (album == 0 || !readSong(song, songId) || song.AlbumID == album) return;
  song.AlbumID = album;
  TunavistRecord& copy = TUN();
  bool added = false;
  for (int attempt = 0; attempt < kNumberTries && !added; ++attempt) {
    copy = song;
    copy.forget();
    if (!Tunavist.freeNumber(copy, TunavistRecord::KeyID, {.after = Tunavist.records()})) break;
    added = Tunavist.add(copy);
    if (!added && rt::errorCode() != rt::err::DuplicateKey) break;
  }
  if (!added) {
    rt::messageBox(QStringLiteral("Error"), QStringLiteral("Error updating song database - ") + rt::errorMessage());
    Reread();
    return;
  }
  list_->locateRecord();
}

void AlbumSongList::Cascade() {
  CascadeAlbumChanges();
  list_->forceRefresh();
}

void AlbumSongList::tellSongForm() const {
  if (kind_ == AlbumForm) SongAlbumContext() = AlbumSong;
  if (kind_ == CompilationWizard) SongAlbumContext() = CompilationSong;
}

void AlbumSongList::Reread() {
  list_->forceRefresh();
  list_->refresh();
}

}  // namespace tvp

/*
 * Reads an audio CD through MCI text commands and turns what the drive answers into album, song or
 * wizard records. CompactDiscReading is a small state machine: after checkDrive() has opened the
 * device, each step() call does one piece, first the identification, then a track, then the
 * writes. ReadCompactDisc() runs these steps as the job of a progress window. The identification
 * fills the shared buffers ALB() and PQUEUE(), and readTrack() takes its start frames from that
 * queue, so the order is fixed. The device is closed before songs or rows are written, which then
 * works from tracks_ alone.
 */
#include "disc/ReadCompactDisc.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "disc/AlbumSongs.h"
#include "disc/CDDBDiscID.h"
#include "disc/SendMCICommand.h"
#include "disc/TrackQueue.h"
#include "foundation/CallerContext.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Progress.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

// The bar counts this many steps: one after the identification and one after each track.
constexpr int kProgressSteps = 25;

QString send(const QString& command) { return SendMCICommand(command); }
// For "length" and 3 this gives "status cdaudio length track 3".
QString trackCommand(const char* item, int track) {
  return QStringLiteral("status cdaudio %1 track %2").arg(QLatin1String(item)).arg(track);
}

// The progress window is part of the caller's work: the codes the caller exchanges with its own caller
// survive it.
class KeepCallerCodes {
 public:
  KeepCallerCodes() : request_(rt::RequestCode()), response_(rt::ResponseCode()) {}
  ~KeepCallerCodes() {
    rt::RequestCode() = request_;
    rt::ResponseCode() = response_;
  }

 private:
  int request_, response_;
};

}  // namespace

QString DriveCDIdentity(int trackCount) {
  const qint32 discLength = MCITimeToTime(send(QStringLiteral("status cdaudio length")));
  QList<qint32> lengths;
  // A disc of two tracks gives two lengths; from three tracks on, the first three are used.
  for (int n = 1; n <= std::min(3, trackCount); ++n) lengths << MCITimeToTime(send(trackCommand("length", n)));
  return CDIdentity(trackCount, discLength, lengths);
}

CompactDiscReading::CompactDiscReading(int mode, bool fillAddWizard) : mode_(mode), fillAddWizard_(fillAddWizard) {}

// Gives false so that checkDrive() can return it directly. Filling the add wizard brings the
// message back even in the silent mode. The stage becomes Done, so a later step() does nothing.
bool CompactDiscReading::fail(const QString& message) {
  if (mode_ != IdentifySilently || fillAddWizard_) rt::messageBox(QStringLiteral("Error"), message);
  send(QStringLiteral("close cdaudio"));
  result_ = 0;
  stage_ = Stage::Done;
  return false;
}

bool CompactDiscReading::checkDrive() {
  const QString device = send(QStringLiteral("open cdaudio shareable"));
  // The open command answers with a device number, and 1 to 3 count as opened. A failed open that
  // is not reported does not end the check: the ready test below then decides.
  const bool opened = device == QLatin1String("1") || device == QLatin1String("2") || device == QLatin1String("3");
  // The setting's name reads the other way round: when it is true, a failed open is reported.
  if (!opened && IsTrueText(rt::Ini::get(QStringLiteral("Settings"), QStringLiteral("IgnoreMCIError"), QString(),
                                         QStringLiteral(".\\POSITION.INI"))))
    return fail(QStringLiteral("CD player not available.  Ensure that no other program is using the CD-ROM drive."));
  if (!IsTrueText(send(QStringLiteral("status cdaudio ready")))) return fail(QStringLiteral("CD player not ready."));
  if (SendMCICommand(QString(), true) == QLatin1String("open")) return fail(QStringLiteral("CD player door open."));
  return true;
}

// The last track's call still gives true, and one more call does the writes. A disc of 12 tracks
// that is read in full takes 14 calls: one to identify, 12 for tracks, and a last one that gives
// false.
bool CompactDiscReading::step() {
  switch (stage_) {
    case Stage::Identify:
      return identify();
    case Stage::Tracks:
      if (nextTrack_ <= trackCount_) {
        readTrack();
        return true;
      }
      finish();
      return false;
    case Stage::Done:
      break;
  }
  return false;
}

bool CompactDiscReading::identify() {
  AlbumRecord& album = ALB();
  send(QStringLiteral("set cdaudio time format tmsf"));
  // An answer that is no number gives 0 tracks; the loops below then do not run.
  trackCount_ = std::max(0, send(QStringLiteral("status cdaudio number of tracks")).toInt());
  album.CDIdentifier = DriveCDIdentity(trackCount_);

  TrackQueue& queue = PQUEUE();
  queue.clear();
  // MSFTextToFrames() needs minutes, seconds and frames, so the format changes for this loop. It
  // goes back to tmsf afterwards, for the lengths read through MCITimeToTime().
  send(QStringLiteral("set cdaudio time format msf"));
  for (int n = 1; n <= trackCount_; ++n) {
    const qint32 position = MSFTextToFrames(send(trackCommand("position", n)));
    const qint32 length = MSFTextToFrames(send(trackCommand("length", n)));
    queue << DiscTrack{quint32(position), quint32(length)};
  }
  qint32 playingTime = album.TotalTime;
  album.XCCD = CDDBDiscID(queue, playingTime);
  album.TotalTime = playingTime;
  album.CDDBString = DiscQueryLine(album.XCCD, queue, playingTime);

  rt::Ini::put(QStringLiteral("CDDB"), QStringLiteral("CDDB"), album.CDDBString, kLookupIniFile);
  rt::Ini::put(QStringLiteral("Default"), QStringLiteral("AutomaticMode"),
               AppSettings.CDDBAutomaticMode == 1 ? QStringLiteral("Y") : QStringLiteral("N"), kLookupIniFile);
  send(QStringLiteral("set cdaudio time format tmsf"));

  if (!fillAddWizard_ && mode_ != ReadAndWriteSongs) {
    send(QStringLiteral("close cdaudio"));
    result_ = 1;
    stage_ = Stage::Done;
    return false;
  }
  send(QStringLiteral("set cdaudio time format tmsf"));
  stage_ = Stage::Tracks;
  return true;
}

void CompactDiscReading::readTrack() {
  const int n = nextTrack_++;
  line_ = QStringLiteral("Track %1 of %2").arg(n).arg(trackCount_);
  const TrackQueue& queue = PQUEUE();
  // The queue is a shared buffer, so its size is checked; a track without an entry gets start
  // frame 0.
  const quint32 start = n <= queue.size() ? queue[n - 1].TrackPosition : 0;
  tracks_ << Track{MCITimeToTime(send(trackCommand("length", n))), QString::number(start)};
}

// Asks for the total length while the device is still open. An album with AlbumID 0 has no record
// that songs could belong to, so writeSongs() is not called and the reading still counts as
// successful.
void CompactDiscReading::finish() {
  stage_ = Stage::Done;
  ALB().TotalTime = MCITimeToTime(send(QStringLiteral("status cdaudio length")));
  send(QStringLiteral("close cdaudio"));
  if (fillAddWizard_)
    result_ = writeAddWizardRows() ? 1 : 0;
  else
    result_ = ALB().AlbumID == 0 || writeSongs() ? 1 : 0;
}

bool CompactDiscReading::writeAddWizardRows() {
  return WriteBatch(AddWizard, [this] {
    AddWizardRecord& row = AW();
    const QString artist = ALB().Artist.isBlank() ? QStringLiteral("Various") : ALB().Artist.text();
    for (int n = 1; n <= tracks_.size(); ++n) {
      row.clear();
      row.Instance = ThreadInstance();
      row.Side = 1;
      row.Track = n;
      // A row already there keeps its artist and title and gets a new time; a new one starts with
      // the album's artist, or "Various", and "Track n".
      const bool found = AddWizard.get(row, AddWizardRecord::KeyInstance);
      if (!found) {
        row.Artist = artist;
        row.Title = QStringLiteral("Track %1").arg(n);
      }
      // Time values count from 1, so a length of 18500 hundredths (3:05) is stored as 18501.
      row.Time = tracks_[n - 1].time + 1;
      if (!(found ? AddWizard.put(row) : AddWizard.add(row))) return false;
    }
    return true;
  });
}

// The songs a reading put on the side hold their tracks' start frames. When one holds a frame this disc
// does not have at its track (or a track this disc lacks), another disc was read there before: its songs
// give way to this disc's tracks, except those a playlist holds. Songs typed in by hand hold no frame.
bool CompactDiscReading::removeAnotherDisc(quint8 side) {
  // Without tracks to compare, each song that holds a frame would look like another disc's and be
  // removed.
  if (tracks_.isEmpty()) return true;
  const qint32 album = ALB().AlbumID;
  TunavistRecord song;
  song.AlbumID = album;
  song.Side = side;
  rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
  c.set(song);
  std::vector<TunavistRecord> read;
  bool another = false;
  while (c.next(song) && song.AlbumID == album && song.Side == side) {
    const QString frame = rt::clip(song.CDDBString);
    if (frame.isEmpty()) continue;
    // The range tests come first, so that the index stays inside tracks_: with 10 tracks, a song
    // on track 12 marks another disc without a look-up. Matching songs are collected too, because
    // one mismatch condemns them all.
    another |= song.TrackNumber < 1 || song.TrackNumber > tracks_.size() || frame != tracks_[song.TrackNumber - 1].startFrame;
    read.push_back(song);
  }
  // The loop ends normally at the end of the table or at a song of another album or side. Any
  // other code is a failed read, and nothing may be removed on a partial list.
  if (rt::errorCode() != rt::err::NoRecord && rt::errorCode() != rt::err::None) return false;
  if (!another) return true;
  const TableUse playlists{&PlaylistDetails};
  for (TunavistRecord& s : read) {
    PlaylistDetailsRecord entry;
    entry.ID = s.ID;
    if (PlaylistDetails.get(entry, PlaylistDetailsRecord::KeyID)) continue;
    if (!Tunavist.remove(s)) return false;
  }
  return true;
}

bool CompactDiscReading::writeSongs() {
  return WriteBatch(Tunavist, [this] {
    TunavistRecord& song = TUN();
    const quint8 side = GLOSide();
    if (!removeAnotherDisc(side)) return false;
    std::optional<qint64> added;
    for (int n = 1; n <= tracks_.size(); ++n) {
      const Track& t = tracks_[n - 1];
      // Looked up after the removal, so a removed track is added anew, while a song kept for a
      // playlist is found and takes this disc's frame and time.
      const bool found = FindAlbumSong(song, side, n);
      song.CDDBString = t.startFrame;
      song.Time = t.time + 1;
      if (found ? !Tunavist.put(song) : !AddNewSong(song, added)) return false;
      if (!found) added = song.ID;
    }
    return true;
  });
}

int ReadCompactDisc(int mode, bool fillAddWizard) {
  CompactDiscReading reading(mode, fillAddWizard);
  if (!reading.checkDrive()) return 0;
  // Declared before the window, so its destructor restores the codes after the window is gone.
  KeepCallerCodes keep;
  rt::ProgressWindow w(QStringLiteral("ReadCompactDisc"), QStringLiteral("Reading CD"), reading.line());
  // It runs to its end without the user: no Cancel, and the bar is the only count shown.
  w.setCancelQuestion([] { return false; });
  for (const char* name : {"Cancel", "Percent"})
    if (QWidget* control = w.findChild<QWidget*>(QLatin1String(name))) control->hide();
  auto* line = w.findChild<QLabel*>(QStringLiteral("Line"));
  w.job().setup(kProgressSteps, 1, [&reading, line] {
    const bool more = reading.step();
    if (line) line->setText(reading.line());
    return more;
  }, {});
  w.run(rt::Invocation::Called);
  return reading.result();
}

}  // namespace tvp

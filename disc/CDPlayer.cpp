/*
 * Drives the CD audio device with text commands and keeps a track list in step with it. start()
 * opens the device, then each poll() reads the drive's mode, track and position, and looks the
 * disc up in the album table when identification was requested. An unknown disc leads to a
 * question and perhaps a wizard, for which runWizard() closes the device and opens it again.
 * Button methods send commands and change currentTrack_; the next poll finds the new track playing
 * and reads its length. Work passes through the shared album and song buffers, so the order of
 * loads, calls and refreshes matters.
 */
#include "disc/CDPlayer.h"

#include <QElapsedTimer>
#include <algorithm>

#include "catalogue/SongFields.h"
#include "disc/ReadCompactDisc.h"
#include "disc/SendMCICommand.h"
#include "foundation/CallerContext.h"
#include "foundation/CollectWindowTitles.h"
#include "foundation/Main.h"
#include "foundation/Settings.h"
#include "foundation/SongTexts.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "foundation/WriteEventLog.h"
#include "runtime/ini/IniFile.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const QString kProcedure = QStringLiteral("IntegratedCDPlayer");
const QString kSharedMode = QStringLiteral("(shared mode)");
constexpr int kMinimumTimer = 10;
// Previous goes back a track only this early in a track (a time value: 1 is the start).
constexpr qint64 kRestartLimit = 300;
constexpr qint64 kStepMilliseconds = 10000;
// The highest number that survives the quint8 cast in poll(). play() brings a number beyond the
// disc's last track back to that track.
constexpr int kMaxTrack = 255;

BrowseDefinition trackList() {
  BrowseDefinition d;
  d.procedure = kProcedure;
  d.main = &Tunavist;
  d.format = QStringLiteral(
      "24C(0)|M~Track~C(0)@n3@32L(2)|M~Time~@t4@140L(2)|M~Title~@s50@110L(2)|M~Artist~@s50@40R(2)|M~Release~C(0)"
      "@d2@");
  // The first five fields fill the five columns of the format in this order; ID, AlbumID and Side
  // come after them and have no column.
  d.fields = {{QStringLiteral("TUN:TrackNumber")},
              {QStringLiteral("TUN:Time")},
              {QStringLiteral("SongTitleDisplay"), [] { return rt::Value(MakeSongTitleDisplay()); }},
              {QStringLiteral("TUN:Artist")},
              {QStringLiteral("TUN:ReleaseDate")},
              {QStringLiteral("TUN:ID")},
              {QStringLiteral("TUN:AlbumID")},
              {QStringLiteral("TUN:Side")}};
  BrowseSort byTrack = SongsOfAlbumSort(QStringLiteral("BRW1"));
  // A disc no album holds has no songs here: the songs of no album are on no disc.
  byTrack.rangeFilter += QStringLiteral(" AND ") + byTrack.rangeVariable + QStringLiteral(" <> 0");
  byTrack.approximateThumb = true;
  d.sorts = {byTrack};
  d.savedFormatName = QStringLiteral("List");
  d.without = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete")};
  return d;
}

// Modes that count as a disc being in the drive when poll() looks for the change that starts a new
// identification.
bool isDiscMode(const QString& mode) {
  return mode == QLatin1String("stopped") || mode == QLatin1String("playing") || mode == QLatin1String("seeking");
}

// Lengths and positions are durations; shown as time values so that a whole second reads as itself.
QString durationText(qint64 hundredths) { return hundredths > 0 ? TrimTimeText(qint32(hundredths + 1)) : QString(); }

// The player waits for a window it called: polls stand still meanwhile, as the player's own loop would.
class Busy {
 public:
  // A counter, not a flag, so that nested waits work: polls resume only when the outermost Busy is
  // gone. The destructor also counts down on an early return, and copying is barred because a copy
  // would count down twice.
  explicit Busy(int& depth) : depth_(depth) { ++depth_; }
  ~Busy() { --depth_; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  int& depth_;
};

}  // namespace

quint8& CDPlayerAutoStart() {
  static quint8 flag = 0;
  return flag;
}

CDPlayer::CDPlayer(const QString& positionIni, QObject* parent)
    : QObject(parent), tables_({&Album, &Tunavist}) {
  const qint32 albums = qint32(Album.records());
  ALB().AlbumID = albums;
  TUN().AlbumID = albums;
  list_ = new PageLoadedBrowse(trackList(), 0, positionIni, this);
  connect(list_, &PageLoadedBrowse::closeRequested, this, &CDPlayer::closeRequested);
}

// runWizard() clears deviceOpen_ when it closes the device, so a failed reopening does not lead to
// a second close here.
CDPlayer::~CDPlayer() {
  if (deviceOpen_) send(QStringLiteral("close cdaudio"));
}

QString CDPlayer::send(const QString& command) { return SendMCICommand(command); }

// An answer that is not a whole number, such as an empty one, becomes 0, which callers treat as no
// track or no disc.
qint64 CDPlayer::number(const QString& command) { return send(command).toLongLong(); }

// The time format belongs to the device and changes what a number means: "play cdaudio from 3" is
// track 3 in tmsf but 3 milliseconds in ms. Going back to tmsf is what lets play(), next() and
// previous() send plain track numbers.
template <class F>
void CDPlayer::inMilliseconds(F queries) {
  send(QStringLiteral("set cdaudio time format ms"));
  queries();
  send(QStringLiteral("set cdaudio time format tmsf"));
}

// The setting is in hundredths of a second, so 100 gives 1000 ms, while 10 gives 0.
int CDPlayer::timerInterval() { return AppSettings.CDTimer > kMinimumTimer ? AppSettings.CDTimer * 10 : 0; }

bool CDPlayer::start() {
  const QString answer = send(QStringLiteral("open cdaudio shareable"));
  // The condition below depends on its order: the setting is read only after a failed open, and
  // openFailed(), with its second try and its message, runs only when the setting is true.
  const bool opened = answer == QLatin1String("1") || answer == QLatin1String("2") || answer == QLatin1String("3");
  // The setting's name reads the other way round: when it is true, a failed open is reported.
  if (!opened && IsTrueText(rt::Ini::get(SettingsSection, QStringLiteral("IgnoreMCIError"), QString(),
                                         QStringLiteral(".\\POSITION.INI"))) &&
      !openFailed(answer))
    return false;
  deviceOpen_ = true;
  // Makes the first poll identify even with an empty drive, whose mode would not request it.
  identifyRequest_ = true;
  send(QStringLiteral("set cdaudio time format tmsf"));
  display_.status = kSharedMode;
  show();
  return true;
}

// The second try, and when that fails too an incident record in the event log for the user to send in.
bool CDPlayer::openFailed(const QString& answer) {
  WriteEventLog(QStringLiteral("CDPlayer"), QStringLiteral("open cdaudio shareable:  ") + answer);
  const QString again = send(QStringLiteral("open cdaudio"));
  // This try asks for the device without sharing, and only the answer "1" counts as success.
  if (again == QLatin1String("1")) return true;
  WriteEventLog(QStringLiteral("CDPlayerError"), QStringLiteral("open cdaudio:  ") + again);
  rt::messageBox(QStringLiteral("Error"),
                 QStringLiteral("CD player not available.  Ensure that no other program is using the CD-ROM drive."));
  // The list outlives this call, so it is emptied first to keep titles of an earlier incident out
  // of this record.
  QList<WindowTitleEntry>& titles = OpenWindowTitles();
  titles.clear();
  EnumWindows(CollectWindowTitles);
  if (AppSettings.UseLog)
    for (const WindowTitleEntry& w : titles) WriteEventLog(QStringLiteral("Open Windows"), w.title);
  WriteEventLog(QStringLiteral("Version"), VersionText);
  WriteEventLog(QStringLiteral("AppDate"), rt::formatPicture(rt::compileInfo().creationDate, QStringLiteral("@d1")));
  WriteEventLog(QStringLiteral("AppTime"), rt::formatPicture(rt::compileInfo().creationTime, QStringLiteral("@t1")));
  WriteEventLog(QStringLiteral("EndIncident"), QString(47, QLatin1Char('-')));
  return false;
}

// Call it only inside inMilliseconds(), since the division expects milliseconds: an answer of
// 215000 becomes 21500 hundredths, or 3:35.
void CDPlayer::readTrack(int track) {
  trackLength_ = number(QStringLiteral("status cdaudio length track %1").arg(track)) / 10;
  trackStart_ = number(QStringLiteral("status cdaudio position track %1").arg(track)) / 10;
}

void CDPlayer::poll() {
  if (AppSettings.CDTimer <= 0 || busy_) return;
  QElapsedTimer clock;
  clock.start();
  display_.sync.clear();
  const QString mode = send(QStringLiteral("status cdaudio mode"));
  display_.mode = mode;

  // A disc that passes through another mode (such as "not ready") after "open" is not taken for a new one.
  if ((lastMode_ == QLatin1String("open") || lastMode_.isEmpty()) && isDiscMode(mode)) {
    display_.sync = QStringLiteral("Init");
    identifyRequest_ = true;
    currentTrack_ = int(number(QStringLiteral("status cdaudio current track")));
    display_.trackCount = int(number(QStringLiteral("status cdaudio number of tracks")));
    inMilliseconds([this] {
      cdLength_ = number(QStringLiteral("status cdaudio length")) / 10;
      readTrack(currentTrack_);
    });
  }
  // Stored after the test above, so one insertion gives one "Init": "open" then "stopped" triggers
  // it, and "stopped" again does not. Before the first poll the value is empty, which lets a disc
  // already in the drive count as new.
  lastMode_ = mode;

  // next() and previous() change currentTrack_ but not lastKnownTrack_, so their track changes are
  // noticed here too, once the device plays.
  if (number(QStringLiteral("status cdaudio current track")) != lastKnownTrack_ && mode == QLatin1String("playing")) {
    currentTrack_ = int(number(QStringLiteral("status cdaudio current track")));
    if (currentTrack_ != 0) {
      display_.sync = QStringLiteral("Sync");
      inMilliseconds([this] { readTrack(currentTrack_); });
      // locate() takes no argument; the track to find is handed over in the song buffer.
      TUN().TrackNumber = quint8(currentTrack_);
      list_->locate();
    }
    lastKnownTrack_ = currentTrack_;
  }

  updatePosition();
  // A position beyond the track's end is asked for once more. If it stays beyond, showTimes()
  // still caps the percentage at 100.
  if (trackLength_ < trackPosition_) updatePosition();
  showTimes();
  // Measured before identify(), so the album lookup is not counted. A poll of 250 ms gives 75, and
  // one longer than a second goes below 0.
  display_.performance = int(100 - clock.elapsed() / 10);

  // Runs before show(), so the title and track count it sets reach the window with this same poll.
  if (identifyRequest_) {
    identify();
    identifyRequest_ = false;
  }
  show();
}

void CDPlayer::updatePosition() {
  inMilliseconds([this] {
    if (currentTrack_ != 0) {
      cdPosition_ = number(QStringLiteral("status cdaudio position")) / 10;
      // With the disc at 75432 and the track starting at 74000 this gives 1433; the added 1 makes
      // the track's first instant read 1, not 0.
      trackPosition_ = cdPosition_ - trackStart_ + 1;
    } else {
      cdPosition_ = trackPosition_ = trackStart_ = trackLength_ = 0;
    }
  });
}

void CDPlayer::showTimes() {
  display_.track = currentTrack_;
  // The position is negative when the device is still before the start of the track last read; it
  // is shown as 0.
  display_.trackPosition = TrimTimeText(qint32(std::max<qint64>(trackPosition_, 0)));
  display_.trackLength = durationText(trackLength_);
  display_.cdPosition = durationText(cdPosition_);
  display_.cdLength = durationText(cdLength_);
  // Position 1433 of 21500 gives 6, as the division drops the fraction. A length of 0 is tested
  // first to avoid dividing by it.
  display_.percentage = trackLength_ > 0 ? int(std::clamp<qint64>(trackPosition_ * 100 / trackLength_, 0, 100)) : 0;
}

void CDPlayer::identify() {
  AlbumRecord& album = ALB();
  // Kept before the buffer is overwritten, to tell below whether the disc has changed.
  const QString previous = album.CDIdentifier.text();
  display_.trackCount = int(number(QStringLiteral("status cdaudio number of tracks")));
  if (display_.trackCount == 0) {
    display_.title = QStringLiteral("CD Player");
    // No disc is no album's: the list shows no songs.
    album.clear();
    // Must follow clear(), which would wipe it.
    album.CDIdentifier = QStringLiteral("0");
    refreshList();
    return;
  }
  send(QStringLiteral("set cdaudio time format tmsf"));
  // The identity goes into the buffer as the search key, and a successful get() fills the same
  // buffer with the album.
  album.CDIdentifier = DriveCDIdentity(display_.trackCount);
  if (!Album.get(album, AlbumRecord::KeyCDIdentifier)) {
    // The buffer still holds fields of the former album, and canEditAlbum() and the list would go
    // on using them.
    album.clear();
    display_.title = QStringLiteral("CD Player");
    refreshList();
    rt::whenNoModal(this, [this] { askNewDisc(); });
    return;
  }
  // The same disc put in again keeps its list as it stands.
  if (!(album.CDIdentifier == previous)) refreshList();
  display_.title = QStringLiteral("CD Player - ") + album.Album.text();
}

void CDPlayer::askNewDisc() {
  // Checked again because the question may come some time after identify() asked for it. A "No"
  // sets noDetection_, which nothing resets, so it holds for the life of this player.
  if (noDetection_ || display_.trackCount < 1) return;
  // Without the add wizards in this program there is nothing to add the disc with.
  if (!rt::Procedures::has(QStringLiteral("AlbumWizard")) || !rt::Procedures::has(QStringLiteral("CDDBWizard"))) return;
  int answer = 0;
  {
    // Without this a timer event during the question could identify again and change the album
    // buffer.
    Busy wait(busy_);
    answer = rt::prompts().choose(QStringLiteral("New CD Found"), QStringLiteral("Add this CD to the database?"),
                                  rt::Icon::Exclamation,
                                  {QStringLiteral("&Yes"), QStringLiteral("&CDDB"), QStringLiteral("&No")}, 1);
  }
  // Answers count the buttons from 1. Any other answer does nothing, and the question returns only
  // with a new identification.
  switch (answer) {
    case 1: runWizard(QStringLiteral("AlbumWizard")); break;
    case 2: runWizard(QStringLiteral("CDDBWizard")); break;
    case 3:
      display_.status = QStringLiteral("(no detection)");
      noDetection_ = true;
      show();
      break;
    default: break;
  }
}

// The wizard reads the disc itself, so the player lets go of the device meanwhile.
void CDPlayer::runWizard(const QString& procedure) {
  CDPlayerAutoStart() = 1;
  send(QStringLiteral("stop cdaudio"));
  if (deviceOpen_) send(QStringLiteral("close cdaudio"));
  deviceOpen_ = false;
  display_.status = QStringLiteral("(closed)");
  show();
  {
    Busy wait(busy_);
    rt::Procedures::call(procedure);
  }
  const QString answer = send(QStringLiteral("open cdaudio shareable"));
  if (answer != QLatin1String("1") && answer != QLatin1String("2")) {
    rt::messageBox(QStringLiteral("Error"),
                   QStringLiteral("CD player not available.\rYou may need to eject and re-insert the CD."));
    // deviceOpen_ is still false here, so the destructor will send no close.
    emit closeRequested();
    return;
  }
  display_.status = kSharedMode;
  deviceOpen_ = true;
  // Lets the next poll look up the album that the wizard may have added.
  identifyRequest_ = true;
  send(QStringLiteral("set cdaudio time format tmsf"));
  // Needed although identify() follows, because that refreshes only when the identity differs from
  // the one in the buffer.
  refreshList();
  show();
}

void CDPlayer::refreshList() {
  list_->forceRefresh();
  list_->refresh();
}

void CDPlayer::loadSelected() {
  // An empty list has no selected row to read, so the song buffer keeps what it had.
  if (!list_->rows().empty()) list_->GetSelectedRecord();
}

void CDPlayer::play() {
  loadSelected();
  // On a disc of 14 tracks, 15 becomes 14. A count of 0 means the number is not known, and no
  // limit is applied.
  if (display_.trackCount != 0 && currentTrack_ > display_.trackCount) currentTrack_ = display_.trackCount;
  send(QStringLiteral("play cdaudio from %1").arg(currentTrack_));
}

void CDPlayer::next() {
  loadSelected();
  currentTrack_ = std::min(currentTrack_ + 1, kMaxTrack);
  send(QStringLiteral("play cdaudio from %1").arg(currentTrack_));
}

void CDPlayer::previous() {
  loadSelected();
  send(QStringLiteral("status cdaudio position"));
  // The limit is 3 seconds, compared with the position of the last poll: at 250 track 5 goes to 4,
  // at 1200 it restarts. Track 1 never goes lower.
  if (trackPosition_ < kRestartLimit) currentTrack_ = std::max(currentTrack_ - 1, 1);
  send(QStringLiteral("play cdaudio from %1").arg(currentTrack_));
}

void CDPlayer::forward() {
  loadSelected();
  inMilliseconds([this] {
    // Not divided by 10, since the sum goes straight back to the device in milliseconds: 65000
    // becomes 75000.
    const qint64 at = number(QStringLiteral("status cdaudio position"));
    send(QStringLiteral("play cdaudio from %1").arg(at + kStepMilliseconds));
  });
}

void CDPlayer::back() {
  loadSelected();
  inMilliseconds([this] {
    const qint64 at = number(QStringLiteral("status cdaudio position"));
    send(QStringLiteral("play cdaudio from %1").arg(at - kStepMilliseconds));
  });
}

void CDPlayer::locate(int x, int width) {
  loadSelected();
  if (width <= 0) return;
  // Whole percents only: a click at 50 of 200 pixels is 25. With a track starting at 740000 ms and
  // 21500 hundredths long, the target is 74000 + 1 + 5375 = 79376, sent as 793760 ms.
  const int percentage = x * 100 / width;
  inMilliseconds([&] {
    const qint64 start = number(QStringLiteral("status cdaudio position track %1").arg(currentTrack_));
    const qint64 target = start / 10 + 1 + qint64(percentage / 100.0 * double(trackLength_));
    send(QStringLiteral("play cdaudio from %1").arg(target * 10));
  });
}

void CDPlayer::pause() {
  loadSelected();
  // "play" without "from" resumes where the device was paused.
  send(paused_ ? QStringLiteral("play cdaudio") : QStringLiteral("pause cdaudio"));
  paused_ = !paused_;
}

void CDPlayer::stop() {
  loadSelected();
  send(QStringLiteral("stop cdaudio"));
}

void CDPlayer::playSelected() {
  if (list_->rows().empty()) return;
  loadSelected();
  // Set after the load, which fills the song buffer, and before play(), which sends this number.
  currentTrack_ = TUN().TrackNumber;
  play();
}

bool CDPlayer::canEditSong() const {
  return !list_->rows().empty() && rt::Procedures::has(QStringLiteral("UpdateSong"));
}

bool CDPlayer::canEditAlbum() const {
  return ALB().AlbumID != 0 && rt::Procedures::has(QStringLiteral("UpdateAlbum"));
}

void CDPlayer::editSong() {
  loadSelected();
  if (!canEditSong()) return;
  {
    Busy wait(busy_);
    // The context and request code are shared variables that tell the called window what to do, so
    // they are set directly before the call.
    SongAlbumContext() = FreeSong;
    rt::RequestCode() = rt::RequestChange;
    rt::Procedures::call(QStringLiteral("UpdateSong"));
  }
  refreshList();
}

void CDPlayer::editAlbum() {
  loadSelected();
  if (!canEditAlbum()) return;
  {
    Busy wait(busy_);
    SongAlbumContext() = AlbumSong;
    rt::RequestCode() = rt::RequestChange;
    rt::Procedures::call(QStringLiteral("UpdateAlbum"));
  }
  refreshList();
}

void CDPlayer::setup() {
  loadSelected();
  {
    // poll() reads the setting afresh each time, so a new choice of 0 stops its work at once.
    Busy wait(busy_);
    rt::Procedures::call(QStringLiteral("CDSetup"));
  }
  refreshList();
}

}  // namespace tvp

#pragma once
// What the CD player window does, without its widgets: it opens the CD audio device, watches the drive on
// every poll (the window's timer), recognises the inserted disc by its CD identity in the album table,
// shows that album's songs as the disc's tracks, offers to add an unknown disc through the album or CDDB
// wizard, and plays, pauses, stops and steps through the disc.
//
// Times are kept in hundredths of a second, from the device's millisecond answers divided by 10. The album
// of the disc is the one in this logical thread's album buffer.
//
//   tvp::CDPlayer player;
//   if (!player.start()) return;                 // the device could not be opened: close the window
//   player.list().windowOpened();
//   player.poll();                               // on every timer event
//   player.next();                               // the buttons
#include <QObject>
#include <QString>

#include "foundation/PageLoadedBrowse.h"
#include "foundation/OpenDataFile.h"

namespace tvp {

// Set to 1 by the CD player just before it calls a wizard for a disc it found; the wizards clear it when
// they open (one for the whole program).
quint8& CDPlayerAutoStart();

// What the window shows.
struct CDPlayerDisplay {
  int track = 0;              // current track
  QString trackPosition;      // m:ss
  QString cdPosition;
  int trackCount = 0;
  QString trackLength;
  QString cdLength;
  int percentage = 0;         // of the current track played, 0 to 100
  QString mode;               // the device's last answer to "status cdaudio mode"
  QString status;             // "(shared mode)", "(closed)" or "(no detection)"
  QString sync;               // "Init" after a new disc, "Sync" after a track change
  int performance = 0;        // 100 minus the hundredths of a second the last poll took
  QString title = QStringLiteral("CD Player");
};

class CDPlayer : public QObject {
  Q_OBJECT

 public:
  // Uses the album and song tables; the album buffer starts on the album whose id is the number of albums,
  // so the list shows that album until a disc is identified.
  explicit CDPlayer(const QString& positionIni = QStringLiteral(".\\POSITION.INI"), QObject* parent = nullptr);
  // Closes the device when it is open.
  ~CDPlayer() override;

  PageLoadedBrowse& list() { return *list_; }
  const CDPlayerDisplay& display() const { return display_; }

  // Opens the device; false when it could not be opened and the failure was reported (IgnoreMCIError),
  // after which the window closes.
  bool start();
  // The polling interval in milliseconds; 0 (no polls at all) for a setting of 10 hundredths or less.
  static int timerInterval();
  // One look at the drive; skipped while the setting is 0 or while the player waits for a window it called.
  void poll();

  // The buttons; each first reads the selected song into the song buffer.
  void play();
  void next();
  void previous();
  void forward();
  void back();
  void pause();
  void stop();
  // A click on the progress bar, x pixels from its left edge.
  void locate(int x, int width);
  // Enter on a row: plays the song's track.
  void playSelected();
  void editSong();
  void editAlbum();
  bool canEditSong() const;
  bool canEditAlbum() const;
  void setup();

 signals:
  void changed();
  void closeRequested();

 private:
  QString send(const QString& command);
  qint64 number(const QString& command);
  // Runs the queries in the time format ms, then goes back to tmsf.
  template <class F>
  void inMilliseconds(F queries);
  bool openFailed(const QString& answer);
  void readTrack(int track);
  void updatePosition();
  void showTimes();
  void identify();
  void askNewDisc();
  void runWizard(const QString& procedure);
  void loadSelected();
  void refreshList();
  void show() { emit changed(); }

  TableUse tables_;
  PageLoadedBrowse* list_ = nullptr;
  CDPlayerDisplay display_;

  int currentTrack_ = 0;
  qint64 lastKnownTrack_ = 0;
  qint64 trackStart_ = 0;
  qint64 trackLength_ = 0;
  qint64 cdPosition_ = 0;
  qint64 trackPosition_ = 0;  // a time value: 1 is the start of the track
  qint64 cdLength_ = 0;
  QString lastMode_;
  bool paused_ = false;
  bool deviceOpen_ = false;
  bool identifyRequest_ = false;
  bool noDetection_ = false;
  int busy_ = 0;
};

}  // namespace tvp

/*
 * Runs the life of the main frame: opens the tables, shows the window, carries out chosen commands
 * and takes everything down again. Main makes a Frame and executes it; open readies data and
 * window, command turns a control number into a table row, and perform starts or calls the row's
 * procedure. HeldAlbum watches window activations so that a started procedure can be given the
 * album last worked with. FrameThread marks the registered frame, and PostCloseDown uses it to
 * reach that frame from outside.
 */
#include "foundation/Main.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "foundation/CatalogueNames.h"
#include "foundation/FrameCommandTable.h"
#include "foundation/FrameWindow.h"
#include "foundation/OpenDataFile.h"
#include "foundation/SessionEnd.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "runtime/devices/Processes.h"
#include "runtime/ini/IniFile.h"
#include "runtime/report/PageRenderer.h"
#include "runtime/store/SuperJournal.h"
#include "runtime/ui/Help.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Paths.h"
#include "runtime/values/Text.h"
#include "runtime/values/Value.h"

namespace tvp {

QString VersionText;
int FrameThread = 0;
std::array<int, 26> FrameCommands{};

namespace {

// Frame::open copies these numbers to FrameCommands when it takes FrameThread, and Frame::close
// sets them all back to 0.
const std::array<int, 26> kFrameCommands = {-26, -7,  -8,  -27, -28, -29, -30, -32, -43, -31, -41, -42, -45,
                                            -47, -48, -49, -50, -51, -65, -69, -70, -71, -72, -73, -74, -76};

// A media name holds 20 characters: the prerecorded cassette's name is shortened to fit rather than cut.
const char* const kStandardMedia[] = {
    "CD",  "LP", "EP", "7\" Single", "CD Single", "Cassette (Dolby B)", "Cassette (Dolby C)", "Cassette (Dolby S)",
    "Cassette (DBX)", "Cassette (HX Pro)", "Cassette (Prerec.)", "Other",
};

// Serves both as the procedure to start and as the object name closeSplash looks for, so the two
// have to agree.
const QString kSplash = QStringLiteral("SplashWindow");

rt::Table* const kCoreTables[] = {&Album, &Artists, &Media, &Tunavist};

// The frame that is up, for the close-down posted from outside its window.
QPointer<FrameWindow>& currentFrame() {
  static QPointer<FrameWindow> frame;
  return frame;
}

}  // namespace

// The album the user last held: that of the window of the frame most recently worked in whose logical
// thread held an album in its album buffer, also when that window has closed since; a cleared record when
// none did. Each window keeps its own buffers, so what a procedure started from the menu reads as "the
// current album" is handed over from here.
class HeldAlbum {
 public:
  explicit HeldAlbum(QMdiArea* area) : area_(area) {
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow* sub) {
      if (sub) activated(sub);
    });
  }

  // Ranks are numbers given out at each activation, a higher one meaning later. The search starts
  // from the album kept from closed windows and moves on only to a higher rank that holds an
  // album: with closed rank 2, an open window of rank 3 holding album 7 and one of rank 5 holding
  // none, album 7 is returned. AlbumID 0 means no album.
  AlbumRecord last() const {
    AlbumRecord album = closed_;
    int latest = closedRank_;
    for (QMdiSubWindow* sub : area_->subWindowList()) {
      const int rank = sub->property(kRank).toInt();
      if (rank <= latest) continue;
      if (const AlbumRecord held = heldBy(sub->widget()); held.AlbumID != 0) {
        album = held;
        latest = rank;
      }
    }
    return album;
  }

 private:
  static constexpr const char* kRank = "tvpActivated";

  static AlbumRecord heldBy(QWidget* window) {
    rt::Thread* owner = rt::Thread::owner(window);
    if (auto* w = qobject_cast<rt::Window*>(window); !owner && w) owner = &w->thread();
    if (!owner) return AlbumRecord();
    // ALB() gives the buffer of the current logical thread, so the owner's thread is entered for
    // the time of the read; without this the caller's own record would be returned.
    rt::Thread::Scope in(*owner);
    return ALB().AlbumID != 0 ? ALB() : AlbumRecord();
  }

  void activated(QMdiSubWindow* sub) {
    // Must be read before the rank is set below: an existing rank means an earlier activation has
    // already connected the handler, and a second connection would run it twice.
    const bool watched = sub->property(kRank).isValid();
    sub->setProperty(kRank, ++activations_);
    auto* window = qobject_cast<rt::Window*>(sub->widget());
    if (watched || !window) return;
    // A window that closes takes its buffers with it: what it held is kept here.
    QObject::connect(window, &QDialog::finished, area_, [this, window, sub = QPointer<QMdiSubWindow>(sub)] {
      // If the sub-window is already gone its rank counts as 0, so it cannot displace an album
      // kept from a window that had a rank.
      const int rank = sub ? sub->property(kRank).toInt() : 0;
      if (rank < closedRank_) return;
      if (const AlbumRecord held = heldBy(window); held.AlbumID != 0) {
        closed_ = held;
        closedRank_ = rank;
      }
    });
  }

  QMdiArea* area_;
  AlbumRecord closed_;
  int closedRank_ = 0;
  int activations_ = 0;
};

namespace {

// The tip of the day comes from the tips table, which the program does not fill.
bool noTips() {
  TableUse use{&TVPTips};
  return TVPTips.records() == 0;
}

}  // namespace

Frame::Frame() {
  MainIniName = QStringLiteral("RAVir98.INI");
}

// close() may have run already; its tests of tablesOpened_ and FrameThread keep the tables from
// being released twice.
Frame::~Frame() {
  close();
  deleteWindow();
}

FrameWindow* Frame::window() const { return static_cast<FrameWindow*>(frameWindow()); }

// The order counts: stale journals are removed before the tables are opened, the standard media
// are added only to an empty table, and the artist list is made after an unfinished import has
// been undone. Only then is the window built and shown, and the logos need that window.
void Frame::open() {
  rt::removeStaleSuperJournals(rt::Paths::dataDir());
  for (rt::Table* t : kCoreTables) {
    UseTable(*t);
    BindTable(*t);
  }
  tablesOpened_ = true;
  if (Media.records() == 0) seedMedia();
  // An import the program did not live to end is taken back before anything reads the songs.
  if (rt::Procedures::has(QStringLiteral("UndoUnfinishedImport"))) rt::Procedures::call(QStringLiteral("UndoUnfinishedImport"));
  if (Artists.records() == 0 && rt::Procedures::has(QStringLiteral("CreateArtistDatabase")))
    rt::Procedures::call(QStringLiteral("CreateArtistDatabase"));

  attach(new FrameWindow);
  FrameWindow* w = window();
  currentFrame() = w;
  heldAlbum_ = std::make_unique<HeldAlbum>(w->area());
  restorePosition();
  show();

  VersionText = ProgramVersion;
  OpenDataFile(Configuration);
  const QString frameLogo = rt::Ini::get(GlobalSettingsSection, QStringLiteral("FrameLogo"), QString(), MainIniName);
  if (!rt::isBlank(frameLogo)) w->setPicture(frameLogo);
  // The old version is read before the next line overwrites it; offerAlbumBuilding compares it
  // with 1.5 later.
  previousVersion_ = rt::cut(rt::Ini::get(GlobalSettingsSection, QStringLiteral("Version"), QString(), MainIniName), 20);
  rt::Ini::put(GlobalSettingsSection, QStringLiteral("Version"), VersionText, MainIniName);
  VersionText = QStringLiteral("Version ") + ProgramVersion;
  const QString mainLogo = rt::Ini::get(SettingsSection, QStringLiteral("MainLogo"), QString(), MainIniName);
  // Set after FrameLogo, so MainLogo wins when both are given.
  if (!rt::isBlank(mainLogo)) w->setPicture(mainLogo);
  LoadSettings();
  offerAlbumBuilding();

  if (FrameThread == 0) {
    FrameThread = rt::Thread::current().number();
    FrameCommands = kFrameCommands;
  }
  watchSessionEnd(std::make_unique<SessionEnd>());
  // Queued, so it runs from the event loop after open() has returned.
  QMetaObject::invokeMethod(w, [this] { firstEvent(); }, Qt::QueuedConnection);
}

void Frame::seedMedia() {
  MediaRecord& med = MED();
  for (const char* name : kStandardMedia) {
    med.clear();
    med.Media = QString::fromUtf8(name);
    Media.add(med);
  }
}

// Asks only when the album table is empty, there are songs, the previous version is below 1.5 and
// the building procedure is part of the program. Any answer but Yes leaves data and settings as
// they are.
void Frame::offerAlbumBuilding() {
  const QString job = QStringLiteral("CreateAlbumsFromSongs");
  if (Album.records() != 0 || Tunavist.records() <= 0) return;
  if (rt::Value(previousVersion_).toReal() >= 1.5 || !rt::Procedures::has(job)) return;
  const int answer = rt::messageBox(QStringLiteral("Album Database Empty"),
                                    QStringLiteral("Do you want to copy your album information from the general "
                                                   "music database into the album database? (Recommended)"),
                                    rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonYes);
  if (answer != rt::ButtonYes) return;
  rt::Procedures::call(job);
  // Set in memory as well as in the file, since LoadSettings has already run and would not pick up
  // the new entry in this session.
  AppSettings.AutoAddToAlbums = QStringLiteral("1");
  rt::Ini::put(SettingsSection, QStringLiteral("AutoAddToAlbums"), QStringLiteral("1"), QStringLiteral("RAVir98.INI"));
}

void Frame::firstEvent() {
  if (initialised_ || !windowShown()) return;
  initialised_ = true;
  if (rt::Procedures::has(kSplash)) {
    const int number = rt::Procedures::start(kSplash);
    if (rt::Thread* t = rt::Thread::find(number)) splash_ = t->weak_from_this();
  }
  window()->update();
}

void Frame::close() {
  if (tablesOpened_) {
    for (rt::Table* t : kCoreTables) ReleaseTable(*t);
    tablesOpened_ = false;
  }
  // Only the thread that registered the frame withdraws it; a frame on another thread leaves the
  // registered numbers alone.
  if (FrameThread != 0 && rt::Thread::current().number() == FrameThread) {
    FrameCommands.fill(0);
    FrameThread = 0;
  }
  closeWindow();
}

void Frame::closeSplash() {
  // lock() gives null when the splash thread no longer exists; the reset makes sure that only the
  // first command queues a close.
  std::shared_ptr<rt::Thread> splash = splash_.lock();
  splash_.reset();
  if (!splash) return;
  // Queued behind the splash's own start, so a command chosen before its window opened still closes it.
  // Only the splash window itself closes: what the splash thread runs after it is the user's to finish.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      splash->bind([] {
        QWidget* w = rt::Thread::current().window();
        if (w && w->objectName() == kSplash) w->close();
      }),
      Qt::QueuedConnection);
}

void Frame::command(int control) {
  closeSplash();
  if (const FrameCommand* c = FrameCommandFor(control); c && FrameCommandAvailable(*c)) perform(*c);
}

void Frame::perform(const FrameCommand& c) {
  const QString procedure = FrameProcedure(c);
  switch (c.action) {
    case FrameAction::None:
    case FrameAction::Menu:
      break;
    case FrameAction::Start:
    case FrameAction::Albums:
    case FrameAction::Songs:
      rt::Procedures::start(procedure);
      break;
    case FrameAction::StartWithAlbum:
      // The album is copied into the lambda at the moment of choice, so changing windows
      // afterwards does not alter what the procedure is given.
      rt::Procedures::start(procedure, 0, [album = heldAlbum_->last()] { ALB() = album; });
      break;
    case FrameAction::Call:
      rt::Procedures::call(procedure);
      break;
    case FrameAction::Tips:
      // With DbgMode set the table is not looked at, and the procedure runs even without tips.
      if (!AppSettings.DbgMode && noTips()) {
        rt::messageBox(QStringLiteral("Tips"),
                       QStringLiteral("There are no tips to show: the tip texts are not part of this system."),
                       rt::Icon::Information);
        break;
      }
      rt::RequestCode() = rt::RequestChange;
      rt::Procedures::call(procedure);
      break;
    case FrameAction::TestLinks:
      if (rt::messageBox(QStringLiteral("Housekeeping"),
                         QStringLiteral("This function will test (and fix where possible) the links between the "
                                        "album database and your main Tunavist Pro database.  It may take some time "
                                        "to complete.  This should only be required if you are upgrading from "
                                        "version 1.1.  Are you sure you wish to continue?"),
                         rt::Icon::Question, rt::ButtonYes | rt::ButtonNo, rt::ButtonNo) == rt::ButtonYes)
        rt::Procedures::start(procedure);
      break;
    case FrameAction::Backup: {
      const rt::ProcessOutcome run = rt::processes().startDetached(
          QStringLiteral("KVRBACK"), {QStringLiteral("tvpdata.tps, tvpalbum.tps, tvpconf.tps, tvpcat.tps, etc.")});
      if (!run.started()) qWarning("%s", qPrintable(run.error));
      window()->update();
      break;
    }
    case FrameAction::ReportDesigner:
      if (!rt::processes().startDetached(QStringLiteral("RD4TVP"), {}).started())
        rt::messageBox(QStringLiteral("Error"),
                       QStringLiteral("Report designer not found.  If you have purchased this add-on, please ensure "
                                      "that it has been installed into the same directory as Tunavist Pro"));
      break;
    default:
      RunCommonFrameAction(c.action, window(), window()->area());
      break;
  }
}

// The temporary Frame lives until execute() returns; its destructor then closes and deletes the
// window.
void Main() { Frame().execute(); }

bool PostCloseDown() {
  return FrameThread != 0 && rt::Thread::post(FrameThread, [] {
           // Modal windows go first, since FrameWindow::mayClose refuses while one is up. The
           // frame is looked up only when that is done, as it may be gone by then.
           rt::closeModalWindows([] {
             if (FrameWindow* w = currentFrame()) w->close();
           });
         });
}

}  // namespace tvp

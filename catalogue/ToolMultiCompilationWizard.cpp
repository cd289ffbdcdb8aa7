/*
 * Lets the user enter one "Various" album after another in a single window. CompilationForm fills
 * the shared album buffer before an insert, blanks a title that is already taken, and prints after
 * a store. The window lays the entry fields and the songs list over that same buffer and refreshes
 * both when the form asks for a redisplay. Closing goes through done(), where the form may refuse
 * because of the album that is not stored yet.
 */
#include "catalogue/ToolMultiCompilationWizard.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalogue/AlbumForm.h"
#include "foundation/BrowseWindow.h"
#include "catalogue/FileNumberRange.h"
#include "catalogue/UpdateAlbum.h"
#include "foundation/CallerContext.h"
#include "foundation/Tables.h"
#include "runtime/ui/Keys.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Date.h"

namespace tvp {

namespace {

const QString kProcedure = QStringLiteral("ToolMultiCompilationWizard");
const QString kLoadSongs = QStringLiteral("LoadSongsFromClipboard");
const QString kPrintFlapPages = QStringLiteral("PrintCDFlapPages");

// Ties the form to the album table and names the three fields it checks. The unique keys come from
// AlbumUniqueKeys(), shared with the album form code.
FormDefinition compilationDefinition() {
  FormDefinition d;
  d.procedure = kProcedure;
  d.table = &Album;
  d.insertCaption = QStringLiteral("Compilations from Clipboard  (New)");
  d.identifierKey = QStringLiteral("ALB:KeyAlbumID");
  d.uniqueKeys = AlbumUniqueKeys();
  d.recallKey = rt::key::CtrlBackquote;
  d.controls = {{QStringLiteral("ALB:Artist"), QStringLiteral("ALB:Artist"), QStringLiteral("@s50"), {}},
                {QStringLiteral("ALB:Album"), QStringLiteral("ALB:Album"), QStringLiteral("@s50"), {}},
                {QStringLiteral("ALB:FileNumber"), QStringLiteral("ALB:FileNumber"), QStringLiteral("@s20"), {}}};
  d.series = true;
  // The artist stays "Various": the next title typed is the next album's.
  d.startControl = QStringLiteral("ALB:Album");
  return d;
}

}  // namespace

void ToolMultiCompilationWizard(rt::Invocation how) {
  // CompilationForm passes RequestInsert itself, and the window's factory ignores the request it
  // is handed, so the wizard inserts whatever the caller asked for.
  rt::RequestCode() = rt::RequestInsert;
  auto* w = new ToolMultiCompilationWizardWindow;
  w->runForm(how);
  // Only a called wizard is deleted here, once runForm has returned. For another kind of
  // invocation the window is still alive when this function ends.
  if (how == rt::Invocation::Called) delete w;
}

// ------------------------------------------------------------------------------------------ the albums

CompilationForm::CompilationForm(QObject* parent)
    : RecordForm(compilationDefinition(), rt::RequestInsert, parent), tables_{&Categories, &Tunavist} {}

// Overwrites selected fields only; the title and the other fields keep what the buffer holds,
// which is why primeTry has to look at the title afterwards.
void CompilationForm::prepareInsert() {
  AlbumRecord& alb = ALB();
  alb.CDIdentifier = QString();
  alb.XCCD = QString();
  alb.Artist = QStringLiteral("Various");
  alb.Media = QStringLiteral("CD");
  alb.ReleaseDate = rt::yearOf(rt::today());
  // The context and the side are shared state outside the record, so they are set again for a new
  // album: a side chosen for the previous one goes back to 1.
  SongAlbumContext() = CompilationSong;
  GLOSide() = 1;
}

// Every album starts from the same title: once a "Various" album holds it (the album the wizard was started
// on, or one stored under it), the new album starts without a title rather than failing to be added.
bool CompilationForm::primeTry() {
  // The lookup uses its own record so that a hit does not overwrite the album buffer. With "Summer
  // Hits" by "Various" already stored, get() succeeds and the title is blanked; a blank title is
  // not looked up. Either way the insert goes on.
  AlbumRecord& alb = ALB();
  AlbumRecord holder(Album);
  holder.Album = alb.Album.text();
  holder.Artist = alb.Artist.text();
  if (!alb.Album.isBlank() && Album.get(holder, AlbumRecord::KeyAlbum)) alb.Album = QString();
  return true;
}

// The print procedure is called without arguments, so the file number range and the page style
// must be in the shared settings before the call. Where the procedure is not registered, nothing
// is printed.
void CompilationForm::seriesStored() {
  StartingFileNumber() = QStringLiteral("-1");
  EndingFileNumber() = QStringLiteral("-1");
  BinderPageStyle() = QStringLiteral("Flap");
  if (rt::Procedures::has(kPrintFlapPages)) rt::Procedures::call(kPrintFlapPages);
}

bool CompilationForm::mayClose() { return GiveUpNewAlbum(qint32(preAddedNumber())); }

// ------------------------------------------------------------------------------------------ the window

ToolMultiCompilationWizardWindow::ToolMultiCompilationWizardWindow()
    : RecordFormWindow(kProcedure, [](int) { return std::make_unique<CompilationForm>(); }),
      songs_(new AlbumSongList(AlbumSongList::CompilationWizard, positionIniName(), this)) {
  setWindowTitle(QStringLiteral("Update Album"));
  setHelpTopic(QStringLiteral("UpdateAlbums"));
  setDesignSize(330, 214);

  prompt(QStringLiteral("&Artist:"), entry(QStringLiteral("ALB:Artist"), 56, 6, 200, 12), 6, 8);
  prompt(QStringLiteral("A&lbum:"), entry(QStringLiteral("ALB:Album"), 56, 22, 200, 12), 6, 24);
  prompt(QStringLiteral("&File Number:"), entry(QStringLiteral("ALB:FileNumber"), 56, 38, 90, 12), 6, 40);
  load_ = new QPushButton(QStringLiteral("&Load from clipboard"), this);
  load_->setObjectName(QStringLiteral("LoadFromClipboard"));
  load_->setAutoDefault(false);
  place(load_, 160, 37, 80, 14);
  connect(load_, &QPushButton::clicked, this, [this] { LoadFromClipboard(); });

  songView_ = new BrowseListView(songs_->list(), units(), QStringLiteral("Songs"), QStringLiteral("SongsThumb"), this);
  place(songView_, 6, 56, 318, 118);
  songView_->followForm(this, [this] { RefreshForm(); });
  songButtons_ = PlaceSongButtons(*this, *songs_, this, 6, 178, [this] { RefreshForm(); });
  // PlaceSongButtons gives "EditAllSongs" no tooltip and "Copy" a longer one; both are set here.
  for (auto& [b, name] : songButtons_)
    if (name == QLatin1String("EditAllSongs")) b->setToolTip(QStringLiteral("Edit All Songs"));
    else if (name == QLatin1String("Copy")) b->setToolTip(QStringLiteral("Copy"));

  cancelButton(230, 196, 45, 14);
  okButton(279, 196, 45, 14);
  connect(&form(), &RecordForm::redisplay, this, &ToolMultiCompilationWizardWindow::RefreshForm);
  // Updates just the buttons. Calling RefreshForm here would refresh the list again from the
  // list's own signal.
  connect(&songs_->list(), &PageLoadedBrowse::redisplay, this, [this] {
    for (auto& [b, name] : songButtons_) b->setEnabled(songs_->list().enabled(name));
  });
}

ToolMultiCompilationWizardWindow::~ToolMultiCompilationWizardWindow() = default;

// The songs list follows the album in the buffer: after an OK that is the next, empty album.
void ToolMultiCompilationWizardWindow::RefreshForm() {
  // Nothing is refreshed before showEvent has opened the list, nor while the form is validating
  // all its fields.
  if (!opened_ || form().validatingAll()) return;
  songs_->list().refresh();
  load_->setEnabled(rt::Procedures::has(kLoadSongs));
  for (auto& [b, name] : songButtons_) b->setEnabled(songs_->list().enabled(name));
}

void ToolMultiCompilationWizardWindow::LoadFromClipboard() {
  // The highlighted song is read into its buffer before the call. The forced refresh follows
  // because songs may have been added while the album stayed the same.
  songs_->list().GetSelectedRecord();
  rt::Procedures::call(kLoadSongs);
  songs_->list().forceRefresh();
  RefreshForm();
}

void ToolMultiCompilationWizardWindow::showEvent(QShowEvent* event) {
  RecordFormWindow::showEvent(event);
  if (opened_) return;
  // A window can be shown more than once, but the list is opened once. The flag must be set before
  // RefreshForm, which returns at once without it.
  opened_ = true;
  songs_->list().windowOpened();
  RefreshForm();
}

void ToolMultiCompilationWizardWindow::done(int result) {
  // Returning without calling the base keeps the window open, with the unfinished album still in
  // it.
  if (!compilation().mayClose()) return;
  RecordFormWindow::done(result);
}

}  // namespace tvp

/*
 * Links an album list and a song list so that the songs follow the highlighted album. Each
 * redisplay of the album list runs follow(), which loads that album into the album buffer, renews
 * the title and refreshes the songs. Control therefore runs from albums to songs: code that wants
 * both read again marks the songs first and then refreshes the albums, whose refresh carries on to
 * the songs. The window places the second list under the first and passes showing, resizing and
 * activation on to the pair.
 */
#include "catalogue/BrowseAlbumsAndSongs.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/AlbumFields.h"
#include "catalogue/BrowseAlbums.h"
#include "catalogue/SongFields.h"
#include "foundation/CallerContext.h"
#include "foundation/Tables.h"
#include "foundation/TimeTexts.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Procedure.h"

namespace tvp {

namespace {

// The category of the song just read, looked up on its own: the songs list leaves the category buffer to the
// album list, whose Category and Cat/Art tabs take their range from it.
class SongCategory {
 public:
  // Remembers the last category looked up, so songs with categories 3, 3, 5 in a row cost two
  // lookups. Category 0, or one that is not in the table, gives an empty name.
  rt::Value name() {
    const qint32 id = TUN().CategoryID;
    if (id != id_) {
      id_ = id;
      CategoriesRecord c(Categories);
      c.CategoryID = id;
      name_ = id != 0 && Categories.get(c, CategoriesRecord::KeyCategoryID) ? QString(c.Category) : QString();
    }
    return rt::Value(name_);
  }

 private:
  qint32 id_ = 0;
  QString name_;
};

}  // namespace

BrowseAlbumsAndSongs::BrowseAlbumsAndSongs(int request, const QString& positionIni, QObject* parent)
    : QObject(parent), title_(AlbumsTitle()) {
  albums_ = new PageLoadedBrowse(albumDefinition(), request, positionIni, this);
  // The caller's request goes to the album list alone; the song list gets 0.
  songs_ = new PageLoadedBrowse(songDefinition(), 0, positionIni, this);
  // Connected after both lists are made, because follow() uses both of them.
  connect(albums_, &PageLoadedBrowse::redisplay, this, &BrowseAlbumsAndSongs::follow);
}

BrowseButton BrowseAlbumsAndSongs::wizardButton(const QString& name, const QString& caption, const QString& procedure,
                                                bool popupOnly) {
  BrowseButton b{name, caption,
                 [this, procedure] {
                   songs_->GetSelectedRecord();
                   // The mark has to be set before CallAlbumWizard: its refreshes of the album
                   // list end in follow(), and the songs are then read again even if the same
                   // album is still highlighted.
                   songs_->forceRefresh();
                   CallAlbumWizard(*albums_, procedure);
                   // After the refreshes this event still makes, as a posted title would come.
                   QMetaObject::invokeMethod(
                       this,
                       [this] {
                         // follow() has put the two counts into the title during the wizard's
                         // refreshes; this later call replaces them with the albums-only title and
                         // has the window show it.
                         title_ = AlbumsTitle();
                         emit titleChanged();
                       },
                       Qt::QueuedConnection);
                 },
                 whenRegistered(procedure)};
  b.popupOnly = popupOnly;
  return b;
}

BrowseDefinition BrowseAlbumsAndSongs::albumDefinition() {
  const ListAccess list = [this]() -> PageLoadedBrowse& { return *albums_; };
  BrowseDefinition d = AlbumListDefinition(QStringLiteral("BrowseAlbumsAndSongs"), true);
  d.title = QStringLiteral("Browse Albums and Songs");
  d.designSize = {416, 192};
  d.format = QStringLiteral(
      "80L(2)|M~Artist~@s50@80L(2)|M~Album~@s50@49L(2)|M~Media~@s20@43L(2)|M~File Number~@s20@49R(2)|M~Released~C(1)"
      "@d2@83L(1)|M~Category~@s30@128L(2)|M~XCCD~L(1)@s32@");
  // Gives the stored title instead of counting at each call, so the text changes only where title_
  // is set.
  d.titleText = [this] { return title_; };
  d.locatorCaption = QStringLiteral("Locate:");

  BrowseButton editAll{QStringLiteral("EditAllSongs"), QStringLiteral("Edit All Son&gs"), [this] { EditAllSongs(); },
                       [this] { return albums_->enabled(PageLoadedBrowse::ButtonChange); }};
  // The name Wizard is what the popup below refers to; the procedure it calls is AlbumWizard.
  d.buttons = {CopyAlbumButton(list),
               wizardButton(QStringLiteral("Wizard"), QStringLiteral("Wi&zard"), QStringLiteral("AlbumWizard"), false),
               wizardButton(QStringLiteral("CDDBWizard"), QStringLiteral("CDDB W&izard"), QStringLiteral("CDDBWizard"), false),
               editAll,
               SelectCategoryButton(QStringLiteral("Select"), list),
               CreateLabelEntry(),
               QuickCDEntry(QStringLiteral("QuickCDInsert"), QStringLiteral("Quick CD Insert"))};
  d.popup = {QStringLiteral("Insert"), QStringLiteral("Change"),      QStringLiteral("Delete"),
             QStringLiteral("-"),      QStringLiteral("Copy"),        QStringLiteral("-"),
             QStringLiteral("Wizard"), QStringLiteral("-"),           QStringLiteral("CreateLabel"),
             QStringLiteral("QuickCDInsert")};
  return d;
}

BrowseDefinition BrowseAlbumsAndSongs::songDefinition() {
  // Shared ownership keeps the one-entry cache alive as long as the field function that uses it,
  // after this method has returned, and lets copies of that function use the same cache.
  auto category = std::make_shared<SongCategory>();
  BrowseDefinition d;
  d.procedure = QStringLiteral("BrowseAlbumsAndSongs");
  d.main = &Tunavist;
  d.format = QStringLiteral(
      "[10L|@p(<)p@24L(1)|M@n3@](25)|M~Track~80L(2)|M~Artist~@s30@80L(2)|M~Title~@s30@23L(1)|M~Time~L(2)@s8@39L(2)|M~"
      "Media~@s20@48L(2)|M~File Number~L(0)@s20@46R(2)|M~Release Date~C(0)@d2@19R(2)|M~BPM~R(0)@n_4b@80L(2)|M~In/Out~L(0)"
      "@s20@120L(2)|M~Category~L(0)@s30@");
  // The first eleven fields fill the format's eleven columns in the same order, Side and
  // TrackNumber sharing the Track heading. TUN:ID and TUN:AlbumID come last and have no column.
  d.fields = {{QStringLiteral("TUN:Side")},
              {QStringLiteral("TUN:TrackNumber")},
              {QStringLiteral("TUN:Artist")},
              {QStringLiteral("TUN:Title")},
              {QStringLiteral("FormattedTime"),
               [] {
                 // FormattedTime() is shared, so it is set for the song in the buffer immediately
                 // before it is read.
                 SetFormattedTime(0, true);
                 return rt::Value(FormattedTime());
               }},
              {QStringLiteral("TUN:Media")},
              {QStringLiteral("TUN:FileNumber")},
              {QStringLiteral("TUN:ReleaseDate")},
              {QStringLiteral("TUN:BeatsPerMinute")},
              {QStringLiteral("TUN:InOut")},
              {QStringLiteral("CAT:Category"), [category] { return category->name(); }},
              {QStringLiteral("TUN:ID")},
              {QStringLiteral("TUN:AlbumID")}};
  BrowseSort byAlbum = SongsOfAlbumSort(QStringLiteral("BRW9"));
  byAlbum.approximateThumb = true;
  d.sorts = {byAlbum};
  // Both lists use the same procedure name and position file, so the songs' format is saved under
  // a name of its own.
  d.savedFormatName = QStringLiteral("List");
  d.without = {QStringLiteral("Insert"), QStringLiteral("Change"), QStringLiteral("Delete")};
  d.buttons = {wizardButton(QStringLiteral("Wizard"), QStringLiteral("Wi&zard"), QStringLiteral("AlbumWizard"), true),
               CreateLabelEntry(), QuickCDEntry(QStringLiteral("QuickCDInsert"), QStringLiteral("Quick CD Insert"))};
  d.popup = {QStringLiteral("-"), QStringLiteral("Wizard"), QStringLiteral("-"), QStringLiteral("CreateLabel"),
             QStringLiteral("QuickCDInsert")};
  return d;
}

// Every refresh of the album list ends here, with the album buffer holding the highlighted album (or blank).
void BrowseAlbumsAndSongs::follow() {
  // Rows count from 1, and 0 means that none is highlighted. The buffer is then cleared so that
  // the songs of an earlier album are not listed under an empty album list.
  if (albums_->selected() > 0)
    albums_->RestoreRecord(albums_->selected());
  else
    ALB().clear();
  // With 120 albums and 1500 songs in the tables this gives "Albums (120) and Songs (1500)",
  // whatever album is highlighted.
  title_ = QStringLiteral("Albums (") + QString::number(ListedAlbums()) + QStringLiteral(") and Songs (") +
           QString::number(ListedSongs()) + QLatin1Char(')');
  songs_->refresh();
}

void BrowseAlbumsAndSongs::windowGainedFocus() {
  // Marked before the album list refreshes, since that refresh reaches the songs through follow().
  // In the opposite order the mark would come too late for it.
  songs_->forceRefresh();
  albums_->windowGainedFocus();
}

void BrowseAlbumsAndSongs::windowResized(int albumRows, int songRows) {
  // The new row count and the mark must be in place before the album list is resized, for the same
  // reason as in windowGainedFocus().
  songs_->setVisibleRows(songRows);
  songs_->forceRefresh();
  albums_->windowResized(albumRows);
}

// The songs are taken before the first is edited: a side or track changed in the form moves the song in the
// key, and a walk along the key would then miss songs or meet one twice.
void BrowseAlbumsAndSongs::EditAllSongs() {
  albums_->GetSelectedRecord();
  songs_->GetSelectedRecord();
  const qint32 album = ALB().AlbumID;
  std::vector<qint32> ids;
  {
    TunavistRecord r(Tunavist);
    r.AlbumID = album;
    rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
    // Only AlbumID is filled in, so the cursor starts ahead of the album's first side and track;
    // the loop ends at the first song of another album.
    c.set(r);
    while (c.next(r) && r.AlbumID == album) ids.push_back(r.ID);
  }
  for (const qint32 id : ids) {
    TunavistRecord& song = TUN();
    song.clear();
    song.ID = id;
    Tunavist.watch();
    // A song that has gone since the ids were taken is passed over and the run goes on.
    if (!Tunavist.get(song, TunavistRecord::KeyID)) continue;
    // Context and request are shared with other procedures, so both are set again for each song
    // just before the form is called.
    SongAlbumContext() = FreeSong;
    rt::RequestCode() = rt::RequestChange;
    rt::Procedures::call(QStringLiteral("UpdateSong"));
    // Leaving the form without completing it ends the whole run: stopping at the third of five
    // songs means the fourth and fifth are not opened.
    if (rt::ResponseCode() != rt::ResponseCompleted) break;
  }
  songs_->forceRefresh();
  albums_->forceRefresh();
}

// ------------------------------------------------------------------------------------------ the window

BrowseAlbumsAndSongsWindow::BrowseAlbumsAndSongsWindow(QWidget* parent)
    : BrowseWindow(QStringLiteral("BrowseAlbumsAndSongs"), parent) {
  both_ = new BrowseAlbumsAndSongs(request(), positionIniName(), this);
  setUp(&both_->albums());
  songs_ = new BrowseListView(both_->songs(), units(), QStringLiteral("Songs"), QStringLiteral("SongsThumb"), this);
  // Goes directly below the album list's view, which setUp has to have placed already.
  body()->insertWidget(body()->indexOf(listView()) + 1, songs_, 1);
  if (auto* reset = findChild<QPushButton*>(QStringLiteral("Reset"))) reset->setText(QStringLiteral("&Reset"));
  connect(both_, &BrowseAlbumsAndSongs::titleChanged, this, [this] { setWindowTitle(both_->title()); });
}

void BrowseAlbumsAndSongsWindow::showEvent(QShowEvent* event) {
  // The row count has to be known before the base class handles the first showing, as filling the
  // album list also fills the songs through follow(). Later showings leave it alone.
  if (!opened_) both_->songs().setVisibleRows(songs_->rowsShown());
  opened_ = true;
  BrowseWindow::showEvent(event);
}

void BrowseAlbumsAndSongsWindow::resizeEvent(QResizeEvent* event) {
  // Calls rt::Window's handler directly, past BrowseWindow, because windowResized() below sizes
  // both lists in the order they need. Resizes before the first showing are left out, as opened_
  // is still false.
  rt::Window::resizeEvent(event);
  if (opened_) both_->windowResized(listView()->rowsShown(), songs_->rowsShown());
}

void BrowseAlbumsAndSongsWindow::changeEvent(QEvent* event) {
  rt::Window::changeEvent(event);
  // Qt sends ActivationChange on losing activation as well as on gaining it; isActiveWindow() lets
  // only the gain through.
  if (opened_ && event->type() == QEvent::ActivationChange && isActiveWindow()) both_->windowGainedFocus();
}

}  // namespace tvp

/*
 * Shows and edits one album on six tabbed pages, with its songs list on one of them. Typing goes
 * from the widgets into the shared album buffer ALB(), or into the AlbumForm for the category,
 * while showAlbum carries the values back to the widgets with showing_ set so that they are not
 * taken for typing. Commands run on the AlbumForm and end in RefreshForm, which brings the
 * category text and the songs list up to date before showAlbum. The list and the form are opened
 * in the first showEvent, and until then RefreshForm does nothing. The two button builders that
 * are free functions serve windows with an AlbumSongList.
 */
#include "catalogue/UpdateAlbum.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "foundation/BrowseWindow.h"
#include "catalogue/SongFields.h"
#include "foundation/AutoCompleter.h"
#include "foundation/CallerContext.h"
#include "foundation/Tables.h"
#include "runtime/ui/PictureFile.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

// The page measures are design units, matched to the 380 by 222 window: 4 + 372 leaves a margin of
// 4 on the right, and 4 + 196 ends at 200, just above the OK and Cancel buttons at 204.
constexpr int kPageX = 4;
constexpr int kPageY = 4;
constexpr int kPageWidth = 372;
constexpr int kPageHeight = 196;
constexpr int kMaximumRating = 99;  // what the spin lets through; the check says what is allowed

const QString kLookupService = QStringLiteral("CDDB");

}  // namespace

// The window lives on the stack, so it and its form are gone on return; the caller gets the result
// of runForm.
int UpdateAlbum() {
  UpdateAlbumWindow w;
  return w.runForm();
}

UpdateAlbumWindow::UpdateAlbumWindow()
    : RecordFormWindow(QStringLiteral("UpdateAlbum"),
                       [](int request) { return std::make_unique<AlbumForm>(request); }),
      songs_(new AlbumSongList(AlbumSongList::AlbumForm, positionIniName(), this)) {
  // Songs are dragged onto its songs list from the song lists, which must stay usable while the form is open.
  setModalToCaller(true);
  setWindowTitle(QStringLiteral("Update Album"));
  setHelpTopic(QStringLiteral("UpdateAlbums"));
  setDesignSize(380, 222);
  // The widgets must exist before the signals are connected, because showAlbum writes to them
  // without checking for null.
  build();
  connect(&album(), &RecordForm::redisplay, this, &UpdateAlbumWindow::showAlbum);
  connect(&album(), &AlbumForm::songsChanged, this, [this] { songs_->list().forceRefresh(); });
  // The list's redisplay goes to showAlbum and not to RefreshForm, which would refresh the list
  // again from its own signal.
  connect(&songs_->list(), &PageLoadedBrowse::redisplay, this, &UpdateAlbumWindow::showAlbum);
}

UpdateAlbumWindow::~UpdateAlbumWindow() = default;

// ------------------------------------------------------------------------------------------ building

QWidget* UpdateAlbumWindow::page(const QString& caption) {
  // Needs sheet_, which build() creates first. Pages appear as tabs in the order of these calls.
  auto* p = new QWidget(sheet_);
  sheet_->addTab(p, caption);
  return p;
}

// Makes a button whose click runs three steps in order: the highlighted song is read into its
// buffer, the action runs, then `after` lets the window catch up. The song list is captured by
// reference and must live as long as the button can be clicked; the two functions are copied.
QPushButton* AlbumCommandButton(rt::Window& window, AlbumSongList& songs, const QString& name, const QString& caption,
                                QWidget* parent, int x, int y, int width, const std::function<void()>& action,
                                const std::function<void()>& after) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // In a dialog Qt makes push buttons auto-default, so Enter could press this one instead of OK.
  b->setAutoDefault(false);
  window.place(b, x, y, width, 14);
  QObject::connect(b, &QPushButton::clicked, &window, [&songs, action, after] {
    songs.list().GetSelectedRecord();
    action();
    after();
  });
  return b;
}

QPushButton* UpdateAlbumWindow::button(const QString& name, const QString& caption, QWidget* parent, int x, int y,
                                       int width, const std::function<void()>& action) {
  // Fixes RefreshForm as the last step, so an action may change the album buffer without redrawing
  // anything itself.
  return AlbumCommandButton(*this, *songs_, name, caption, parent, x, y, width, action, [this] { RefreshForm(); });
}

QPushButton* UpdateAlbumWindow::iconButton(const QString& name, const QString& tip, int icon, QWidget* parent, int x,
                                           int y, const std::function<void()>& action) {
  // The width of 14 equals the fixed button height, which makes the icon button square. The
  // tooltip carries the meaning, since the caption is empty.
  QPushButton* b = button(name, QString(), parent, x, y, 14, action);
  b->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
  b->setToolTip(tip);
  return b;
}

// Binds a multi-line editor to an album field. The field name serves as object name, as key for
// writing to the buffer and, through texts_, as key for reading it back in showAlbum.
QPlainTextEdit* UpdateAlbumWindow::text(const char* field, QWidget* parent, int x, int y, int width, int height) {
  auto* t = new QPlainTextEdit(parent);
  const QString name = QString::fromLatin1(field);
  t->setObjectName(name);
  place(t, x, y, width, height);
  t->installEventFilter(this);
  connect(t, &QPlainTextEdit::textChanged, this, [this, t, name] {
    // The buffer follows each change of the text at once. The showing_ test keeps showAlbum's own
    // setPlainText from being written back.
    if (!showing_) ALB().set(name, rt::Value(t->toPlainText()));
  });
  texts_.emplace_back(t, name);
  return t;
}

// Creates the sheet first, then page after page, and leaves the filling of values to showAlbum.
// Positions inside a page are relative to that page, because its widgets have the page as parent.
void UpdateAlbumWindow::build() {
  sheet_ = new QTabWidget(this);
  sheet_->setObjectName(QStringLiteral("Sheet"));
  place(sheet_, kPageX, kPageY, kPageWidth, kPageHeight);
  AlbumForm& form = album();

  QWidget* general = page(QStringLiteral("General"));
  QLineEdit* artist = entry(QStringLiteral("ALB:Artist"), 60, 8, 200, 12, general);
  prompt(QStringLiteral("&Artist:"), artist, 8, 10);
  completeFrom(QStringLiteral("ALB:Artist"), Artists, QStringLiteral("ART:K_Artist"), QStringLiteral("ART:Artist"), true)
      ->setNotFoundQuestion(QStringLiteral("Artist not found"),
                            QStringLiteral("\"%1\" is not in the artist list.\n\nAdd it to the artist list?"));
  // The form changes the names in the buffer; the refresh that button() adds after the action
  // makes the swap visible.
  iconButton(QStringLiteral("SwapName"), QStringLiteral("Swap order of artist name"), QStyle::SP_BrowserReload, general,
             264, 7, [&form] { form.SwapArtistName(); });
  prompt(QStringLiteral("A&lbum:"), entry(QStringLiteral("ALB:Album"), 60, 24, 200, 12, general), 8, 26);
  iconButton(QStringLiteral("SwapArtistTitle"), QStringLiteral("Swap artist and title"), QStyle::SP_ArrowUp, general,
             264, 23, [&form] { form.SwapArtistAndTitle(); });

  // The combo is built by hand and not with entry(), so it needs its own connections for writing
  // the buffer and for the check on leaving. Being editable, it also takes a medium that is not in
  // the list.
  media_ = new QComboBox(general);
  media_->setObjectName(QStringLiteral("ALB:Media"));
  media_->setEditable(true);
  place(media_, 60, 40, 90, 12);
  prompt(QStringLiteral("&Media:"), media_, 8, 42);
  connect(media_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!showing_) ALB().Media = t;
  });
  // Two ways of accepting a medium lead to the same check: picking it from the list, and leaving
  // or pressing Enter in the text. Qt sends activated for a user's choice only, not when showAlbum
  // sets the index.
  connect(media_, &QComboBox::activated, this, [this] { accepted(QStringLiteral("ALB:Media")); });
  connect(media_->lineEdit(), &QLineEdit::editingFinished, this, [this] { accepted(QStringLiteral("ALB:Media")); });

  category_ = new QComboBox(general);
  category_->setObjectName(QStringLiteral("CAT:Category"));
  category_->setEditable(true);
  place(category_, 60, 56, 130, 12);
  prompt(QStringLiteral("&Category:"), category_, 8, 58);
  // A typed category name goes to the form, not to the album buffer. The form holds the text until
  // the check that accepted() starts.
  connect(category_, &QComboBox::currentTextChanged, this, [this, &form](const QString& t) {
    if (!showing_) form.setCategoryText(t);
  });
  connect(category_, &QComboBox::activated, this, [this] { accepted(QStringLiteral("CAT:Category")); });
  connect(category_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { accepted(QStringLiteral("CAT:Category")); });
  // The keyboard focus of an editable combo is in its inner line edit, so the filter must sit
  // there; eventFilter translates back to the combo.
  for (QComboBox* combo : {media_, category_}) combo->lineEdit()->installEventFilter(this);

  prompt(QStringLiteral("&File Number:"), entry(QStringLiteral("ALB:FileNumber"), 60, 72, 90, 12, general), 8, 74);
  prompt(QStringLiteral("&Release Date:"), entry(QStringLiteral("ALB:ReleaseDate"), 60, 88, 60, 12, general), 8, 90);

  buildSongs(page(QStringLiteral("Songs")));

  text("ALB:Notes", page(QStringLiteral("Notes")), 4, 4, kPageWidth - 12, kPageHeight - 24);

  QWidget* files = page(QStringLiteral("Associated Files"));
  QLineEdit* wave = entry(QStringLiteral("ALB:AssociatedWAVFile"), 60, 8, 220, 12, files);
  prompt(QStringLiteral("WAV/MP3 File:"), wave, 8, 10);
  // Leaving the entry runs the check and, if it passes, showAlbum, which sets the play buttons
  // again for the new file name.
  connect(wave, &QLineEdit::editingFinished, this, [this] { accepted(QStringLiteral("ALB:AssociatedWAVFile")); });
  button(QStringLiteral("BrowseWAV"), QStringLiteral("..."), files, 284, 7, 14, [&form] { form.ChooseSoundFile(); })
      ->setToolTip(QStringLiteral("Browse and select"));
  // These three are kept together because showAlbum enables or disables them as one, from
  // playEnabled().
  playButtons_ = {
      iconButton(QStringLiteral("PlayWave"), QStringLiteral("Play WAV file"), QStyle::SP_MediaPlay, files, 300, 7,
                 [&form] { form.PlaySoundFile(); }),
      iconButton(QStringLiteral("PlayWithPlayer"),
                 QStringLiteral("Play using associated player (Windows Explorer File Type)"), QStyle::SP_MediaVolume,
                 files, 316, 7, [&form] { form.PlayWithPlayer(); }),
      iconButton(QStringLiteral("OpenWithExplorer"), QStringLiteral("Open using Windows Explorer"),
                 QStyle::SP_DirOpenIcon, files, 332, 7, [&form] { form.OpenSoundFile(); })};
  button(QStringLiteral("BrowseImage"), QStringLiteral("..."), files, 42, 23, 14, [&form] { form.ChooseImage(); })
      ->setToolTip(QStringLiteral("Browse and select"));
  QLineEdit* imageName = entry(QStringLiteral("ALB:AssociatedImage"), 60, 24, 220, 12, files);
  prompt(QStringLiteral("Image:"), imageName, 8, 26);
  connect(imageName, &QLineEdit::editingFinished, this, [this] { accepted(QStringLiteral("ALB:AssociatedImage")); });
  image_ = new QLabel(files);
  image_->setObjectName(QStringLiteral("Image"));
  // The picture is stretched to fill the 120 by 110 area, whatever its own proportions.
  image_->setScaledContents(true);
  place(image_, 60, 56, 120, 110);
  prompt(QStringLiteral("Playlist:"), entry(QStringLiteral("ALB:Playlist"), 60, 40, 220, 12, files), 8, 42);

  QWidget* disc = page(QStringLiteral("Compact Disc"));
  auto* identity = new QLabel(QStringLiteral("Tunavist Pro CD Information"), disc);
  place(identity, 8, 6, 0, 10);
  prompt(QStringLiteral("CD Serial #:"), entry(QStringLiteral("ALB:CDIdentifier"), 60, 20, 130, 12, disc), 8, 22);
  // Stores the button with the function that tells whether it is available. showAlbum calls that
  // function without a form object, so it has to be a static member.
  discButtons_.emplace_back(
      button(QStringLiteral("ReadIdentity"), QStringLiteral("Read"), disc, 196, 19, 40, [&form] { form.ReadIdentity(); }),
      &AlbumForm::canReadDisc);
  auto* lookup = new QLabel(QStringLiteral("CDDB (Internet)"), disc);
  place(lookup, 8, 42, 0, 10);
  QLineEdit* xccd = entry(QStringLiteral("ALB:XCCD"), 60, 56, 130, 12, disc);
  prompt(QStringLiteral("ID:"), xccd, 8, 58);
  // Kept so that eventFilter can recognise the focus entering this field.
  xccd_ = xccd;
  discButtons_.emplace_back(button(QStringLiteral("GetCDInformation"),
                                   QStringLiteral("Get CD information from ") + kLookupService, disc, 60, 74, 130,
                                   [&form] { form.GetCDInformation(); }),
                            &AlbumForm::canFetchEntry);

  QWidget* other = page(QStringLiteral("Other"));
  auto* recording = new QLabel(QStringLiteral("Recording:"), other);
  place(recording, 8, 6, 0, 10);
  text("ALB:Recording", other, 60, 4, 300, 50);
  auto* performance = new QLabel(QStringLiteral("Performance:"), other);
  place(performance, 8, 60, 0, 10);
  text("ALB:Performance", other, 60, 58, 300, 50);
  rating_ = new QSpinBox(other);
  rating_->setObjectName(QStringLiteral("ALB:Rating"));
  rating_->setRange(0, kMaximumRating);
  // 0 is the minimum of the range, so Qt shows this text in its place and an album without a
  // rating looks blank. It must be a space, because an empty special text would be ignored and 0
  // shown.
  rating_->setSpecialValueText(QStringLiteral(" "));
  place(rating_, 60, 114, 30, 12);
  prompt(QStringLiteral("Rating:"), rating_, 8, 116);
  rating_->installEventFilter(this);
  connect(rating_, &QSpinBox::valueChanged, this, [this](int v) {
    // The cast loses nothing, since the spin box holds 0 to 99.
    if (!showing_) ALB().Rating = quint8(v);
  });
  connect(rating_, &QSpinBox::editingFinished, this, [this] { accepted(QStringLiteral("ALB:Rating")); });

  okButton(282, 204, 45, 14);
  cancel_ = cancelButton(331, 204, 45, 14);
  // Connected after the pages were added, because adding the first tab already changes the current
  // index. From here on a change of page refreshes the form.
  connect(sheet_, &QTabWidget::currentChanged, this, [this] { RefreshForm(); });
}

void UpdateAlbumWindow::buildSongs(QWidget* songsPage) {
  PageLoadedBrowse& list = songs_->list();
  songView_ = new BrowseListView(list, units(), QStringLiteral("Songs"), QStringLiteral("SongsThumb"), songsPage);
  place(songView_, 4, 4, kPageWidth - 12, 130);
  // The view gets the form's refresh as a callback, the same one the buttons run after a command.
  songView_->followForm(this, [this] { RefreshForm(); });
  // A dragged song arrives as text holding its number. Text that is not a number would reach Drop
  // as 0.
  songView_->acceptDrops(SongsDragId, [this](const QString& song) {
    songs_->Drop(song.toInt());
    RefreshForm();
  });

  songButtons_ = PlaceSongButtons(*this, *songs_, songsPage, 4, 138, [this] { RefreshForm(); });

  AlbumForm& form = album();
  discButtons_.emplace_back(button(QStringLiteral("ReadCD"), QStringLiteral("Read CD &Information"), songsPage, 4, 158,
                                   80, [&form] { form.ReadCDInformation(); }),
                            &AlbumForm::canReadDisc);
  button(QStringLiteral("Cascade"), QStringLiteral("Cascade"), songsPage, 88, 158, 50, [&form] { form.Cascade(); });
  // The picker leaves its song in the song buffer, the one the songs list reads its highlighted song into.
  button(QStringLiteral("Reassign"), QStringLiteral("Re-assign Songs"), songsPage, 142, 158, 64,
         [this, &form] { songs_->list().runCommand([&form] { form.ReassignSongs(); }); });
  auto* sideLabel = new QLabel(QStringLiteral("Side/Disc:"), songsPage);
  QFont bold = sideLabel->font();
  bold.setBold(true);
  sideLabel->setFont(bold);
  place(sideLabel, 270, 160, 0, 10);
  side_ = new QSpinBox(songsPage);
  side_->setObjectName(QStringLiteral("GLO:Side"));
  // The range is set before the signal is connected. A new spin box holds 0, so the range moves it
  // to 1, and with the connection already made that 1 would overwrite the side in GLOSide().
  side_->setRange(1, 19);
  place(side_, 320, 158, 30, 12);
  connect(side_, &QSpinBox::valueChanged, this, [this](int v) {
    if (!showing_) GLOSide() = quint8(v);
  });
}

// Lays the nine song buttons in a row and returns them with their names, so that the caller can
// enable them from the list's state. Shared with the compilation wizard. `after` runs when a
// command has finished.
std::vector<std::pair<QPushButton*, QString>> PlaceSongButtons(rt::Window& window, AlbumSongList& songs,
                                                               QWidget* parent, int x, int y,
                                                               const std::function<void()>& after) {
  struct SongButton {
    const char* name;
    int width;
    QStyle::StandardPixmap icon;  // SP_CustomBase: a captioned button
  };
  constexpr auto captioned = QStyle::SP_CustomBase;
  // The order here is the order on screen. The name is also the command passed to press() and the
  // key for caption() and enabled(), so it must match what the songs list knows.
  const SongButton buttons[] = {
      {"Insert", 40, captioned},         {"Copy", 40, captioned},
      {"Change", 40, captioned},         {"Delete", 40, captioned},
      {"EditAllSongs", 60, captioned},   {"MoveUp", 14, QStyle::SP_ArrowUp},
      {"MoveTop", 14, QStyle::SP_MediaSkipBackward}, {"MoveDown", 14, QStyle::SP_ArrowDown},
      {"MoveBottom", 14, QStyle::SP_MediaSkipForward},
  };
  std::vector<std::pair<QPushButton*, QString>> placed;
  PageLoadedBrowse& list = songs.list();
  for (const SongButton& s : buttons) {
    const QString name = QString::fromLatin1(s.name);
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (s.icon == captioned) {
      b->setText(songs.caption(name));
      if (name == QLatin1String("Copy")) b->setToolTip(QStringLiteral("Copy record"));
    } else {
      b->setIcon(window.style()->standardIcon(s.icon));
      b->setToolTip(songs.caption(name));
    }
    window.place(b, x, y, s.width, 14);
    // A captioned button is followed by a gap of 4, an icon by 2. Starting at x 4, "Insert" is 40
    // wide and puts "Copy" at 48; "EditAllSongs" lands at 180, "MoveUp" at 244 and "MoveTop" at
    // 260.
    x += s.width + (s.icon == captioned ? 4 : 2);
    // Captures the list by reference, so the songs object must outlive the window's buttons. The
    // name and `after` are copied, since both are gone when this function returns.
    QObject::connect(b, &QPushButton::clicked, &window, [&list, name, after] {
      list.press(name);
      after();
    });
    placed.emplace_back(b, name);
  }
  return placed;
}

// ------------------------------------------------------------------------------------------ showing

void UpdateAlbumWindow::showAlbum() {
  // Stops the change handlers from writing to the buffer. Without it, media_->clear() would send
  // an empty text and wipe ALB().Media before it is shown below. The flag is dropped on the last
  // line, so an early return in between would leave later typing ignored.
  showing_ = true;
  AlbumForm& form = album();
  const AlbumRecord& alb = ALB();
  media_->clear();
  media_->addItems(form.media());
  media_->setCurrentIndex(form.mediaIndex());
  // Set after the index, so that a medium missing from the list still appears as text.
  media_->setEditText(alb.Media);
  category_->clear();
  for (const CategoryChoice& c : form.categories()) category_->addItem(c.name);
  // Filling the combo puts its first category into the text field; this replaces it with the text
  // the form holds.
  category_->setEditText(form.categoryText());
  rating_->setValue(alb.Rating);
  side_->setValue(GLOSide());
  for (auto& [t, field] : texts_) {
    const QString value = alb.get(field).toText();
    // Setting the text again would move the cursor to the start and drop the undo history, so an
    // editor that already shows the value is left alone.
    if (t->toPlainText() != value) t->setPlainText(value);
  }
  for (QPushButton* b : playButtons_) b->setEnabled(form.playEnabled());
  image_->setPixmap(QPixmap::fromImage(rt::loadPicture(rt::clip(form.imageShown()))));
  for (auto& [b, name] : songButtons_) b->setEnabled(songs_->list().enabled(name));
  // Asked anew at each showing, because availability can change while the window is open.
  for (auto& [b, available] : discButtons_) b->setEnabled(available());
  showing_ = false;
}

void UpdateAlbumWindow::RefreshForm() {
  // Skipped while the form validates all fields, and before the first showEvent has loaded the
  // lists.
  if (form().validatingAll() || !opened_) return;
  // Must come before showAlbum, which reads the category text that this call sets. showAlbum runs
  // last, so the song buttons reflect the refreshed list.
  album().showAlbumCategory();
  songs_->list().refresh();
  showAlbum();
}

void UpdateAlbumWindow::accepted(const QString& name) {
  // Redraws when the check passes, as it may have changed the buffer. A refused entry is not
  // redrawn from here. Signals that arise while showAlbum fills the widgets are not treated as the
  // user leaving a field.
  if (!showing_ && checkControlLeft(name)) showAlbum();
}

// ------------------------------------------------------------------------------------------ events

void UpdateAlbumWindow::showEvent(QShowEvent* event) {
  RecordFormWindow::showEvent(event);
  if (opened_) return;
  // Set before the work below, since RefreshForm tests it and a later show must not open the lists
  // a second time.
  opened_ = true;
  if (!album().windowOpened()) {
    // The window is still in the middle of being shown, so closing is queued until control returns
    // to the event loop. The songs list is not opened in that case.
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
    return;
  }
  // The list has to be opened before RefreshForm refreshes it for the first time.
  songs_->list().windowOpened();
  RefreshForm();
  if (auto* artist = findChild<QLineEdit*>(QStringLiteral("ALB:Artist"))) artist->setFocus(Qt::OtherFocusReason);
}

bool UpdateAlbumWindow::eventFilter(QObject* watched, QEvent* event) {
  // Entering the disc ID field is reported to the form first, and the refresh then shows what it
  // changed. The event is not consumed: it still goes on to the base class below.
  if (watched == xccd_ && event->type() == QEvent::FocusIn && opened_) {
    album().CDDBEntryEntered();
    RefreshForm();
  }
  // The recall key reaches a combo's text as it does an entry.
  for (QComboBox* combo : {media_, category_})
    if (watched == combo->lineEdit()) return RecordFormWindow::eventFilter(combo, event);
  return RecordFormWindow::eventFilter(watched, event);
}

void UpdateAlbumWindow::done(int result) {
  // The form is asked before the base class closes anything, whatever the result. A refusal leaves
  // the window open as it was; the queued close from showEvent passes through here too.
  if (!album().mayClose()) return;
  RecordFormWindow::done(result);
}

}  // namespace tvp

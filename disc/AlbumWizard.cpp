/*
 * Runs the two wizards that add albums: a form object holds the steps and their work, and a window
 * shows them. The album being entered lives in the shared buffer ALB(), and GLOSide() says which
 * side or disc is being worked on. Controls write into the buffer or the form as they change, and
 * showWizard copies everything back, with showing_ set so that its own changes are not taken for
 * the user's. The action of a step runs as it is left and reads or updates the songs. Closing
 * passes through done(), where GiveUp removes an album that was stored ahead of time.
 */
#include "disc/AlbumWizard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>

#include "foundation/BrowseWindow.h"
#include "catalogue/FileNumberRange.h"
#include "catalogue/UpdateAlbum.h"
#include "disc/CDPlayer.h"
#include "disc/LoadSongsFromClipboard.h"
#include "foundation/CallerContext.h"
#include "foundation/ProgramPicture.h"
#include "foundation/Settings.h"
#include "foundation/StandardWarning.h"
#include "foundation/Tables.h"
#include "runtime/store/Error.h"
#include "runtime/store/Transaction.h"
#include "runtime/store/WriteTransaction.h"
#include "runtime/ui/Keys.h"
#include "runtime/values/Date.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

const QString kPrintFlapPages = QStringLiteral("PrintCDFlapPages");

QString procedureOf(AlbumWizardForm::Kind kind) {
  return kind == AlbumWizardForm::Kind::Album ? QStringLiteral("AlbumWizard") : QStringLiteral("CDDBWizard");
}

// This runs while the form's base class is still waiting to be constructed, so form may only be
// stored in the closures here and not used.
FormDefinition wizardDefinition(AlbumWizardForm* form, AlbumWizardForm::Kind kind) {
  FormDefinition d;
  d.procedure = procedureOf(kind);
  d.table = &Album;
  d.insertCaption =
      kind == AlbumWizardForm::Kind::Album ? QStringLiteral("Album Wizard") : QStringLiteral("CDDB Wizard");
  d.identifierKey = QStringLiteral("ALB:KeyAlbumID");
  d.uniqueKeys = AlbumUniqueKeys();
  d.recallKey = rt::key::CtrlBackquote;
  auto required = [](const char* field) {
    // The name is copied into the closure, and the field is looked up in ALB() when the check
    // runs, so it sees what has been entered by then.
    return [name = QString::fromLatin1(field)] { return !rt::isBlank(ALB().get(name).toText()); };
  };
  auto field = [](const char* name, const char* picture, std::function<bool()> accepted = {}) {
    return FormControl{QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(picture),
                       std::move(accepted)};
  };
  d.controls = {field("ALB:Artist", "@s50", required("ALB:Artist")),
                field("ALB:Album", "@s50", required("ALB:Album")),
                field("ALB:Media", "@s20", [form] { return form->acceptMedia(); }),
                FormControl{QStringLiteral("CAT:Category"), {}, QStringLiteral("@s30"),
                            [form] { return form->acceptCategory(); }},
                field("ALB:FileNumber", "@s20"),
                field("ALB:ReleaseDate", "@d2")};
  // Only the CDDB wizard stores one album after another in the same window.
  d.series = kind == AlbumWizardForm::Kind::CDDB;
  return d;
}

// An empty category table gets the standard five, so that the combo offers something.
void SeedCategories() {
  // A single existing category is enough to leave the table alone, so the fixed numbers 1 for Rock
  // to 5 for Country cannot meet numbers already in use.
  if (Categories.records() != 0) return;
  const char* names[] = {"Rock", "Pop", "Jazz", "Classical", "Country"};
  CategoriesRecord c;
  for (int i = 0; i < 5; ++i) {
    c.clear();
    c.CategoryID = i + 1;
    c.Category = QString::fromLatin1(names[i]);
    Categories.add(c);
  }
}

}  // namespace

void AlbumWizard(rt::Invocation how) {
  // The request is set before the window is built, so the wizard adds an album whatever request
  // was there before.
  rt::RequestCode() = rt::RequestInsert;
  auto* w = new AlbumWizardWindow(AlbumWizardForm::Kind::Album);
  w->runForm(how);
  // A Called window is done with when runForm returns and is deleted here; otherwise it outlives
  // this function.
  if (how == rt::Invocation::Called) delete w;
}

void CDDBWizard(rt::Invocation how) {
  rt::RequestCode() = rt::RequestInsert;
  auto* w = new AlbumWizardWindow(AlbumWizardForm::Kind::CDDB);
  w->runForm(how);
  if (how == rt::Invocation::Called) delete w;
}

// ------------------------------------------------------------------------------------------ the wizard

AlbumWizardForm::AlbumWizardForm(Kind kind, QObject* parent)
    : AlbumForm(wizardDefinition(this, kind), rt::RequestInsert, parent),
      kind_(kind),
      songs_(kind == Kind::Album ? AlbumSongList::AlbumWizard : AlbumSongList::CDDBWizard),
      steps_(wizardSteps()) {
  // The auto start request is used up here: it is read once and then reset, in the album wizard
  // too, so a wizard opened later does not press Next by itself.
  nextAtOnce_ = kind == Kind::CDDB && CDPlayerAutoStart() == 1;
  CDPlayerAutoStart() = 0;
  // The choices are kept as the texts of the radio buttons, which is how showWizard and takeKind
  // match them.
  artists = AppSettings.DefaultWizardCompilation == 1 ? kCompilationAlbum : kSingleArtistAlbum;
  discs = kOneDiscOrSide;
  connect(this, &AlbumForm::songsChanged, this, &AlbumWizardForm::reloadSongs);
  // The songs are reloaded before the redisplay, so the window shows the list as the step just
  // left has made it.
  connect(&steps_, &rt::WizardSteps::moved, this, [this] {
    reloadSongs();
    emit redisplay();
  });
}

AlbumWizardForm::~AlbumWizardForm() = default;

// Every album starts as a CD of this year. Only the category carries over from the album the buffer held
// before: its disc data, files, playlist, rating and notes belong to that album, and a disc submission would
// take them for this one's.
void AlbumWizardForm::prepareInsert() {
  AlbumRecord& alb = ALB();
  const qint64 category = alb.CategoryID;
  alb.clear();
  alb.Media = QStringLiteral("CD");
  alb.CategoryID = category;
  alb.ReleaseDate = rt::yearOf(rt::today());
}

bool AlbumWizardForm::wizardOpened() {
  if (kind_ == Kind::CDDB) TUN().Notes = QString();
  // The categories are seeded before the form opens, so a first run already has them to offer. The
  // song list is opened last, and not at all when the form could not open; the window then closes
  // itself.
  SeedCategories();
  if (!windowOpened()) return false;
  songs_.list().windowOpened();
  return true;
}

QString AlbumWizardForm::stepTitle(int step) const {
  switch (step) {
    case 1:
      if (kind_ == Kind::Album) return QStringLiteral("Step 1:  Select the kind of album you are adding.");
      // anotherDisc_ is set by beforeSave, so the wording changes once a first album has been sent
      // to be stored.
      return anotherDisc_ ? QStringLiteral("Step 1:  Insert another CD and press Next.")
                          : QStringLiteral("Step 1:  Insert the CD and press Next.");
    case 2: return QStringLiteral("Step 2:  Enter the basic album information.");
    default: return QStringLiteral("Step 3:  Enter the song details.");
  }
}

// The kind of album or the disc, then the album's data, then the songs.
std::vector<rt::WizardSteps::Step> AlbumWizardForm::wizardSteps() {
  // The constructor's initializer list calls this to fill steps_, so kind_ has to be initialized
  // before steps_.
  if (kind_ == Kind::Album) {
    // The media is tested when the step is left, not when the steps are built, because the user
    // chooses it on that very step.
    const auto readCDMedia = [this] {
      if (cdMedia()) ReadCD();
    };
    return {{.leave = [this] { leaveKindStep(); }}, {.leave = readCDMedia}, {}};
  }
  // Every Next of the CDDB wizard first makes the songs the album artist's.
  const auto singleArtist = [this](void (AlbumWizardForm::*work)()) {
    // The member function pointer is captured by value, since the outer call is over long before
    // the step is left. The song context is set first, so the work already runs under it.
    return [this, work] {
      SongAlbumContext() = SingleArtistSong;
      (this->*work)();
    };
  };
  return {{.leave = singleArtist(&AlbumWizardForm::ReadCD)},
          {.leave = singleArtist(&AlbumWizardForm::ApplyAlbumToSongs)},
          {}};
}

void AlbumWizardForm::leaveKindStep() {
  if (artists == kSingleArtistAlbum) {
    SongAlbumContext() = SingleArtistSong;
  } else {
    SongAlbumContext() = CompilationSong;
    // Only a blank artist is filled in, so one typed earlier survives going back to this step and
    // forward again.
    if (ALB().Artist.isBlank()) ALB().Artist = QStringLiteral("Various");
  }
  // Both the multi-disc CD and the cassette bring up the side field and the button for the next
  // disc or side.
  sideShown_ = discs != kOneDiscOrSide;
}

// The letters may stand anywhere and in either case: "cd single" counts as a CD, "Cassette" does
// not.
bool AlbumWizardForm::cdMedia() const { return ALB().Media.text().contains(QLatin1String("CD"), Qt::CaseInsensitive); }

void AlbumWizardForm::ReadCD() {
  if (kind_ == Kind::Album)
    ReadCDInformation();
  else
    GetCDInformation();
  reloadSongs();
}

void AlbumWizardForm::NextDiscOrSide() {
  // The side goes up before anything else, because reading the disc, editing and reloading are all
  // meant for the new one. Media other than a CD goes straight to typing the songs.
  ++GLOSide();
  if (cdMedia()) ReadCDInformation();
  songs_.list().press(QStringLiteral("EditAllSongs"));
  reloadSongs();
  emit redisplay();
}

void AlbumWizardForm::SideAccepted(int side) {
  GLOSide() = quint8(side);
  reloadSongs();
}

bool AlbumWizardForm::canPrintCover() { return rt::Procedures::has(kPrintFlapPages); }

// The flap page of the album as entered so far; the report may leave another album in the buffer.
void AlbumWizardForm::PrintQuickCDCover() {
  if (!canPrintCover()) return;
  // A full copy is kept and assigned back after the report, so the entries not yet stored are not
  // lost.
  const AlbumRecord entered = ALB();
  StartingFileNumber() = QStringLiteral("-1");
  EndingFileNumber() = QStringLiteral("-1");
  BinderPageStyle() = QStringLiteral("Flap");
  rt::Procedures::call(kPrintFlapPages);
  ALB().assign(entered);
}

void AlbumWizardForm::LoadFromClipboard() {
  LoadSongsFromClipboard();
  reloadSongs();
}

void AlbumWizardForm::ApplyAlbumToSongs() {
  const AlbumRecord& alb = ALB();
  // An artist such as "Various Artists" is not written into the songs, which keep their own
  // artists; the other album fields are written either way.
  const bool various = alb.Artist.text().contains(QLatin1String("VARIOUS"), Qt::CaseInsensitive);
  // The identifiers are collected before the first write, so rewriting the songs cannot disturb
  // the set being walked.
  const std::vector<qint32> ids = AlbumSongIds(alb.AlbumID, GLOSide());
  StoreSongsTogether([&](rt::WriteTransaction& write) {
    TunavistRecord s;
    for (const qint32 id : ids) {
      s.clear();
      s.ID = id;
      // A song that has gone since the identifiers were collected is skipped, while a write that
      // fails ends the whole batch.
      if (!Tunavist.get(s, TunavistRecord::KeyID)) continue;
      s.Album = alb.Album.text();
      s.FileNumber = alb.FileNumber.text();
      s.CategoryID = qint32(alb.CategoryID);
      s.ReleaseDate = alb.ReleaseDate;
      if (!various) s.Artist = alb.Artist.text();
      if (!Tunavist.put(s)) return SongPutFailed(write);
    }
    return true;
  });
  // The step's action set the context to SingleArtistSong before calling this; it is turned over
  // here, so the last step begins with CompilationSong.
  SongAlbumContext() = CompilationSong;
}

void AlbumWizardForm::Finish() {
  // Cleared before the checks start and set again by beforeSave. focusControl can thus tell a
  // field that was refused from a store that failed afterwards.
  checked_ = false;
  ok();
}

// The CDDB wizard is back on its first step before the album is stored: a store that fails leaves the
// album current, and the next disc read goes into it.
bool AlbumWizardForm::beforeSave() {
  checked_ = true;
  if (kind_ == Kind::CDDB) {
    anotherDisc_ = true;
    steps_.goTo(1);
  }
  return true;
}

void AlbumWizardForm::seriesStored() { songs_.list().forceRefresh(); }

// The songs and the album go together or not at all: a song left behind would belong to the next album
// given the same number.
bool AlbumWizardForm::GiveUp() {
  // Zero means that no album was stored ahead of time, so there is nothing to take back and the
  // window may close.
  const qint32 album = qint32(preAddedNumber());
  if (album == 0) return true;
  const std::vector<qint32> ids = AlbumSongIds(album, 0);
  rt::WriteTransaction write({&Tunavist, &Album});
  // A false result keeps the window open, because done() then returns without closing.
  if (!write.begun()) {
    RISaveError();
    StandardWarning(Warning::TransactionFramingError, Operation::Delete, Album.label());
    return false;
  }
  // The transaction is rolled back and the error kept before the user is told.
  auto failed = [&write](rt::Table& table) {
    write.rollback();
    RISaveError();
    StandardWarning(Warning::DeleteOperationError, table.label());
    return false;
  };
  TunavistRecord song;
  for (const qint32 id : ids) {
    song.clear();
    song.ID = id;
    // A song that cannot be found needs no removal and is not a failure; only a removal that is
    // refused undoes the whole transaction. The album below is treated the same way.
    if (Tunavist.get(song, TunavistRecord::KeyID) && !Tunavist.remove(song)) return failed(Tunavist);
  }
  AlbumRecord added(Album);
  added.AlbumID = album;
  if (Album.get(added, AlbumRecord::KeyAlbumID) && !Album.remove(added)) return failed(Album);
  if (!write.commit()) return failed(Album);
  return true;
}

void AlbumWizardForm::reloadSongs() {
  songs_.list().forceRefresh();
  songs_.list().refresh();
}

// ------------------------------------------------------------------------------------------ the window

namespace {

// Layout of a page: the picture covers 0 to 80 across, and the contents start at kPageX - 4, which
// is 86.
constexpr int kPictureWidth = 80;
constexpr int kPageX = 90;
constexpr int kPageWidth = 312;
constexpr int kPageHeight = 196;
constexpr int kMaximumSide = 19;

}  // namespace

AlbumWizardWindow::AlbumWizardWindow(AlbumWizardForm::Kind kind)
    : RecordFormWindow(procedureOf(kind), [kind](int) { return std::make_unique<AlbumWizardForm>(kind); }) {
  setWindowTitle(QStringLiteral("Update Album"));
  setHelpTopic(QStringLiteral("UpdateAlbums"));
  // This comes to 406 by 224: the buttons start at 206 and are 14 high, which leaves a margin of 4
  // below them.
  setDesignSize(kPageX + kPageWidth + 4, kPageHeight + 28);

  AlbumWizardForm& w = wizard();
  frame_ = new rt::WizardFrame(w.steps(), this);
  frame_->sheet()->setObjectName(QStringLiteral("Sheet"));
  place(frame_->sheet(), 4, 4, kPageX + kPageWidth - 4, kPageHeight);
  // The pages must exist before the three build calls, which fetch them by index, and before
  // showWizard, which expects a title for each step.
  for (int step = 1; step <= w.steps().count(); ++step) page(step);
  buildKind(frame_->sheet()->widget(0));
  buildGeneral(frame_->sheet()->widget(1));
  buildSongs(frame_->sheet()->widget(2));

  const int y = kPageHeight + 10;
  cancelButton(4, y, 45, 14);
  // Room is left for three buttons 49 apart: the first starts at 255, the third at 353, and it
  // ends at 398.
  frame_->placeButtons(*this, kPageX + kPageWidth - 3 * 49, y, 45, 14, 49);
  setOkButton(frame_->button(rt::WizardFrame::Finish));
  // The radio choices reach the form before a step is left, so leaveKindStep decides by what is
  // checked at that moment.
  frame_->setBeforeMove([this] { takeKind(); });
  connect(&w, &RecordForm::redisplay, this, &AlbumWizardWindow::showWizard);
  connect(&w.steps(), &rt::WizardSteps::stepChanged, this, &AlbumWizardWindow::showWizard);
  connect(&w, &RecordForm::focusControl, this, &AlbumWizardWindow::focusControl);
  connect(&w.songs().list(), &PageLoadedBrowse::redisplay, this, &AlbumWizardWindow::showWizard);
}

AlbumWizardWindow::~AlbumWizardWindow() = default;

// ------------------------------------------------------------------------------------------ building

QWidget* AlbumWizardWindow::page(int step) {
  QWidget* p = frame_->addPage(QStringLiteral("Step%1").arg(step));
  auto* picture = new QLabel(p);
  picture->setPixmap(ProgramPicture(wizard().kind() == AlbumWizardForm::Kind::Album ? QStringLiteral("001.gif")
                                                                                     : QStringLiteral("cddbwiz1.gif")));
  picture->setScaledContents(true);
  place(picture, 0, 0, kPictureWidth, kPageHeight - 8);
  // In the album wizard the picture of the last step doubles as a button: eventFilter turns a
  // mouse press on it into loading songs from the clipboard. clipboard_ stays unset in the CDDB
  // wizard.
  if (step == 3 && wizard().kind() == AlbumWizardForm::Kind::Album) {
    picture->setObjectName(QStringLiteral("Clipboard"));
    picture->setCursor(Qt::PointingHandCursor);
    picture->installEventFilter(this);
    clipboard_ = picture;
  }
  auto* title = new QLabel(p);
  title->setObjectName(QStringLiteral("Title"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  place(title, kPageX - 4, 0, kPageWidth - 4, 10);
  // The titles are found again by position, step 1 at index 0, so the pages have to be added in
  // step order.
  titles_.push_back(title);
  return p;
}

QPushButton* AlbumWizardWindow::button(const QString& name, const QString& caption, QWidget* parent, int x, int y,
                                       int width, const std::function<void()>& action) {
  return AlbumCommandButton(*this, wizard().songs(), name, caption, parent, x, y, width, action,
                            [this] { RefreshForm(); });
}

void AlbumWizardWindow::buildKind(QWidget* p) {
  const int x = kPageX - 4;
  if (wizard().kind() == AlbumWizardForm::Kind::CDDB) {
    auto* text = new QLabel(
        QStringLiteral("This wizard examines the inserted CD and asks the CDDB service, over your internet "
                       "connection, for the artist and title information of the disc.\n\n"
                       "After you press Next, the CDDB login name and server can be entered in the disc "
                       "lookup window. How long the lookup takes depends on the server chosen.\n\n"
                       "When the CD is not found, the track information can still be typed in.\n\n"
                       "Press Cancel if you are done adding CDs."),
        p);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    place(text, x, 20, kPageWidth - 8, 150);
    // The CDDB wizard has no radio buttons, so both groups stay unset; takeKind and showWizard
    // test for that.
    return;
  }
  const auto group = [this, p, x](const QString& caption, const QString& name, int y,
                                  std::initializer_list<std::pair<const char*, QString>> radios) {
    auto* box = new QLabel(caption, p);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    place(box, x, y, 150, 10);
    // All the radio buttons share one parent widget, and without a group of their own Qt would let
    // only one of the five be checked.
    auto* g = new QButtonGroup(this);
    g->setObjectName(name);
    // The first radio button sits 14 below the top of the caption and the others follow 13 apart:
    // for the caption at 24 they are at 38 and 51.
    int at = y + 14;
    for (const auto& [radioName, text] : radios) {
      auto* r = new QRadioButton(text, p);
      r->setObjectName(QString::fromLatin1(radioName));
      place(r, x + 10, at, 150, 10);
      g->addButton(r);
      at += 13;
    }
    // Taken at once: the step is redisplayed from the wizard (as the window is activated again) before Next.
    connect(g, &QButtonGroup::buttonClicked, this, [this] { takeKind(); });
    return g;
  };
  artistCount_ = group(QStringLiteral("Number of Artists"), QStringLiteral("ArtistCount"), 24,
                       {{"SingleArtist", kSingleArtistAlbum}, {"Compilation", kCompilationAlbum}});
  discCount_ = group(QStringLiteral("Number of Discs/Sides"), QStringLiteral("DiscCount"), 74,
                     {{"OneDisc", kOneDiscOrSide}, {"MultiDisc", kMultiDiscCD}, {"Cassette", kCassette}});
}

void AlbumWizardWindow::buildGeneral(QWidget* p) {
  AlbumWizardForm& w = wizard();
  const int x = kPageX + 50;
  prompt(QStringLiteral("&Artist*:"), entry(QStringLiteral("ALB:Artist"), x, 20, 180, 12, p), kPageX - 4, 22);
  prompt(QStringLiteral("A&lbum*:"), entry(QStringLiteral("ALB:Album"), x, 36, 180, 12, p), kPageX - 4, 38);
  if (w.kind() == AlbumWizardForm::Kind::CDDB) {
    button(QStringLiteral("SwapName"), QString(), p, x + 184, 19, 14, [&w] { w.SwapArtistName(); })
        ->setToolTip(QStringLiteral("Swap order of artist name"));
    button(QStringLiteral("SwapArtistTitle"), QString(), p, x + 184, 35, 14, [&w] { w.SwapArtistAndTitle(); })
        ->setToolTip(QStringLiteral("Swap artist and title"));
    for (const char* name : {"SwapName", "SwapArtistTitle"}) {
      auto* b = p->findChild<QPushButton*>(QString::fromLatin1(name));
      b->setIcon(style()->standardIcon(QString::fromLatin1(name) == QLatin1String("SwapName")
                                           ? QStyle::SP_BrowserReload
                                           : QStyle::SP_ArrowUp));
    }
  }

  media_ = new QComboBox(p);
  media_->setObjectName(QStringLiteral("ALB:Media"));
  media_->setEditable(true);
  place(media_, x, 52, 90, 12);
  prompt(QStringLiteral("&Media:"), media_, kPageX - 4, 54);
  connect(media_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    // Without this test showWizard would wipe the media: it clears the combo first, the empty text
    // would arrive here, and ALB().Media would be blank before it is shown.
    if (!showing_) ALB().Media = t;
  });
  // A choice from the drop-down list is accepted at once, without waiting for the focus to leave.
  connect(media_, &QComboBox::activated, this, [this] { accepted(QStringLiteral("ALB:Media")); });

  category_ = new QComboBox(p);
  category_->setObjectName(QStringLiteral("CAT:Category"));
  category_->setEditable(true);
  place(category_, x, 68, 130, 12);
  prompt(QStringLiteral("&Category:"), category_, kPageX - 4, 70);
  connect(category_, &QComboBox::currentTextChanged, this, [this, &w](const QString& t) {
    // The category text goes to the form and not to the buffer, since the album record holds a
    // CategoryID.
    if (!showing_) w.setCategoryText(t);
  });
  connect(category_, &QComboBox::activated, this, [this] { accepted(QStringLiteral("CAT:Category")); });
  // A combo's text is accepted as the user leaves it; the focus leaves through the combo, never its entry.
  for (QComboBox* combo : {media_, category_}) {
    // Key events go to the line edit inside the combo, so the filter is set there and eventFilter
    // passes them on in the combo's name.
    combo->lineEdit()->installEventFilter(this);
    connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this, combo] { accepted(combo->objectName()); });
  }

  prompt(QStringLiteral("&File Number:"), entry(QStringLiteral("ALB:FileNumber"), x, 84, 90, 12, p), kPageX - 4, 86);
  prompt(QStringLiteral("&Release Date:"), entry(QStringLiteral("ALB:ReleaseDate"), x, 100, 60, 12, p), kPageX - 4,
         102);

  sideLabel_ = new QLabel(QStringLiteral("Side/Disc:"), p);
  place(sideLabel_, kPageX - 4, 118, 48, 10);
  side_ = new QSpinBox(p);
  side_->setObjectName(QStringLiteral("GLO:Side"));
  side_->setRange(1, kMaximumSide);
  place(side_, x, 116, 30, 12);
  connect(side_, &QSpinBox::valueChanged, this, [this, &w](int v) {
    if (!showing_) w.SideAccepted(v);
  });
  // The side controls are created for both wizards and merely hidden here, so showWizard can set
  // them without a test.
  if (w.kind() == AlbumWizardForm::Kind::CDDB) {
    sideLabel_->hide();
    side_->hide();
  }
  auto* note = new QLabel(QStringLiteral("* - Required Field"), p);
  place(note, kPageX - 4, 140, 100, 10);
}

void AlbumWizardWindow::buildSongs(QWidget* p) {
  AlbumWizardForm& w = wizard();
  AlbumSongList& songs = w.songs();
  songView_ = new BrowseListView(songs.list(), units(), QStringLiteral("Songs"), QStringLiteral("SongsThumb"), p);
  place(songView_, kPageX - 4, 14, kPageWidth - 4, 120);
  songView_->followForm(this, [this] { RefreshForm(); });
  songButtons_ = PlaceSongButtons(*this, songs, p, kPageX - 4, 138, [this] { RefreshForm(); });
  for (auto& [b, name] : songButtons_) {
    // These two buttons get short tips of their own; the others show the list's caption, unless
    // they already came with a tip.
    if (name == QLatin1String("EditAllSongs")) b->setToolTip(QStringLiteral("Edit All Songs"));
    if (name == QLatin1String("Change")) b->setToolTip(QStringLiteral("Edit"));
    if (name != QLatin1String("EditAllSongs") && name != QLatin1String("Change") && b->toolTip().isEmpty())
      b->setToolTip(songs.caption(name));
  }
  QPushButton* read = button(QStringLiteral("ReadCD"), QString(), p, kPageX - 4, 156, 14, [&w] { w.ReadCD(); });
  read->setIcon(ProgramPicture(QStringLiteral("smcd.ico")));
  read->setToolTip(QStringLiteral("Read CD Information"));
  read->setEnabled(AlbumForm::canReadDisc());
  if (w.kind() == AlbumWizardForm::Kind::CDDB) {
    QPushButton* swap = button(QStringLiteral("SwapArtistTitles"), QString(), p, kPageX + 14, 156, 14,
                               [&songs] { songs.list().press(QStringLiteral("SwapArtistTitles")); });
    swap->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    swap->setToolTip(songs.caption(QStringLiteral("SwapArtistTitles")));
    // The CDDB wizard stops here, so printCover_ and nextDisc_ stay unset, and showWizard tests
    // both before use.
    return;
  }
  printCover_ =
      button(QStringLiteral("PrintCover"), QString(), p, kPageX + 14, 156, 14, [&w] { w.PrintQuickCDCover(); });
  printCover_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  printCover_->setToolTip(QStringLiteral("Print Quick CD Cover"));
  nextDisc_ = button(QStringLiteral("NextDisc"), QStringLiteral("Next &Disc or Side"), p, kPageX + 34, 156, 80,
                     [&w] { w.NextDiscOrSide(); });
  // clipboard_ was set when the third page was added, which the constructor does before it calls
  // this method.
  clipboard_->setToolTip(QStringLiteral("Click here to load the songs from a track list on the clipboard"));
}

// ------------------------------------------------------------------------------------------ showing

void AlbumWizardWindow::takeKind() {
  if (!artistCount_) return;
  AlbumWizardForm& w = wizard();
  // With no button checked there is nothing to take, and the form keeps its earlier choice.
  if (QAbstractButton* a = artistCount_->checkedButton()) w.artists = a->text();
  if (QAbstractButton* d = discCount_->checkedButton()) w.discs = d->text();
}

void AlbumWizardWindow::showWizard() {
  // Filling the controls sends signals that can lead back here, so a call made while another is
  // running returns at once.
  if (showing_) return;
  showing_ = true;
  AlbumWizardForm& w = wizard();
  frame_->show();
  for (int step = 1; step <= w.steps().count(); ++step) titles_[size_t(step - 1)]->setText(w.stepTitle(step));
  if (artistCount_) {
    for (QAbstractButton* b : artistCount_->buttons()) b->setChecked(b->text() == w.artists);
    for (QAbstractButton* b : discCount_->buttons()) b->setChecked(b->text() == w.discs);
  }

  media_->clear();
  media_->addItems(w.media());
  media_->setCurrentIndex(w.mediaIndex());
  // The text is set last because choosing an index replaces it; a media name typed by the user
  // that is not in the list therefore stays visible.
  media_->setEditText(ALB().Media);
  category_->clear();
  for (const CategoryChoice& c : w.categories()) category_->addItem(c.name);
  category_->setEditText(w.categoryText());
  // The side shows only in the album wizard, and only after its first step was left with more than
  // one disc or a cassette chosen.
  const bool multi = w.kind() == AlbumWizardForm::Kind::Album && w.sideShown();
  sideLabel_->setVisible(multi);
  side_->setVisible(multi);
  // A changed value would reach SideAccepted and reload the songs, but showing_ holds that back.
  side_->setValue(GLOSide());
  if (nextDisc_) nextDisc_->setVisible(multi);
  if (printCover_) printCover_->setEnabled(AlbumWizardForm::canPrintCover());
  for (auto& [b, name] : songButtons_) b->setEnabled(w.songs().list().enabled(name));
  showing_ = false;
}

void AlbumWizardWindow::RefreshForm() {
  // Nothing is redrawn while all the fields are being checked, nor before the window has first
  // been shown. The list is refreshed ahead of showWizard, which asks it which song buttons are
  // enabled.
  if (form().validatingAll() || !opened_) return;
  wizard().songs().list().refresh();
  showWizard();
}

void AlbumWizardWindow::accepted(const QString& name) {
  // Changes made by showWizard itself are ignored, and the window is redrawn only when leaving the
  // control was accepted.
  if (!showing_ && checkControlLeft(name)) showWizard();
}

// A field that Finish refused is shown on its step; after a store that failed the wizard stays where it is.
void AlbumWizardWindow::focusControl(const QString& name) {
  AlbumWizardForm& w = wizard();
  if (w.checked()) {
    // Next gets the focus through a zero timer, after the current event has been dealt with, so it
    // is not overtaken by focus changes still under way.
    QTimer::singleShot(0, this, [this] { frame_->button(rt::WizardFrame::Next)->setFocus(Qt::OtherFocusReason); });
    return;
  }
  while (w.step() > 2) w.steps().back();
  // The field is found by its object name, so the names given to the controls must match those in
  // wizardDefinition. On the last step the wizard has first gone back to the second, where these
  // fields are.
  if (auto* control = findChild<QWidget*>(name)) control->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------------------------------ events

void AlbumWizardWindow::showEvent(QShowEvent* event) {
  RecordFormWindow::showEvent(event);
  // A window can be shown more than once, for instance after being hidden, but the form is opened
  // only the first time.
  if (opened_) return;
  opened_ = true;
  AlbumWizardForm& w = wizard();
  if (!w.wizardOpened()) {
    // The close is queued because the window is still in the middle of being shown.
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
    return;
  }
  RefreshForm();
  QPushButton* next = frame_->button(rt::WizardFrame::Next);
  next->setFocus(Qt::OtherFocusReason);
  // The click is queued too, so this handler finishes before the disc is read.
  if (w.nextAtOnce()) QMetaObject::invokeMethod(next, &QPushButton::click, Qt::QueuedConnection);
}

bool AlbumWizardWindow::eventFilter(QObject* watched, QEvent* event) {
  // The picture gets its filter before clipboard_ and the combos are set, so events can arrive
  // while those are still null, and each is tested before use.
  if (clipboard_ && watched == clipboard_ && event->type() == QEvent::MouseButtonPress) {
    wizard().LoadFromClipboard();
    RefreshForm();
    return true;
  }
  // The recall key reaches a combo's text as it does an entry.
  for (QComboBox* combo : {media_, category_})
    if (combo && watched == combo->lineEdit()) return RecordFormWindow::eventFilter(combo, event);
  return RecordFormWindow::eventFilter(watched, event);
}

void AlbumWizardWindow::done(int result) {
  // Cancelling and finishing both come through here. When the songs and album stored ahead of time
  // cannot be removed, the window stays open and the user can try again.
  if (!wizard().GiveUp()) return;
  RecordFormWindow::done(result);
}

}  // namespace tvp

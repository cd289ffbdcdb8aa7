/*
 * Edits one song in a tabbed window, or passes the add on to a wizard. UpdateSong() defaults the
 * medium, keeps a copy of the buffer, settles the request and runs the window, while SongForm
 * holds the record logic and the lists. Combos, spins, check boxes and texts write what the user
 * enters into the shared song buffer TUN(), except the category text, which goes to SongForm.
 * showSong() carries the values back into the controls with showing_ set, so that filling them is
 * not taken for typing. The song must be opened and its lists read before the window runs.
 */
#include "catalogue/UpdateSong.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>

#include "foundation/RecordFormWindow.h"
#include "catalogue/SongFields.h"
#include "catalogue/SongForm.h"
#include "foundation/AutoCompleter.h"
#include "foundation/CallerContext.h"
#include "foundation/Settings.h"
#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Procedure.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace tvp {

namespace {

// These are the names under which the wizards are looked up and called through rt::Procedures, so
// they must match the registered names exactly.
const QString kCompilationWizard = QStringLiteral("AddCompilation");
const QString kSingleArtistWizard = QStringLiteral("AddSingleArtist");
// Each text serves as caption, as object name and as the value stored in the song's EndType.
// Changing one would leave songs stored with the old text without a matching radio button.
const char* const kEndTypes[] = {"Slow", "Fast", "Abrupt"};

// Asks for the add mode with three radio buttons. The first is checked from the start, so there is
// an answer even when the window is closed without pressing Ok.
class SelectAddModeWindow : public rt::Window {
 public:
  SelectAddModeWindow() : Window(QStringLiteral("SelectAddMode")) {
    setWindowTitle(QStringLiteral("Select Add Mode"));
    setFixedDesignSize(120, 86);
    auto* group = new QGroupBox(QStringLiteral("Mode"), this);
    place(group, 8, 6, 104, 54);
    int y = 12;
    for (const char* mode : {"Compilation", "Single Artist", "Normal"}) {
      auto* radio = new QRadioButton(QString::fromLatin1(mode), group);
      radio->setObjectName(QString::fromLatin1(mode));
      place(radio, 8, y, 90, 10);
      modes_.push_back(radio);
      y += 13;
    }
    modes_.front()->setChecked(true);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("Ok"));
    ok->setDefault(true);
    place(ok, 67, 66, 45, 14);
    connect(ok, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  }

  // Returns the caption of the checked button, of which addWizard() uses just the first letter;
  // the captions must therefore keep different initials.
  QString chosen() const {
    for (const QRadioButton* r : modes_)
      if (r->isChecked()) return r->text();
    return modes_.front()->text();
  }

 private:
  std::vector<QRadioButton*> modes_;
};

// The add wizard that takes over a plain add of a free song, if any.
QString addWizard(const TunavistRecord& song) {
  // Only the first letter of the setting counts. An empty setting gives a null character, which
  // matches no mode and so leads to the normal form.
  QChar mode = AppSettings.AddMode.isEmpty() ? QChar() : AppSettings.AddMode.front();
  if (mode == QLatin1Char('A')) {
    // The question is put only when title, artist, file number and album are all blank and at
    // least one wizard is registered. A song that already has, say, a title goes straight to the
    // normal form. A setting starting with C or S does not pass through this test.
    const bool empty = song.Title.isBlank() && song.Artist.isBlank() && song.FileNumber.isBlank() && song.Album.isBlank();
    if (!empty || !(rt::Procedures::has(kCompilationWizard) || rt::Procedures::has(kSingleArtistWizard))) return {};
    const QString chosen = SelectAddMode();
    // The answer replaces the setting's letter: "Compilation" gives C, "Single Artist" gives S,
    // and "Normal" gives N, which picks no wizard below.
    mode = chosen.isEmpty() ? QChar() : chosen.front();
  }
  const QString wizard = mode == QLatin1Char('C') ? kCompilationWizard
                         : mode == QLatin1Char('S') ? kSingleArtistWizard
                                                     : QString();
  // A mode whose wizard is not registered falls back to the normal form, since the caller takes an
  // empty name to mean no wizard.
  return rt::Procedures::has(wizard) ? wizard : QString();
}

// The song window: it adds to RecordFormWindow the controls whose values it must move to and from
// the song itself, and refreshes them on redisplay, activation, resizing and change of tab.
class UpdateSongWindow : public RecordFormWindow {
 public:
  // The factory holds `entry` by reference to this constructor's parameter and moves the record
  // out of it. It can therefore run only once, and only while the constructor is still running.
  UpdateSongWindow(bool copy, std::unique_ptr<rt::Record> entry)
      : RecordFormWindow(QStringLiteral("UpdateSong"), [copy, &entry](int request) {
          return std::make_unique<SongForm>(request, copy, std::move(entry));
        }) {
    setWindowTitle(QStringLiteral("Update the Tunavist Database"));
    setHelpTopic(QStringLiteral("UpdateTunavist"));
    setNoMinimumSize();
    setDesignSize(330, 214);
    build();
    connect(&form(), &RecordForm::redisplay, this, &UpdateSongWindow::showSong);
  }

  SongForm& song() const { return static_cast<SongForm&>(form()); }

  // The song form's own opening: the window opens only when the song could be primed and its lists read.
  int runSong() {
    // Opening comes first because the lists belong to an opened form. If it fails, the form's own
    // response is passed on; if windowOpened() fails, the form is closed again and the answer is
    // cancelled. In both cases the window is never run.
    if (!song().open()) {
      setResponse(song().response());
      return song().response();
    }
    if (!song().windowOpened()) {
      song().close();
      setResponse(rt::ResponseCancelled);
      return rt::ResponseCancelled;
    }
    return run(rt::Invocation::Called);
  }

 protected:
  void showEvent(QShowEvent* event) override {
    RecordFormWindow::showEvent(event);
    // A window can be shown more than once, but the label, the locks and the completion are set up
    // at the first showing only.
    if (opened_) return;
    opened_ = true;
    if (!rt::isBlank(AppSettings.UDKPrompt)) udkPrompt_->setText(rt::clip(AppSettings.UDKPrompt) + QLatin1Char(':'));
    // With the album fixed, the album and medium cannot be typed over and the button that copies
    // album details is hidden; the artist has a lock of its own.
    const bool albumFixed = song().albumFixed();
    defaultButton_->setVisible(!albumFixed);
    defaultButton_->setEnabled(rt::Procedures::has(QStringLiteral("SelectAlbum")));
    findChild<QLineEdit*>(QStringLiteral("TUN:Album"))->setEnabled(!albumFixed);
    media_->setEnabled(!albumFixed);
    findChild<QLineEdit*>(QStringLiteral("TUN:Artist"))->setEnabled(!song().artistFixed());
    if (AppSettings.AutoComplete)
      completeFrom(QStringLiteral("TUN:Artist"), Artists, QStringLiteral("ART:K_Artist"), QStringLiteral("ART:Artist"),
                   false);
    showSong();
  }

  void changeEvent(QEvent* event) override {
    RecordFormWindow::changeEvent(event);
    // opened_ keeps out events that arrive before the first showing has set the window up. After
    // that, coming back to this window shows the song afresh, in case its buffer changed
    // meanwhile.
    if (opened_ && event->type() == QEvent::ActivationChange && isActiveWindow()) showSongAgain();
  }

  void resizeEvent(QResizeEvent* event) override {
    RecordFormWindow::resizeEvent(event);
    // Resizing can happen while the constructor is still laying out the window, hence the same
    // guard.
    if (opened_) showSongAgain();
  }

  void keyPressEvent(QKeyEvent* event) override {
    // A bare Escape is taken here before the base class sees it, so that SongFormResult() says
    // Cancel just as it does after the Cancel button. With a modifier held, the key goes to the
    // base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      cancelled();
      return;
    }
    RecordFormWindow::keyPressEvent(event);
  }

 private:
  void build();
  QWidget* page(const QString& caption);
  // blankZero: the picture shows nothing for 0.
  QSpinBox* spin(const char* field, int maximum, QWidget* page, int x, int y, int width, bool blankZero = false);
  QCheckBox* check(const char* field, const char* caption, QWidget* page, int x, int y);
  QPlainTextEdit* text(const char* field, QWidget* page, int x, int y, int width, int height);
  QPushButton* button(const char* name, const QString& tip, QStyle::StandardPixmap icon, QWidget* parent, int x, int y,
                      void (SongForm::*action)());
  void acceptOnLeaving(QWidget* control, const QString& name);
  void accepted(const QString& name);
  void cancelled() {
    // The result is set before the form is cancelled, so that code run by the cancelling already
    // finds it.
    SongFormResult() = QStringLiteral("Cancel");
    form().cancel();
  }
  void showSongAgain() {
    // The category text must be brought up to date first, because showSong() copies it into the
    // combo.
    song().showSongCategory();
    showSong();
  }
  void showSong();

  QTabWidget* sheet_ = nullptr;
  QComboBox* media_ = nullptr;
  QComboBox* category_ = nullptr;
  QLabel* udkPrompt_ = nullptr;
  QLabel* sideShown_ = nullptr;
  QLabel* trackShown_ = nullptr;
  QPushButton* defaultButton_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QButtonGroup* endType_ = nullptr;
  // The three lists pair a control with its field name, so that showSong() can load every one in a
  // loop. The helpers that create the controls fill the lists.
  std::vector<std::pair<QSpinBox*, QString>> spins_;
  std::vector<std::pair<QCheckBox*, QString>> checks_;
  std::vector<std::pair<QPlainTextEdit*, QString>> texts_;
  std::vector<QPushButton*> playButtons_;
  bool opened_ = false;
  // True while showSong() fills the controls; their change handlers then leave the song buffer
  // alone.
  bool showing_ = false;
};

QWidget* UpdateSongWindow::page(const QString& caption) {
  auto* p = new QWidget;
  sheet_->addTab(p, caption);
  return p;
}

QSpinBox* UpdateSongWindow::spin(const char* field, int maximum, QWidget* parent, int x, int y, int width,
                                 bool blankZero) {
  const QString name = QString::fromLatin1(field);
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(0, maximum);
  // Qt shows the special text at the minimum, here 0. It is a space because Qt takes an empty
  // string to mean that there is no special text.
  if (blankZero) s->setSpecialValueText(QStringLiteral(" "));
  place(s, x, y, width, 12);
  spins_.emplace_back(s, name);
  // The value goes into the buffer at each step or keystroke Qt reports, whereas the field's check
  // waits until the control is left.
  connect(s, &QSpinBox::valueChanged, this, [this, name](int v) {
    if (!showing_) TUN().set(name, rt::Value(qint64(v)));
  });
  acceptOnLeaving(s, name);
  return s;
}

QCheckBox* UpdateSongWindow::check(const char* field, const char* caption, QWidget* parent, int x, int y) {
  const QString name = QString::fromLatin1(field);
  auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
  c->setObjectName(name);
  place(c, x, y, 60, 10);
  checks_.emplace_back(c, name);
  connect(c, &QCheckBox::toggled, this, [this, name](bool on) {
    if (!showing_) TUN().set(name, rt::Value(qint64(on ? 1 : 0)));
  });
  return c;
}

QPlainTextEdit* UpdateSongWindow::text(const char* field, QWidget* parent, int x, int y, int width, int height) {
  const QString name = QString::fromLatin1(field);
  auto* t = new QPlainTextEdit(parent);
  t->setObjectName(name);
  // Tab moves on to the next control instead of being typed into the text.
  t->setTabChangesFocus(true);
  place(t, x, y, width, height);
  texts_.emplace_back(t, name);
  connect(t, &QPlainTextEdit::textChanged, this, [this, t, name] {
    if (!showing_) TUN().set(name, rt::Value(t->toPlainText()));
  });
  return t;
}

QPushButton* UpdateSongWindow::button(const char* name, const QString& tip, QStyle::StandardPixmap icon,
                                      QWidget* parent, int x, int y, void (SongForm::*action)()) {
  auto* b = new QPushButton(style()->standardIcon(icon), QString(), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  // Keeps Enter for the window's default button rather than this one.
  b->setAutoDefault(false);
  place(b, x, y, 16, 14);
  connect(b, &QPushButton::clicked, this, [this, action] { (song().*action)(); });
  return b;
}

// A control's check runs when the user leaves it, unless for OK, whose pass checks every control, or for
// Cancel.
void UpdateSongWindow::acceptOnLeaving(QWidget* control, const QString& name) {
  // Line edits and spins each declare their own editingFinished signal, hence the two casts. Any
  // other widget is passed over without a check, which is why editable combos hand in their line
  // edit.
  if (auto* entry = qobject_cast<QLineEdit*>(control))
    connect(entry, &QLineEdit::editingFinished, this, [this, name] { accepted(name); });
  else if (auto* s = qobject_cast<QSpinBox*>(control))
    connect(s, &QSpinBox::editingFinished, this, [this, name] { accepted(name); });
}

void UpdateSongWindow::accepted(const QString& name) { checkControlLeft(name); }

// Creates the pages and their controls without loading any values. Field names double as object
// names, and showEvent() finds the album and artist entries by them, so a renamed field must be
// renamed there too.
void UpdateSongWindow::build() {
  sheet_ = new QTabWidget(this);
  sheet_->setObjectName(QStringLiteral("Sheet"));
  place(sheet_, 4, 4, 322, 172);

  QWidget* general = page(QStringLiteral("&General"));
  auto entryOn = [&](const char* field, QWidget* p, int x, int y, int width) {
    QLineEdit* e = entry(QString::fromLatin1(field), x, y, width, 12, p);
    acceptOnLeaving(e, QString::fromLatin1(field));
    return e;
  };
  prompt(QStringLiteral("&Artist:"), entryOn("TUN:Artist", general, 62, 6, 210), 6, 8);
  button("SwapName", QStringLiteral("Swap order of artist name"), QStyle::SP_BrowserReload, general, 276, 5,
         &SongForm::SwapArtistName);
  prompt(QStringLiteral("&Title:"), entryOn("TUN:Title", general, 62, 22, 210), 6, 24);
  button("SwapArtistTitle", QStringLiteral("Swap artist and title"), QStyle::SP_ArrowUp, general, 276, 21,
         &SongForm::SwapArtistAndTitle);
  prompt(QStringLiteral("&Album:"), entryOn("TUN:Album", general, 62, 38, 210), 6, 40);
  media_ = new QComboBox(general);
  media_->setObjectName(QStringLiteral("TUN:Media"));
  media_->setEditable(true);
  rt::limitWidth(media_->lineEdit(), 20);
  place(media_, 62, 54, 90, 12);
  prompt(QStringLiteral("&Media:"), media_, 6, 56);
  connect(media_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!showing_) TUN().Media = t;
  });
  acceptOnLeaving(media_->lineEdit(), QStringLiteral("TUN:Media"));
  prompt(QStringLiteral("T&ime:"), entryOn("TUN:Time", general, 212, 54, 60), 166, 56);
  prompt(QStringLiteral("&File Number:"), entryOn("TUN:FileNumber", general, 62, 70, 90), 6, 72);
  prompt(QStringLiteral("&Release Date:"), entryOn("TUN:ReleaseDate", general, 212, 70, 60), 166, 72);
  category_ = new QComboBox(general);
  category_->setObjectName(QStringLiteral("CAT:Category"));
  category_->setEditable(true);
  rt::limitWidth(category_->lineEdit(), 30);
  place(category_, 62, 86, 120, 12);
  prompt(QStringLiteral("&Category:"), category_, 6, 88);
  // The combo holds a category's name, not a buffer field, so the text is handed to the form;
  // showSong() reads it back through categoryText().
  connect(category_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!showing_) song().setCategoryText(t);
  });
  acceptOnLeaving(category_->lineEdit(), QStringLiteral("CAT:Category"));
  prompt(QStringLiteral("Track &Number:"), spin("TUN:TrackNumber", 255, general, 62, 102, 36), 6, 104);
  prompt(QStringLiteral("&Side/Disc:"), spin("TUN:Side", 255, general, 166, 102, 36, true), 120, 104);

  QWidget* dj = page(QStringLiteral("DJ"));
  prompt(QStringLiteral("Beats Per Minute:"), spin("TUN:BeatsPerMinute", 9999, dj, 90, 6, 40, true), 6, 8);
  prompt(QStringLiteral("Highest Chart Number:"), spin("TUN:ChartNumber", 255, dj, 90, 22, 40, true), 6, 24);
  prompt(QStringLiteral("Mix:"), entryOn("TUN:Mix", dj, 90, 38, 140), 6, 40);
  prompt(QStringLiteral("Style:"), entryOn("TUN:Style", dj, 90, 54, 140), 6, 56);
  prompt(QStringLiteral("Rating:"), spin("TUN:Rating", 255, dj, 90, 70, 40, true), 6, 72);
  prompt(QStringLiteral("In/Out:"), entryOn("TUN:InOut", dj, 90, 86, 100), 6, 88);
  check("TUN:Skips", "Skips", dj, 240, 8);
  check("TUN:DoNotPlay", "Do Not Play", dj, 240, 22);
  check("TUN:Live", "Live", dj, 240, 36);
  auto* ending = new QGroupBox(QStringLiteral("Type of Ending"), dj);
  ending->setObjectName(QStringLiteral("TUN:EndType"));
  place(ending, 240, 54, 70, 56);
  endType_ = new QButtonGroup(this);
  int y = 12;
  for (const char* type : kEndTypes) {
    auto* radio = new QRadioButton(QString::fromLatin1(type), ending);
    radio->setObjectName(QString::fromLatin1(type));
    place(radio, 8, y, 56, 10);
    endType_->addButton(radio);
    y += 13;
  }
  // buttonClicked comes from a click and not from setChecked(), so loading a song does not write
  // its ending back.
  connect(endType_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
    if (!showing_) TUN().EndType = b->text();
  });

  QWidget* recording = page(QStringLiteral("Recording/Performance"));
  prompt(QStringLiteral("Recording Information:"), text("TUN:Recording", recording, 90, 6, 220, 44), 6, 8);
  prompt(QStringLiteral("Composer:"), entryOn("TUN:Composer", recording, 90, 54, 220), 6, 56);
  prompt(QStringLiteral("Performance Notes:"), text("TUN:PerformanceNotes", recording, 90, 70, 220, 44), 6, 72);

  QWidget* custom = page(QStringLiteral("Custom"));
  QLineEdit* udk = entryOn("TUN:UserDefinedKeyField", custom, 100, 6, 140);
  udk->setToolTip(QStringLiteral("See File/Preferences/Customization to label this field to suit your needs"));
  udkPrompt_ = prompt(QStringLiteral("User Defined Key Field:"), udk, 6, 8);
  prompt(QStringLiteral("Additional Information 1:"), entryOn("TUN:AdditionalInformation1", custom, 100, 22, 210), 6, 24);
  prompt(QStringLiteral("Additional Information 2:"), entryOn("TUN:AdditionalInformation2", custom, 100, 38, 210), 6, 40);
  prompt(QStringLiteral("Additional Information 3:"), entryOn("TUN:AdditionalInformation3", custom, 100, 54, 210), 6, 56);

  text("TUN:Notes", page(QStringLiteral("&Notes")), 6, 6, 304, 140);

  QWidget* files = page(QStringLiteral("Associated Files"));
  prompt(QStringLiteral("WAV/MP3 File:"), entryOn("TUN:AssociatedWAVFile", files, 60, 6, 230), 6, 8);
  auto* browse = new QPushButton(QStringLiteral("..."), files);
  browse->setObjectName(QStringLiteral("Browse"));
  browse->setToolTip(QStringLiteral("Browse and select"));
  browse->setAutoDefault(false);
  place(browse, 294, 5, 16, 14);
  connect(browse, &QPushButton::clicked, this, [this] { song().ChooseSoundFile(); });
  // Kept together because showSong() enables or disables all three by the one answer of
  // playEnabled().
  playButtons_ = {
      button("PlayWave", QStringLiteral("Play WAV file"), QStyle::SP_MediaPlay, files, 60, 24, &SongForm::PlaySoundFile),
      button("PlayWithPlayer", QStringLiteral("Play using associated player (Windows Explorer File Type)"),
             QStyle::SP_MediaVolume, files, 80, 24, &SongForm::PlayWithPlayer),
      button("OpenWithExplorer", QStringLiteral("Open using Windows Explorer"), QStyle::SP_DirOpenIcon, files, 100, 24,
             &SongForm::OpenSoundFile)};

  // The side and track labels and the album button are children of the window and lie below the
  // sheet, so they stay in view whichever tab is open.
  sideShown_ = new QLabel(this);
  sideShown_->setObjectName(QStringLiteral("SideShown"));
  place(sideShown_, 8, 182, 20, 10);
  trackShown_ = new QLabel(this);
  trackShown_->setObjectName(QStringLiteral("TrackShown"));
  place(trackShown_, 30, 182, 20, 10);
  defaultButton_ = button("DefaultWithAlbum", QStringLiteral("Default with Album Information"),
                          QStyle::SP_FileDialogDetailedView, this, 60, 180, &SongForm::DefaultWithAlbum);
  ok_ = okButton(228, 194, 45, 14);
  cancel_ = cancelButton(278, 194, 45, 14);
  connect(cancel_, &QPushButton::clicked, this, [] { SongFormResult() = QStringLiteral("Cancel"); });
  // Connected after the pages are in place: adding the first page already changes the current tab,
  // and showing the song then would reach controls not yet created.
  connect(sheet_, &QTabWidget::currentChanged, this, [this] { showSongAgain(); });
}

// Shows what RecordFormWindow's entries do not: combos, spins, check boxes, the ending, the texts.
void UpdateSongWindow::showSong() {
  showing_ = true;
  const TunavistRecord& tun = TUN();
  const SongForm& f = song();
  QStringList names;
  for (const CategoryChoice& c : f.categories()) names << c.name;
  for (auto [combo, items] : {std::pair{media_, f.media()}, std::pair{category_, names}}) {
    // A combo is refilled only when its items differ from the form's list. Clearing also empties
    // the edit text, so the current medium and category must be set after this loop, not before.
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    if (shown != items) {
      combo->clear();
      combo->addItems(items);
    }
  }
  // Setting equal text again would move the cursor while the user is typing, so it is set only
  // when different.
  if (media_->currentText() != tun.Media.text()) media_->setCurrentText(tun.Media);
  if (category_->currentText() != f.categoryText()) category_->setCurrentText(f.categoryText());
  for (auto& [s, name] : spins_) s->setValue(int(tun.get(name).toInt()));
  for (auto& [c, name] : checks_) c->setChecked(tun.get(name).toInt() != 0);
  for (QAbstractButton* b : endType_->buttons())
    if (b->text() == tun.EndType.text()) b->setChecked(true);
  // An exclusive group does not let its checked button be unchecked. For a song without an ending
  // the rule is lifted, the button cleared and the rule restored.
  if (tun.EndType.isBlank() && endType_->checkedButton()) {
    endType_->setExclusive(false);
    endType_->checkedButton()->setChecked(false);
    endType_->setExclusive(true);
  }
  // Replacing a text resets its cursor and undo history, so an unchanged one is left alone.
  for (auto& [t, name] : texts_)
    if (t->toPlainText() != tun.get(name).toText()) t->setPlainText(tun.get(name).toText());
  sideShown_->setText(rt::formatPicture(rt::Value(qint64(tun.Side)), QStringLiteral("@p<<-pb")));
  trackShown_->setText(rt::formatPicture(rt::Value(qint64(tun.TrackNumber)), QStringLiteral("@n3")));
  for (QPushButton* b : playButtons_) b->setEnabled(f.playEnabled());
  showing_ = false;
}

}  // namespace

QString SelectAddMode() {
  SelectAddModeWindow w;
  w.run(rt::Invocation::Called);
  return w.chosen();
}

int UpdateSong() {
  ThreadInstance() = rt::Thread::current().number();
  TunavistRecord& tun = TUN();
  // The default goes in before the buffer is cloned, so the copy given to the form has the medium
  // too.
  if (tun.Media.isBlank()) tun.Media = QStringLiteral("CD");
  std::unique_ptr<rt::Record> entry = tun.clone();
  // Changes, deletions, copies and songs of an album skip the wizards and go on to the form.
  if (rt::RequestCode() == rt::RequestInsert && SongAlbumContext() == FreeSong) {
    const QString wizard = addWizard(tun);
    if (!wizard.isEmpty()) {
      // The add-mode question is a window of its own and took the request; the wizard is asked to insert.
      rt::RequestCode() = rt::RequestInsert;
      rt::Procedures::call(wizard);
      // Once the wizard returns, its request is cleared and the response set to cancelled,
      // whatever the wizard left there, since this form stored no song itself.
      rt::RequestCode() = 0;
      rt::ResponseCode() = rt::ResponseCancelled;
      return rt::ResponseCancelled;
    }
  }
  // The copy flag has to be read before the request is rewritten. The form then works as an
  // insert, and the flag alone tells it that the song is a copy.
  const bool copy = rt::RequestCode() == rt::RequestCopy;
  if (copy) rt::RequestCode() = rt::RequestInsert;
  UpdateSongWindow w(copy, std::move(entry));
  return w.runSong();
}

}  // namespace tvp

/*
 * Puts an add wizard on screen and keeps its widgets in step with the AddWizardForm and the track
 * list behind them. Edits go from the widgets into the form or the song buffer TUN(); the
 * redisplay signals of the form and the list lead to showWizard, which writes the state back to
 * the widgets. runWizard runs the form's start before the window is shown, showEvent then opens
 * form and list once, and done finishes with the form's ended. Until opened_ is set, refresh and
 * accepted do nothing.
 */
#include "disc/AddWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include "foundation/BrowseWindow.h"
#include "foundation/Tables.h"

namespace tvp {

namespace {

// The sheet's size in design units. The window adds 26 to the height: the sheet ends at 4 + 170 =
// 174, the buttons take 178 to 192, and 4 are left below.
constexpr int kPageWidth = 300;
constexpr int kPageHeight = 170;

QString procedureOf(AddWizardKind kind) {
  return kind == AddWizardKind::Compilation ? QStringLiteral("AddCompilation") : QStringLiteral("AddSingleArtist");
}

}  // namespace

// The factory makes an AddWizardForm, which is what the cast in wizard() relies on. build comes
// before the redisplay connections because showWizard uses the boxes without testing for null.
AddWizardWindow::AddWizardWindow(AddWizardKind kind)
    : RecordFormWindow(procedureOf(kind), [kind](int request) { return std::make_unique<AddWizardForm>(kind, request); }),
      tracks_(new AddWizardTracks(kind, this)) {
  setHelpTopic(QStringLiteral("UpdateTunavist"));
  if (kind == AddWizardKind::Compilation) setKeepsNoPosition();
  setDesignSize(kPageWidth + 8, kPageHeight + 26);
  build();
  connect(&wizard(), &RecordForm::redisplay, this, &AddWizardWindow::showWizard);
  connect(&tracks_->list(), &PageLoadedBrowse::redisplay, this, &AddWizardWindow::showWizard);
  connect(&tracks_->list(), &PageLoadedBrowse::closeRequested, this, [this] { wizard().cancel(); });
}

AddWizardWindow::~AddWizardWindow() = default;

// Picking an item sends activated and leaving typed text sends editingFinished, so both lead to
// accepted. The name must match a control of the form's definition, where accepted looks up the
// check.
QComboBox* AddWizardWindow::combo(const QString& name, QWidget* page, int x, int y, int width) {
  auto* c = new QComboBox(page);
  c->setObjectName(name);
  c->setEditable(true);
  place(c, x, y, width, 12);
  connect(c, &QComboBox::activated, this, [this, name] { accepted(name); });
  connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, name] { accepted(name); });
  return c;
}

void AddWizardWindow::build() {
  const bool compilation = wizard().kind() == AddWizardKind::Compilation;
  sheet_ = new QTabWidget(this);
  sheet_->setObjectName(QStringLiteral("Sheet"));
  place(sheet_, 4, 4, kPageWidth, kPageHeight);

  auto* general = new QWidget(sheet_);
  sheet_->addTab(general, QStringLiteral("&General"));
  // The entries stand clear of the longest prompt, "Compilation Name:".
  constexpr int x = 80;
  // Rows are 18 units apart. With the artist row Album stands at 28 and Media at 100; without it
  // they move up to 10 and 82.
  int y = 10;
  if (!compilation) {
    prompt(QStringLiteral("&Artist:"), entry(QStringLiteral("TUN:Artist"), x, y, 200, 12, general), 8, y + 2);
    completeFrom(QStringLiteral("TUN:Artist"), Artists, QStringLiteral("ART:K_Artist"), QStringLiteral("ART:Artist"),
                 true);
    y += 18;
  }
  prompt(compilation ? QStringLiteral("&Compilation Name:") : QStringLiteral("A&lbum:"),
         entry(QStringLiteral("TUN:Album"), x, y, 200, 12, general), 8, y + 2);
  y += 18;
  prompt(QStringLiteral("&Release Date:"), entry(QStringLiteral("TUN:ReleaseDate"), x, y, 60, 12, general), 8, y + 2);
  y += 18;
  prompt(QStringLiteral("&File Number:"), entry(QStringLiteral("TUN:FileNumber"), x, y, 90, 12, general), 8, y + 2);
  y += 18;
  category_ = combo(QStringLiteral("CAT:Category"), general, x, y, 120);
  prompt(QStringLiteral("&Category:"), category_, 8, y + 2);
  // Typing changes only the form's text; TUN().CategoryID stays as it is until acceptCategory
  // takes the name.
  connect(category_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!showing_) wizard().setCategoryText(t);
  });
  y += 18;
  media_ = combo(QStringLiteral("TUN:Media"), general, x, y, 80);
  prompt(QStringLiteral("&Media:"), media_, 8, y + 2);
  // The medium goes straight into the song buffer, where acceptMedia reads it.
  connect(media_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (!showing_) TUN().Media = t;
  });

  auto* songs = new QWidget(sheet_);
  sheet_->addTab(songs, QStringLiteral("&Songs"));
  buildSongs(songs);

  addToAlbums_ = new QCheckBox(QStringLiteral("Add Information to Album Database"), this);
  addToAlbums_->setObjectName(QStringLiteral("AddToAlbums"));
  place(addToAlbums_, 6, kPageHeight + 10, 160, 10);
  connect(addToAlbums_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_) wizard().setAddToAlbums(on);
  });

  QPushButton* ok = okButton(kPageWidth - 92, kPageHeight + 8, 45, 14);
  // OK finishes the album rather than storing the form's record.
  disconnect(ok, &QPushButton::clicked, &form(), nullptr);
  connect(ok, &QPushButton::clicked, &wizard(), &AddWizardForm::pressOk);
  cancel_ = cancelButton(kPageWidth - 43, kPageHeight + 8, 45, 14);
  connect(sheet_, &QTabWidget::currentChanged, this, [this] { refresh(); });
}

// A button's object name is also its command: the list's press and enabled and the caption lookup
// all take it, so a renamed button loses its action.
void AddWizardWindow::buildSongs(QWidget* page) {
  PageLoadedBrowse& list = tracks_->list();
  trackView_ = new BrowseListView(list, units(), QStringLiteral("Tracks"), QStringLiteral("TracksThumb"), page);
  place(trackView_, 4, 4, kPageWidth - 12, 110);
  trackView_->followForm(this, [this] { refresh(); });
  struct TrackButton {
    const char* name;
    int width;
    QStyle::StandardPixmap icon;  // SP_CustomBase: a captioned button
  };
  constexpr auto captioned = QStyle::SP_CustomBase;
  // The empty entry pads the second row to five and is skipped below. With gaps of 4 after
  // captions and 2 after icons the first row starts its buttons at 4, 48, 92, 136 and 152.
  const TrackButton rows[2][5] = {
      {{"Insert", 40, captioned},
       {"Change", 40, captioned},
       {"Delete", 40, captioned},
       {"MoveUp", 14, QStyle::SP_ArrowUp},
       {"MoveTop", 14, QStyle::SP_MediaSkipBackward}},
      {{"ReadCD", 120, captioned},
       {"EditAll", 60, captioned},
       {"MoveDown", 14, QStyle::SP_ArrowDown},
       {"MoveBottom", 14, QStyle::SP_MediaSkipForward},
       {nullptr, 0, captioned}}};
  int y = 118;
  for (const auto& row : rows) {
    int x = 4;
    for (const TrackButton& t : row) {
      if (!t.name) continue;
      const QString name = QString::fromLatin1(t.name);
      auto* b = new QPushButton(page);
      b->setObjectName(name);
      b->setAutoDefault(false);
      if (t.icon == captioned) {
        b->setText(tracks_->caption(name));
      } else {
        b->setIcon(style()->standardIcon(t.icon));
        b->setToolTip(tracks_->caption(name));
      }
      place(b, x, y, t.width, 14);
      x += t.width + (t.icon == captioned ? 4 : 2);
      connect(b, &QPushButton::clicked, this, [this, &list, name] {
        list.press(name);
        refresh();
      });
      trackButtons_.emplace_back(b, name);
    }
    y += 18;
  }
}

// A refused start never reaches run, and so never done; ended is therefore called here to undo
// what the form's constructor set. A started window has no caller to delete it, so it deletes
// itself once control is back in the event loop.
int AddWizardWindow::runWizard(rt::Invocation how) {
  if (!wizard().start()) {
    wizard().ended();
    setResponse(rt::ResponseCancelled);
    if (how == rt::Invocation::Started) deleteLater();
    return rt::ResponseCancelled;
  }
  return run(how);
}

// showing_ must cover the whole refill: clearing the media box changes its text, and the handler
// in build would otherwise empty TUN().Media before it is read here.
void AddWizardWindow::showWizard() {
  showing_ = true;
  AddWizardForm& form = wizard();
  media_->clear();
  media_->addItems(form.media());
  // The index is -1 for a medium missing from the list. Setting the index changes the text as
  // well, so the edit text is set after it and shows the stored medium either way.
  media_->setCurrentIndex(int(form.media().indexOf(TUN().Media.text())));
  media_->setEditText(TUN().Media);
  category_->clear();
  for (const CategoryChoice& c : form.categories()) category_->addItem(c.name);
  category_->setEditText(form.categoryText());
  addToAlbums_->setChecked(form.addToAlbums());
  for (auto& [b, name] : trackButtons_) b->setEnabled(tracks_->list().enabled(name));
  showing_ = false;
}

// The category text is derived again from TUN().CategoryID before showWizard displays it. During
// the form's full check nothing is refilled, so the boxes keep what is being checked.
void AddWizardWindow::refresh() {
  if (form().validatingAll() || !opened_) return;
  wizard().showSongCategory();
  tracks_->list().refresh();
  showWizard();
}

// A box is checked as the user leaves it, but not on the way to OK (whose pass checks it) or Cancel.
void AddWizardWindow::accepted(const QString& name) {
  // A check may ask the user something, and the box losing focus to the question sends
  // editingFinished again; checking_ stops that second run.
  if (checking_ || showing_ || !opened_ || form().validatingAll()) return;
  // Null means the focus is on no widget of the program; the check then goes ahead.
  const QWidget* to = QApplication::focusWidget();
  if (to && (to == cancel_ || to->objectName() == QLatin1String("OK"))) return;
  for (const FormControl& c : form().definition().controls)
    if (c.name == name && c.accepted) {
      checking_ = true;
      const bool ok = c.accepted();
      checking_ = false;
      // The focus change that led here may still be under way, so moving it back waits for the
      // next pass of the event loop. The box is looked up again by name at that point.
      if (!ok)
        QTimer::singleShot(0, this, [this, name] {
          if (auto* w = findChild<QWidget*>(name)) w->setFocus(Qt::OtherFocusReason);
        });
      showWizard();
      return;
    }
}

// A window can be shown more than once; the two flags let the opening run only the first time,
// whether it succeeded or not.
void AddWizardWindow::showEvent(QShowEvent* event) {
  RecordFormWindow::showEvent(event);
  if (opened_ || refused_) return;
  setWindowTitle(wizard().caption());
  // A wizard that could not open reads no tracks on its way out.
  if (!wizard().windowOpened()) {
    refused_ = true;
    // Queued so that the show event finishes before the dialog is closed.
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
    return;
  }
  // Must be set before refresh, which returns at once without it. By now the form has made its
  // number the thread's instance, before the list is told that the window is open.
  opened_ = true;
  tracks_->list().windowOpened();
  refresh();
}

// When the user chooses to stay, nothing has been released: the instance number and the setting
// remain in force until a later call gets through.
void AddWizardWindow::done(int result) {
  if (!wizard().mayClose()) return;
  RecordFormWindow::done(result);
  wizard().ended();
}

// A started window outlives this call, so only a called one is deleted here, after its result has
// been taken.
int AddSingleArtist(rt::Invocation how) {
  auto* w = new AddWizardWindow(AddWizardKind::SingleArtist);
  const int result = w->runWizard(how);
  if (how == rt::Invocation::Called) delete w;
  return result;
}

int AddCompilation(rt::Invocation how) {
  auto* w = new AddWizardWindow(AddWizardKind::Compilation);
  const int result = w->runWizard(how);
  if (how == rt::Invocation::Called) delete w;
  return result;
}

}  // namespace tvp

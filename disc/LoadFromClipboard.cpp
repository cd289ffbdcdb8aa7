/*
 * Chooses an album and loads the clipboard's track list into it. The album comes from the wizard,
 * from the typed file number or from the picker; each way leaves it in the shared buffer ALB() and
 * ends in LoadIntoAlbum(), which reads the record again before the songs are loaded. The other
 * windows are called by procedure name, and their buttons are disabled when no such procedure is
 * registered.
 */
#include "disc/LoadFromClipboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "disc/AlbumFileNumber.h"
#include "disc/LoadSongsFromClipboard.h"
#include "foundation/Tables.h"
#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const QString kProcedure = QStringLiteral("LoadFromClipboard");
const QString kAlbumWizard = QStringLiteral("AlbumWizard");
const QString kSelectAlbum = QStringLiteral("SelectAlbum");
const QString kBrowseAlbumsAndSongs = QStringLiteral("BrowseAlbumsAndSongs");
constexpr int kFileNumberWidth = 30;

}  // namespace

void LoadFromClipboard(rt::Invocation how) { rt::openWindow<LoadFromClipboardWindow>(how); }

LoadFromClipboardWindow::LoadFromClipboardWindow() : rt::Window(kProcedure), tables_{&Album, &Tunavist} {
  setWindowTitle(QStringLiteral("Load From Directory"));
  setFixedDesignSize(252, 112);

  // Each line of text moves y down by 9, giving 6, 15, 24 and 33, so the last one ends at 42,
  // above the buttons at 48.
  int y = 6;
  for (const char* text : {"This function will load an Album record with the track names (MP3/WAV) found",
                           "on the clipboard.  The format should be ARTIST-TITLE(ENTER).",
                           "Sample use:  Highlight song entries in Adaptec Easy CD Creator and press CTRL-V.",
                           "then use this function."}) {
    place(new QLabel(QString::fromLatin1(text), this), 6, y, 0, 9);
    y += 9;
  }

  QPushButton* wizard =
      button(QStringLiteral("AddAlbumWizard"), QStringLiteral("&Add Album Wizard"), 6, 48, 80, 14,
             &LoadFromClipboardWindow::AddAlbumWizard);
  wizard->setEnabled(rt::Procedures::has(kAlbumWizard));
  useExisting_ = button(QStringLiteral("UseExistingAlbum"), QStringLiteral("&Use Existing Album"), 90, 48, 80, 14,
                        &LoadFromClipboardWindow::UseExistingAlbum);

  fileNumber_ = new QLineEdit(this);
  fileNumber_->setObjectName(QStringLiteral("ALB:FileNumber"));
  rt::limitWidth(fileNumber_, kFileNumberWidth);
  auto* prompt = new QLabel(QStringLiteral("File Number:"), this);
  prompt->setBuddy(fileNumber_);
  place(prompt, 6, 72, 0, 10);
  place(fileNumber_, 56, 70, 114, 12);
  connect(fileNumber_, &QLineEdit::editingFinished, this, &LoadFromClipboardWindow::FileNumberAccepted);
  // Browsing disables "Use Existing Album" while no file number is entered; entering one enables it.
  connect(fileNumber_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // This handler just enables the button; emptying the entry, as LoadIntoAlbum() does after a
    // load, leaves the button's state alone.
    if (!rt::isBlank(text)) useExisting_->setEnabled(true);
  });
  lookup_ = button(QStringLiteral("LookupFileNumber"), QStringLiteral("..."), 172, 69, 14, 14,
                   &LoadFromClipboardWindow::LookupFileNumber);
  // The enabled state also serves as the sign that the picker exists: UseExistingAlbum() and
  // FileNumberAccepted() read it.
  lookup_->setEnabled(rt::Procedures::has(kSelectAlbum));

  QPushButton* browse = button(QStringLiteral("BrowseAlbumsSongs"), QStringLiteral("&Browse Albums/Songs"), 6, 92,
                               90, 14, &LoadFromClipboardWindow::BrowseAlbumsSongs);
  browse->setEnabled(rt::Procedures::has(kBrowseAlbumsAndSongs));
  QPushButton* close = new QPushButton(QStringLiteral("Cl&ose"), this);
  close->setObjectName(QStringLiteral("Close"));
  close->setAutoDefault(false);
  place(close, 201, 92, 45, 14);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  keepPosition();
}

// With auto-default off, Enter in the file number entry finishes the editing without also pressing
// one of these buttons.
QPushButton* LoadFromClipboardWindow::button(const QString& name, const QString& text, int x, int y, int width,
                                             int height, void (LoadFromClipboardWindow::*action)()) {
  auto* b = new QPushButton(text, this);
  b->setObjectName(name);
  b->setAutoDefault(false);
  place(b, x, y, width, height);
  connect(b, &QPushButton::clicked, this, action);
  return b;
}

void LoadFromClipboardWindow::AddAlbumWizard() {
  // The request is set before the call, as it tells the wizard to add an album rather than open
  // one.
  rt::RequestCode() = rt::RequestInsert;
  rt::Procedures::call(kAlbumWizard);
  // The result is kept before the entry is filled, because setText runs the textChanged handler in
  // between.
  const bool completed = rt::ResponseCode() == rt::ResponseCompleted;
  fileNumber_->setText(ALB().FileNumber.text());
  // The new album itself, not the first one that happens to share its file number.
  if (completed) LoadIntoAlbum();
}

void LoadFromClipboardWindow::UseExistingAlbum() {
  if (rt::isBlank(fileNumber_->text())) {
    // The picker route does its own loading, so this method returns after it. Without a picker, a
    // blank file number does nothing.
    if (lookup_->isEnabled()) LookupFileNumber();
    return;
  }
  // A successful search leaves the album in ALB(), where LoadIntoAlbum() takes it from.
  if (!FindAlbumByFileNumber(fileNumber_->text())) {
    notFound();
    return;
  }
  LoadIntoAlbum();
}

void LoadFromClipboardWindow::FileNumberAccepted() { AcceptFileNumber(*fileNumber_, lookup_->isEnabled()); }

void LoadFromClipboardWindow::LookupFileNumber() {
  // When no album is picked, the entry stays as it was and nothing is loaded.
  if (!PickAlbum(fileNumber_->text())) return;
  fileNumber_->setText(ALB().FileNumber.text());
  // The album chosen, even when its file number is blank or shared with another album.
  LoadIntoAlbum();
}

void LoadFromClipboardWindow::BrowseAlbumsSongs() {
  useExisting_->setEnabled(!rt::isBlank(fileNumber_->text()));
  rt::Procedures::call(kBrowseAlbumsAndSongs);
}

void LoadFromClipboardWindow::LoadIntoAlbum() {
  AlbumRecord& album = ALB();
  // An AlbumID of 0 means that the buffer holds no stored album, so no read is tried. Otherwise
  // the record is read by its identifier, which tells apart albums that share a file number.
  if (album.AlbumID == 0 || !Album.get(album, AlbumRecord::KeyAlbumID)) {
    notFound();
    return;
  }
  LoadSongsFromClipboard();
  // The entry is blanked after a load only; when the album is not found the number stays, both for
  // the message and for correcting it.
  fileNumber_->clear();
}

void LoadFromClipboardWindow::notFound() {
  rt::messageBox(QStringLiteral("Error"), QStringLiteral("Album ") + rt::clip(fileNumber_->text()) + QStringLiteral(" not found."));
}

}  // namespace tvp

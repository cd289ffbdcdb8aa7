/*
 * Builds the plain text list of one album's songs and, from a small window, puts it on the
 * clipboard. The window works from its own copy of the chosen album, which is filled either by
 * reading the typed file number or by the SelectAlbum procedure; later changes to the shared ALB
 * buffer do not reach the text. The constructor takes both tables into use, and one flag sees to
 * it that they are released once, in done or else in the destructor.
 */
#include "tools/PutSongsOnClipboard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/OpenDataFile.h"
#include "foundation/TimeTexts.h"
#include "runtime/devices/Clipboard.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

constexpr int TextWidth = 16234;
const QString Procedure = QStringLiteral("PutSongsOnClipboard");

}  // namespace

QString SongListText(const AlbumRecord& album, bool lineBreaks, int* count) {
  QString text = rt::cut(QStringLiteral("Album:  ") + rt::clip(album.Artist) + QStringLiteral(" - ") + album.Album.text(),
                         TextWidth);
  if (lineBreaks) text = rt::cut(rt::clip(text) + QStringLiteral("\r\n"), TextWidth);
  int songs = 0;
  TunavistRecord song;
  song.AlbumID = album.AlbumID;
  // The cursor starts at the album's number in the AlbumID key and reads on until the first song
  // of another album. An album number of 0 stops the loop before any read, which leaves the
  // heading alone and a count of 0.
  rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
  c.set(song);
  while (album.AlbumID != 0 && c.next(song) && song.AlbumID == album.AlbumID) {
    // This sets the text that FormattedTime gives back below, so it must come before the entry is
    // put together.
    SetFormattedTime(song.Time, false);
    QString entry = QString::number(song.TrackNumber) + QStringLiteral(".  ");
    if (!(song.Artist == album.Artist)) entry += rt::clip(song.Artist) + QStringLiteral(" - ");
    entry += rt::clip(song.Title) + QStringLiteral(" (") + QString(FormattedTime()).remove(QLatin1Char(' ')) +
             QLatin1Char(')');
    // The side is written from 2 up: track 3 begins with "3." on side 1 and with "2-3." on side 2.
    if (song.Side > 1) entry = QString::number(song.Side) + QLatin1Char('-') + entry;
    text = lineBreaks ? text + rt::clip(entry) + QStringLiteral("\r\n") : rt::clip(text) + QStringLiteral("   ") + entry;
    text = rt::cut(text, TextWidth);
    ++songs;
  }
  if (count) *count = songs;
  return text;
}

PutSongsOnClipboardWindow::PutSongsOnClipboardWindow() : Window(Procedure) {
  UseTable(Album);
  UseTable(Tunavist);
  setWindowTitle(QStringLiteral("Put Song Data on Clipboard"));
  setDesignSize(200, 80);
  auto* about = new QLabel(QStringLiteral("This function will put song information for the selected album onto the clipboard."), this);
  about->setWordWrap(true);
  place(about, 6, 4, 188, 20);
  lineBreaks_ = new QCheckBox(QStringLiteral("Place carriage returns between songs"), this);
  lineBreaks_->setObjectName(QStringLiteral("LineBreaks"));
  lineBreaks_->setChecked(true);
  place(lineBreaks_, 6, 26, 188, 12);
  place(new QLabel(QStringLiteral("File Number:"), this), 6, 44, 0, 10);
  fileNumber_ = new QLineEdit(this);
  fileNumber_->setObjectName(QStringLiteral("FileNumber"));
  rt::limitWidth(fileNumber_, 30);
  place(fileNumber_, 52, 42, 120, 12);
  lookup_ = new QPushButton(QStringLiteral("..."), this);
  lookup_->setObjectName(QStringLiteral("Lookup"));
  lookup_->setAutoDefault(false);
  place(lookup_, 176, 42, 16, 12);
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setAutoDefault(false);
  place(ok, 100, 62, 45, 14);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  cancel->setAutoDefault(false);
  place(cancel, 149, 62, 45, 14);

  // A field left blank and untouched starts no lookup, so the user can pass through it. One just
  // emptied does, and goes on to the picker; the modified mark is cleared first, or the picker
  // would open again each time the empty field is left.
  connect(fileNumber_, &QLineEdit::editingFinished, this, [this] {
    if (!rt::isBlank(fileNumber_->text()) || fileNumber_->isModified()) {
      fileNumber_->setModified(false);
      if (!lookUp()) fileNumber_->setFocus();
    }
  });
  connect(lookup_, &QPushButton::clicked, this, [this] {
    if (pick()) put();
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    // Without an album found here the typed file number is looked up first, never another window's album.
    if (haveAlbum_ || lookUp()) put();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  keepPosition(Procedure);
}

PutSongsOnClipboardWindow::~PutSongsOnClipboardWindow() {
  if (!released_) {
    ReleaseTable(Tunavist);
    ReleaseTable(Album);
  }
}

void PutSongsOnClipboardWindow::done(int result) {
  if (!released_) {
    released_ = true;
    ReleaseTable(Tunavist);
    ReleaseTable(Album);
  }
  Window::done(result);
}

// Reads the album into the ALB buffer by file number. A blank or unknown number goes on to the
// picker, so false means that the picker was not completed either.
bool PutSongsOnClipboardWindow::lookUp() {
  AlbumRecord& album = ALB();
  album.FileNumber = rt::cut(fileNumber_->text(), 20);
  if (!album.FileNumber.isBlank() && Album.get(album, AlbumRecord::KeyFileNumber)) {
    album_ = album;
    haveAlbum_ = true;
    return true;
  }
  return pick();
}

// The typed number and the request must be in the shared buffers before the call, and the answer
// comes back the same way, in ResponseCode and ALB. When nothing is chosen, the album held here
// and the typed text stay as they were.
bool PutSongsOnClipboardWindow::pick() {
  ALB().FileNumber = rt::cut(fileNumber_->text(), 20);
  rt::RequestCode() = rt::RequestSelect;
  rt::Procedures::call(QStringLiteral("SelectAlbum"));
  if (rt::ResponseCode() != rt::ResponseCompleted) return false;
  album_ = ALB();
  haveAlbum_ = true;
  fileNumber_->setText(album_.FileNumber);
  fileNumber_->setModified(false);
  return true;
}

void PutSongsOnClipboardWindow::put() {
  int count = 0;
  rt::clipboard().setText(rt::clip(SongListText(album_, lineBreaks_->isChecked(), &count)));
  rt::messageBox(QStringLiteral("Status"), QStringLiteral("Process complete.\r%1 file(s) loaded.").arg(count));
  // The window stays open, with the focus where the next album can be chosen.
  lookup_->setFocus();
}

void PutSongsOnClipboard(rt::Invocation how) { rt::openWindow<PutSongsOnClipboardWindow>(how); }

}  // namespace tvp

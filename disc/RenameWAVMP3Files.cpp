/*
 * Renames sound files called by file number and track to "artist - title", using the catalogue.
 * RenameSoundFiles() splits each name at its first hyphen, has findAlbum() load the album into
 * ALB(), and then FindAlbumTrack(), which is given just the track number, bring the song into
 * TUN(). The new name is built from that song, so the album must be found first. The window
 * supplies the directory, remembers it in the main INI file and reports the count.
 */
#include "disc/RenameWAVMP3Files.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/RepeatedMessages.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const QString kLastDirectory = QStringLiteral("LastDirectory");

// The album whose file number is exactly this one (without regard to case), into the album buffer.
bool findAlbum(const QString& fileNumber) {
  AlbumRecord& album = ALB();
  album.FileNumber = fileNumber;
  rt::Cursor c(Album, AlbumRecord::KeyFileNumber);
  // The cursor starts at the wanted key and may land on the next higher number, so the comparison
  // turns down "AB13" when "AB12" was asked for. The album buffer is overwritten either way.
  c.set(album);
  return c.next(album) && album.FileNumber.text().toUpper() == rt::clip(fileNumber).toUpper();
}

// A name that stays in the directory. A ".." inside a name is harmless ("Wait..." ends a title).
bool isPlainFileName(const QString& name) {
  return !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

QString EscapeSoundFileName(const QString& name) {
  QString s = name;
  // Runs from the end, because a replacement can be longer than one character: the positions still
  // to visit do not shift, and inserted text is not escaped again.
  for (qsizetype p = s.size() - 1; p >= 0; --p) {
    const QChar c = s.at(p);
    QString by;
    // The period test spares the extension's dot and one directly before it: "A.B - C.WAV" becomes
    // "A{Period}B - C.WAV".
    if (c == QLatin1Char('\\') || c == QLatin1Char('/')) by = QStringLiteral("{Slash}");
    else if (c == QLatin1Char(':')) by = QStringLiteral(";");
    else if (c == QLatin1Char('?')) by = QStringLiteral("{QM}");
    else if (c == QLatin1Char('"')) by = QStringLiteral("`");
    else if (c == QLatin1Char('*')) by = QStringLiteral("{Star}");
    else if (c == QLatin1Char('.') && p + 1 < s.size() - 4) by = QStringLiteral("{Period}");
    if (!by.isEmpty()) s.replace(p, 1, by);
  }
  return s;
}

int RenameSoundFiles(const QString& directory) {
  const QDir dir(directory);
  const QStringList listing = SoundDirectoryListing(directory);
  rt::RepeatedMessages errors(QStringLiteral("Error"));
  int renamed = 0;
  // Works on a listing taken before the first rename, so a file is not met again under its new
  // name.
  for (qsizetype i = listing.size() - 1; i >= 0; --i) {
    const QString& file = listing[i];
    const QString upper = file.toUpper();
    const qsizetype dash = upper.indexOf(QLatin1Char('-'));
    if (dash < 0) continue;
    QString extension;
    if (upper.contains(QLatin1String(".WAV"))) extension = QStringLiteral(".WAV");
    else if (upper.contains(QLatin1String(".MP3"))) extension = QStringLiteral(".MP3");
    else continue;
    // For "1234-07.WAV" the file number is "1234", and the three characters after the hyphen,
    // "07.", read as track 7.
    const QString fileNumber = rt::cut(upper.left(dash), 20);
    if (!findAlbum(fileNumber)) continue;
    // Three characters can still spell what no int holds ("9E9", "INF"): that reads as no number.
    const double number = upper.mid(dash + 1, 3).toDouble();
    const int track = std::abs(number) < 1000 ? int(number) : 0;
    if (track == 0) continue;
    if (!FindAlbumTrack(track)) {
      errors.add(QStringLiteral("not found"), QStringLiteral("Track %1  not found - %2").arg(track).arg(fileNumber), file);
      continue;
    }
    // The extension is added before escaping, since EscapeSoundFileName() finds the dot to keep by
    // its distance from the end. It comes out in capitals, whatever the old name had.
    const QString newName = EscapeSoundFileName(rt::clip(TUN().Artist.text()) + QStringLiteral(" - ") +
                                                rt::clip(TUN().Title.text()) + extension);
    if (!isPlainFileName(newName)) {
      errors.add(QStringLiteral("not plain"),
                 QStringLiteral("Error renaming file:\rThe new name is not a plain file name.\r") + file +
                     QStringLiteral("\r") + newName,
                 file);
      continue;
    }
    // QFile::rename never replaces an existing file, so two songs of one name cannot cost a sound file.
    QFile from(dir.filePath(file));
    if (from.rename(dir.filePath(newName))) {
      ++renamed;
    } else {
      // The reason without the file names is the key, so files that fail for one cause share it.
      const QString reason = QStringLiteral("Error renaming file:\r") + from.errorString();
      errors.add(reason, reason + QStringLiteral("\r") + file + QStringLiteral("\r") + newName, file);
    }
  }
  errors.show();
  return renamed;
}

void RenameWAVMP3Files(rt::Invocation how) { rt::openWindow<RenameWAVMP3FilesWindow>(how); }

RenameWAVMP3FilesWindow::RenameWAVMP3FilesWindow()
    : SoundFileToolWindow(QStringLiteral("RenameWAVMP3Files"), QStringLiteral("Rename WAV/MP3 Files")) {
  int y = 6;
  for (const char* text : {"This function will rename files in the format:", "\"FILE NUMBER-TRACK NUMBER.WAV\"",
                           "or \"FILE NUMBER-TRACK NUMBER.MP3\"", "to use the artist and title name."}) {
    place(new QLabel(QString::fromLatin1(text), this), 6, y, 0, 9);
    y += 10;
  }
  placePathAndButtons();
  path_->setText(rt::Ini::get(GlobalSettingsSection, kLastDirectory, QString(), MainIniName));
}

void RenameWAVMP3FilesWindow::runTool() {
  const QString path = rt::clip(path_->text());
  // Stored before the directory is checked, so even a path that does not exist is offered again
  // when the window next opens.
  rt::Ini::put(GlobalSettingsSection, kLastDirectory, path, MainIniName);
  if (!SoundDirectoryExists(path)) return;
  const int renamed = RenameSoundFiles(path);
  rt::messageBox(QStringLiteral("Status"), QStringLiteral("Process complete.\r%1 file(s) renamed.").arg(renamed));
}

}  // namespace tvp

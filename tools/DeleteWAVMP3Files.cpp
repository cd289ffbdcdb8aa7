/*
 * Deletes the sound files of one directory whose names, read as artist and title, match a song in
 * the Tunavist table. The window takes the directory, SoundFileDeletion checks it, lists the
 * matching files and removes them, and the result's report is shown at the end. A name is split at
 * its first likely dash and looked up; failing that, it is split once more at the next dash. Each
 * file removed is then logged in an INI file beside the directory.
 */
#include "tools/DeleteWAVMP3Files.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "foundation/OpenDataFile.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"
#include "tools/JobWindows.h"

namespace tvp {
namespace {

const QString DeletedSection = QStringLiteral("Deleted");
const QString LastDirectoryKey = QStringLiteral("LastDirectory");

// Lower case, then the first character and every character after a blank in capitals.
QString capitalised(const QString& text) {
  QString out = text.toLower();
  for (qsizetype i = 0; i < out.size(); ++i)
    if (i == 0 || out[i - 1] == QLatin1Char(' ')) out[i] = out[i].toUpper();
  return out;
}

QString withoutLeadingBlanks(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  return text.mid(i);
}

// Only a name that ends as a sound file does is one: "x.wav.txt" is not.
bool soundFileName(const QString& name) {
  return name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
}

// A name the log's INI lines could not hold as a key as it stands.
bool loggable(const QString& name) {
  for (QChar c : name)
    if (c.category() == QChar::Other_Control || c == QLatin1Char('=')) return false;
  return !name.startsWith(QLatin1Char('[')) && !name.startsWith(QLatin1Char(';'));
}

bool songExists(const SoundFileName& n) {
  TunavistRecord song;
  song.Title = n.title;
  song.Artist = n.artist;
  return Tunavist.get(song, TunavistRecord::SongsByTitle);
}

}  // namespace

// File names cannot hold some characters of a title, so words in braces stand for them. The
// comparison is case-sensitive: "{qm}" stays as it is.
QString SoundFileMatchingText(const QString& listedName) {
  QString text = listedName;
  text.replace(QLatin1String("{SLASH}"), QLatin1String("/"));
  text.replace(QLatin1String("{QM}"), QLatin1String("?"));
  text.replace(QLatin1String("{STAR}"), QLatin1String("*"));
  text.replace(QLatin1String("{PERIOD}"), QLatin1String("."));
  return text;
}

// Gives nothing for a name without a sound extension or a dash. "ABBA - sos.mp3" becomes "ABBA -
// SOS.MP3"; the artist is "Abba", the rest " - SOS.MP3" loses its blanks and dash, and the title
// ends as "Sos".
std::optional<SoundFileName> SplitSoundFileName(const QString& listedName) {
  if (!soundFileName(listedName)) return std::nullopt;
  const QString text = SoundFileMatchingText(listedName).toUpper();
  if (!text.contains(QLatin1Char('-'))) return std::nullopt;

  QString artist = rt::cut(text, 50);
  // A dash after a blank is taken before a bare one, so "A-Ha - Take On Me.mp3" keeps the dash
  // within the artist.
  const qsizetype spaced = artist.indexOf(QLatin1String(" -"));
  artist = artist.left(spaced >= 0 ? spaced : artist.indexOf(QLatin1Char('-')));
  artist = capitalised(withoutLeadingBlanks(artist));

  QString title = text.startsWith(artist.toUpper()) ? text.mid(artist.size()) : text;
  title = withoutLeadingBlanks(title);
  if (title.startsWith(QLatin1Char('-'))) title = withoutLeadingBlanks(title.mid(1));
  title = capitalised(rt::cut(title, 50));
  // The lower-case search finds the extension because capitalised has lowered it. The title ends
  // at the first match, so "Live.wav.mp3" gives "Live".
  for (const QLatin1String extension : {QLatin1String(".wav"), QLatin1String(".mp3")}) {
    const qsizetype at = title.indexOf(extension);
    if (at >= 0) title.truncate(at);
  }
  return SoundFileName{artist, title};
}

// Moves the split one dash to the right, for an artist with a dash in the name. "A-Ha-Take On
// Me.mp3" first gives "A" and "Ha-take On Me"; here it becomes "A-Ha" and "take On Me". A title
// without a dash leaves nothing to try.
std::optional<SoundFileName> SplitAgain(const SoundFileName& first) {
  const qsizetype dash = first.title.indexOf(QLatin1Char('-'));
  if (dash < 0) return std::nullopt;
  return SoundFileName{first.artist + QLatin1Char('-') + first.title.left(dash),
                       withoutLeadingBlanks(first.title.mid(dash + 1))};
}

QString SoundFileResult::report() const {
  QString text = QStringLiteral("Process complete.\r%1 file(s) deleted.").arg(deleted);
  if (!failures.isEmpty())
    text += QStringLiteral("\r\r%1 file(s) could not be deleted:\r").arg(failures.size()) + failures.join(QLatin1Char('\r'));
  return text;
}

SoundFileDeletion::SoundFileDeletion(QString directory) : dir_(std::move(directory)) {}

// Fills the reason only when it gives false.
bool SoundFileDeletion::usable(QString* reason) const {
  const QFileInfo info(dir_);
  if (rt::isBlank(dir_) || !info.isDir()) {
    *reason = QStringLiteral("The directory \"%1\" does not exist.").arg(rt::clip(dir_));
    return false;
  }
  return true;
}

QStringList SoundFileDeletion::candidates() const {
  // Hidden files are included, symbolic links and subdirectories are not.
  const QStringList listed =
      QDir(dir_).entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  QStringList found;
  for (auto name = listed.crbegin(); name != listed.crend(); ++name) {
    const std::optional<SoundFileName> first = SplitSoundFileName(*name);
    if (!first) continue;
    if (songExists(*first)) {
      found << *name;
      continue;
    }
    // The second split is tried only when the first finds no song, so a file is listed once at
    // most.
    const std::optional<SoundFileName> second = SplitAgain(*first);
    if (second && songExists(*second)) found << *name;
  }
  return found;
}

// One level above the directory: for "/music/wav" the log is "/music/DELETE.INI", outside the
// files being deleted.
QString SoundFileDeletion::logFile() const {
  return QDir::cleanPath(QFileInfo(dir_).absoluteFilePath() + QStringLiteral("/../DELETE.INI"));
}

SoundFileResult SoundFileDeletion::deleteFiles(const QStringList& names) const {
  SoundFileResult result;
  const QDir dir(dir_);
  for (const QString& name : names) {
    const QString path = dir.filePath(name);
    const QFileInfo info(path);
    QString failure;
    // These checks come before the removal, so a name refused here leaves its file in place, and
    // the first reason that applies is the one reported. They look at the disk again because a
    // file may have changed since it was listed.
    if (name.contains(QLatin1Char('/')) || !info.exists())
      failure = QStringLiteral("not found");
    else if (info.isSymLink() || !info.isFile())
      failure = QStringLiteral("not a regular file");
    else if (!(info.permissions() & QFileDevice::WriteOwner))
      failure = QStringLiteral("read-only");
    else if (!loggable(name))
      failure = QStringLiteral("the name cannot be written to the log");
    if (failure.isEmpty()) {
      QFile file(path);
      if (!file.remove() || QFileInfo::exists(path)) failure = file.errorString();
    }
    if (!failure.isEmpty()) {
      result.failures << name + QStringLiteral(": ") + failure;
      continue;
    }
    ++result.deleted;
    // Logged only after the removal, so the log names no file that could not be deleted. The file
    // already counts as deleted, even if this write fails.
    if (!rt::Ini::put(DeletedSection, name, QStringLiteral("1"), logFile()))
      result.failures << name + QStringLiteral(": deleted, but not logged in ") + logFile();
  }
  return result;
}

DeleteWAVMP3FilesWindow::DeleteWAVMP3FilesWindow() : Window(QStringLiteral("DeleteWAVMP3Files")) {
  setWindowTitle(QStringLiteral("Delete WAV/MP3 Files"));
  setFixedDesignSize(230, 80);
  place(new QLabel(QStringLiteral("This function will delete all WAV/MP3 files in the format"), this), 8, 6, 0, 10);
  place(new QLabel(QStringLiteral("\"Artist-Title.WAV\" that match entries in the database."), this), 8, 16, 0, 10);
  path_ = PlaceDirectoryEntry(*this, 32, rt::Ini::get(GlobalSettingsSection, LastDirectoryKey, QString(), MainIniName));
  PlaceOkCancel(*this, 120, 60, [this] { Delete(); });
  keepPosition();
}

void DeleteWAVMP3FilesWindow::Delete() {
  const QString dir = rt::clip(path_->text());
  // Remembered before the check, so even a directory that proves unusable is offered the next
  // time.
  rt::Ini::put(GlobalSettingsSection, LastDirectoryKey, dir, MainIniName);
  const SoundFileDeletion deletion(dir);
  QString reason;
  // An unusable directory leaves the window open for another entry; a finished run closes it, even
  // when some files failed.
  if (!deletion.usable(&reason)) {
    rt::messageBox(QStringLiteral("Error"), reason, rt::Icon::Exclamation);
    return;
  }
  const SoundFileResult result = deletion.deleteFiles(deletion.candidates());
  rt::messageBox(QStringLiteral("Status"), result.report(),
                 result.failures.isEmpty() ? rt::Icon::None : rt::Icon::Exclamation);
  setResponse(rt::ResponseCompleted);
  accept();
}

void DeleteWAVMP3Files(rt::Invocation how) { rt::openWindow<DeleteWAVMP3FilesWindow>(how); }

}  // namespace tvp

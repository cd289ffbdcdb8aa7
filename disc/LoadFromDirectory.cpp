/*
 * Makes or updates an album's songs from the names of the sound files in a directory. The window
 * settles which album is meant and leaves it in ALB(); LoadSongsFromDirectory() then takes track,
 * artist and title from each file name and has writeSong() store them through the song buffer
 * TUN(). The album must therefore be in its buffer before the directory is loaded. Files that
 * cannot be used are reported together at the end, and the rest are still loaded.
 */
#include "disc/LoadFromDirectory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "disc/AlbumFileNumber.h"
#include "disc/AlbumSongs.h"
#include "foundation/Settings.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Error.h"
#include "runtime/ui/EntryWidth.h"
#include "runtime/ui/Procedure.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/RepeatedMessages.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

const QString kLastDirectory = QStringLiteral("LastDirectory");
const QString kLastDirectoryLoaded = QStringLiteral("LastDirectoryLoaded");
constexpr int kHighestTrack = 255;
const QString kUpdateError = QStringLiteral("Error updating file:\r");

// Lower case with leading blanks removed, then the first character and every one after a blank upper case.
QString capitalised(const QString& text) {
  QString s = withoutLeadingBlanks(text.toLower());
  // Just a blank starts a new word: "THE BEATLES" becomes "The Beatles", but "AC/DC" becomes
  // "Ac/dc".
  for (qsizetype i = 0; i < s.size(); ++i)
    if (i == 0 || s.at(i - 1) == QLatin1Char(' ')) s[i] = s.at(i).toUpper();
  return s;
}

void error(const QString& text) { rt::messageBox(QStringLiteral("Error"), text); }

// The track a "#" at the start of a name gives in the name's next two characters, which hold a plain number
// or nothing (a "-1" would wrap to track 255); 0 when they hold anything else.
int markedTrack(const QString& name) {
  // "#07 ABBA" gives "07" and so 7; "#7 ABBA" gives "7 ", trimmed to 7. "#AB" gives 0, and so does
  // "#00", which the caller refuses alike.
  const QString digits = name.mid(1, 2).trimmed();
  const bool plain = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
  return plain ? digits.toInt() : 0;
}

// Writes the song of the file for the track: the album's song of that track when there is one, else a new
// song on side 1, numbered after the song added before (`added`). True when it was written.
bool writeSong(int track, const QString& artist, const QString& title, std::optional<qint64>& added) {
  TunavistRecord& song = TUN();
  const AlbumRecord& album = ALB();
  const bool exists = FindAlbumTrack(track);
  if (!exists) {
    // The buffer still holds the song handled before; clearing it keeps that song's other fields
    // out of the new one.
    song.clear();
    song.AlbumID = album.AlbumID;
    // The cast relies on the caller having refused tracks outside 1 to 255.
    song.TrackNumber = quint8(track);
    song.Side = 1;
  }
  // For a song already there, artist and title are replaced and its other fields are put back as
  // found.
  song.Artist = artist;
  song.Title = title;
  if (exists) return Tunavist.put(song);
  if (!AddNewSong(song, added)) return false;
  // Set after a successful write only, so a failed song is not used as the one to number after.
  added = song.ID;
  return true;
}

}  // namespace

int LoadSongsFromDirectory(const QString& directory) {
  const QStringList listing = SoundDirectoryListing(directory);
  std::optional<qint64> added;
  const bool various = ALB().Artist.text().toUpper().contains(QLatin1String("VARIOUS"));
  rt::RepeatedMessages errors(QStringLiteral("Error"));
  int written = 0;
  // The listing is walked from its end, yet an unmarked file's track is its place counted from the
  // start: index 11 is track 12. Files passed over below still count, so a skipped entry leaves a
  // gap in the track numbers.
  for (qsizetype i = listing.size() - 1; i >= 0; --i) {
    const QString& file = listing[i];
    if (!file.contains(QLatin1Char('-'))) continue;
    QString name = file.toUpper();
    if (!name.contains(QLatin1String(".MP3")) && !name.contains(QLatin1String(".WAV"))) continue;
    int track = int(i + 1);
    if (name.startsWith(QLatin1Char('#'))) {
      track = markedTrack(name);
      if (track == 0) {
        errors.add(QStringLiteral("marker"),
                   kUpdateError + file + QStringLiteral(" does not begin with \"#\" and a track number from 1 to %1.")
                                         .arg(kHighestTrack),
                   file);
        continue;
      }
      // Drops the "#" and the two characters after it: "#07 ABBA-WATERLOO.WAV" becomes
      // "ABBA-WATERLOO.WAV".
      name = withoutLeadingBlanks(name.mid(3));
    }
    // A track number is one byte: a larger one would land on another song's track.
    if (track > kHighestTrack) {
      errors.add(QStringLiteral("place"),
                 kUpdateError + QStringLiteral("%1 would be track %2; tracks go up to %3.")
                                    .arg(file, QString::number(track), QString::number(kHighestTrack)),
                 file);
      continue;
    }
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    // On a various-artists album the artist is the text before the first dash within the name's
    // first 50 characters, "Abba" in the example above; on another album each song gets the
    // album's artist.
    const QString artist = capitalised(various ? rt::cut(name, 50).section(QLatin1Char('-'), 0, 0) : ALB().Artist.text());
    QString title = capitalised(dash < 0 ? name : name.mid(dash + 1));
    // The title is lower case by now except where words begin, hence the lower-case search:
    // "Waterloo.wav" becomes "Waterloo".
    const qsizetype wav = title.indexOf(QLatin1String(".wav"));
    if (wav >= 0) title.truncate(wav);
    if (writeSong(track, artist, title, added)) {
      ++written;
    } else {
      const QString text = kUpdateError + rt::errorMessage();
      // The message is its own key, so files that failed for the same reason are gathered under
      // one message.
      errors.add(text, text, file);
    }
  }
  errors.show();
  return written;
}

void LoadFromDirectory(rt::Invocation how) { rt::openWindow<LoadFromDirectoryWindow>(how); }

LoadFromDirectoryWindow::LoadFromDirectoryWindow()
    : SoundFileToolWindow(QStringLiteral("LoadFromDirectory"), QStringLiteral("Load From Directory")) {
  place(new QLabel(QStringLiteral("This function will load an Album record with the track names (MP3/WAV) in a "
                                  "directory."),
                   this),
        6, 6, 0, 9);
  place(new QLabel(QStringLiteral("The Album record should already have been primed using the Album wizard."), this),
        6, 16, 0, 9);

  fileNumber_ = new QLineEdit(this);
  fileNumber_->setObjectName(QStringLiteral("ALB:FileNumber"));
  rt::limitWidth(fileNumber_, 30);
  auto* prompt = new QLabel(QStringLiteral("File Number:"), this);
  prompt->setBuddy(fileNumber_);
  place(prompt, 6, 36, 0, 10);
  place(fileNumber_, 56, 34, 114, 12);
  auto* lookup = new QPushButton(QStringLiteral("..."), this);
  lookup->setObjectName(QStringLiteral("LookupFileNumber"));
  lookup->setAutoDefault(false);
  place(lookup, 172, 33, 14, 14);
  canPick_ = rt::Procedures::has(QStringLiteral("SelectAlbum"));
  lookup->setEnabled(canPick_);
  // This has to come before the path is filled in below.
  placePathAndButtons();

  const QString& ini = MainIniName;
  // The test is for the key, not for a text: runTool() may have stored a blank path, and that
  // still counts before the older setting.
  path_->setText(rt::Ini::contains(GlobalSettingsSection, kLastDirectoryLoaded, ini)
                     ? rt::Ini::get(GlobalSettingsSection, kLastDirectoryLoaded, QString(), ini)
                     : rt::Ini::get(GlobalSettingsSection, kLastDirectory, QString(), ini));

  connect(fileNumber_, &QLineEdit::editingFinished, this, [this] { AcceptFileNumber(*fileNumber_, canPick_); });
  connect(lookup, &QPushButton::clicked, this, &LoadFromDirectoryWindow::lookupFileNumber);
}

void LoadFromDirectoryWindow::lookupFileNumber() {
  // Picking fills in the number without loading; the album stays in ALB(), where runTool()
  // recognises it.
  if (PickAlbum(fileNumber_->text())) fileNumber_->setText(ALB().FileNumber.text());
}

void LoadFromDirectoryWindow::runTool() {
  // The songs go only to the album the file number names (or the one picked for it).
  const QString fileNumber = rt::clip(fileNumber_->text());
  AlbumRecord& album = ALB();
  // An album already in the buffer is kept when its file number matches the entry. If two albums
  // share a number, the one picked is used, not whichever a search by number would find. The final
  // read makes sure it is still stored.
  const bool named = !fileNumber.isEmpty() && album.AlbumID != 0 && rt::compareFolded(album.FileNumber, fileNumber) == 0 &&
                     Album.get(album, AlbumRecord::KeyAlbumID);
  if (!named && (fileNumber.isEmpty() || !FindAlbumByFileNumber(fileNumber))) {
    error(fileNumber.isEmpty() ? QStringLiteral("Enter the file number of the album the songs belong to.")
                               : QStringLiteral("Album ") + fileNumber + QStringLiteral(" not found."));
    fileNumber_->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString path = rt::clip(path_->text());
  // Stored before the directory is checked, so the window offers this path next time even if it
  // does not exist now.
  rt::Ini::put(GlobalSettingsSection, kLastDirectoryLoaded, path, MainIniName);
  // Returning here, as with an unknown album, leaves the window open for another try; it closes
  // once a load has run, even if that wrote 0 songs.
  if (!SoundDirectoryExists(path)) return;
  const int written = LoadSongsFromDirectory(path);
  rt::messageBox(QStringLiteral("Status"), QStringLiteral("Process complete.\r%1 file(s) loaded.").arg(written));
  accept();
}

}  // namespace tvp

#include "disc/FetchCDDBEntry.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QProcess>

#include "disc/AlbumSongs.h"
#include "disc/CDDBDiscID.h"
#include "disc/ReadCompactDisc.h"
#include "disc/TrackQueue.h"
#include "foundation/CallerContext.h"
#include "foundation/CapitalizeNames.h"
#include "foundation/Tables.h"
#include "runtime/devices/Processes.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Error.h"
#include "runtime/store/LineFile.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/Thread.h"
#include "runtime/ui/Window.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

constexpr int kCommandLineWidth = 255;
constexpr int kLogLineWidth = 1024;

// Splits "left<separator>right" at the first separator, each part without leading blanks.
bool splitAt(const QString& text, const QString& separator, QString& left, QString& right) {
  const qsizetype at = text.indexOf(separator);
  if (at < 0) return false;
  left = withoutLeadingBlanks(text.left(at));
  right = withoutLeadingBlanks(text.mid(at + separator.size()));
  return true;
}

// The track of "TTITLE<n>=" or "EXTT<n>=": n + 1; 0 when the line has no such number.
int trackOf(const QString& line, int numberAt) {
  const qsizetype equals = line.indexOf(QLatin1Char('='), numberAt);
  bool ok = false;
  const int n = equals > numberAt ? line.mid(numberAt, equals - numberAt).toInt(&ok) : -1;
  return ok && n >= 0 && n < 255 ? n + 1 : 0;
}

// The server's text goes into the catalogue's fields: a control character in it (a NUL, a bare CR) is
// taken as a blank.
QString valueOf(const QString& line) {
  QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
  for (QChar& c : value)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return value;
}

// The xmcd lines of the first entry in the log, into the album buffer and the album's songs. A value may
// go on over several lines with the same key; the pieces are joined as they stand, since a server splits
// long values anywhere, blanks included.
class EntryImport {
 public:
  // False when reading stops: at the start of a second entry, or when a song could not be written.
  bool take(const QString& line) {
    if (havePrevious_ && rt::clip(line) == previous_) return true;
    previous_ = rt::clip(line);
    havePrevious_ = true;
    if (line.startsWith(QLatin1String("DTITLE="))) return discTitle(valueOf(line));
    if (line.startsWith(QLatin1String("TTITLE"))) return trackTitle(trackOf(line, 6), valueOf(line));
    if (line.startsWith(QLatin1String("EXTD="))) return discText(valueOf(line));
    if (line.startsWith(QLatin1String("EXTT"))) return trackText(trackOf(line, 4), valueOf(line));
    if (line.startsWith(QLatin1String("DYEAR="))) return discYear(valueOf(line));
    return true;
  }

  bool entryRead() const { return entry_; }
  bool failed() const { return failed_; }

 private:
  void beginEntry() {
    if (entry_) return;
    entry_ = true;
    ALB().Notes = QString();
  }

  bool discTitle(const QString& value) {
    if (trackTitleSeen_) return false;
    beginEntry();
    discTitle_ += value;
    QString artist, album;
    if (!splitAt(discTitle_, QStringLiteral(" / "), artist, album)) artist = album = withoutLeadingBlanks(discTitle_);
    const QString plain = rt::trimmed(artist);
    if (plain.compare(QLatin1String("ERG"), Qt::CaseInsensitive) == 0 ||
        plain.compare(QLatin1String("PROMO ONLY"), Qt::CaseInsensitive) == 0)
      artist = QStringLiteral("Various");
    ALB().Artist = artist;
    ALB().Album = album;
    return true;
  }

  bool trackTitle(int track, const QString& value) {
    if (track == 0) return true;
    trackTitleSeen_ = true;
    beginEntry();
    if (track == lastTrack_) {
      trackTitle_ += value;
    } else {
      lastTrack_ = track;
      trackTitle_ = value;
    }
    TunavistRecord& song = TUN();
    const bool found = FindAlbumSong(song, GLOSide(), track);
    QString artist = ALB().Artist, title = trackTitle_;
    if (!splitAt(trackTitle_, QStringLiteral(" / "), title, artist) &&
        artist.contains(QLatin1String("VARIOUS"), Qt::CaseInsensitive))
      splitAt(trackTitle_, QStringLiteral(" - "), title, artist);
    song.Title = title;
    song.Artist = artist;
    CapitalizeNames();
    return write(song, found);
  }

  // The year the entry gives becomes the album's release date, stored as a year; a text that is no year
  // (blank, letters, a number past the years a release date holds) leaves the date as it was.
  bool discYear(const QString& value) {
    bool ok = false;
    const int year = rt::trimmed(value).toInt(&ok);
    if (!ok || year < 1 || year > 3000) return true;
    beginEntry();
    ALB().ReleaseDate = year;
    return true;
  }

  bool discText(const QString& value) {
    beginEntry();
    discText_ += value;
    ALB().Notes = discText_;
    return true;
  }

  // The entry's text of a track is added to the notes stored with the song, once: a second lookup of
  // the same disc finds it there already.
  bool trackText(int track, const QString& value) {
    if (track == 0) return true;
    beginEntry();
    TunavistRecord& song = TUN();
    const bool found = FindAlbumSong(song, GLOSide(), track);
    auto text = trackTexts_.find(track);
    if (text == trackTexts_.end()) text = trackTexts_.insert(track, {rt::clip(song.Notes), QString()});
    text->entry += value;
    const QString entry = QString(text->entry).replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    song.Notes = text->stored.contains(entry) ? text->stored : text->stored + entry;
    return write(song, found);
  }

  // A song the entry fills is of the album as the entry has made it so far: the disc title and year come
  // before the tracks.
  bool write(TunavistRecord& song, bool found) {
    song.Album = ALB().Album.text();
    song.ReleaseDate = ALB().ReleaseDate;
    failed_ = found ? !Tunavist.put(song) : !AddNewSong(song, added_);
    if (!found && !failed_) added_ = song.ID;
    return !failed_;
  }

  struct TrackText {
    QString stored;  // the song's notes before this lookup
    QString entry;   // the entry's text so far
  };

  QString previous_;
  bool havePrevious_ = false;
  bool entry_ = false;
  bool trackTitleSeen_ = false;
  int lastTrack_ = 0;
  QString discTitle_, trackTitle_, discText_;
  QHash<int, TrackText> trackTexts_;
  std::optional<qint64> added_;  // the identifier of the song added last
  bool failed_ = false;
};

// The CDDB category CDLookup left for the match, when it is one of the catalogue's categories, becomes
// the album's.
void applyCategory() {
  const QString category =
      rt::trimmed(rt::Ini::get(QStringLiteral("CDDB"), QStringLiteral("Category"), QString(), kLookupIniFile));
  if (category.isEmpty()) return;
  CategoriesRecord& cat = CAT();
  cat.Category = category.toUpper();
  if (!Categories.get(cat, CategoriesRecord::KeyCategory)) return;
  ALB().CategoryID = cat.CategoryID;
  TUN().CategoryID = qint32(cat.CategoryID);
}

void noInformation(const QString& why = {}) {
  rt::messageBox(QStringLiteral("Error"),
                 QStringLiteral("No information retrieved.") + (why.isEmpty() ? QString() : QLatin1Char('\n') + why));
}

QString lookupKey(const char* section, const char* key) {
  return rt::Ini::get(QLatin1String(section), QLatin1String(key), QString(), kLookupIniFile);
}

// What CDLookup leaves besides the log: the last step of its close sequence, and its last status, which
// begins with "Error" when the lookup failed. Only this lookup's may count.
void forgetEarlierLookup() {
  rt::Ini::remove(QStringLiteral("CDDB"), QStringLiteral("Category"), kLookupIniFile);
  rt::Ini::remove(QStringLiteral("CDDB"), QStringLiteral("Matches"), kLookupIniFile);
  rt::Ini::remove(QStringLiteral("Debug"), QStringLiteral("Stage"), kLookupIniFile);
}

// A lookup that ended without its result, or with a failure, may have left part of an entry in the log;
// none of it is taken.
bool lookupCompleted() {
  if (lookupKey("Debug", "Stage") != QLatin1String("INI Written")) {
    rt::messageBox(QStringLiteral("Error"),
                   QStringLiteral("CDLookup ended without writing its result.\nNothing was taken from the lookup."));
    return false;
  }
  const QString status = lookupKey("CDDB", "Matches");
  if (status.startsWith(QLatin1String("Error"))) {
    noInformation(status);
    return false;
  }
  return true;
}

}  // namespace

bool RunAndWait(const QString& commandLine, bool wait, const QString& whatHappensInstead) {
  const QString line = rt::clip(rt::cut(commandLine, kCommandLineWidth));
  QStringList arguments = QProcess::splitCommand(line);
  const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
  QPointer<QWidget> caller = wait ? rt::Thread::current().window() : nullptr;
  const rt::KeysReturn keysBack(caller);
  if (caller) caller->setEnabled(false);
  const rt::ProcessOutcome outcome =
      wait ? rt::processes().runAndWait(program, arguments) : rt::processes().startDetached(program, arguments);
  if (caller) {
    caller->setEnabled(true);
    keysBack.giveBack();
  }
  if (outcome.started()) return true;
  QApplication::beep();
  QString text = QStringLiteral("EXE, Batch File or PIF File Not Found:") + line;
  if (!whatHappensInstead.isEmpty()) text += QLatin1Char('\n') + whatHappensInstead;
  rt::messageBox(QStringLiteral("Critical Error Message"), text, rt::Icon::Exclamation);
  return false;
}

void FetchCDDBEntry() {
  if (!ReadCompactDisc(ReadAndWriteSongs, false)) return;
  AlbumRecord& album = ALB();
  qint32 playingTime = album.TotalTime;
  album.XCCD = CDDBDiscID(PQUEUE(), playingTime);
  album.TotalTime = playingTime;

  rt::LineFile log(kLookupLogFile, kLogLineWidth);
  log.remove();
  forgetEarlierLookup();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ran = RunAndWait(QStringLiteral("CDLookup"), true);
  QApplication::restoreOverrideCursor();
  if (!ran || !lookupCompleted()) return;

  const AlbumRecord before = album;
  applyCategory();
  if (!log.open()) {
    noInformation();
    return;
  }
  EntryImport import;
  QString readError;
  const bool written = WriteBatch(Tunavist, [&] {
    QString line;
    while (log.next(line))
      if (!import.take(line)) return !import.failed();
    if (rt::errorCode() != rt::err::NoRecord) readError = rt::errorMessage();
    return true;
  });
  log.close();
  if (!written) {
    album = before;
    return;
  }
  if (!readError.isEmpty()) rt::messageBox(QStringLiteral("Error"), QStringLiteral("Next line:  ") + readError);
  if (!import.entryRead()) noInformation();
}

}  // namespace tvp

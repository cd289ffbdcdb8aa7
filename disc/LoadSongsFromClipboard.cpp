#include "disc/LoadSongsFromClipboard.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "disc/AlbumSongs.h"
#include "foundation/CapitalizeNames.h"
#include "foundation/OpenDataFile.h"
#include "foundation/Tables.h"
#include "runtime/devices/Clipboard.h"
#include "runtime/store/Error.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

constexpr int kMostCharacters = 10000;
constexpr int kLineWidth = 255;
constexpr int kNameWidth = 50;
// Track numbers are bytes: lines after this one are not read.
constexpr int kMostTracks = 255;
constexpr QChar kBlank = QLatin1Char(' ');
constexpr QChar kReturn = QLatin1Char('\r');

// Each underscore with the blanks around it becomes one blank.
QString underscoresToBlanks(const QString& text) {
  if (!text.contains(QLatin1Char('_'))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('_')) {
      out += text[i];
      continue;
    }
    while (!out.isEmpty() && out.back() == kBlank) out.chop(1);
    out += kBlank;
    while (i + 1 < text.size() && text[i + 1] == kBlank) ++i;
  }
  return withoutLeadingBlanks(out);
}

// CR LF, LF CR and a lone LF each end one line, so that a text copied on any system keeps its blank
// lines, and with them its track numbers.
QString lineEndsToReturns(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('\n')) {
      out += text[i];
      continue;
    }
    const bool returnAfter = i + 1 < text.size() && text[i + 1] == kReturn;
    const bool returnBefore = i > 0 && text[i - 1] == kReturn;
    if (!returnAfter && !returnBefore) out += kReturn;
  }
  return out;
}

// Lines end at carriage returns; within the last line tabs separate entries too.
QStringList splitLines(const QString& text) {
  QStringList lines = text.split(kReturn);
  const QString last = lines.takeLast();
  lines += last.split(QLatin1Char('\t'));
  for (QString& line : lines) line = rt::cut(line, kLineWidth);
  return lines;
}

// A text of digits, blanks around them allowed, as a number; 0 for anything else.
int numberIn(const QString& text) {
  const QString digits = rt::trimmed(text);
  if (digits.isEmpty()) return 0;
  for (QChar c : digits)
    if (!c.isDigit()) return 0;
  return digits.toInt();
}

QString trackPrefix(int track) { return QString::number(track).rightJustified(2, QLatin1Char('0')) + QLatin1Char('-'); }

// A list numbered from elsewhere than 1 ("13-A", "14-B" for tracks 1 and 2, the second disc of a set)
// loses its numbers: the leftmost number of a line proposes the offset, and the next line confirms it.
void removeOffsetNumbers(QStringList& lines) {
  constexpr int unset = -1;
  int offset = unset;
  for (int n = 1; n <= lines.size(); ++n) {
    QString& line = lines[n - 1];
    if (offset == unset) {
      const QString field = rt::pad(line, kLineWidth);
      for (qsizetype p = field.size() - 2; p >= 0; --p)
        if (const int number = numberIn(field.mid(p, 2)); number > 0) offset = number - n;
      continue;
    }
    const QString prefix = trackPrefix(n + offset);
    if (!line.contains(prefix)) {
      offset = unset;
    } else if (offset >= 0) {
      line.replace(prefix, QString(kBlank));
      lines[n - 2].replace(trackPrefix(n + offset - 1), QString(kBlank));
    }
  }
}

// The escapes that stand in file names for characters a file name cannot hold.
void removeNumbersAndEscapes(QStringList& lines) {
  static const std::pair<const char*, const char*> kEscapes[] = {
      {"{SLASH}", "/"}, {"{QM}", "?"}, {"{STAR}", "*"}, {"{PERIOD}", "."}, {".wav", " "}};
  for (int n = 1; n <= lines.size(); ++n) {
    QString& line = lines[n - 1];
    line.replace(trackPrefix(n), QString(kBlank));
    for (const auto& [escape, character] : kEscapes)
      line.replace(QLatin1String(escape), QLatin1String(character));
  }
}

QString capitalized(const QString& name) {
  QString s = CapitalizeText(name, kNameWidth);
  s.remove(QLatin1Char('\t'));
  s.remove(QLatin1Char('\n'));
  s.remove(kReturn);
  return s;
}

// In a compilation each line names its artist before " -" (or "-").
QString artistOfLine(const QString& line) {
  const QString head = rt::cut(line, kNameWidth);
  qsizetype end = head.indexOf(QLatin1String(" -"));
  if (end < 0) end = head.indexOf(QLatin1Char('-'));
  return end < 0 ? head : head.left(end);
}

// Removes a leading name (compared without regard to case) with the blanks and the one "-" after it.
bool dropLeadingName(QString& title, const QString& name) {
  if (rt::fold(title.left(name.size())) != rt::fold(name)) return false;
  title = withoutLeadingBlanks(title.mid(name.size()));
  if (title.startsWith(QLatin1Char('-'))) title.remove(0, 1);
  return true;
}

bool positiveDigit(const QString& title, qsizetype at) {
  return at >= 0 && at < title.size() && title[at].isDigit() && title[at] != QLatin1Char('0');
}

// A playing time "m:ss" in the title: taken out of it, and given as a time value (0 when there is none).
qint32 takeTime(QString& title) {
  const qsizetype colon = title.indexOf(QLatin1Char(':'));
  if (colon < 0) return 0;
  if (!positiveDigit(title, colon - 1) && numberIn(title.mid(colon + 1, 2)) <= 0 && !positiveDigit(title, colon - 2))
    return 0;
  // A time value counts hundredths from 1, so that 2:18 shows as 2:18 and not one second short.
  const qint32 time = numberIn(title.mid(std::max<qsizetype>(0, colon - 2), std::min<qsizetype>(2, colon))) * 6000 +
                      numberIn(title.mid(colon + 1, 2)) * 100 + 1;
  title.truncate(std::max<qsizetype>(0, colon - 2));
  return time;
}

// The song of this album on track n, looked for on sides 0 to 3, into the buffer.
bool findTrack(TunavistRecord& song, qint32 albumID, int track) {
  for (quint8 side = 0; side <= 3; ++side) {
    song.clear();
    song.AlbumID = albumID;
    song.Side = side;
    song.TrackNumber = quint8(track);
    if (Tunavist.get(song, TunavistRecord::KeyAlbumID)) return true;
  }
  return false;
}

class SongWriter {
 public:
  explicit SongWriter(const AlbumRecord& album) : album_(album) {}

  // The lines into the songs, the last first.
  void write(const QStringList& lines) {
    added_.reset();
    for (int n = int(lines.size()); n >= 1; --n) writeLine(n, lines[n - 1]);
  }

  int written() const { return written_; }
  const QStringList& errors() const { return errors_; }

 private:
  void writeLine(int n, const QString& line) {
    TunavistRecord& song = TUN();
    const bool found = findTrack(song, album_.AlbumID, n);
    if (!found) {
      song.clear();
      song.AlbumID = album_.AlbumID;
      song.TrackNumber = quint8(n);
      song.Side = 1;
      song.FileNumber = album_.FileNumber.text();
      song.Media = album_.Media.text();
      song.Album = album_.Album.text();
    }
    const QString albumArtist = album_.Artist.text();
    const bool compilation = rt::fold(albumArtist).contains(QLatin1String("VARIOUS"));
    song.Artist = capitalized(compilation ? artistOfLine(line) : albumArtist);

    QString title = line;
    dropLeadingName(title, song.Artist.text());
    if (!dropLeadingName(title, albumArtist) && title.startsWith(QLatin1Char('-'))) title.remove(0, 1);
    title = capitalized(title);
    if (const qint32 time = takeTime(title); time != 0 && song.Time == 0) song.Time = time;

    const bool named = !rt::isBlank(title) || (!song.Artist.isBlank() && song.Artist.text() != albumArtist);
    if (!named) return;
    song.Artist = QString(song.Artist.text()).replace(QLatin1Char('`'), QLatin1Char('-'));
    song.Title = title.replace(QLatin1Char('`'), QLatin1Char('-'));
    if (!(found ? Tunavist.put(song) : AddNewSong(song, added_))) {
      errors_ << QStringLiteral("Error updating file:\r") + rt::errorMessage();
      return;
    }
    if (!found) added_ = song.ID;
    ++written_;
  }

  const AlbumRecord& album_;
  std::optional<qint64> added_;  // the identifier of the song added last
  int written_ = 0;
  QStringList errors_;
};

}  // namespace

void LoadSongsFromClipboard() {
  const QString text = rt::cut(rt::clipboard().text(), kMostCharacters);
  QStringList lines = splitLines(lineEndsToReturns(underscoresToBlanks(text)));
  if (lines.size() == 1) {
    rt::messageBox(QStringLiteral("Error"),
                   QStringLiteral("Clipboard does not contain album information in the correct format.\r"
                                  "Contents of clipboard:\r") +
                       rt::clip(text));
    return;
  }
  if (lines.size() > kMostTracks) lines = lines.mid(0, kMostTracks);
  removeOffsetNumbers(lines);
  removeNumbersAndEscapes(lines);

  TableUse songs{&Tunavist};
  const AlbumRecord album = ALB();
  SongWriter writer(album);
  // The messages wait until the transaction has ended, so that no other station waits on them.
  if (!WriteBatch(Tunavist, [&] {
        writer.write(lines);
        return true;
      }))
    return;
  for (const QString& error : writer.errors()) rt::messageBox(QStringLiteral("Error"), error);
  rt::messageBox(QStringLiteral("Status"),
                 QStringLiteral("Process complete.\r%1 file(s) loaded.").arg(writer.written()));
}

}  // namespace tvp

/*
 * Turns the album in ALB() and its songs into a CDDB mail, writes it to a file and starts the
 * sender. BuildCDDBSubmission gathers the header and the entry as plain lines, with SplitEntryLine
 * keeping entry lines within the xmcd width; WriteCDDBSubmission then encodes the entry lines with
 * QuotedPrintable as it writes them. The two widths are applied in that order, so the receiver
 * undoes the mail breaks first and finds the xmcd lines intact. The song count and last track
 * number travel along to decide whether the sender runs.
 */
#include "disc/WriteCDDBSubmission.h"

#include <QApplication>
#include <QDir>
#include <QMap>

#include "disc/CDDBDiscID.h"
#include "disc/FetchCDDBEntry.h"
#include "disc/ReadCompactDisc.h"
#include "foundation/SongTexts.h"
#include "foundation/Tables.h"
#include "runtime/ini/IniFile.h"
#include "runtime/store/Cursor.h"
#include "runtime/store/Error.h"
#include "runtime/store/LineFile.h"
#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

constexpr int kEntryLineWidth = 78;
constexpr int kMailLineWidth = 76;
constexpr int kTextLineWidth = 1024;  // a line of the album's or a track's notes, key included

QString lookupSetting(const char* key, const QString& fallback = {}) {
  return rt::Ini::get(QStringLiteral("Settings"), QLatin1String(key), fallback, kLookupIniFile);
}

// Notes must stay on one entry line, so each CR LF pair becomes a backslash and the letter n as
// two visible characters.
QString withEscapedBreaks(const QString& notes) {
  QString text = notes;
  return rt::clip(text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")));
}

}  // namespace

QString CDDBCategoryName(const QString& category) {
  const QString c = rt::clip(category).toLower();
  if (c == QLatin1String("miscellaneous")) return QStringLiteral("misc");
  if (c == QLatin1String("new age") || c == QLatin1String("newage")) return QStringLiteral("newage");
  // "newage" is absent because the test above has already answered it; a name such as "pop" falls
  // through to "misc".
  static const QStringList kept = {"rock", "soundtrack", "misc", "reggae", "jazz", "country",
                                   "blues", "classical", "data", "folk"};
  return kept.contains(c) ? c : QStringLiteral("misc");
}

QStringList SplitEntryLine(const QString& line) {
  QString rest = rt::clip(line);
  QStringList out;
  // Without a "=" the index is -1 and the key becomes empty, so such a line is split into plain
  // pieces.
  const QString key = rest.left(rest.indexOf(QLatin1Char('=')) + 1);
  while (rt::characters(rest) > kEntryLineWidth) {
    const QString line = rt::cut(rest, kEntryLineWidth);
    out << line;
    // The key is put in front again, so a pass gains 78 characters less the key. "TTITLE0=" with a
    // title of 100 letters gives a first piece with 70 of them and a second with the key and the
    // other 30. The loop ends only because keys are shorter than 78.
    rest = key + rest.mid(line.size());
  }
  out << rest;
  return out;
}

// Works byte by byte, where a byte becomes one character or a three-character code that is not
// torn apart by a break. An entry line of 78 characters, "TTITLE0=" and 70 letters, grows to 80
// because "=" becomes "=3D"; it leaves as 75 characters plus a soft break, then 5 more. An empty
// line gives one empty mail line.
QStringList QuotedPrintable(const QString& line) {
  const QByteArray bytes = line.toLatin1();
  QStringList out;
  QString current;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The last byte differs in two ways: a blank there must be encoded as "=20", since mail
    // systems may strip blanks at a line's end, and with no soft break to follow it may fill
    // column 76, where other bytes stop at 75.
    const bool last = i == bytes.size() - 1;
    const bool plain = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
    const QString token = plain ? QString(QChar(c)) : QStringLiteral("=%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    // A soft break ("=" at the end) keeps every mail line within its width.
    if (current.size() + token.size() > kMailLineWidth - (last ? 0 : 1)) {
      out << current + QLatin1Char('=');
      current.clear();
    }
    current += token;
  }
  out << current;
  return out;
}

CDDBSubmission BuildCDDBSubmission() {
  const AlbumRecord& album = ALB();
  const QString sender = rt::clip(lookupSetting("EmailAddress"));
  CDDBSubmission s;
  s.header = {QStringLiteral("Mime-Version: 1.0"),
              QStringLiteral("Content-Type: text/plain; charset=ISO-8859-1"),
              QStringLiteral("Content-Transfer-Encoding: quoted-printable"),
              QStringLiteral("From: ") + sender,
              QStringLiteral("Reply-To: ") + sender,
              QStringLiteral("To: CDDB Server <") +
                  rt::clip(lookupSetting("SubmissionAddress", DefaultSubmissionAddress)) + QLatin1Char('>'),
              QStringLiteral("Subject: cddb ") + rt::clip(lookupSetting("CDDBCategory")) + QLatin1Char(' ') +
                  album.XCCD.text()};

  std::vector<TunavistRecord> songs;
  {
    // A record of its own keeps the song buffer TUN() out of this. The songs are collected first
    // because the offsets and the titles below both run through them.
    TunavistRecord song(Tunavist);
    song.AlbumID = album.AlbumID;
    rt::Cursor c(Tunavist, TunavistRecord::KeyAlbumID);
    c.set(song);
    while (c.next(song) && song.AlbumID == album.AlbumID) songs.push_back(song);
  }

  QStringList& e = s.entry;
  e << QStringLiteral("# xmcd") << QStringLiteral("#") << QStringLiteral("# Track frame offsets:");
  const QString query = album.CDDBString.text();
  QString discLength;
  if (!rt::isBlank(query) && !query.toUpper().startsWith(QLatin1String("ERROR"))) {
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The first two words are skipped and the last is the length in seconds: in "a b 150 20000
    // 2100" the offsets are 150 and 20000 and the length is 2100. With two words or fewer the
    // length stays empty.
    for (qsizetype i = 2; i + 1 < words.size(); ++i) e << QStringLiteral("#  ") + words[i];
    discLength = words.size() > 2 ? words.last() : QString();
  } else {
    // Without a usable query the offsets come from the songs' own texts, and the length is worked
    // out from the album's total time.
    for (const TunavistRecord& song : songs) e << QStringLiteral("#  ") + song.CDDBString.text();
    bool known = false;
    // The first offset counts only when its text is a number; with no songs or another text, the
    // length is taken from the total time alone.
    const qint32 firstFrame = songs.empty() ? 0 : rt::trimmed(songs.front().CDDBString.text()).toInt(&known);
    discLength = QString::number(known ? DiscLengthSeconds(album.TotalTime, firstFrame)
                                       : DiscLengthSeconds(album.TotalTime));
  }
  e << QStringLiteral("#") << QStringLiteral("# Disc length: ") + discLength + QStringLiteral(" seconds");
  e << QStringLiteral("#")
    << QStringLiteral("# Revision: ") + QString::number(rt::Ini::getNumber(QStringLiteral("Settings"),
                                                                          QStringLiteral("Revision"), 0,
                                                                          kLookupIniFile))
    << QStringLiteral("# Submitted via: CDLookup 2.0") << QStringLiteral("#") << QStringLiteral("End Header");
  e << QStringLiteral("DISCID=") + album.XCCD.text();
  e << SplitEntryLine(QStringLiteral("DTITLE=") + rt::clip(FormatArtistName(album.Artist.text())) +
                      QStringLiteral(" / ") + album.Album.text());

  QMap<int, QString> trackNotes;
  for (const TunavistRecord& song : songs) {
    // Entry keys count tracks from 0, so track 1 is written as TTITLE0.
    QString line = QStringLiteral("TTITLE%1=").arg(int(song.TrackNumber) - 1) + song.Title.text();
    // The artist is added only when it differs from the album's beyond upper and lower case, as on
    // a compilation.
    if (song.Artist.text().toUpper() != album.Artist.text().toUpper())
      line += QStringLiteral(" / ") + rt::clip(FormatArtistName(song.Artist.text()));
    e << SplitEntryLine(line);
    s.lastTrack = song.TrackNumber;
    ++s.songs;
    // Kept under the track number until all titles and the album's notes are out, because the EXTT
    // lines follow them.
    if (!rt::isBlank(song.Notes.text())) trackNotes[song.TrackNumber] = withEscapedBreaks(song.Notes.text());
  }
  e << SplitEntryLine(rt::cut(QStringLiteral("EXTD=") + withEscapedBreaks(album.Notes.text()), kTextLineWidth));
  // Runs over the numbers, not the songs: a track without notes, or a gap in the numbering, still
  // gets its line with nothing after "=".
  for (int n = 1; n <= s.lastTrack; ++n)
    e << SplitEntryLine(rt::cut(QStringLiteral("EXTT%1=").arg(n - 1) + trackNotes.value(n), kTextLineWidth));
  e << SplitEntryLine(QStringLiteral("PLAYORDER="));
  return s;
}

void WriteCDDBSubmission() {
  const CDDBSubmission s = BuildCDDBSubmission();
  rt::LineFile file(kSubmissionFile, kTextLineWidth);
  // An earlier submission is removed so that none of its lines can remain in the new file.
  file.remove();
  // From here one failure stops all further writing, as "written" is tested before every append,
  // and the result is judged once after the file is closed.
  bool written = file.create() && file.open();
  for (const QString& line : s.header) written = written && file.append(rt::clip(line));
  // The empty line ends the mail header; what follows is the body, and only the body is encoded.
  written = written && file.append(QString());
  for (const QString& line : s.entry)
    for (const QString& mailLine : QuotedPrintable(line)) written = written && file.append(mailLine);
  file.close();
  if (!written) {
    rt::messageBox(QStringLiteral("Submission Error"),
                   QStringLiteral("Error writing ") + kSubmissionFile + QStringLiteral(": ") + rt::errorMessage(),
                   rt::Icon::Exclamation);
    return;
  }
  // Unequal numbers show a gap or a repeated number: songs 1, 2 and 4 make three songs with last
  // track 4.
  if (s.songs != s.lastTrack) {
    rt::messageBox(QStringLiteral("Submission Error"),
                   QStringLiteral("Warning:  This entry will be rejected by the CDDB Server.  Check that all tracks have "
                                  "been entered correctly.  Re-read the disc if necessary."),
                   rt::Icon::Exclamation);
    return;
  }
  // Set after both early returns, so the restore below matches it on the one path that gets here.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The sender is an outside program the user may not have; the file is theirs to send another way.
  RunAndWait(QStringLiteral("CDSubmit"), true,
             QStringLiteral("The submission was written to %1; send it to the CDDB server another way.")
                 .arg(QDir::toNativeSeparators(file.physicalName())));
  QApplication::restoreOverrideCursor();
}

}  // namespace tvp

/*
 * Turns an album, or the song picked for a file number, into the texts of a label record. Each of
 * the two generators writes the headings first, then walks a key of Tunavist through collect,
 * which gathers the song lines and counts the songs. WriteLabelSongLines then sorts the lines and
 * fills the contents memos. When no song is found, that last step is skipped and the label keeps
 * its earlier contents and picture name. Only the record in memory changes.
 */
#include "labels/LabelTexts.h"

#include <algorithm>
#include <functional>

#include "foundation/Settings.h"
#include "foundation/SongTexts.h"
#include "runtime/store/Cursor.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

// Limits the text with its time, not the number before it: with a three-digit track and a
// two-character separator a written line can reach 85 characters.
constexpr int kLineWidth = 80;
const QString kNewLine = QStringLiteral("\r\n");
const QString kFileNumber = QStringLiteral("File Number ");

// Just a capital A at the start counts; any other setting, an empty one included, puts the title
// first.
bool artistFirst() { return AppSettings.LabelArtistTitleOrder.startsWith(QLatin1Char('A')); }

bool sameText(const QString& a, const QString& b) { return rt::compareFolded(rt::clip(a), rt::clip(b)) == 0; }

QString songArtist(const TunavistRecord& song) { return rt::clip(FormatArtistName(song.Artist.text())); }

// A song's line: its text, the time after it, cut to the line's width.
void addSong(LabelSongs& songs, const TunavistRecord& song, const QString& text) {
  // Counted before the limit is checked, so 60 songs give found = 60 with 51 lines, and a caller
  // can tell that some were left out.
  ++songs.found;
  if (int(songs.lines.size()) >= kLabelSongLimit) return;
  // A song without a track number takes the next place in reading order, before sorting and across
  // both sides: after three lines it becomes 4.
  const qint64 track = song.TrackNumber != 0 ? qint64(song.TrackNumber) : qint64(songs.lines.size()) + 1;
  const QChar side = QString::number(song.Side).at(0);
  // The time is added before the cut, so a text that is too long loses the end of its time first.
  songs.lines.push_back({side, track, rt::cut(rt::clip(text) + SongTimeSuffix(song), kLineWidth)});
}

// "title - artist", or "artist - title" in artist-first order.
QString titleAndArtist(const QString& title, const QString& artist) {
  return artistFirst() ? artist + QStringLiteral(" - ") + title : title + QStringLiteral(" - ") + artist;
}

// Reads the songs of one key from the values in `from` for as long as `belongs` holds.
void collect(LabelSongs& songs, int key, const TunavistRecord& from, const std::function<bool(const TunavistRecord&)>& belongs,
             const std::function<QString(const TunavistRecord&)>& line) {
  // The record holds the key values when the cursor is set and receives each song after that.
  // Reading ends at the first song that does not belong, so the key must keep the wanted songs
  // together. Songs beyond the line limit are still read, for the count.
  TunavistRecord song;
  song.assign(from);
  rt::Cursor cursor(Tunavist, key);
  cursor.set(song);
  while (cursor.next(song) && belongs(song)) addSong(songs, song, line(song));
}

// Gives an empty name for album 0 or an album that is not found, which clears the label's picture
// name in the caller.
QString albumPicture(qint32 albumId) {
  AlbumRecord album;
  album.AlbumID = albumId;
  if (albumId == 0 || !Album.get(album, AlbumRecord::KeyAlbumID)) return QString();
  return album.AssociatedImage.text();
}

// The CD texts take the one-line form, the cassette texts the form broken into lines.
void setHeadings(LabelsRecord& label, const QString& spine, const QString& flap) {
  label.CDSpine = spine;
  label.CDTitle = spine;
  label.CassetteFlap = flap;
  label.CassetteTitle = flap;
}

}  // namespace

QString SongTimeSuffix(const TunavistRecord& song) {
  if (song.Time != 0) {
    // Time counts hundredths of a second starting at 1: 20501 gives 20500 / 100 = 205 seconds,
    // shown as 3:25. A time of 1 shows 0:00, while 0 means no time at all.
    const qint64 seconds = (qint64(song.Time) - 1) / 100;
    const QString minutes = QStringLiteral("%1").arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
    const QString secs = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // Drops one leading zero at most, so "03" becomes "3", "00" becomes "0" and "12" stays.
    const QString shown = minutes.startsWith(QLatin1Char('0')) ? minutes.mid(1) : minutes;
    return QStringLiteral(" (") + shown + QLatin1Char(':') + secs + QLatin1Char(')');
  }
  const QString info = song.AdditionalInformation1.text();
  if (info.contains(QLatin1Char(':')) && !info.contains(QLatin1String("00:00")))
    return QStringLiteral(" (") + rt::clip(info) + QLatin1Char(')');
  return QString();
}

LabelSongs LabelTextsFromAlbum(LabelsRecord& label, const AlbumRecord& album) {
  const QString title = rt::clip(album.Album.text());
  const QString artist = rt::clip(album.Artist.text());
  const QString turned = FormatArtistName(artist);
  // The description keeps the title first whatever the order setting says.
  label.LabelDescription = title + QStringLiteral(" - ") + turned;
  label.AlbumID = album.AlbumID;
  if (artistFirst())
    setHeadings(label, artist + QStringLiteral(" - ") + title, artist + kNewLine + title);
  else
    setHeadings(label, title + QStringLiteral(" - ") + turned, title + kNewLine + turned);
  // Replaces the headings set just above with the bare title, in whatever case VARIOUS is written;
  // the description keeps the artist.
  if (rt::fold(artist) == rt::fold(QStringLiteral("VARIOUS"))) setHeadings(label, title, title);

  LabelSongs songs;
  TunavistRecord first;
  first.AlbumID = album.AlbumID;
  const qint32 id = album.AlbumID;
  // A song by the album's own artist shows its title alone; a song by someone else names its
  // artist too.
  collect(songs, TunavistRecord::KeyAlbumID, first, [id](const TunavistRecord& s) { return s.AlbumID == id; },
          [&artist](const TunavistRecord& s) {
            if (sameText(s.Artist.text(), artist)) return s.Title.text();
            return titleAndArtist(rt::clip(s.Title.text()), songArtist(s));
          });
  if (!songs.lines.empty()) {
    WriteLabelSongLines(label, songs.lines);
    label.ImageName = album.AssociatedImage.text();
  }
  return songs;
}

LabelSongs LabelTextsFromFileNumber(LabelsRecord& label, const TunavistRecord& song) {
  // Padded or cut to exactly 20 characters, so what follows on the spine starts at the same
  // position for short and long numbers.
  const QString number = song.FileNumber.text().leftJustified(20, QLatin1Char(' '), true);
  const QString album = rt::clip(song.Album.text());
  const QString turned = FormatArtistName(song.Artist.text());
  // These texts stand for a file number or a picked song, so the label drops its link to an album,
  // even though the picture may still come from the song's album.
  label.AlbumID = 0;
  LabelSongs songs;
  if (!song.FileNumber.isBlank()) {
    label.LabelDescription = kFileNumber + number;
    if (artistFirst())
      setHeadings(label, kFileNumber + number + QLatin1Char(' ') + rt::clip(turned) + QStringLiteral(" - ") + album,
                  kFileNumber + number + kNewLine + rt::clip(turned) + QStringLiteral(" - ") + album);
    else
      setHeadings(label, kFileNumber + number + QLatin1Char(' ') + album + QStringLiteral(" - ") + turned,
                  kFileNumber + number + kNewLine + album + kNewLine + turned);
    TunavistRecord first;
    first.Media = song.Media.text();
    first.FileNumber = song.FileNumber.text();
    const QString media = song.Media.text(), fileNumber = song.FileNumber.text();
    // The file number counts only together with its media; the same number in another media ends
    // the reading. Songs here can come from different artists, so each line names its own.
    collect(songs, TunavistRecord::SongsByMedia, first,
            [&](const TunavistRecord& s) { return sameText(s.Media.text(), media) && sameText(s.FileNumber.text(), fileNumber); },
            [](const TunavistRecord& s) { return titleAndArtist(rt::clip(s.Title.text()), songArtist(s)); });
  } else {
    const QString heading = artistFirst() ? rt::clip(turned) + QStringLiteral(" - ") + album : album + QStringLiteral(" - ") + turned;
    label.LabelDescription = heading;
    setHeadings(label, heading, artistFirst() ? rt::clip(turned) + kNewLine + album : album + kNewLine + turned);
    // The whole album, whichever of its songs was picked.
    TunavistRecord first;
    // Only album and artist are filled in, so the reading does not start from the picked song's
    // own title or track.
    first.Album = song.Album.text();
    first.Artist = song.Artist.text();
    const QString artist = song.Artist.text();
    collect(songs, TunavistRecord::SongsByAlbum, first,
            [&](const TunavistRecord& s) { return sameText(s.Album.text(), album) && sameText(s.Artist.text(), artist); },
            [](const TunavistRecord& s) { return s.Title.text(); });
  }
  if (!songs.lines.empty()) {
    WriteLabelSongLines(label, songs.lines);
    label.ImageName = albumPicture(song.AlbumID);
  }
  return songs;
}

// Takes the lines by value, so sorting them leaves the caller's list in reading order.
void WriteLabelSongLines(LabelsRecord& label, std::vector<LabelSongLine> lines) {
  const QString delimiter = rt::clip(AppSettings.Delimiter);
  // Only the delimiter's first character is used: with ")" track 3 reads "  3) Title", with a
  // blank delimiter "  3. Title".
  const QString separator = delimiter.isEmpty() ? QStringLiteral(". ") : delimiter.left(1) + QLatin1Char(' ');
  std::stable_sort(lines.begin(), lines.end(), [](const LabelSongLine& a, const LabelSongLine& b) {
    if (a.side != b.side) return a.side < b.side;
    if (a.track != b.track) return a.track < b.track;
    return a.text < b.text;
  });
  // Emptied before the loop so that a side without songs does not keep its earlier text.
  label.CDCoverText = "";
  label.CDInsideText = "";
  label.CassetteContentsA = "";
  label.CassetteContentsB = "";
  bool first = true;
  for (const LabelSongLine& line : lines) {
    const QString entry = QStringLiteral("%1").arg(line.track, 3) + separator + line.text;
    auto write = [&](auto& memo) { memo = first ? entry : rt::clip(memo.text()) + kNewLine + entry; };
    write(label.CDCoverText);
    write(label.CDInsideText);
    if (line.side != QLatin1Char('2')) write(label.CassetteContentsA);
    if (line.side != QLatin1Char('1')) write(label.CassetteContentsB);
    first = false;
  }
}

}  // namespace tvp

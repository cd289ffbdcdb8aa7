#pragma once
// The label texts the label wizard generates from the catalogue: the description, spine, titles and flap
// from an album or a file number, and the numbered song lines of the covers and of the cassette sides.
//
// Titles and artists follow the label order setting (LabelArtistTitleOrder: "A..." puts the artist first);
// a song line's number is followed by the GLO:Delimiter character and a blank (". " when it is blank); side
// 1 songs go to side A only, side 2 songs to side B only, the others to both, and all to both covers.
#include <QChar>
#include <QString>
#include <vector>

#include "foundation/Tables.h"

namespace tvp {

// At most this many songs are listed on a label.
constexpr int kLabelSongLimit = 51;

struct LabelSongLine {
  QChar side;     // the first character of the side number
  qint64 track;
  QString text;   // 80 characters at most
};

// What a generation listed, and how many songs it found in all.
struct LabelSongs {
  std::vector<LabelSongLine> lines;
  int found = 0;
};

// " (3:25)", " (12:05)" after a song line: the song's minutes and seconds (hours are left out), or for a
// song without time its first additional information when that holds a time other than "00:00"; empty
// otherwise.
QString SongTimeSuffix(const TunavistRecord& song);

// The texts of an album: its title and artist on description, spine, titles and flap, and, when it has
// songs, its songs (by side and track) as lines and its picture. Needs Tunavist in use.
LabelSongs LabelTextsFromAlbum(LabelsRecord& label, const AlbumRecord& album);

// The texts of a file number, from the song picked: "File Number" and the number with the song's album and
// artist, and the songs filed under that number in that media; for a song without a file number, its
// album's title and artist and that album's songs. When songs were found, the picture is that of the
// song's album. Needs Tunavist and Album in use.
LabelSongs LabelTextsFromFileNumber(LabelsRecord& label, const TunavistRecord& song);

// Replaces the four contents memos with the lines, sorted by side, track and text.
void WriteLabelSongLines(LabelsRecord& label, std::vector<LabelSongLine> lines);

}  // namespace tvp

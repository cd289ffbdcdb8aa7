/*
 * Prints album pages by running one SQLite statement inside another and handing the rows to one of
 * two layouts. `draw` steps the albums, binds each one's ID to the songs statement, and calls the
 * layout's `album`, which flows a heading band and then a band per song. A layout builds its bands
 * once, in its constructor; `album` then rewrites the heading's colour and size in place, so both
 * must be set again for every album. Values reach a band through a callback numbered by its value
 * cells alone, which ties the cell order in a constructor to the cases in `album`.
 */
#include "RawAlbumPages.h"

#include <QFontMetricsF>
#include <QImage>
#include <array>
#include <cmath>
#include <optional>

#include "RawDb.h"
#include "RawReport.h"

namespace bench {
namespace {

// Without hinting, letter widths scale with the size instead of snapping to a device's pixels, so
// a heading measured on one device keeps its proportions on another.
QFont arial(double size, bool bold) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(size);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

RawFormat textFormat(int width) {
  RawFormat f;
  f.kind = RawFormat::Kind::Text;
  f.width = width;
  return f;
}

RawFormat numberFormat(int width) {
  RawFormat f;
  f.kind = RawFormat::Kind::Number;
  f.width = width;
  return f;
}

// A text taking the row's next value.
RawCell field(QRectF place, const RawFormat& format, const QFont& font) {
  RawCell c;
  c.rect = place;
  c.value = true;
  c.format = format;
  c.font = font;
  return c;
}

RawCell fixedText(QRectF place, const QString& text, const QFont& font) {
  RawCell c;
  c.rect = place;
  c.text = text;
  c.font = font;
  return c;
}

// A place with no height gives a horizontal rule, one with no width a vertical rule.
RawCell line(QRectF place) {
  RawCell c;
  c.kind = RawCell::Kind::Line;
  c.rect = place;
  c.lineColour = Qt::black;
  c.lineWidth = 10;
  return c;
}

RawBand band(double height, std::vector<RawCell> cells, bool pageBefore = false) {
  RawBand b;
  b.rect = QRectF(0, 0, 0, height);
  b.pageBefore = pageBefore;
  b.cells = std::move(cells);
  return b;
}

// Colours as red, green and blue.
QColor rgb(quint32 code) { return QColor(int(code >> 16), int((code >> 8) & 0xFF), int(code & 0xFF)); }

// Both colour tables must keep 15 entries, since the `album` methods index them with a remainder
// of 15.
const std::array<quint32, 15> kBinderColours = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                                0x800080, 0x008080, 0x808080, 0xC0C0C0, 0xFF0000,
                                                0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF};
// Differs from the binder's table only at indexes 7, 8 and 11.
const std::array<quint32, 15> kFlapColours = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                              0x800080, 0x008080, 0x0000FF, 0x800000, 0xFF0000,
                                              0x00FF00, 0x000080, 0x0000FF, 0xFF00FF, 0x00FFFF};

// Cuts blanks at the end only; a text of nothing but blanks becomes empty.
QString clipped(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

// "Smith, Anna" as "Anna Smith"; with " with " or " and " after the comma only the names before it turn:
// "Smith, Anna with The Band" gives "Anna Smith with The Band".
QString readingOrder(const QString& name) {
  const qsizetype comma = name.indexOf(QLatin1Char(','));
  if (comma < 0) return name;
  qsizetype joined = name.indexOf(QLatin1String(" with "), 0, Qt::CaseInsensitive);
  if (joined < 0) joined = name.indexOf(QLatin1String(" and "), 0, Qt::CaseInsensitive);
  // `joined` is -1 when neither word is found, which is also below `comma`, so this test takes the
  // plain name as well as one whose joining word stands before the comma.
  if (joined < comma) return name.mid(comma + 1).trimmed() + QLatin1Char(' ') + clipped(name.left(comma));
  return name.mid(comma + 1, joined - comma - 1).trimmed() + QLatin1Char(' ') + name.left(comma).trimmed() +
         QLatin1Char(' ') + name.mid(joined).trimmed();
}

// The album's heading: its title and, unless the artist is "Various", " - " and the artist.
QString heading(const QString& album, const QString& albumArtist, const QString& artist) {
  // The test reads the artist as stored, while `artist` is the form to print: Binder passes it
  // turned by `readingOrder`, Flap as stored. The cut at 80 matches the heading cells' format.
  if (albumArtist == QLatin1String("Various")) return album.left(80);
  return (album + QStringLiteral(" - ") + artist).left(80);
}

// A song's time as minutes and seconds, blank when it has none.
QString minutes(qint64 time) {
  // Five blanks are as many characters as a printed time such as " 4:05".
  if (time <= 0) return QString(5, QLatin1Char(' '));
  // A stored time is one more than its hundredths of a second, which leaves 0 for no time: 24551
  // gives 24550 / 100 = 245 seconds, printed " 4:05". A part of a second is dropped.
  const qint64 seconds = (time - 1) / 100;
  return QStringLiteral("%1:%2").arg(seconds / 60, 2).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Adds `n` dots whatever the text's length, so even an empty text fills a field of `n` characters;
// a title of 20 with `n` 100 comes to 120.
QString dots(const QString& text, int n) { return text + QString(n, QLatin1Char('.')); }

// The songs statement's row: track, artist, title, mix, skips, time.
struct Song {
  qint64 track;
  QString artist, title, time;
  static Song of(sqlite3_stmt* s) {
    QString title = textColumn(s, 2);
    // The skips note goes before the mix, giving "Title (Skips) (Mix)".
    if (sqlite3_column_int64(s, 4)) title += QStringLiteral(" (Skips)");
    const QString mix = textColumn(s, 3);
    if (!mix.isEmpty()) title += QStringLiteral(" (") + mix + QLatin1Char(')');
    return {sqlite3_column_int64(s, 0), textColumn(s, 1), title, minutes(sqlite3_column_int64(s, 5))};
  }
};

// Each of the page kinds: its plan, and how it prints an album from the albums statement's row (album ID,
// title, artist, file number, row) and its songs.
class Binder {
 public:
  Binder() {
    plan.landscape = true;
    plan.detailArea = QRectF(500, 500, 10500, 8000);
    const QFont font = arial(12, true), large = arial(36, true);
    RawCell title = field({31, 0, 6656, 0}, textFormat(80), large), number = field({6729, 0, 2802, 0}, textFormat(20), large);
    title.shrinks = number.shrinks = true;
    plan.bands.push_back(band(604, {title, number, line({0, 625, 9999, 0})}, true));
    // Four of these five cells take values: track, artist, title and time. The full stop is fixed
    // text and takes no number in the callback.
    plan.bands.push_back(band(208, {field({21, 31, 150, 0}, numberFormat(2), font), fixedText({188, 31, 100, 0}, QStringLiteral("."), font),
                                    field({323, 31, 3552, 0}, textFormat(100), font),
                                    field({3875, 31, 5198, 0}, textFormat(100), font), field({9073, 31, 448, 0}, textFormat(6), font)}));
  }

  void album(RawPages& pages, sqlite3_stmt* albums, sqlite3_stmt* songs) {
    RawBand& head = plan.bands[0];
    const QString text = heading(textColumn(albums, 1), textColumn(albums, 2), readingOrder(textColumn(albums, 2)));
    // The colour follows the order of printing, starting again after 15 albums, so an album's
    // colour depends on the range asked for.
    head.cells[0].colour = rgb(kBinderColours[size_t(nth_++ % 15)]);
    const qsizetype length = clipped(text).size();
    // The division is of whole numbers: 36 characters give 39 - 6 = 33 points, and the longest
    // heading, 80, gives 39 - 13 = 26.
    head.cells[0].font.setPointSizeF(length <= 35 ? 36 : 39 - double(length / 6));
    const QString number = textColumn(albums, 3);
    pages.flow(head, [&](int i) { return QVariant(i == 0 ? text : number); });
    while (sqlite3_step(songs) == SQLITE_ROW) {
      const Song s = Song::of(songs);
      const QString artist = dots(clipped(readingOrder(s.artist)), 100), title = dots(s.title, 100);
      pages.flow(plan.bands[1], [&](int i) {
        switch (i) {
          case 0: return QVariant(s.track);
          case 1: return QVariant(artist);
          case 2: return QVariant(title);
          default: return QVariant(s.time);
        }
      });
    }
  }

  RawPlan plan;

 private:
  int nth_ = 0;
};

class Flap {
 public:
  static constexpr int kSquare = 4750;

  // `album` picks the bands by index: 0 and 1 are the two headings, 2 a song with its artist, 3 a
  // song with its title alone, 4 the file number. Adding or moving a band means changing those
  // indexes too.
  Flap() {
    plan.detailArea = QRectF(500, 500, kSquare, 9500);
    RawBand frame = band(0, {line({0, 0, kSquare, 0}), line({0, kSquare, kSquare, 0}), line({0, 0, 0, kSquare}),
                             line({kSquare, 0, 0, kSquare})});
    // The frame is placed by its own rectangle, at the same corner as the detail area, so the
    // headings and songs fall inside it.
    frame.rect = QRectF(500, 500, kSquare, kSquare);
    plan.form = frame;
    for (auto [y, rule, size] : {std::array<int, 3>{0, 410, 24}, std::array<int, 3>{10, 406, 16}}) {
      RawCell text = field({0, double(y), 4740, 0}, textFormat(80), arial(size, true));
      text.align = Qt::AlignHCenter;
      plan.bands.push_back(band(427, {text, line({0, double(rule), kSquare, 0})}, true));
    }
    const QFont font = arial(9, false);
    const RawCell track = field({31, 0, 130, 0}, numberFormat(2), font), dot = fixedText({167, 0, 80, 0}, QStringLiteral("."), font),
                  time = field({4375, 0, 385, 0}, textFormat(6), font);
    plan.bands.push_back(band(146, {track, dot, field({260, 0, 1927, 0}, textFormat(200), font),
                                    field({2198, 0, 2188, 0}, textFormat(200), font), time}));
    plan.bands.push_back(band(156, {track, dot, field({271, 0, 4104, 0}, textFormat(200), font), time}));
    plan.bands.push_back(band(333, {field({21, 0, 4708, 0}, textFormat(20), arial(22, true))}));
  }

  void album(RawPages& pages, sqlite3_stmt* albums, sqlite3_stmt* songs) {
    // Taken from the row's number, so an album keeps its colour in whatever range it is printed:
    // row 17 gives index 2.
    const QColor colour = rgb(kFlapColours[size_t(sqlite3_column_int64(albums, 4) % 15)]);
    const QString albumArtist = textColumn(albums, 2);
    const Fit fit = fitHeading(heading(textColumn(albums, 1), albumArtist, albumArtist));
    RawBand& head = plan.bands[fit.second ? 1 : 0];
    head.cells[0].font.setPointSizeF(fit.size);
    head.cells[0].colour = colour;
    RawBand& number = plan.bands[4];
    number.cells[0].colour = colour;
    pages.flow(head, [&](int) { return QVariant(fit.text); });
    while (sqlite3_step(songs) == SQLITE_ROW) {
      const Song s = Song::of(songs);
      // Both names are compared as stored, before any turning, and must match exactly; the artist
      // is then left out and the title gets the wider cell.
      if (s.artist == albumArtist) {
        const QString title = dots(s.title, 200);
        pages.flow(plan.bands[3], [&](int i) { return i == 0 ? QVariant(s.track) : i == 1 ? QVariant(title) : QVariant(s.time); });
      } else {
        const QString artist = dots(clipped(readingOrder(s.artist)), 100), title = dots(s.title, 100);
        pages.flow(plan.bands[2], [&](int i) {
          switch (i) {
            case 0: return QVariant(s.track);
            case 1: return QVariant(artist);
            case 2: return QVariant(title);
            default: return QVariant(s.time);
          }
        });
      }
    }
    const QString fileNumber = textColumn(albums, 3);
    // Flowed after the songs, so the file number stands below the last of them.
    pages.flow(number, [&](int) { return QVariant(fileNumber); });
  }

  RawPlan plan;

 private:
  struct Fit {
    bool second = false;
    double size = 24;
    QString text;
  };

  // The heading's width in bold Arial at a size, in thousandths of an inch: measured where a device pixel
  // is one.
  int width(const QString& text, int size) {
    static const QImage mils = [] {
      QImage image(1, 1, QImage::Format_ARGB32);
      // An inch is 0.0254 metres, so 1000 dots to the inch is 39370 to the metre.
      image.setDotsPerMeterX(int(std::lround(1000.0 / 0.0254)));
      image.setDotsPerMeterY(int(std::lround(1000.0 / 0.0254)));
      return image;
    }();
    // Metrics are made at the first use of a size and kept for later albums. `size` must lie from
    // 0 to 30, the bounds of `metrics_`.
    std::optional<QFontMetricsF>& m = metrics_[size_t(size)];
    if (!m) m.emplace(arial(size, true), &mils);
    return int(std::ceil(m->horizontalAdvance(text)));
  }

  // The largest size from 30 points down to 5 at which the heading fits the square; one that fits at none
  // takes a size from its length, on the second heading band when it is 30 characters or longer.
  Fit fitHeading(const QString& text) {
    // Blanks at the ends are left out of the measuring, as they would make the heading seem wider
    // than its letters.
    const QString measured = text.trimmed();
    int size = 30;
    int wide = width(measured, size);
    while (wide > 4699 && size >= 5) wide = width(measured, --size);
    Fit fit;
    fit.text = text;
    // When 5 points is still too wide the loop ends with `size` at 4, which this test turns away.
    // A heading of 100 thousandths or less, such as a blank one, is turned away too.
    if (wide <= 4700 && size >= 5 && wide > 100) {
      fit.size = size;
      while (fit.text.startsWith(QLatin1Char(' '))) fit.text.remove(0, 1);
      return fit;
    }
    const qsizetype length = clipped(text).size();
    // A short heading keeps the defaults of `Fit`: the first band at 24 points.
    if (length < 30) return fit;
    fit.second = true;
    // 30 characters give n = 1 and 18 points, 45 give n = 3 and 14; an `n` outside 1 to 7 gives
    // 20.
    const qsizetype n = length / 6 - 4;
    fit.size = n >= 1 && n <= 7 ? 20 - 2 * double(n) : 20;
    return fit;
  }

  std::array<std::optional<QFontMetricsF>, 31> metrics_;
};

// `Pages` is Binder or Flap: it needs a default constructor, a `plan` and an `album` that steps
// the songs to their end.
template <class Pages>
int draw(QPrinter& printer, const QString& dir, const QString& first, const QString& last) {
  RawDb db(dir + QStringLiteral("/tvpalbum.tps"));
  db.attach(dir + QStringLiteral("/tvpdata.tps"), QStringLiteral("tun"));
  db.readLong();
  // The file numbers and their bounds are compared in capitals, as the key holds them.
  sqlite3_stmt* albums = db.prepare(QStringLiteral(
      "SELECT a.AlbumID, rtrim(a.Album), a.Artist, a.FileNumber, a._id FROM main.records AS a"
      " WHERE a._f_FileNumber >= ?1 AND a._f_FileNumber <= ?2 AND a._f_FileNumber <> ''"
      " ORDER BY a._f_FileNumber, a._id"));
  // The songs are in the attached file, so this can be prepared only after `attach` has named it
  // `tun`. An album whose ID is 0 gets its heading but no songs.
  sqlite3_stmt* songs = db.prepare(QStringLiteral(
      "SELECT s.TrackNumber, s.Artist, rtrim(s.Title), rtrim(s.Mix), s.Skips, s.Time FROM tun.records AS s"
      " WHERE s.AlbumID = ?1 AND s.AlbumID <> 0 ORDER BY s.AlbumID, s.Side, s.TrackNumber, s._id"));
  if (!albums || !songs) return 0;
  // Bounds compare as texts, so "10" lies between "1" and "2".
  bindText(albums, 1, first.toUpper());
  bindText(albums, 2, last.toUpper());
  Pages kind;
  // `kind` is declared first, so its plan outlives the pages drawn from it.
  RawPages pages(printer, kind.plan);
  while (sqlite3_step(albums) == SQLITE_ROW) {
    sqlite3_bind_int64(songs, 1, sqlite3_column_int64(albums, 0));
    kind.album(pages, albums, songs);
    // SQLite refuses a new binding on a statement that has been stepped and not reset, so without
    // this the next album could not bind its ID.
    sqlite3_reset(songs);
  }
  return pages.finish();
}

}  // namespace

int drawRawAlbumPages(QPrinter& printer, const QString& dir, AlbumPageKind kind, const QString& first, const QString& last) {
  // The static runs `useMetricFaces` once per process, before a layout's constructor makes the
  // first font here.
  static const bool faces = (useMetricFaces(), true);
  Q_UNUSED(faces);
  return kind == AlbumPageKind::Binder ? draw<Binder>(printer, dir, first, last) : draw<Flap>(printer, dir, first, last);
}

}  // namespace bench

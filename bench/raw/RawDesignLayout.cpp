/*
 * Looks up a report design in two SQLite files and turns its records into a RawLayout.
 * readRawLayout finds the type's number, with it the design's number, then walks the design's
 * records: an 'A' record sets the page and the report font, a 'C' record goes to makeControl,
 * which decodes a known kind into a control and adds it to a band. Both take their values from a
 * Bytes at fixed offsets. Controls and counts are added to what `out` already holds, so the caller
 * passes a fresh RawLayout.
 */
#include "RawDesignLayout.h"

#include <QtEndian>

#include "RawDb.h"

namespace bench {
namespace {

// The kinds of control a 'C' record's BCType names.
enum Kind { Image = 1, Box = 2, Line = 3, Group = 4, String = 5, Field = 6, Checkbox = 7, TextField = 8 };

// A record's stored bytes: each character of the text one byte, blank-filled to 500.
struct Bytes {
  QByteArray d;
  // Filling or cutting to 500 bytes keeps the offsets used below in range, the highest being the
  // font colour at 417 to 420. A number read beyond the end of a short text is made of blanks,
  // 0x20202020, not 0.
  explicit Bytes(const QString& text) : d(text.toLatin1().leftJustified(500, ' ', true)) {}
  qint32 long32(int at) const { return qFromLittleEndian<qint32>(d.constData() + at); }
  qint16 short16(int at) const { return qFromLittleEndian<qint16>(d.constData() + at); }
  quint8 byte(int at) const { return quint8(d.at(at)); }
  QString text(int at, int width) const {
    int end = at + width;
    while (end > at && d[end - 1] == ' ') --end;
    return QString::fromLatin1(d.constData() + at, end - at);
  }
};

// The low byte is red, then green, then blue: 0x0000FF gives pure red. A fourth byte is dropped.
QColor colour(qint32 code) { return QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF); }

// A font over another: what the record names replaces what the other has.
RawLayoutFont fontOver(const RawLayoutFont& under, const QString& face, int style, int size, qint32 code) {
  // Blank or 0 means that nothing is named, so a colour code of 0 keeps the colour of `under` and
  // does not set black.
  RawLayoutFont f = under;
  if (!face.trimmed().isEmpty()) f.face = face.trimmed();
  if (style != 0) f.style = style;
  if (size != 0) f.size = size;
  if (code != 0) f.colour = colour(code);
  return f;
}

QString clipped(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

// An open reads the table's stored layout to check it.
void readStoredLayout(RawDb& db, const char* table) {
  sqlite3_stmt* s = db.prepare(QStringLiteral("SELECT version, layout FROM _tables WHERE name = ?1"));
  bindText(s, 1, QString::fromLatin1(table));
  if (sqlite3_step(s) == SQLITE_ROW) (void)sqlite3_column_bytes(s, 1);
}

// 0 stands for no row; readRawLayout takes it as a design not found.
qint64 firstNumber(sqlite3_stmt* s) { return sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0; }

void makeControl(RawLayout& out, int kind, const Bytes& b) {
  const int slot = b.byte(0);
  // A kind outside 1 to 8 leaves `out` untouched and uses up no control number.
  if (kind < Image || kind > TextField) return;
  // The slot is a single byte, so this grows the bands to 256 at most; slots passed over get empty
  // bands.
  if (slot >= int(out.bands.size())) out.bands.resize(size_t(slot) + 1);
  RawLayoutControl c;
  c.kind = kind;
  c.number = 100 + ++out.controls;
  c.rect = QRect(b.long32(1), b.long32(5), b.long32(9), b.long32(13));
  const QString fieldName = b.text(49, 32), text = b.text(83, 256);
  bool showsData = false;
  switch (kind) {
    case Image:
      // An image without a text of its own shows the data of its field.
      if (text.trimmed().isEmpty()) showsData = true;
      else c.text = text;
      break;
    case Box:
      c.lineColour = colour(b.long32(340));
      c.fillColour = colour(b.long32(344));
      break;
    case Line: c.lineColour = colour(b.long32(340)); break;
    case Field: {
      // The picture's first comma is held as a grave accent.
      c.picture = text;
      const qsizetype comma = c.picture.indexOf(QLatin1Char(','));
      if (comma >= 0) c.picture[comma] = QChar(96);
      // A field named Pagenumber adds nothing to `bound`.
      showsData = clipped(fieldName) != QLatin1String("Pagenumber");
      break;
    }
    case TextField: showsData = true; break;
    default:
      c.text = text;
      showsData = kind == Checkbox;
      break;
  }
  c.font = out.font;
  // The order of Kind matters here: Group and the kinds after it may name a font, the others keep
  // the report's.
  if (kind >= Group) {
    c.font = fontOver(out.font, b.text(349, 64), b.short16(413), b.short16(415), b.long32(417));
    const QString justified = b.text(81, 1);
    c.align = justified == QLatin1String("R") ? Qt::AlignRight : justified == QLatin1String("C") ? Qt::AlignHCenter : Qt::AlignLeft;
    // A byte other than 0 here leaves the background an invalid QColor, that is, none.
    if (!b.byte(339) && (kind == String || kind == Field || kind == TextField)) c.background = Qt::white;
  }
  out.bands[size_t(slot)].push_back(std::move(c));
  if (showsData && !fieldName.trimmed().isEmpty()) out.bound += clipped(fieldName).toUpper().size();
}

}  // namespace

bool readRawLayout(const QString& dir, const QString& type, const QString& design, RawLayout& out) {
  RawDb types(dir + QStringLiteral("/rptdes1.tps"));
  RawDb layouts(dir + QStringLiteral("/r_layout.tps"));
  readStoredLayout(types, "LTypes");
  readStoredLayout(layouts, "Layouts");
  readStoredLayout(layouts, "Contents");
  sqlite3_stmt* t = types.prepare(QStringLiteral("SELECT TypeNumber FROM LTypes WHERE _f_TypeName = ?1"));
  bindText(t, 1, type.toUpper());
  const qint64 typeNumber = firstNumber(t);
  sqlite3_stmt* d = layouts.prepare(
      QStringLiteral("SELECT DesignNumber FROM Layouts WHERE TypeNumber = ?1 AND _f_DesignName = ?2"));
  sqlite3_bind_int64(d, 1, typeNumber);
  bindText(d, 2, design.toUpper());
  const qint64 designNumber = firstNumber(d);
  if (designNumber == 0) return false;
  // Key order puts 'A' before 'C', so the report's font is set before makeControl lays each
  // control's font over it.
  sqlite3_stmt* r = layouts.prepare(QStringLiteral(
      "SELECT RecordType, BCType, TheData FROM Contents WHERE DesignNumber = ?1 ORDER BY DesignNumber, _f_RecordType, BCType, _id"));
  sqlite3_bind_int64(r, 1, designNumber);
  while (sqlite3_step(r) == SQLITE_ROW) {
    const QString recordType = textColumn(r, 0);
    const QChar record = recordType.isEmpty() ? QChar() : recordType.at(0);
    const Bytes b(textColumn(r, 2));
    if (record == 'A') {
      out.landscape = b.text(1, 1) == QLatin1String("L");
      out.paper = QRect(0, 0, b.long32(2), b.long32(6));
      out.detailArea = QRect(b.long32(10), b.long32(14), b.long32(18), b.long32(22));
      out.font = fontOver(RawLayoutFont(), b.text(26, 64), b.short16(90), b.short16(92), b.long32(94));
    } else if (record == 'C') {
      makeControl(out, sqlite3_column_int(r, 1), b);
    }
  }
  return true;
}

}  // namespace bench

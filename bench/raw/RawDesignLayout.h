#pragma once
// A stored report design laid out by hand with SQLite and Qt alone: the report type and the design found by
// their names, the design's records read in key order, the report's settings and each control decoded from
// the fixed places of their stored bytes, and a control made for each in the band of its slot, with the
// report's font where it names none. The names of the fields the controls show are taken, in capitals, as a
// report binds them.
//
//   bench::RawLayout layout;
//   bench::readRawLayout(dir, "Songs", "Bench", layout);
#include <QColor>
#include <QRect>
#include <QString>
#include <vector>

namespace bench {

struct RawLayoutFont {
  QString face = QStringLiteral("Arial");
  int size = 10, style = 700;
  QColor colour;
};

struct RawLayoutControl {
  int kind = 0, number = 0;
  QRect rect;  // in thousandths of an inch
  QString text, picture;
  RawLayoutFont font;
  QColor lineColour, fillColour, background;
  int align = Qt::AlignLeft;
};

struct RawLayout {
  bool landscape = false;
  QRect paper, detailArea;
  RawLayoutFont font;
  std::vector<std::vector<RawLayoutControl>> bands;  // by the slot the controls name
  int controls = 0;     // made
  qint64 bound = 0;     // the characters of the field names taken
};

// Lays out design `design` of report type `type` from rptdes1.tps and r_layout.tps in `dir`; false when
// either is not found.
bool readRawLayout(const QString& dir, const QString& type, const QString& design, RawLayout& out);

}  // namespace bench

#pragma once
// A report drawn with QPainter alone: a page plan of bands holding boxes, lines and texts at fixed places in
// thousandths of an inch, and the rows handed to it drawn band after band down the printing area, a new page
// starting when a band does not fit below what the page holds or asks for a page of its own. The page form,
// header and footer are drawn on every page. A text shows a fixed text, the page number or the next value of
// the row, written in its format, in its font, on its background when it has one; a text of several lines is
// broken at words inside its box, and a text that shrinks to fit is set smaller when it is wider than its box.
//
//   bench::RawPlan plan = ...;                  // the design, as constants
//   bench::RawPages pages(printer, plan);
//   while (sqlite3_step(rows) == SQLITE_ROW)
//     pages.flow(plan.bands[detail], [&](int i) { return bench::rawValue(rows, i); });
//   pages.finish();
#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRectF>
#include <QVariant>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>
#include <vector>

namespace bench {

// How a value is written.
struct RawFormat {
  enum class Kind { Plain, Text, Number, Date, Time, Pattern };
  Kind kind = Kind::Plain;
  int width = 0;           // Text: the characters kept; Number: the characters the number is set right in
  bool blankZero = false;  // Number, Date, Time, Pattern: nothing for 0
  QChar fill = QLatin1Char(' ');
  QString form;            // Date: a QDate format (empty: the system's short date); Pattern: '<' and '#' the digits
  bool capitals = false;   // Date: written in capitals
  bool seconds = false;    // Time: h:mm:ss rather than h:mm

  QString write(const QVariant& v) const;
};

struct RawCell {
  enum class Kind { Text, Box, Line };
  Kind kind = Kind::Text;
  QRectF rect;  // in the band
  // A text: the row's next value when `value`, else the page number when `pageNumber`, else `text`.
  QString text;
  bool value = false;
  bool pageNumber = false;
  RawFormat format;
  QFont font;
  QColor colour = Qt::black;
  QColor background;
  int align = Qt::AlignLeft;
  bool multiLine = false;
  bool shrinks = false;
  int rotation = 0;
  // A box or a line.
  QColor lineColour, fillColour;
  double lineWidth = 0;
};

struct RawBand {
  QRectF rect;  // x and y place a page's fixed band; the height is a flowing band's step
  bool pageBefore = false;
  std::vector<RawCell> cells;
};

struct RawPlan {
  QPageSize paper = QPageSize(QPageSize::Letter);
  bool landscape = false;
  QRectF detailArea;
  std::optional<RawBand> form, header, footer;
  std::vector<RawBand> bands;  // the flowing ones
  int detail = -1;             // the band each row of a plain list prints in
};

class RawPages {
 public:
  RawPages(QPrinter& printer, const RawPlan& plan);
  ~RawPages();

  // Draws a band at the flow's place with its value texts taking value(0), value(1), ...; false when the
  // printer could not be drawn on.
  bool flow(const RawBand& band, const std::function<QVariant(int)>& value);
  // Ends the job; returns the pages drawn.
  int finish();

 private:
  bool newPage();
  void cells(const RawBand& band, double x, double y, const std::function<QVariant(int)>& value);
  void text(const RawCell& c, QRectF box, const QString& s, bool fixed = false);
  QRectF device(const QRectF& mils) const;

  QPrinter& printer_;
  const RawPlan& plan_;
  QPainter painter_;
  double dpi_;
  int pages_ = 0;
  double cursor_ = 0;
  bool failed_ = false;
  std::optional<QFont> font_;
  QColor colour_;
  std::unordered_map<const RawCell*, QFont> fitted_;
};

// The metric-compatible faces this system has for the faces the designs name (Arial, Times New Roman,
// Courier New), as Qt font substitutions: once, before fonts named in the data are used.
void useMetricFaces();

// A column of a row as SQLite holds it: a whole number or a text.
QVariant rawValue(sqlite3_stmt* row, int i);

// Draws the rows of `rows` (then reset), one detail band each, as one job; returns the pages drawn.
int drawRawPages(QPrinter& printer, sqlite3_stmt* rows, const RawPlan& plan);

}  // namespace bench

#pragma once
// Fonts and colours of report controls.
//
// Layouts name the faces of the original platform ("Arial", "MS Sans Serif", ...). They resolve to installed
// faces with the same metrics where one exists, so that a text measured for a layout fits as designed.
// Sizes are points; styles and colours are also read and written in the platform's numeric forms, which
// settings files and stored designs hold (style = weight + 4096 italic + 8192 underline + 16384 strike-out,
// colour = red in the low byte).
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

#include "runtime/report/Units.h"

namespace rt::report {

struct ReportFont {
  QString face = QStringLiteral("Arial");
  double size = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  QColor colour = Qt::black;

  ReportFont() = default;
  ReportFont(const QString& f, double s, bool b = false) : face(f), size(s), bold(b) {}

  // The numeric style: weight (400 regular, 700 bold, others as given) plus the flags above.
  int styleCode() const;
  void setStyleCode(int style);

  bool operator==(const ReportFont&) const = default;
};

// The face that renders a layout's face name on this system.
QString installedFace(const QString& face);

// The Qt font for a report font, unhinted so that widths scale linearly with the resolution.
QFont toQFont(const ReportFont& font);
// The report font of a Qt font (face, size and style) in the given colour.
ReportFont fromQFont(const QFont& font, const QColor& colour = Qt::black);

// Width of a single line of text in the font, and the height of one line.
Mils textWidth(const QString& text, const ReportFont& font);
Mils lineHeight(const ReportFont& font);
// From the top of a line to its baseline.
Mils ascent(const ReportFont& font);
// The largest size, at most the font's own, in which a single line of text fits the width.
double fittingSize(const QString& text, const ReportFont& font, Mils width);

// A text of several lines keeps this far inside its box at either side, so that a box drawn against a rule
// (a column beside its divider) does not print its letters on the rule.
constexpr Mils kLinesMargin{30};

// A text of several lines as it prints in a box: broken at its line ends and between words to the box's
// width less the margins, its lines one below the other at the font's line spacing, and only the lines the
// box's height holds whole (one line for a height of 0 or less; every line when no height is given).
struct TextLines {
  QStringList lines;      // without the blanks they were broken at
  qsizetype shown = 0;    // how much of the text, from its start, the lines show
  double spacing = 0;     // from the top of one line to the top of the next, in mils

  Mils height() const { return Mils(int(std::ceil(double(lines.size()) * spacing))); }
};
TextLines layLines(const QString& text, const ReportFont& font, Mils width, std::optional<Mils> height = std::nullopt);
// Height of a text laid in lines to the width.
Mils wrappedHeight(const QString& text, const ReportFont& font, Mils width);

// Colours as settings and designs store them: red in the low byte, blue in the high byte; -1 is none.
QColor colourFromCode(qint64 code);
qint64 colourCode(const QColor& colour);

}  // namespace rt::report

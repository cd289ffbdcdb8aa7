#include "runtime/report/ReportFont.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <limits>
#include <vector>

#include "runtime/values/Text.h"

namespace rt::report {
namespace {

constexpr int kItalic = 4096;
constexpr int kUnderline = 8192;
constexpr int kStrikeOut = 16384;

// Layout faces and their installed stand-ins: the metric-compatible Liberation faces where one exists,
// the nearest of them for the bitmap faces that have none.
struct FaceEntry {
  const char* face;
  const char* installed;
};
constexpr FaceEntry kFaces[] = {
    {"ARIAL", "Liberation Sans"},
    {"HELVETICA", "Liberation Sans"},
    {"ARIAL NARROW", "Liberation Sans Narrow"},
    {"TIMES NEW ROMAN", "Liberation Serif"},
    {"TIMES", "Liberation Serif"},
    {"COURIER NEW", "Liberation Mono"},
    {"COURIER", "Liberation Mono"},
    {"MS SANS SERIF", "Liberation Sans"},
    {"MICROSOFT SANS SERIF", "Liberation Sans"},
    {"SMALL FONTS", "Liberation Sans"},
    {"MS SERIF", "Liberation Serif"},
};

// Measuring happens at 1000 dots per inch, where a device pixel is one mil.
const QImage& measuringDevice() {
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = int(std::lround(1000.0 / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return device;
}

// The last results of a measurement a report asks for again and again while it prints, kept until the
// application ends, before the fonts they hold go.
template <typename Key, typename Value>
class Recent {
 public:
  template <typename Make>
  static Value get(const Key& key, const Make& make) {
    for (const auto& [k, v] : kept_)
      if (k == key) return v;
    if (kept_.empty()) qAddPostRoutine([] { kept_.clear(); });
    if (kept_.size() == kKept) kept_.erase(kept_.begin());
    return kept_.emplace_back(key, make()).second;
  }

 private:
  static constexpr size_t kKept = 16;
  static inline std::vector<std::pair<Key, Value>> kept_;
};

// Measuring in a font resolves it for the device anew each time; a report measures its texts in a few fonts.
// The colour takes no part in the metrics.
QFontMetricsF metricsOf(ReportFont font) {
  font.colour = QColor();
  return Recent<ReportFont, QFontMetricsF>::get(font,
                                                [&font] { return QFontMetricsF(toQFont(font), &measuringDevice()); });
}

}  // namespace

int ReportFont::styleCode() const {
  return (bold ? 700 : 400) + (italic ? kItalic : 0) + (underline ? kUnderline : 0) + (strikeOut ? kStrikeOut : 0);
}

void ReportFont::setStyleCode(int style) {
  const int weight = style & 0xFFF;
  bold = weight >= 600;
  italic = style & kItalic;
  underline = style & kUnderline;
  strikeOut = style & kStrikeOut;
}

QString installedFace(const QString& face) {
  const QString key = fold(trimmed(face));
  for (const auto& entry : kFaces)
    if (key == QLatin1String(entry.face)) return QString::fromLatin1(entry.installed);
  return trimmed(face);
}

QFont toQFont(const ReportFont& font) {
  QFont f(installedFace(font.face));
  f.setPointSizeF(font.size > 0 ? font.size : 10);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeOut);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

ReportFont fromQFont(const QFont& font, const QColor& colour) {
  ReportFont r(font.family(), font.pointSizeF(), font.bold());
  r.italic = font.italic();
  r.underline = font.underline();
  r.strikeOut = font.strikeOut();
  r.colour = colour;
  return r;
}

Mils textWidth(const QString& text, const ReportFont& font) {
  return Mils(int(std::ceil(metricsOf(font).horizontalAdvance(text))));
}

Mils lineHeight(const ReportFont& font) { return Mils(int(std::ceil(metricsOf(font).height()))); }

Mils ascent(const ReportFont& font) { return Mils(int(std::lround(metricsOf(font).ascent()))); }

namespace {

double fittingSizeAnew(const QString& text, const ReportFont& font, Mils width) {
  const Mils wide = textWidth(text, font);
  if (wide <= width || width <= Mils(0)) return font.size;
  // Widths grow with the size, so the proportional size is close; half points keep the sizes plain.
  ReportFont smaller = font;
  smaller.size = std::floor(font.size * width.value() / wide.value() * 2) / 2;
  while (smaller.size > 0.5 && textWidth(text, smaller) > width) smaller.size -= 0.5;
  return std::max(smaller.size, 0.5);
}

struct Fitted {
  QString text;
  ReportFont font;
  Mils width;
  bool operator==(const Fitted&) const = default;
};

}  // namespace

// The headings that must read whole are fitted again on every page.
double fittingSize(const QString& text, const ReportFont& font, Mils width) {
  ReportFont measured = font;
  measured.colour = QColor();
  return Recent<Fitted, double>::get(Fitted{text, measured, width}, [&] { return fittingSizeAnew(text, font, width); });
}

namespace {

TextLines layLinesAnew(const QString& text, const ReportFont& font, Mils width, std::optional<Mils> height) {
  const QFont qfont = toQFont(font);
  TextLines out;
  out.spacing = metricsOf(font).lineSpacing();
  qsizetype room = std::numeric_limits<qsizetype>::max();
  if (height) room = *height <= Mils(0) ? 1 : qsizetype(std::floor(height->value() / out.spacing + 1e-9));
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  const double lineWidth = std::max(1, (width - kLinesMargin * 2).value());
  for (qsizetype start = 0;;) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    const qsizetype stop = end > start && text.at(end - 1) == QLatin1Char('\r') ? end - 1 : end;
    const QString paragraph = text.mid(start, stop - start);
    QTextLayout layout(paragraph, qfont, &measuringDevice());
    layout.setTextOption(option);
    layout.beginLayout();
    bool full = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      if (out.lines.size() == room) {
        full = true;
        break;
      }
      line.setLineWidth(lineWidth);
      qsizetype length = line.textLength();
      while (length > 0 && paragraph.at(line.textStart() + length - 1).isSpace()) --length;
      out.lines << paragraph.mid(line.textStart(), length);
      out.shown = start + line.textStart() + length;
    }
    layout.endLayout();
    if (full) return out;
    if (end == text.size()) break;
    start = end + 1;
  }
  out.shown = text.size();
  return out;
}

struct Laid {
  QString text;
  ReportFont font;
  Mils width;
  std::optional<Mils> height;
  bool operator==(const Laid&) const = default;
};

}  // namespace

// A text of several lines is laid when it is placed on its page, and again when the page is painted.
TextLines layLines(const QString& text, const ReportFont& font, Mils width, std::optional<Mils> height) {
  return Recent<Laid, TextLines>::get(Laid{text, font, width, height},
                                      [&] { return layLinesAnew(text, font, width, height); });
}

Mils wrappedHeight(const QString& text, const ReportFont& font, Mils width) { return layLines(text, font, width).height(); }

QColor colourFromCode(qint64 code) {
  if (code < 0) return QColor();
  return QColor(int(code & 0xFF), int((code >> 8) & 0xFF), int((code >> 16) & 0xFF));
}

qint64 colourCode(const QColor& colour) {
  if (!colour.isValid()) return -1;
  return qint64(colour.red()) | (qint64(colour.green()) << 8) | (qint64(colour.blue()) << 16);
}

}  // namespace rt::report

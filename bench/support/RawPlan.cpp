/*
 * Copies a report's bands and controls into plain values that can be drawn without the report.
 * rawPlanOf walks the bands, bandOf turns the visible controls into cells, and formatOf reads a
 * text control's picture into its cell's format. An unreadable picture does not end the walk: it
 * goes into the error string, which the benchmark overload checks once the plan is built.
 */
#include "bench/support/RawPlan.h"

#include <QRegularExpression>

#include "runtime/report/ReportFont.h"
#include "runtime/values/Picture.h"

namespace bench {
namespace {

using rt::report::Band;
using rt::report::Control;

QRectF mils(const rt::report::MilRect& r) { return QRectF(r.x.value(), r.y.value(), r.w.value(), r.h.value()); }

int alignment(rt::report::Align a) {
  switch (a) {
    case rt::report::Align::Center: return Qt::AlignHCenter;
    case rt::report::Align::Right: return Qt::AlignRight;
    case rt::report::Align::Left: break;
  }
  return Qt::AlignLeft;
}

// The pictures the reports print with: texts, whole numbers, the dates and times of the song lists and the
// page number patterns.
bool formatOf(const QString& picture, RawFormat& f) {
  const QString p = picture.trimmed();
  // No picture is no error: f stays as it came.
  if (p.isEmpty()) return true;
  static const QRegularExpression text(QStringLiteral("^@[sS](\\d+)$"));
  static const QRegularExpression number(QStringLiteral("^@[nN]([_0]?)(\\d+)([bB]?)$"));
  static const QRegularExpression date(QStringLiteral("^@[dD](\\d+)([-]?)([bB]?)$"));
  static const QRegularExpression time(QStringLiteral("^@[tT](\\d+)([bB]?)$"));
  static const QRegularExpression pattern(QStringLiteral("^@[pP](.+)[pP]([bB]?)$"));
  QRegularExpressionMatch m;
  if ((m = text.match(p)).hasMatch()) {
    f.kind = RawFormat::Kind::Text;
    f.width = m.captured(1).toInt();
  } else if ((m = number.match(p)).hasMatch()) {
    f.kind = RawFormat::Kind::Number;
    // A leading 0 is taken as the fill, so @n03 is width 3 padded with zeros. An underscore pads
    // with blanks and passes the width test below: @n_10 is written, @n10 is not.
    f.fill = m.captured(1) == QLatin1String("0") ? QLatin1Char('0') : QLatin1Char(' ');
    f.width = m.captured(2).toInt();
    f.blankZero = !m.captured(3).isEmpty();
    if (f.width >= 5 && m.captured(1).isEmpty()) return false;  // grouped thousands: not written out
  } else if ((m = date.match(p)).hasMatch()) {
    f.kind = RawFormat::Kind::Date;
    f.blankZero = !m.captured(3).isEmpty();
    const int form = m.captured(1).toInt();
    const QString separator = m.captured(2).isEmpty() ? QStringLiteral("/") : m.captured(2);
    // @d2- becomes M-dd-yyyy. Form 17 is taken only without a separator and leaves f.form
    // untouched.
    if (form == 2) f.form = QStringLiteral("M/dd/yyyy").replace(QLatin1Char('/'), separator);
    else if (form == 3) f.form = QStringLiteral("MMM d,yyyy"), f.capitals = true;
    else if (form == 4) f.form = QStringLiteral("MMMM d, yyyy");
    else if (form != 17 || !m.captured(2).isEmpty()) return false;
  } else if ((m = time.match(p)).hasMatch()) {
    f.kind = RawFormat::Kind::Time;
    f.blankZero = !m.captured(2).isEmpty();
    const int form = m.captured(1).toInt();
    if (form != 1 && form != 4) return false;
    f.seconds = form == 4;
  } else if ((m = pattern.match(p)).hasMatch()) {
    f.kind = RawFormat::Kind::Pattern;
    f.form = m.captured(1);
    f.blankZero = !m.captured(2).isEmpty();
  } else {
    return false;
  }
  return true;
}

// b has to be the plan's own band, not a copy: its address decides below whether it is one of the
// page's bands.
RawBand bandOf(const Band& b, const rt::report::Report& plan, QString* error) {
  RawBand out;
  out.rect = mils(b.rect);
  out.rect.setHeight(b.height().value());
  out.pageBefore = b.pageBefore;
  for (const Control& c : b.controls()) {
    if (!c.visible) continue;
    RawCell cell;
    cell.rect = mils(c.rect);
    switch (c.kind) {
      case Control::Kind::Text: {
        const rt::report::ReportFont f = c.font ? *c.font : plan.font;
        cell.font = rawFont(f);
        cell.colour = f.colour.isValid() ? f.colour : QColor(Qt::black);
        cell.background = c.background;
        cell.align = alignment(c.align);
        cell.multiLine = c.multiLine;
        cell.shrinks = c.shrinksToFit;
        cell.rotation = c.rotation;
        // Each failing picture overwrites the one before, so the last is reported. The cell is
        // still added.
        if (!formatOf(c.picture, cell.format) && error) *error = QStringLiteral("no raw format for ") + c.picture;
        cell.pageNumber = c.showsPageNumber;
        // A field of a flowing band takes the row's value; one of a page's band shows what it shows for the run.
        const bool fixed = &b == plan.pageFormBand() || &b == plan.pageHeaderBand() || &b == plan.pageFooterBand();
        cell.value = c.source && !c.showsPageNumber && !fixed;
        // The source of a page band's field is called here, once, while the plan is built; a
        // flowing band's field keeps c.text.
        cell.text = c.source && fixed && !c.showsPageNumber ? rt::formatPicture(c.source(), c.picture) : c.text;
        break;
      }
      case Control::Kind::Box:
      case Control::Kind::Line:
        cell.kind = c.kind == Control::Kind::Box ? RawCell::Kind::Box : RawCell::Kind::Line;
        cell.lineColour = c.lineColour;
        cell.fillColour = c.fillColour;
        cell.lineWidth = c.lineWidth.value();
        break;
      case Control::Kind::Image:
      // This continue belongs to the for loop, so these controls miss the push_back that the
      // breaks above lead to. A cell's index can therefore differ from its control's.
      case Control::Kind::Check: continue;
    }
    out.cells.push_back(cell);
  }
  return out;
}

}  // namespace

QFont rawFont(const rt::report::ReportFont& font) { return rt::report::toQFont(font); }

RawPlan rawPlanOf(rt::report::Report& plan, QString* error) {
  RawPlan raw;
  raw.paper = QPageSize(plan.paper);
  raw.landscape = plan.landscape;
  raw.detailArea = mils(plan.detailArea);
  if (plan.pageFormBand()) raw.form = bandOf(*plan.pageFormBand(), plan, error);
  if (plan.pageHeaderBand()) raw.header = bandOf(*plan.pageHeaderBand(), plan, error);
  if (plan.pageFooterBand()) raw.footer = bandOf(*plan.pageFooterBand(), plan, error);
  for (const Band& b : plan.bands()) {
    // The size before the push_back is the index this band will get. Later detail bands do not
    // replace the first.
    if (raw.detail < 0 && b.kind() == Band::Kind::Detail) raw.detail = int(raw.bands.size());
    raw.bands.push_back(bandOf(b, plan, error));
  }
  return raw;
}

bool rawPlanOf(benchmark::State& st, rt::report::Report& plan, RawPlan& raw) {
  // Static, so that the characters given to SkipWithError outlive this call.
  static std::string error;
  QString text;
  raw = rawPlanOf(plan, &text);
  if (text.isEmpty()) return true;
  error = text.toStdString();
  st.SkipWithError(error.c_str());
  return false;
}

// Bands are matched by address. One that is not in plan.bands() leaves i at the count, and at()
// then throws.
RawBand& rawBand(RawPlan& raw, rt::report::Report& plan, const rt::report::Band& band) {
  size_t i = 0;
  for (const Band& b : plan.bands()) {
    if (&b == &band) break;
    ++i;
  }
  return raw.bands.at(i);
}

}  // namespace bench

/*
 * Prints query rows through a painter, placing bands by a running cursor in thousandths of an inch
 * and converting to device units at the moment of drawing. drawRawPages() steps the statement and
 * hands each row to flow(), which asks newPage() for a page when needed and passes the band to
 * cells() and text(). The painter is started by the first band, so a run without rows opens no job
 * and returns 0. Font and text colour are remembered between texts, so code that changes the
 * painter's pen has to restore it.
 */
#include "RawReport.h"

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>

namespace bench {

QString RawFormat::write(const QVariant& v) const {
  switch (kind) {
    case Kind::Plain: return v.toString();
    case Kind::Text: return v.toString().left(width);
    case Kind::Number: {
      const qint64 n = v.toLongLong();
      if (blankZero && n == 0) return {};
      if (fill == QLatin1Char(' ')) return QString::number(n).rightJustified(width);
      // The sign is put before the fill and takes one place of the width: -42 in width 6 filled
      // with '0' gives "00042", then "-00042". A number longer than the width is kept whole.
      const QString digits = QString::number(qAbs(n)).rightJustified(width - (n < 0 ? 1 : 0), fill);
      return n < 0 ? QLatin1Char('-') + digits : digits;
    }
    case Kind::Date: {
      const qint64 day = v.toLongLong();
      if ((blankZero && day == 0) || day < 0) return {};
      // Day 4 is 1 January 1801. A day of 0 is written as the base date itself unless blankZero is
      // set.
      const QDate date = QDate(1800, 12, 28).addDays(day);
      // A given form uses the C locale, so month and day names stay English whatever the system's
      // language.
      const QString s = form.isEmpty() ? QLocale::system().toString(date, QLocale::ShortFormat) : QLocale::c().toString(date, form);
      return capitals ? s.toUpper() : s;
    }
    case Kind::Time: {
      const qint64 t = v.toLongLong();
      if ((blankZero && t == 0) || t < 0) return {};
      // The value counts hundredths of a second from 1 at midnight: 4530001 is 45300 seconds,
      // written 12:35. A 0 that is not blanked also reads 0:00.
      const qint64 seconds = t > 0 ? (t - 1) / 100 : 0;
      const QString hm = QStringLiteral("%1:%2").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
      return this->seconds ? hm + QStringLiteral(":%1").arg(seconds % 60, 2, 10, QLatin1Char('0')) : hm;
    }
    case Kind::Pattern: {
      const qint64 n = v.toLongLong();
      if (blankZero && n == 0) return {};
      const QString digits = QString::number(qAbs(n));
      QString out = form;
      qsizetype next = digits.size() - 1, leftmost = -1;
      // Digits are filled in from the right and other characters of the form stay. With "<<#.##",
      // 5 gives "  0.05": a '#' without a digit becomes 0, a '<' becomes a space.
      for (qsizetype i = out.size() - 1; i >= 0; --i) {
        const QChar c = out.at(i);
        if (c != QLatin1Char('<') && c != QLatin1Char('#')) continue;
        leftmost = i;
        out[i] = next >= 0 ? digits.at(next--) : c == QLatin1Char('#') ? QLatin1Char('0') : QLatin1Char(' ');
      }
      // Digits left over go in front of the leftmost place, so a large number is not cut: 123456
      // in "<#.##" first gives "34.56", then "1234.56".
      if (next >= 0 && leftmost >= 0) out.insert(leftmost, digits.left(next + 1));
      return out;
    }
  }
  return {};
}

void useMetricFaces() {
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

// Reals and NULL also take the text path, NULL becoming an empty string.
QVariant rawValue(sqlite3_stmt* row, int i) {
  if (sqlite3_column_type(row, i) == SQLITE_INTEGER) return QVariant(qint64(sqlite3_column_int64(row, i)));
  return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, i)), sqlite3_column_bytes(row, i)));
}

// Printer and plan are held by reference and must outlive this object. Fitted fonts are also
// remembered by cell address, so the plan's cells must not move while it prints.
RawPages::RawPages(QPrinter& printer, const RawPlan& plan) : printer_(printer), plan_(plan), dpi_(printer.resolution()) {
  printer.setFullPage(true);
  printer.setPageLayout(
      QPageLayout(plan.paper, plan.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

RawPages::~RawPages() { finish(); }

QRectF RawPages::device(const QRectF& mils) const {
  const double k = dpi_ / 1000.0;
  return QRectF(mils.x() * k, mils.y() * k, mils.width() * k, mils.height() * k);
}

bool RawPages::newPage() {
  if (pages_ > 0 && !printer_.newPage()) return false;
  // Beginning the painter already supplies the first page, so the printer's newPage() is called
  // from the second page on.
  if (pages_ == 0 && !painter_.begin(&printer_)) return false;
  // Counted before the fixed bands are drawn, because their page number cells read pages_.
  ++pages_;
  cursor_ = plan_.detailArea.y();
  for (const std::optional<RawBand>* b : {&plan_.form, &plan_.header, &plan_.footer})
    if (*b) cells(**b, (*b)->rect.x(), (*b)->rect.y(), {});
  return true;
}

bool RawPages::flow(const RawBand& band, const std::function<QVariant(int)>& value) {
  if (failed_) return false;
  const double h = band.rect.height();
  // A break needs something already printed in the detail area. Without this test a band asking
  // for its own page would leave an empty page before it, and one taller than the area would break
  // again on a fresh page.
  const bool begun = pages_ > 0 && cursor_ > plan_.detailArea.y();
  // With the area from 500 to 1500 and bands 300 high, three bands end at 1400; a fourth would
  // reach 1700 and starts a new page.
  if (pages_ == 0 || (begun && (band.pageBefore || cursor_ + h > plan_.detailArea.bottom()))) {
    if (!newPage()) {
      failed_ = true;
      return false;
    }
  }
  cells(band, plan_.detailArea.x() + band.rect.x(), cursor_, value);
  cursor_ += h;
  return true;
}

// Also called by the destructor, so a second call must do no harm: the painter is ended just while
// active. After a failure the result is 0, even if pages were drawn.
int RawPages::finish() {
  if (painter_.isActive()) painter_.end();
  return failed_ ? 0 : pages_;
}

void RawPages::cells(const RawBand& b, double x, double y, const std::function<QVariant(int)>& value) {
  int i = 0;
  for (const RawCell& c : b.cells) {
    const QRectF r = c.rect.translated(x, y);
    switch (c.kind) {
      case RawCell::Kind::Text:
        // The index advances for value texts alone, so their order in the band must match the
        // order of the row's columns. Fixed bands pass an empty function, and their cells fall
        // through to the page number or fixed text.
        if (c.value && value)
          text(c, r, c.format.write(value(i++)));
        else if (c.pageNumber)
          text(c, r, c.format.write(QVariant(qint64(pages_))));
        else
          text(c, r, c.text, true);
        break;
      case RawCell::Kind::Box:
        // text() skips setPen() when colour_ is unchanged, so the pen must come back as it was or
        // later texts would take the box's colour.
        painter_.save();
        painter_.setPen(c.lineColour.isValid() ? QPen(c.lineColour, c.lineWidth * dpi_ / 1000.0) : QPen(Qt::NoPen));
        painter_.setBrush(c.fillColour.isValid() ? QBrush(c.fillColour) : QBrush(Qt::NoBrush));
        painter_.drawRect(device(r));
        painter_.restore();
        break;
      case RawCell::Kind::Line: {
        const QRectF d = device(r);
        painter_.save();
        painter_.setPen(QPen(c.lineColour, c.lineWidth * dpi_ / 1000.0));
        painter_.drawLine(d.topLeft(), d.topLeft() + QPointF(d.width(), d.height()));
        painter_.restore();
        break;
      }
    }
  }
}

void RawPages::text(const RawCell& c, QRectF r, const QString& s, bool fixed) {
  QFont f = c.font;
  if (c.shrinks && !c.multiLine) {
    // A text that is the same on every page (a heading) is fitted once.
    const auto known = fixed ? fitted_.find(&c) : fitted_.end();
    if (known != fitted_.end()) {
      f = known->second;
    } else {
      const double wide = QFontMetricsF(f, &printer_).horizontalAdvance(s) * 1000.0 / dpi_;
      // A 10-point text 2500 wide in a box of 2000 is set in 8 points.
      if (wide > r.width()) f.setPointSizeF(f.pointSizeF() * r.width() / wide);
      if (fixed) fitted_.emplace(&c, f);
    }
  }
  if (!font_ || *font_ != f) {
    font_ = f;
    painter_.setFont(f);
  }
  if (colour_ != c.colour) {
    colour_ = c.colour;
    painter_.setPen(c.colour);
  }
  // A cell without a height gets one line's height, so its background has an area to fill.
  if (r.height() <= 0) r.setHeight(QFontMetricsF(f, &printer_).height() * 1000.0 / dpi_);
  QRectF box = device(r);
  if (c.background.isValid()) painter_.fillRect(box, c.background);
  const bool turned = c.rotation == 90 || c.rotation == 270;
  if (turned) {
    painter_.save();
    // At 90 the text runs upwards from the bottom left corner, at 270 downwards from the top
    // right. The box then starts at the new origin with its sides swapped: 100 by 400 becomes 400
    // by 100.
    painter_.translate(c.rotation == 90 ? box.bottomLeft() : box.topRight());
    painter_.rotate(c.rotation == 90 ? -90 : 90);
    box = QRectF(0, 0, box.height(), box.width());
  }
  if (c.multiLine)
    painter_.drawText(box, c.align | Qt::AlignTop | Qt::TextWordWrap, s);
  else
    painter_.drawText(box, c.align | (turned ? Qt::AlignBottom : Qt::AlignTop) | Qt::TextSingleLine, s);
  if (turned) painter_.restore();
}

int drawRawPages(QPrinter& printer, sqlite3_stmt* rows, const RawPlan& plan) {
  if (plan.detail < 0) return 0;
  const RawBand& detail = plan.bands[size_t(plan.detail)];
  RawPages pages(printer, plan);
  while (sqlite3_step(rows) == SQLITE_ROW)
    if (!pages.flow(detail, [rows](int i) { return rawValue(rows, i); })) break;
  // Resetting lets the caller step the statement again, also after a failed band stopped the loop
  // early.
  sqlite3_reset(rows);
  return pages.finish();
}

}  // namespace bench

/*
 * Paints SQL rows onto a printer, one detail band a row. drawRawPages steps the statement and
 * hands each row to RawPages::flow, which turns the page when needed and draws the band's controls
 * at the cursor. The cursor, the page count and the last font set carry over from band to band.
 * After a page fails to start, flow refuses further bands and finish answers 0.
 */
#include "bench/support/RawPdf.h"

#include <QPageLayout>

#include "runtime/report/ReportFont.h"
#include "runtime/values/Picture.h"

namespace bench {
namespace {

using rt::report::Band;
using rt::report::Control;
using rt::report::MilRect;
using rt::report::Mils;
using rt::report::ReportFont;

int alignment(rt::report::Align a) {
  switch (a) {
    case rt::report::Align::Center: return Qt::AlignHCenter;
    case rt::report::Align::Right: return Qt::AlignRight;
    case rt::report::Align::Left: break;
  }
  return Qt::AlignLeft;
}

}  // namespace

rt::Value column(sqlite3_stmt* row, int i) {
  if (sqlite3_column_type(row, i) == SQLITE_INTEGER) return rt::Value(qint64(sqlite3_column_int64(row, i)));
  // Whatever is not an integer is read as UTF-8 text; a NULL becomes an empty one.
  return rt::Value(
      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, i)), sqlite3_column_bytes(row, i)));
}

RawPages::RawPages(QPrinter& printer, const rt::report::Report& plan)
    : printer_(printer), plan_(plan), dpi_(printer.resolution()) {
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(plan.paper), plan.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
}

// Ends a job the caller left open; after an earlier finish() the painter is inactive and nothing
// happens.
RawPages::~RawPages() { finish(); }

bool RawPages::newPage() {
  if (pages_ > 0 && !printer_.newPage()) return false;
  if (pages_ == 0 && !painter_.begin(&printer_)) return false;
  // Counted before the fixed bands are drawn, since their page number text prints this count.
  ++pages_;
  cursor_ = plan_.detailArea.y;
  fixed(plan_.pageFormBand());
  fixed(plan_.pageHeaderBand());
  fixed(plan_.pageFooterBand());
  return true;
}

bool RawPages::flow(const Band& band, const std::function<rt::Value(int)>& value) {
  if (failed_) return false;
  const Mils h = band.height();
  // True once a band has moved the cursor down this page. Without it a band taller than the area,
  // or one asking for its own page, would leave an empty page before it. With an area from 1000 to
  // 10000 and bands 400 high, 22 bands reach 9800; the next would end at 10200 and turns the page.
  // A band ending exactly at the bottom still fits.
  const bool begun = pages_ > 0 && cursor_ > plan_.detailArea.y;
  if (pages_ == 0 || (begun && (band.pageBefore || cursor_ + h > plan_.detailArea.bottom()))) {
    if (!newPage()) {
      failed_ = true;
      return false;
    }
  }
  controls(band, plan_.detailArea.x + band.rect.x, cursor_, value);
  cursor_ = cursor_ + h;
  return true;
}

int RawPages::finish() {
  if (painter_.isActive()) painter_.end();
  return failed_ ? 0 : pages_;
}

void RawPages::fixed(const Band* b) {
  if (b) controls(*b, b->rect.x, b->rect.y, {});
}

void RawPages::controls(const Band& b, Mils x, Mils y, const std::function<rt::Value(int)>& value) {
  int i = 0;
  for (const Control& c : b.controls()) {
    if (!c.visible) continue;
    const MilRect r = c.rect.translated(x, y);
    switch (c.kind) {
      case Control::Kind::Text:
        // Only a visible text with a source, and no page number, advances i, so the statement's
        // columns must follow that order. Fixed bands pass no value function, and their texts call
        // their own source instead.
        text(c, r,
             c.showsPageNumber    ? rt::formatPicture(rt::Value(qint64(pages_)), c.picture)
             : c.source && value ? rt::formatPicture(value(i++), c.picture)
             : c.source          ? rt::formatPicture(c.source(), c.picture)
                                 : c.text);
        break;
      case Control::Kind::Box:
        // Saved and restored because text() sets its pen only on a font change and relies on it
        // staying in place.
        painter_.save();
        painter_.setPen(c.lineColour.isValid() ? QPen(c.lineColour, c.lineWidth.toDevice(dpi_)) : QPen(Qt::NoPen));
        painter_.setBrush(c.fillColour.isValid() ? QBrush(c.fillColour) : QBrush(Qt::NoBrush));
        painter_.drawRect(r.toDevice(dpi_));
        painter_.restore();
        break;
      case Control::Kind::Line: {
        const QRectF d = r.toDevice(dpi_);
        painter_.save();
        painter_.setPen(QPen(c.lineColour, c.lineWidth.toDevice(dpi_)));
        painter_.drawLine(d.topLeft(), d.topLeft() + QPointF(d.width(), d.height()));
        painter_.restore();
        break;
      }
      case Control::Kind::Image:
      case Control::Kind::Check: break;
    }
  }
}

void RawPages::text(const Control& c, MilRect r, const QString& s) {
  ReportFont f = c.font ? *c.font : plan_.font;
  if (c.shrinksToFit && !c.multiLine) {
    const Mils wide = rt::report::textWidth(s, f);
    // A text 1250 wide in a box 1000 wide has its size scaled by 1000/1250, so 10 becomes 8.
    if (wide > r.w) f.size = f.size * r.w.value() / wide.value();
  }
  if (!font_ || !(*font_ == f)) {
    font_ = f;
    painter_.setFont(rt::report::toQFont(f));
    painter_.setPen(f.colour.isValid() ? f.colour : QColor(Qt::black));
  }
  // A text without a height gets one line of its font, measured after any shrinking.
  if (r.h <= Mils(0)) r.h = rt::report::lineHeight(f);
  QRectF box = r.toDevice(dpi_);
  if (c.background.isValid()) painter_.fillRect(box, c.background);
  const bool turned = c.rotation == 90 || c.rotation == 270;
  if (turned) {
    painter_.save();
    // At 90 the origin moves to the bottom left and the text reads upwards; at 270 it moves to the
    // top right and the text reads downwards. The box swaps its sides to match: 20 wide and 100
    // high becomes 100 by 20.
    painter_.translate(c.rotation == 90 ? box.bottomLeft() : box.topRight());
    painter_.rotate(c.rotation == 90 ? -90 : 90);
    box = QRectF(0, 0, box.height(), box.width());
  }
  if (c.multiLine)
    painter_.drawText(box, alignment(c.align) | Qt::AlignTop | Qt::TextWordWrap, s);
  else
    painter_.drawText(box, alignment(c.align) | (turned ? Qt::AlignBottom : Qt::AlignTop) | Qt::TextSingleLine, s);
  if (turned) painter_.restore();
}

int drawRawPages(QPrinter& printer, sqlite3_stmt* rows, rt::report::Report& plan) {
  const Band* detail = nullptr;
  for (const Band& b : plan.bands())
    if (b.kind() == Band::Kind::Detail && !detail) detail = &b;
  if (!detail) return 0;
  RawPages pages(printer, plan);
  while (sqlite3_step(rows) == SQLITE_ROW)
    if (!pages.flow(*detail, [rows](int i) { return column(rows, i); })) break;
  // Resetting ends the read, also when a failed page broke the loop before the last row.
  sqlite3_reset(rows);
  return pages.finish();
}

}  // namespace bench

#include "bench/support/RawPdf.h"

#include <QPageLayout>
#include <QPainter>
#include <optional>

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

class Drawer {
 public:
  Drawer(QPainter& p, double dpi, const ReportFont& font) : p_(p), dpi_(dpi), reportFont_(font) {}

  void text(const Control& c, Mils x, Mils y, const QString& s) {
    const ReportFont& f = c.font ? *c.font : reportFont_;
    if (!font_ || !(*font_ == f)) {
      font_ = f;
      p_.setFont(rt::report::toQFont(f));
      p_.setPen(f.colour.isValid() ? f.colour : QColor(Qt::black));
    }
    MilRect r = c.rect.translated(x, y);
    if (r.h <= Mils(0)) r.h = rt::report::lineHeight(f);
    p_.drawText(r.toDevice(dpi_), alignment(c.align) | Qt::AlignTop | Qt::TextSingleLine, s);
  }

  // A band that stands where its rectangle says: its texts, fields, boxes and lines.
  void fixed(const Band* b, int page) {
    if (!b) return;
    for (const Control& c : b->controls()) {
      if (!c.visible) continue;
      switch (c.kind) {
        case Control::Kind::Text:
          text(c, b->rect.x, b->rect.y,
               c.showsPageNumber ? rt::formatPicture(rt::Value(qint64(page)), c.picture)
               : c.source        ? rt::formatPicture(c.source(), c.picture)
                                 : c.text);
          break;
        case Control::Kind::Box:
          p_.save();
          p_.setPen(c.lineColour.isValid() ? QPen(c.lineColour, c.lineWidth.toDevice(dpi_)) : QPen(Qt::NoPen));
          p_.setBrush(c.fillColour.isValid() ? QBrush(c.fillColour) : QBrush(Qt::NoBrush));
          p_.drawRect(c.rect.translated(b->rect.x, b->rect.y).toDevice(dpi_));
          p_.restore();
          break;
        case Control::Kind::Line: {
          const QRectF r = c.rect.translated(b->rect.x, b->rect.y).toDevice(dpi_);
          p_.save();
          p_.setPen(QPen(c.lineColour, c.lineWidth.toDevice(dpi_)));
          p_.drawLine(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height()));
          p_.restore();
          break;
        }
        case Control::Kind::Image:
        case Control::Kind::Check: break;
      }
    }
  }

 private:
  QPainter& p_;
  double dpi_;
  const ReportFont& reportFont_;
  std::optional<ReportFont> font_;
};

rt::Value column(sqlite3_stmt* st, int i) {
  if (sqlite3_column_type(st, i) == SQLITE_INTEGER) return rt::Value(qint64(sqlite3_column_int64(st, i)));
  return rt::Value(
      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
}

}  // namespace

int drawRawPages(QPrinter& printer, sqlite3_stmt* rows, rt::report::Report& plan) {
  const Band* detail = nullptr;
  for (const Band& b : plan.bands())
    if (b.kind() == Band::Kind::Detail && !detail) detail = &b;
  const int perPage = detail ? plan.detailArea.h.value() / detail->height().value() : 0;
  if (perPage <= 0) return 0;
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(plan.paper), plan.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  Drawer draw(painter, printer.resolution(), plan.font);
  int pages = 0, row = 0;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    if (row == 0) {
      if (pages == 0 ? !painter.begin(&printer) : !printer.newPage()) break;
      ++pages;
      draw.fixed(plan.pageHeaderBand(), pages);
      draw.fixed(plan.pageFooterBand(), pages);
    }
    const Mils y = plan.detailArea.y + Mils(row * detail->height().value());
    int i = 0;
    for (const Control& c : detail->controls())
      if (c.visible && c.kind == Control::Kind::Text)
        draw.text(c, plan.detailArea.x, y, c.source ? rt::formatPicture(column(rows, i++), c.picture) : c.text);
    row = (row + 1) % perPage;
  }
  if (painter.isActive()) painter.end();
  sqlite3_reset(rows);
  return pages;
}

}  // namespace bench

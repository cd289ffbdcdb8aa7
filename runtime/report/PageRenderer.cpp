#include "runtime/report/PageRenderer.h"

#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <cstring>
#include <vector>

#include "runtime/ui/PictureFile.h"

namespace rt::report {
namespace {

constexpr double kPdfDpi = 1200;

QPageLayout layoutOf(const Page& page) {
  const MilSize s = page.size;
  const QSizeF portrait = page.landscape ? QSizeF(s.h.value() / 1000.0, s.w.value() / 1000.0)
                                         : QSizeF(s.w.value() / 1000.0, s.h.value() / 1000.0);
  return QPageLayout(QPageSize(portrait, QPageSize::Inch), page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

QRectF deviceRect(const MilRect& r, double dpi) { return r.toDevice(dpi); }

int qtAlign(Align a) {
  switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Left: break;
  }
  return Qt::AlignLeft;
}

QPen pen(const QColor& colour, Mils width, double dpi) {
  if (!colour.isValid()) return Qt::NoPen;
  QPen p(colour);
  p.setWidthF(std::max(width.toDevice(dpi), 0.5));
  return p;
}

struct Painter {
  QPainter& p;
  double dpi;
  // The font and text colour the painter holds. Setting a font resolves it anew for the device, which makes
  // drawing text look its font up again, and every pen set is written into the page's state; each set only
  // when it changes, and before any save() whose restore() would take it back, keeps them from one text to
  // the next.
  std::optional<ReportFont> lastFont;
  std::optional<QColor> lastTextColour;

  void useFont(const ReportFont& f) {
    if (lastFont && *lastFont == f) return;
    lastFont = f;
    p.setFont(toQFont(f));
  }

  void useTextColour(const QColor& colour) {
    if (lastTextColour && *lastTextColour == colour) return;
    lastTextColour = colour;
    p.setPen(colour);
  }

  void clipTo(const std::optional<MilRect>& clip) {
    if (clip) p.setClipRect(deviceRect(*clip, dpi), Qt::IntersectClip);
  }

  void operator()(const TextItem& t) {
    useFont(t.font);
    useTextColour(t.font.colour.isValid() ? t.font.colour : QColor(Qt::black));
    MilRect r = t.rect;
    if (r.h <= Mils(0)) r.h = lineHeight(t.font);
    QRectF box = deviceRect(r, dpi);
    const bool turned = t.rotation == 90 || t.rotation == 270;
    const bool changesState = t.clip || turned || t.multiLine;
    if (changesState) p.save();
    clipTo(t.clip);
    if (t.background.isValid()) p.fillRect(box, t.background);
    if (turned) {
      if (t.rotation == 90) {
        p.translate(box.left(), box.bottom());
        p.rotate(-90);
      } else {
        p.translate(box.right(), box.top());
        p.rotate(90);
      }
      box = QRectF(0, 0, box.height(), box.width());
    }
    if (t.multiLine) {
      paintLines(t.lines(), box, qtAlign(t.align));
    } else {
      // A turned line stands on the side of its box its letters' feet face, where layouts made for the
      // platform's turned text expect it (a spine's text inside the strip between its box's folds).
      p.drawText(box, qtAlign(t.align) | (turned ? Qt::AlignBottom : Qt::AlignTop) | Qt::TextSingleLine, t.text);
    }
    if (changesState) p.restore();
  }

  // Each line in its own place, as laid out in mils, so that every resolution shows the same lines; what
  // runs past the margins is cut there.
  void paintLines(const TextLines& lines, const QRectF& box, int align) {
    const double margin = kLinesMargin.toDevice(dpi), spacing = lines.spacing * dpi / 1000;
    const QRectF inner = box.adjusted(margin, 0, -margin, 0);
    p.setClipRect(QRectF(inner.left(), box.top(), inner.width(), box.height() + spacing), Qt::IntersectClip);
    for (qsizetype k = 0; k < lines.lines.size(); ++k)
      p.drawText(QRectF(inner.left(), box.top() + double(k) * spacing, inner.width(), spacing),
                 align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, lines.lines[k]);
  }

  void operator()(const BoxItem& b) {
    p.save();
    clipTo(b.clip);
    p.setPen(pen(b.line, b.lineWidth, dpi));
    p.setBrush(b.fill.isValid() ? QBrush(b.fill) : QBrush(Qt::NoBrush));
    const QRectF r = deviceRect(b.rect, dpi);
    if (b.rounded) {
      const double radius = std::min(r.width(), r.height()) / 8;
      p.drawRoundedRect(r, radius, radius);
    } else {
      p.drawRect(r);
    }
    p.restore();
  }

  void operator()(const LineItem& l) {
    p.save();
    clipTo(l.clip);
    p.setPen(pen(l.colour, l.lineWidth, dpi));
    const QRectF r = deviceRect(l.rect, dpi);
    p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
    p.restore();
  }

  void operator()(const ImageItem& i) {
    const QImage image = rt::loadPicture(i.fileName);
    if (image.isNull()) return;
    p.save();
    clipTo(i.clip);
    p.drawImage(deviceRect(i.rect, dpi), image);
    p.restore();
  }

  void operator()(const CheckItem& c) {
    if (!c.label.isEmpty()) useFont(c.font);
    p.save();
    clipTo(c.clip);
    const Mils side = std::min(c.rect.h > Mils(0) ? c.rect.h : lineHeight(c.font), lineHeight(c.font));
    const QRectF mark = deviceRect(MilRect(c.rect.x, c.rect.y, side, side), dpi);
    if (c.checked) {
      p.setPen(pen(c.font.colour, Mils(15), dpi));
      const QPointF tick[] = {{mark.left() + mark.width() * 0.15, mark.top() + mark.height() * 0.55},
                              {mark.left() + mark.width() * 0.4, mark.top() + mark.height() * 0.85},
                              {mark.left() + mark.width() * 0.85, mark.top() + mark.height() * 0.15}};
      p.drawPolyline(tick, 3);
    }
    if (!c.label.isEmpty()) {
      p.setPen(c.font.colour);
      const QRectF text = deviceRect(MilRect(c.rect.x + side + Mils(40), c.rect.y, c.rect.w - side - Mils(40),
                                             c.rect.h > Mils(0) ? c.rect.h : lineHeight(c.font)),
                                     dpi);
      p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, c.label);
    }
    p.restore();
  }
};

}  // namespace

void paintPage(QPainter& painter, const Page& page, double dpi) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  Painter visitor{painter, dpi, std::nullopt, std::nullopt};
  for (const Item& item : page.items) std::visit(visitor, item);
}

QImage renderPage(const Page& page, double dpi) {
  const QSize size(int(std::ceil(page.size.w.toDevice(dpi))), int(std::ceil(page.size.h.toDevice(dpi))));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  const int dotsPerMeter = int(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintPage(painter, page, dpi);
  return image;
}

namespace {

// The pages in the order they come out in the queue's copies: the whole set again for each collated copy,
// otherwise each page repeated in place.
std::vector<int> printedOrder(const PageQueue& pages) {
  const int copies = pages.copies(), n = pages.count();
  std::vector<int> order;
  order.reserve(size_t(copies * n));
  for (int k = 0; k < copies * n; ++k) order.push_back(pages.collate() ? k % n : k / copies);
  return order;
}

}  // namespace

PaintedSink::PaintedSink(QPagedPaintDevice& device) : device_(device) {}

PaintedSink::~PaintedSink() { PaintedSink::finish(); }

void PaintedSink::paint(const Page& page) {
  if (failed_) return;
  device_.setPageLayout(layoutOf(page));
  if (!started_) {
    started_ = true;
    if (!painter_.begin(&device_)) {
      failed_ = true;
      return;
    }
  } else if (!device_.newPage()) {
    failed_ = true;
    return;
  }
  paintPage(painter_, page, device_.logicalDpiX());
  ++pages_;
}

bool PaintedSink::finish() {
  if (painter_.isActive() && !painter_.end()) failed_ = true;
  return !failed_;
}

PrinterSink::PrinterSink(QPrinter& printer) : PaintedSink(printer) { printer.setFullPage(true); }

PdfFileSink::PdfFileSink(const QString& path, Kind kind)
    : PaintedSink(writer_),
      named_(kind == Kind::Replacing ? std::make_unique<rt::FileAside>(path) : nullptr),
      aside_(kind == Kind::Aside ? std::make_unique<rt::CheckedFile>(path) : nullptr),
      writer_(named_ ? static_cast<QIODevice*>(&named_->file()) : aside_.get()) {
  writer_.setResolution(int(kPdfDpi));
  writer_.setCreator(QStringLiteral("Tunavist"));
  if (named_) {
    failed_ = !named_->open(rt::FileAside::Writes::Buffered);
    if (failed_) reason_ = named_->errorText();
    return;
  }
  // Opened without truncating: the file system pushes a file that was truncated and written again out to
  // the disk when it is closed, which a file written aside has no need of. Only what it held before is cut.
  failed_ = !aside_->open(QIODevice::ReadWrite) || (aside_->size() > 0 && !aside_->resize(0));
  if (failed_) reason_ = aside_->errorString();
}

PdfFileSink::~PdfFileSink() { discard(); }

bool PdfFileSink::finish() {
  if (done_) return ok_;
  done_ = true;
  // A file without pages is still a PDF file: one blank page, as a job that printed nothing.
  if (!started_ && !failed_) {
    started_ = true;
    failed_ = !painter_.begin(&writer_);
  }
  ok_ = PaintedSink::finish();
  rt::CheckedFile& file = named_ ? named_->file() : *aside_;
  if (!file.writeOut() && reason_.isEmpty()) reason_ = QString::fromLocal8Bit(std::strerror(file.error()));
  if (named_) {
    // A file a write failed on is not kept: the file under the name stays as it was.
    if (ok_)
      ok_ = named_->keep();
    else
      named_->giveUp();
    if (!ok_ && reason_.isEmpty() && named_->error() != 0) reason_ = named_->errorText();
    return ok_;
  }
  ok_ = ok_ && !file.failed();
  file.close();
  if (file.error() != QFileDevice::NoError) {
    ok_ = false;
    if (reason_.isEmpty()) reason_ = file.errorString();
  }
  return ok_;
}

void PdfFileSink::discard() {
  if (done_) return;
  done_ = true;
  PaintedSink::finish();
  if (named_)
    named_->giveUp();
  else
    aside_->close();
}

bool writePdf(const PageQueue& pages, const QString& path, QString* reason) {
  PdfFileSink sink(path);
  for (int index : printedOrder(pages)) sink.paint(pages.page(index));
  if (sink.finish()) return true;
  if (reason) *reason = sink.reason();
  return false;
}

bool printPages(const PageQueue& pages, QPrinter& printer) {
  const int savedCopies = printer.copyCount();
  printer.setCopyCount(1);
  PrinterSink sink(printer);
  for (int index : printedOrder(pages)) sink.paint(pages.page(index));
  const bool ok = sink.finish();
  printer.setCopyCount(savedCopies);
  return ok;
}

QPrinter& printer() {
  static QPrinter shared(QPrinter::HighResolution);
  return shared;
}

}  // namespace rt::report

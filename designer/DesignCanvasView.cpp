/*
 * Paints a DesignCanvas at 96 dots per inch and turns the widget's mouse, key and drop input into
 * calls in canvas units. A change in the canvas reaches canvasChanged(), which fits the widget to
 * it and repaints. Input goes the other way, mostly through send() to the handler, while context
 * menus and dropped fields have callbacks of their own. The canvas also holds the last mouse
 * position, which mouse moves store and key presses read back. A callback that is not set is
 * skipped.
 */
#include "designer/DesignCanvasView.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <optional>

#include "runtime/report/ReportFont.h"
#include "runtime/ui/PictureFile.h"

namespace bandlay {

namespace {

QColor colourOf(qint32 code) { return rt::report::colourFromCode(code); }

Qt::CursorShape shapeOf(CanvasCursor c) {
  switch (c) {
    case CanvasCursor::SizeVertical: return Qt::SizeVerCursor;
    case CanvasCursor::SizeHorizontal: return Qt::SizeHorCursor;
    case CanvasCursor::SizeNwSe: return Qt::SizeFDiagCursor;
    case CanvasCursor::SizeNeSw: return Qt::SizeBDiagCursor;
    case CanvasCursor::Move: return Qt::SizeAllCursor;
    case CanvasCursor::UpArrow: return Qt::UpArrowCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

DesignCanvasView::DesignCanvasView(DesignCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(&canvas) {
  setObjectName(QStringLiteral("DesignCanvas"));
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves would arrive only while a button is down, and the mouse position kept
  // in the canvas would go stale between clicks.
  setMouseTracking(true);
  setAcceptDrops(true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(p);
  // The canvas has a single changed callback, so a second view on the same canvas would take the
  // updates away from this one.
  canvas.changed = [this] { canvasChanged(); };
}

// Runs only on notify(). The canvas's setSize(), setCursor() and setFont() do not call it
// themselves, so their effect shows with the next notification.
void DesignCanvasView::canvasChanged() {
  const QSize want = sizeHint();
  if (size() != want) resize(want);
  setCursor(shapeOf(canvas_->cursor()));
  update();
}

QSize DesignCanvasView::sizeHint() const {
  const double ppu = canvas_->pixelsPerUnit();
  // The fraction is cut off and a pixel added: a width of 8270 thousandths is 793.92 pixels and
  // gives 794.
  return QSize(int(canvas_->width() * ppu) + 1, int(canvas_->height() * ppu) + 1);
}

// Rounds to the nearest whole unit. In thousandths a pixel is about 10.4 units, so pixel 10
// becomes 104; toWidget() leaves its result unrounded, so a canvas point sent through both comes
// back the same.
QPoint DesignCanvasView::toCanvas(QPointF w) const {
  const double ppu = canvas_->pixelsPerUnit();
  return QPoint(int(std::lround(w.x() / ppu)), int(std::lround(w.y() / ppu)));
}

QPointF DesignCanvasView::toWidget(int x, int y) const {
  const double ppu = canvas_->pixelsPerUnit();
  return QPointF(x * ppu, y * ppu);
}

void DesignCanvasView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const double ppu = canvas_->pixelsPerUnit();
  const QRectF exposed = QRectF(event->rect()).adjusted(-2, -2, 2, 2);
  // Controls mostly share a font: it is made once for a run of them, as a design of many thousand
  // controls would otherwise take seconds to draw.
  std::optional<rt::report::ReportFont> lastFont;
  QFont font;
  for (const CanvasItem* it : canvas_->items()) {
    if (!it->visible) continue;
    const QRectF r(it->x * ppu, it->y * ppu, it->width * ppu, it->height * ppu);
    // The extra pixel on each side matters for lines: QRectF::intersects() is false for a
    // rectangle without height or width, so a horizontal line would otherwise be skipped.
    if (!r.adjusted(-1, -1, 1, 1).intersects(exposed)) continue;
    const QPen border = it->border < 0 ? QPen(Qt::NoPen) : QPen(colourOf(it->border), 1);
    const QBrush fill = it->fill < 0 ? QBrush(Qt::NoBrush) : QBrush(colourOf(it->fill));
    const rt::report::ReportFont rf = canvas_->fontOf(*it);
    if (!lastFont || !(*lastFont == rf)) {
      lastFont = rf;
      font = rt::report::toQFont(rf);
      // Points become pixels at the canvas's fixed 96 dots per inch, whatever the screen's own
      // density: 10 points give 13 pixels. The minimum of 1 is there because Qt refuses a pixel
      // size of 0.
      font.setPixelSize(std::max(1, int(std::lround(rf.size * 96.0 / 72.0))));
    }
    const QColor text = rf.colour;
    const Qt::Alignment align = (it->justification == 'R' ? Qt::AlignRight
                                 : it->justification == 'C' ? Qt::AlignHCenter
                                                            : Qt::AlignLeft);
    switch (it->kind) {
      case CanvasKind::Box:
      case CanvasKind::Region:
        p.setPen(border);
        p.setBrush(fill);
        if (it->rounded) p.drawRoundedRect(r, 6, 6);
        else p.drawRect(r);
        break;
      case CanvasKind::Line:
        // A line without a border colour is drawn with code 0 and stays visible, whereas a box
        // without one has no outline.
        p.setPen(QPen(colourOf(it->border < 0 ? 0 : it->border), 1));
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
      case CanvasKind::Image: {
        // The picture is stretched to the control's rectangle; one that cannot be loaded is shown
        // as a dashed, crossed frame, so the control can still be found.
        const QImage img = rt::loadPicture(it->text);
        if (!img.isNull()) p.drawImage(r, img);
        else {
          p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
          p.setBrush(Qt::NoBrush);
          p.drawRect(r);
          p.drawLine(r.topLeft(), r.bottomRight());
          p.drawLine(r.topRight(), r.bottomLeft());
        }
        break;
      }
      case CanvasKind::Group: {
        // A black frame and its caption on white at its top left, as they print.
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setFont(font);
        const QRectF caption(r.left() + rt::report::Mils(100).toDevice(96), r.top(),
                             (rt::report::textWidth(it->text, rf) + rt::report::Mils(100)).toDevice(96),
                             rt::report::lineHeight(rf).toDevice(96));
        // Must come after the frame: the filled caption covers the part of the top edge it stands
        // on.
        p.fillRect(caption, colourOf(it->background < 0 ? 16777215 : it->background));
        p.drawText(caption, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine), it->text);
        break;
      }
      case CanvasKind::CheckBox: {
        // The box and its label stand at the top of the control, as they print.
        p.setPen(QPen(text, 1));
        p.setBrush(Qt::NoBrush);
        // The box is as high as a line of text but never higher than the control; the label starts
        // 40 thousandths, about 4 pixels, to its right.
        const double side = std::min(r.height(), rt::report::lineHeight(rf).toDevice(96));
        p.drawRect(QRectF(r.left(), r.top(), side, side));
        p.setFont(font);
        p.drawText(r.adjusted(side + rt::report::Mils(40).toDevice(96), 0, 0, 0), int(Qt::AlignLeft | Qt::AlignTop), it->text);
        break;
      }
      case CanvasKind::MultiLineText:
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(it->transparent ? Qt::NoBrush : QBrush(Qt::white));
        p.drawRect(r);
        break;
      case CanvasKind::Text:
        if (!it->transparent) p.fillRect(r, Qt::white);
        p.setPen(text);
        p.setFont(font);
        p.drawText(r, int(align | Qt::AlignTop | Qt::TextSingleLine), it->text);
        break;
    }
  }
}

// Returns the handler's result, or 0 when there is no handler; keyPressEvent() takes 0 to mean the
// key was not used. The mouse position stored in the canvas is not touched here.
int DesignCanvasView::send(CanvasEvent::Type type, QPointF at, int key, Qt::KeyboardModifiers mods) {
  if (!handler) return 0;
  CanvasEvent e;
  e.type = type;
  const QPoint c = toCanvas(at);
  e.x = c.x(), e.y = c.y();
  e.key = key;
  e.shift = mods & Qt::ShiftModifier;
  e.control = mods & Qt::ControlModifier;
  return handler(e);
}

void DesignCanvasView::mousePressEvent(QMouseEvent* e) {
  setFocus();
  if (e->button() == Qt::RightButton) {
    const QPoint c = toCanvas(e->position());
    // The menu callback gets the point twice: in canvas units for what was clicked, and in screen
    // pixels for where to open.
    if (contextMenu) contextMenu(c.x(), c.y(), e->globalPosition().toPoint());
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  // Ctrl is carried by the event type here, as the modifiers themselves are not passed on.
  send(e->modifiers() & Qt::ControlModifier ? CanvasEvent::CtrlLeftPress : CanvasEvent::LeftPress, e->position());
}

// Qt delivers the second press of a double click here instead of to mousePressEvent(), so the
// handler sees press, release, double click, release.
void DesignCanvasView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) send(CanvasEvent::DoubleClick, e->position());
}

void DesignCanvasView::mouseMoveEvent(QMouseEvent* e) {
  const QPoint c = toCanvas(e->position());
  // Stored before the event is sent, so that eventControl() answers for the new position. Moves
  // without the left button only update this position and are not sent.
  canvas_->setMouse(c.x(), c.y());
  if (e->buttons() & Qt::LeftButton) send(CanvasEvent::MouseMove, e->position());
}

void DesignCanvasView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) send(CanvasEvent::MouseUp, e->position());
}

void DesignCanvasView::keyPressEvent(QKeyEvent* e) {
  // A key event has no position, so it is given the last one the mouse had over the canvas. Keys
  // the handler leaves go to QWidget, which lets them travel on to the parent.
  const QPointF at = toWidget(canvas_->mouseX(), canvas_->mouseY());
  if (!send(CanvasEvent::Key, at, e->key(), e->modifiers())) QWidget::keyPressEvent(e);
}

void DesignCanvasView::enterEvent(QEnterEvent* e) { send(CanvasEvent::MouseEnter, e->position()); }
// Leaving carries no position; the event's 0,0 is only a filler.
void DesignCanvasView::leaveEvent(QEvent*) { send(CanvasEvent::MouseLeave, QPointF()); }

void DesignCanvasView::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasFormat(QString::fromLatin1(FieldDragMime))) e->acceptProposedAction();
}

void DesignCanvasView::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasFormat(QString::fromLatin1(FieldDragMime))) e->acceptProposedAction();
}

// The dragged data is the field's number as decimal text. Anything that does not parse as a number
// leaves the drop unaccepted and calls nothing.
void DesignCanvasView::dropEvent(QDropEvent* e) {
  const QByteArray data = e->mimeData()->data(QString::fromLatin1(FieldDragMime));
  bool ok = false;
  const qint32 field = QString::fromLatin1(data).trimmed().toInt(&ok);
  if (!ok) return;
  e->acceptProposedAction();
  const QPoint c = toCanvas(e->position());
  if (fieldDropped) fieldDropped(field, c.x(), c.y());
}

}  // namespace bandlay

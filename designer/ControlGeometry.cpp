/*
 * Keeps a control's stored report position and its place on the canvas in step. SetPosition goes
 * from report values to the canvas and reads back what the canvas holds; Resize goes the other
 * way, turning window values from a drag into report values. Both do without a canvas item, in
 * which case only the numbers change.
 */
#include "designer/ControlGeometry.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace bandlay {

// Added in 64 bits and then clamped, so INT_MAX plus 10 stays INT_MAX and does not overflow.
int clampedSum(int a, int b) { return int(std::clamp<qint64>(qint64(a) + b, INT_MIN, INT_MAX)); }

void ControlGeometry::Create(int number, CanvasKind kind) {
  CTRLNO = number;
  CTRLTYPE = kind;
  canvas_->create(number, kind);
}

void ControlGeometry::Destroy() {
  if (CTRLNO) canvas_->destroy(CTRLNO);
}

void ControlGeometry::SetPosition(int originX, int originY, int x, int y, int width, int height,
                                  int defaultWidth, int defaultHeight) {
  XPOS = std::max(x, 0);
  YPOS = std::max(y, 0);
  // A negative size is stored as given, so the design keeps asking for the default.
  WIDTH = width;
  HEIGHT = height;
  WINXPOS = clampedSum(originX, XPOS);
  WINYPOS = clampedSum(originY, YPOS);
  CanvasItem* it = item();
  if (!it) return;
  const int tol = canvas_->tolerance();
  // Differences within the canvas tolerance are not written.
  auto differs = [tol](int a, int b) { return std::abs(a - b) > tol; };
  if (differs(it->x, WINXPOS)) canvas_->setX(CTRLNO, WINXPOS);
  if (differs(it->y, WINYPOS)) canvas_->setY(CTRLNO, WINYPOS);
  const int w = width >= 0 ? width : defaultWidth;
  const int h = height >= 0 ? height : defaultHeight;
  // With a negative width and no default, the canvas keeps its own width.
  if (width >= 0 || defaultWidth != 0) {
    if (differs(it->width, w)) canvas_->setWidth(CTRLNO, w);
  }
  if (height >= 0 || defaultHeight != 0) {
    if (differs(it->height, h)) canvas_->setHeight(CTRLNO, h);
  }
  readBack();
}

void ControlGeometry::readBack() {
  if (const CanvasItem* it = item()) {
    WINXPOS = it->x;
    WINYPOS = it->y;
    WINWIDTH = it->width;
    WINHEIGHT = it->height;
  }
}

void ControlGeometry::Resize(int x, int y, int width, int height, int flags) {
  auto write = [this](void (DesignCanvas::*set)(int, int), int CanvasItem::*member, int v) {
    if (CanvasItem* it = item(); it && it->*member != v) (canvas_->*set)(CTRLNO, v);
  };
  if (flags & (DragTop | DragMove)) {
    int d = y - WINYPOS;
    // With YPOS 10 and WINYPOS 110, a drag to 80 is cut from -30 to -10, giving 0 and 100.
    if (YPOS + d < 0) d = -YPOS;
    YPOS += d;
    WINYPOS += d;
    write(&DesignCanvas::setY, &CanvasItem::y, WINYPOS);
  }
  if (flags & (DragLeft | DragMove)) {
    int d = x - WINXPOS;
    if (XPOS + d < 0) d = -XPOS;
    XPOS += d;
    WINXPOS += d;
    write(&DesignCanvas::setX, &CanvasItem::x, WINXPOS);
  }
  if (flags & (DragTop | DragBottom)) {
    // A dragged size replaces a negative default marker with a real number.
    HEIGHT = WINHEIGHT = std::max(height, 0);
    write(&DesignCanvas::setHeight, &CanvasItem::height, WINHEIGHT);
  }
  if (flags & (DragLeft | DragRight)) {
    WIDTH = WINWIDTH = std::max(width, 0);
    write(&DesignCanvas::setWidth, &CanvasItem::width, WINWIDTH);
  }
}

qint64 ControlGeometry::MouseIn() const {
  const int mx = canvas_->mouseX(), my = canvas_->mouseY();
  if (mx < WINXPOS || mx > qint64(WINXPOS) + WINWIDTH || my < WINYPOS || my > qint64(WINYPOS) + WINHEIGHT) return 0;
  const qint64 area = qint64(WINWIDTH) * WINHEIGHT;
  // A line of zero height still counts as hit, since 0 would mean a miss.
  return area == 0 ? 1 : area;
}

}  // namespace bandlay

/*
 * Puts eight squares and an outline region round an item on the design canvas and turns a mouse
 * drag on them into a move or resize. Init creates the regions, Layout places them from the item's
 * window values, and HitRegion turns the canvas control that receives a mouse event into the flags
 * that SetCursor and Drag take. Drag shifts just the outline and leaves the item as it was until
 * the flags carry DragCommit; then the item is resized and the squares follow.
 */
#include "designer/SizingHandles.h"

#include <algorithm>

namespace bandlay {

namespace {
// Indexed by Region, so the order must match that enum: SE is index 3 and gives DragBottom |
// DragRight.
constexpr int HitCodes[SizingHandles::RegionCount] = {DragTop | DragLeft,    DragTop | DragRight, DragBottom | DragLeft,
                                                    DragBottom | DragRight, DragTop,             DragBottom,
                                                    DragRight,              DragLeft,            DragMove};
const QString DragId = QStringLiteral("BandDsgn");
}  // namespace

// Takes nine consecutive canvas numbers and leaves nextNumber after them: from 300 it ends at 309.
void SizingHandles::Init(ControlGeometry* item, qint32& nextNumber) {
  CTRL = item;
  for (int r = 0; r < RegionCount; ++r) {
    regions_[r] = std::make_unique<ControlGeometry>(*canvas_);
    regions_[r]->Create(nextNumber++, CanvasKind::Region);
    CanvasItem* it = regions_[r]->item();
    it->border = r == Box ? -1 : 0;
    it->fill = r == Box ? -1 : HandleRed;
  }
  Layout();
}

void SizingHandles::Kill() {
  for (auto& g : regions_) {
    if (g) g->Destroy();
    g.reset();
  }
}

void SizingHandles::Layout() {
  if (!CTRL || !regions_[NW]) return;
  const int X = CTRL->WINXPOS, Y = CTRL->WINYPOS, W = CTRL->WINWIDTH, H = CTRL->WINHEIGHT;
  const int s = canvas_->unitCode();
  // The squares lie inside the item, so the right column starts at X + W - s. On an item narrower
  // than a square the offset turns negative: W 52 and s 70 give (52 - 70) / 2 = -9, left of the
  // item.
  const int at[8][2] = {{X, Y},
                        {X + W - s, Y},
                        {X, Y + H - s},
                        {X + W - s, Y + H - s},
                        {X + (W - s) / 2, Y},
                        {X + (W - s) / 2, Y + H - s},
                        {X + W - s, Y + (H - s) / 2},
                        {X, Y + (H - s) / 2}};
  for (int r = 0; r < 8; ++r) regions_[r]->SetPosition(0, 0, at[r][0], at[r][1], s, s, 0, 0);
  // The box lies exactly over the item, wherever the grid puts a square.
  ControlGeometry& box = *regions_[Box];
  // Written directly because SetPosition would round the window values to the grid; both the
  // canvas item and the WIN values are set so that they agree.
  box.XPOS = X, box.YPOS = Y, box.WIDTH = W, box.HEIGHT = H;
  if (CanvasItem* it = box.item()) {
    it->x = X, it->y = Y, it->width = W, it->height = H;
    box.WINXPOS = X, box.WINYPOS = Y, box.WINWIDTH = W, box.WINHEIGHT = H;
  }
  canvas_->notify();
}

void SizingHandles::Show(int mode) {
  static const CanvasCursor cursors[8] = {CanvasCursor::SizeNwSe, CanvasCursor::SizeNeSw, CanvasCursor::SizeNeSw,
                                          CanvasCursor::SizeNwSe, CanvasCursor::SizeVertical,
                                          CanvasCursor::SizeVertical, CanvasCursor::SizeHorizontal,
                                          CanvasCursor::SizeHorizontal};
  for (int r = 0; r < RegionCount; ++r) {
    if (!regions_[r]) return;
    CanvasItem* it = regions_[r]->item();
    it->visible = true;
    // The paper's top left corner is fixed, so its other squares stay visible but take no drag.
    const bool always = r == SE || r == S || r == E;
    const bool active = always || mode != SelectPaper;
    it->active = active;
    it->dragId = active ? DragId : QString();
    it->cursor = (active && r != Box) ? cursors[r] : CanvasCursor::Normal;
  }
  canvas_->notify();
}

void SizingHandles::Hide() {
  for (auto& g : regions_)
    if (g && g->item()) g->item()->visible = false;
  canvas_->notify();
}

void SizingHandles::SetFill(qint32 colour) {
  for (int r = 0; r < 8; ++r)
    if (regions_[r] && regions_[r]->item()->fill != colour) regions_[r]->item()->fill = colour;
  canvas_->notify();
}

void SizingHandles::SetBoxBorder(qint32 colour) {
  if (regions_[Box]) regions_[Box]->item()->border = colour;
  canvas_->notify();
}

int SizingHandles::HitRegion() const {
  const int hit = canvas_->eventControl();
  if (!hit) return 0;
  for (int r = 0; r < RegionCount; ++r) {
    if (!regions_[r] || regions_[r]->CTRLNO != hit) continue;
    // The box of an item numbered 100 or less, such as the paper, gives 0, so it cannot be moved.
    if (r == Box) return CTRL && CTRL->CTRLNO > 100 ? DragMove : 0;
    return HitCodes[r];
  }
  return 0;
}

void SizingHandles::SetCursor(int flags) const {
  switch (flags & DragHandle) {
    case DragTop: case DragBottom: canvas_->setCursor(CanvasCursor::SizeVertical); break;
    case DragRight: case DragLeft: canvas_->setCursor(CanvasCursor::SizeHorizontal); break;
    case DragTop | DragLeft: case DragBottom | DragRight: canvas_->setCursor(CanvasCursor::SizeNwSe); break;
    case DragTop | DragRight: case DragBottom | DragLeft: canvas_->setCursor(CanvasCursor::SizeNeSw); break;
    case DragMove: canvas_->setCursor(CanvasCursor::Move); break;
    default: break;
  }
}

void SizingHandles::Drag(int startX, int startY, int flags) {
  if (!CTRL || !regions_[Box]) return;
  const CanvasItem* it = CTRL->item();
  if (!it) return;
  // Offsets count from the item's own rectangle, not the outline's, so repeated calls with one
  // start point do not add up.
  const int X = it->x, Y = it->y, W = it->width, H = it->height;
  const int mx = canvas_->mouseX(), my = canvas_->mouseY();
  int x = X, y = Y, w = W, h = H;
  // A top or left edge stops at its owner's, and the opposite edge stays where it is.
  if (flags & DragTop) {
    h = std::max(H + (startY - my), 0);
    y = Y + H - h;
    // Mouse from 1500 to 0 on an item at 1000, 1000 high and 500 below its owner's top: h 2500 and
    // y -500 become y 500 and h 1500.
    if (CTRL->YPOS + (y - Y) < 0) y = Y - CTRL->YPOS, h = Y + H - y;
    if (y < roomTop) y = roomTop, h = std::max(Y + H - y, 0);
  }
  if (flags & DragBottom) h = std::max(H + (my - startY), 0);
  if (flags & DragRight) w = std::max(W + (mx - startX), 0);
  if (flags & DragLeft) {
    w = std::max(W + (startX - mx), 0);
    x = X + W - w;
    if (CTRL->XPOS + (x - X) < 0) x = X - CTRL->XPOS, w = X + W - x;
  }
  if (flags & DragMove) {
    // The far limits come first and the near ones last, so an item larger than the room keeps its
    // top left corner inside.
    y = std::min(Y + (my - startY), roomBottom - h);
    if (CTRL->YPOS + (y - Y) < 0) y = Y - CTRL->YPOS;
    y = std::max({y, roomTop, 0});
    x = std::min(X + (mx - startX), roomRight - w);
    if (CTRL->XPOS + (x - X) < 0) x = X - CTRL->XPOS;
    x = std::max(x, 0);
  } else {
    w = std::min(w, std::max(0, roomRight - x));
    h = std::min(h, std::max(0, roomBottom - y));
  }
  CanvasItem* box = regions_[Box]->item();
  if (box->x != x) box->x = x;
  if (box->y != y) box->y = y;
  if (box->width != w) box->width = w;
  if (box->height != h) box->height = h;
  canvas_->notify();
  if (flags & DragCommit) {
    CTRL->Resize(x, y, w, h, flags);
    Layout();
  }
}

}  // namespace bandlay

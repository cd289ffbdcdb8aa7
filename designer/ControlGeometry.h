#pragma once
// One canvas control tied to a position and size in the design's unit: the paper, the detail area, a
// band's frame, a control, or a handle square. The report values (XPOS...) are what the design stores;
// the window values (WINXPOS...) are what the canvas reports after placing.
#include "designer/DesignCanvas.h"

namespace bandlay {

// Drag flags; a handle's hit code is a set of them. A drag under way (the designer's ISDRAGGING) is the
// grabbed handle's code, plus DragVisible once it shows and DragCommit when it ends.
enum DragFlag : int {
  DragTop = 1,
  DragBottom = 2,
  DragRight = 4,
  DragLeft = 8,
  DragMove = 16,
  DragCommit = 32,
  DragVisible = 64,
};
// The grabbed handle's part of a drag state.
inline constexpr int DragHandle = DragTop | DragBottom | DragRight | DragLeft | DragMove;

// a + b, held at the ends of the int range: canvas positions add an owner's position to a stored one.
int clampedSum(int a, int b);

class ControlGeometry {
 public:
  explicit ControlGeometry(DesignCanvas& canvas) : canvas_(&canvas) {}

  qint32 CTRLNO = 0;
  CanvasKind CTRLTYPE = CanvasKind::Region;
  qint32 XPOS = 0, YPOS = 0, WIDTH = 0, HEIGHT = 0;
  qint32 WINXPOS = 0, WINYPOS = 0, WINWIDTH = 0, WINHEIGHT = 0;

  void Create(int number, CanvasKind kind);
  void Destroy();
  // Stores the report values and places the canvas control at the owner's window position plus x, y.
  // A negative size takes the default size when that is not 0, else the kind's natural size.
  void SetPosition(int originX, int originY, int x, int y, int width, int height, int defaultWidth,
                   int defaultHeight);
  // Moves edges or the whole control to the given window values (flags DragTop...DragMove), never to a
  // negative report position.
  void Resize(int x, int y, int width, int height, int flags);
  // 0 when the mouse is outside the window rectangle (edges inside); else its area, at least 1.
  qint64 MouseIn() const;

  DesignCanvas& canvas() const { return *canvas_; }
  CanvasItem* item() const { return canvas_->item(CTRLNO); }

 private:
  void readBack();
  DesignCanvas* canvas_;
};

}  // namespace bandlay

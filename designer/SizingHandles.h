#pragma once
// The eight handle squares and the outline box round a selected item or a tagged control: which handle
// the mouse is on, the sizing cursor, the outline following a drag, and the move or resize at its end.
#include <array>
#include <climits>
#include <memory>

#include "designer/ControlGeometry.h"

namespace bandlay {

// Selection kinds the handles are shown for.
enum SelectionKind : int { SelectPaper = 1, SelectDetailArea = 2, SelectBand = 3, SelectControl = 8 };

inline constexpr qint32 HandleRed = 255;
inline constexpr qint32 HandleBlue = 16711680;

class SizingHandles {
 public:
  explicit SizingHandles(DesignCanvas& canvas) : canvas_(&canvas) {}
  ~SizingHandles() { Kill(); }

  ControlGeometry* CTRL = nullptr;  // the item the handles belong to (not owned)
  // The window values a drag keeps the item's right and bottom edges within, and its top edge below.
  int roomRight = INT_MAX, roomBottom = INT_MAX, roomTop = INT_MIN;

  // Squares in this order: NW, NE, SW, SE, N, S, E, W; then the box.
  enum Region { NW, NE, SW, SE, N, S, E, W, Box, RegionCount };

  void Init(ControlGeometry* item, qint32& nextNumber);
  void Kill();
  void Layout();
  void Show(int mode);
  void Hide();
  void SetFill(qint32 colour);
  void SetBoxBorder(qint32 colour);
  // The hit code of the canvas control that receives the current mouse event; 0 when it is none of ours.
  int HitRegion() const;
  void SetCursor(int flags) const;
  // Moves the outline for the mouse offset since the start; with DragCommit the item follows.
  void Drag(int startX, int startY, int flags);

  const ControlGeometry* region(Region r) const { return regions_[r].get(); }
  int firstNumber() const { return regions_[NW] ? regions_[NW]->CTRLNO : 0; }

 private:
  DesignCanvas* canvas_;
  std::array<std::unique_ptr<ControlGeometry>, RegionCount> regions_;
};

}  // namespace bandlay

#pragma once
// The surface a design is edited on: numbered canvas controls (the paper, the detail area, band frames,
// the design's controls, the handles of a selection) placed in the design's unit.
//
// The canvas keeps what a window would: each control's kind, position, size, visibility, colours, text and
// font. Positions snap to the screen's pixel grid the way window controls do, so what is read back can
// differ a little from what was written (at most half a pixel, about 5 thousandths of an inch). A widget
// (DesignCanvasView) draws the canvas and feeds its mouse and keys back as events; tests drive the canvas
// directly.
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "runtime/report/ReportFont.h"

namespace bandlay {

enum class CanvasKind { Image, Box, Line, Group, Text, CheckBox, MultiLineText, Region };
enum class CanvasCursor { Normal, SizeVertical, SizeHorizontal, SizeNwSe, SizeNeSw, Move, UpArrow };

// A font's name, style (weight + 4096 italic + 8192 underline) and size in points; a control's unset
// values (blank, 0) are the canvas font's.
struct CanvasFont {
  QString name;
  int style = 0;
  int size = 0;
  bool operator==(const CanvasFont&) const = default;
};

struct CanvasItem {
  int number = 0;
  CanvasKind kind = CanvasKind::Region;
  int x = 0, y = 0, width = 0, height = 0;  // in the canvas unit, as the grid holds them
  bool visible = false;
  bool active = true;      // reacts to the mouse
  QString dragId;          // drag id of a handle square
  CanvasCursor cursor = CanvasCursor::Normal;
  qint32 border = -1;      // line colour of boxes, regions and lines; -1 none
  qint32 fill = -1;        // fill of boxes and regions; -1 none
  bool rounded = false;
  QString text;            // caption, text or image file
  CanvasFont font;
  qint32 fontColour = 0;
  char justification = 0;  // 'L', 'R', 'C' or 0 for none
  bool transparent = true;
  qint32 background = -1;  // groups: white behind the caption
  bool framed = false;
  bool disabled = false;   // check boxes and multi-line texts do not react to clicks
};

// The size a control of that canvas kind takes when its design leaves the size to it, in thousandths of
// an inch: text kinds fit the text they show in their font. The designer draws a control of default size
// so, and the print-time binding prints it so.
rt::report::MilSize NaturalSize(CanvasKind kind, const QString& text, const rt::report::ReportFont& font);

// The zones of the designer's status bar: the selection's position and size, and what is selected.
enum StatusZone : int { StatusPosition = 1, StatusSelection = 2 };

class DesignCanvas {
 public:
  DesignCanvas();
  // Thousandths of an inch (unit code 70) or millimetres (unit code 2).
  void setMillimetres(bool mm) { millimetres_ = mm; }
  bool millimetres() const { return millimetres_; }
  int unitCode() const { return millimetres_ ? 2 : 70; }
  // Below this difference a window value is not written again.
  int tolerance() const { return unitCode() > 10 ? 6 : 0; }
  // Screen pixels per canvas unit at 96 dots per inch.
  double pixelsPerUnit() const { return millimetres_ ? 96.0 / 25.4 : 0.096; }
  // A value as the window's pixel grid keeps it.
  int snap(int value) const;

  // --- canvas controls
  CanvasItem& create(int number, CanvasKind kind);  // hidden, at 0,0, natural size of its kind
  void destroy(int number);
  bool exists(int number) const { return items_.count(number) != 0; }
  CanvasItem* item(int number);
  const CanvasItem* item(int number) const;
  void setX(int number, int v);
  void setY(int number, int v);
  void setWidth(int number, int v);
  void setHeight(int number, int v);
  // The size a control of its kind takes when none is given: text kinds fit their text in the font.
  void setNaturalSize(int number);
  // Every control, lowest number first (the order they are drawn in; regions are drawn last).
  std::vector<const CanvasItem*> items() const;

  // --- the window
  // The font of every text control (the design's default font with its colour, as it prints).
  const rt::report::ReportFont& font() const { return font_; }
  void setFont(const rt::report::ReportFont& f) { font_ = f; }
  // The font a control is drawn and measured in: its own values, colour too, over the canvas font.
  rt::report::ReportFont fontOf(const CanvasItem& item) const;
  int width() const { return width_; }
  int height() const { return height_; }
  void setSize(int w, int h) { width_ = w; height_ = h; }
  CanvasCursor cursor() const { return cursor_; }
  void setCursor(CanvasCursor c) { cursor_ = c; }
  QString status(StatusZone zone) const { return zone == StatusPosition ? status1_ : status2_; }
  void setStatus(StatusZone zone, const QString& text) { (zone == StatusPosition ? status1_ : status2_) = text; }

  // --- the current event
  int mouseX() const { return mouseX_; }
  int mouseY() const { return mouseY_; }
  void setMouse(int x, int y) { mouseX_ = x; mouseY_ = y; }
  // The canvas control that receives a mouse event at the mouse position: the topmost visible, active one
  // under it (handles lie over everything); 0 when the window itself gets it.
  int eventControl() const;

  // Called after any change, so a view can repaint.
  std::function<void()> changed;
  void notify() const { if (changed) changed(); }

 private:
  std::map<int, CanvasItem> items_;
  bool millimetres_ = false;
  rt::report::ReportFont font_;
  int width_ = 0, height_ = 0;
  CanvasCursor cursor_ = CanvasCursor::Normal;
  QString status1_, status2_;
  int mouseX_ = 0, mouseY_ = 0;
};

}  // namespace bandlay

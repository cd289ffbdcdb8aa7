#pragma once
// Windows and controls are designed in dialog units: a horizontal unit is a quarter of the window font's
// average character width, a vertical unit an eighth of its height. This is the one conversion between
// those units and pixels; after placing, everything works in pixels.
#include <QFont>
#include <QRect>
#include <QSize>

namespace rt {

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);

  int baseX() const { return baseX_; }
  int baseY() const { return baseY_; }

  int toPixelsX(int units) const;
  int toPixelsY(int units) const;
  QSize toPixels(const QSize& units) const;
  QRect toPixels(const QRect& units) const;

  int fromPixelsX(int pixels) const;
  int fromPixelsY(int pixels) const;

 private:
  int baseX_;
  int baseY_;
};

// The font windows are designed in (the stand-in for the designs' 8-point sans serif).
QFont windowFont();

}  // namespace rt

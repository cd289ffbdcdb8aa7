#pragma once
// Report distances are thousandths of an inch ("mils"), the unit every report layout is written in.
// Keeping them in their own type stops a pixel or point count from being added to a layout position.
#include <QRectF>
#include <QSizeF>
#include <QtGlobal>
#include <climits>
#include <cmath>

namespace rt::report {

class Mils {
 public:
  constexpr Mils() = default;
  constexpr explicit Mils(int v) : v_(v) {}

  constexpr int value() const { return v_; }

  // Report designs may be measured in millimetres; stored positions are rounded to whole mils.
  static Mils fromMillimetres(double mm) { return saturated(mm * 1000.0 / 25.4); }
  static Mils fromPoints(double pt) { return saturated(pt * 1000.0 / 72.0); }
  double toMillimetres() const { return v_ * 25.4 / 1000.0; }
  double toPoints() const { return v_ * 72.0 / 1000.0; }
  // Device pixels at the given resolution (dots per inch).
  double toDevice(double dpi) const { return v_ * dpi / 1000.0; }

  // Distances stop at the ends of their range instead of wrapping: a position or size read from a damaged
  // or foreign design can be as large as its field holds.
  constexpr Mils operator+(Mils o) const { return clamped(qint64(v_) + o.v_); }
  constexpr Mils operator-(Mils o) const { return clamped(qint64(v_) - o.v_); }
  constexpr Mils operator*(int k) const { return clamped(qint64(v_) * k); }
  constexpr Mils& operator+=(Mils o) { return *this = *this + o; }
  constexpr Mils& operator-=(Mils o) { return *this = *this - o; }
  constexpr auto operator<=>(const Mils&) const = default;

 private:
  static constexpr Mils clamped(qint64 v) {
    return Mils(int(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v));
  }
  static Mils saturated(double v) {
    if (!(v > double(INT_MIN))) return Mils(v != v ? 0 : INT_MIN);
    return v >= double(INT_MAX) ? Mils(INT_MAX) : Mils(int(std::lround(v)));
  }

  int v_ = 0;
};

struct MilSize {
  Mils w, h;
  constexpr bool operator==(const MilSize&) const = default;
};

struct MilRect {
  Mils x, y, w, h;

  constexpr MilRect() = default;
  constexpr MilRect(int x_, int y_, int w_, int h_) : x(x_), y(y_), w(w_), h(h_) {}
  constexpr MilRect(Mils x_, Mils y_, Mils w_, Mils h_) : x(x_), y(y_), w(w_), h(h_) {}

  constexpr Mils right() const { return x + w; }
  constexpr Mils bottom() const { return y + h; }
  constexpr MilRect translated(Mils dx, Mils dy) const { return {x + dx, y + dy, w, h}; }
  constexpr bool operator==(const MilRect&) const = default;

  // The rectangle in device pixels at the given resolution.
  QRectF toDevice(double dpi) const {
    return QRectF(x.toDevice(dpi), y.toDevice(dpi), w.toDevice(dpi), h.toDevice(dpi));
  }
};

}  // namespace rt::report

/*
 * Keeps the design surface as a map of numbered controls, and works out their sizes and what the
 * mouse is over, without drawing anything. Values written through the setters are put on the pixel
 * grid by snap(), and a view hears of changes through notify(). The map's ascending numbers are
 * also the stacking order: items() lists them for drawing, and eventControl() walks them backwards
 * to find what the stored mouse position hits.
 */
#include "designer/DesignCanvas.h"

#include <algorithm>
#include <cmath>

#include "designer/DesignFont.h"
#include "runtime/report/Report.h"
#include "runtime/values/Text.h"

namespace bandlay {

DesignCanvas::DesignCanvas() : font_(DesignFont({}, 0, 0, 0)) {}

rt::report::ReportFont DesignCanvas::fontOf(const CanvasItem& item) const {
  return ControlFont(font_, item.font.name, item.font.style, item.font.size, item.fontColour);
}

// Rounds to a whole pixel and back to a whole unit: 100 thousandths are 9.6 pixels, kept as 10,
// and read back as 104. A millimetre spans almost four pixels, so whole millimetres come back
// unchanged.
int DesignCanvas::snap(int value) const {
  const double ppu = pixelsPerUnit();
  return int(std::lround(std::lround(value * ppu) / ppu));
}

// A number already in use is reset to defaults in place. The notification goes out before the
// caller fills in the returned item, so changes made through the reference need a notify() of
// their own.
CanvasItem& DesignCanvas::create(int number, CanvasKind kind) {
  CanvasItem& it = items_[number];
  it = CanvasItem{};
  it.number = number;
  it.kind = kind;
  if (kind == CanvasKind::Box || kind == CanvasKind::Line) it.border = 0;
  setNaturalSize(number);
  notify();
  return it;
}

void DesignCanvas::destroy(int number) {
  items_.erase(number);
  notify();
}

CanvasItem* DesignCanvas::item(int number) {
  auto it = items_.find(number);
  return it == items_.end() ? nullptr : &it->second;
}

const CanvasItem* DesignCanvas::item(int number) const {
  auto it = items_.find(number);
  return it == items_.end() ? nullptr : &it->second;
}

void DesignCanvas::setX(int number, int v) {
  if (CanvasItem* it = item(number)) it->x = snap(v), notify();
}
void DesignCanvas::setY(int number, int v) {
  if (CanvasItem* it = item(number)) it->y = snap(v), notify();
}
void DesignCanvas::setWidth(int number, int v) {
  if (CanvasItem* it = item(number)) it->width = snap(std::max(v, 0)), notify();
}
void DesignCanvas::setHeight(int number, int v) {
  if (CanvasItem* it = item(number)) it->height = snap(std::max(v, 0)), notify();
}

rt::report::MilSize NaturalSize(CanvasKind kind, const QString& text, const rt::report::ReportFont& font) {
  using rt::report::Mils;
  int w = 1000, h = 250;
  switch (kind) {
    case CanvasKind::Image: {
      // A picture of a file of its own takes the picture's size; one that a record gives, a frame for it.
      const rt::report::MilSize picture = rt::report::pictureSize(text);
      w = picture.w > Mils(0) ? picture.w.value() : 1000, h = picture.h > Mils(0) ? picture.h.value() : 1000;
      break;
    }
    case CanvasKind::Box: w = 1000, h = 500; break;
    case CanvasKind::Line: w = 1000, h = 0; break;
    case CanvasKind::Region: w = 0, h = 0; break;
    case CanvasKind::MultiLineText: w = 2000, h = 500; break;
    case CanvasKind::Group:
    case CanvasKind::Text:
    case CanvasKind::CheckBox: {
      // Blank text is measured as one letter, so the control keeps a width that can be seen and
      // clicked.
      const QString shown = rt::isBlank(text) ? QStringLiteral("X") : text;
      w = (rt::report::textWidth(shown, font) + Mils(kind == CanvasKind::CheckBox ? 200 : 20)).value();
      h = (rt::report::lineHeight(font) + Mils(kind == CanvasKind::Group ? 150 : 20)).value();
      break;
    }
  }
  return {Mils(w), Mils(h)};
}

void DesignCanvas::setNaturalSize(int number) {
  CanvasItem* it = item(number);
  if (!it) return;
  const rt::report::MilSize size = NaturalSize(it->kind, it->text, fontOf(*it));
  int w = size.w.value(), h = size.h.value();
  // Natural sizes are in thousandths of an inch; converted for millimetre designs.
  if (millimetres_) w = int(std::lround(w * 25.4 / 1000)), h = int(std::lround(h * 25.4 / 1000));
  it->width = snap(w);
  it->height = snap(h);
}

std::vector<const CanvasItem*> DesignCanvas::items() const {
  std::vector<const CanvasItem*> out;
  for (const auto& [n, it] : items_)
    if (it.kind != CanvasKind::Region) out.push_back(&it);
  for (const auto& [n, it] : items_)
    if (it.kind == CanvasKind::Region) out.push_back(&it);
  return out;
}

int DesignCanvas::eventControl() const {
  auto under = [this](const CanvasItem& c) {
    // Both edges count as inside, so a line of height 0 can still be hit, at exactly its own y.
    return c.visible && c.active && mouseX_ >= c.x && mouseX_ <= c.x + c.width && mouseY_ >= c.y &&
           mouseY_ <= c.y + c.height;
  };
  // Handles lie over everything; of overlapping handles the smaller one (a square over an outline) wins.
  const CanvasItem* best = nullptr;
  // Areas are compared in 64 bits because the product of two int sizes can overflow; on equal
  // areas the lower number stays.
  for (const auto& [n, c] : items_)
    if (c.kind == CanvasKind::Region && under(c) &&
        (!best || qint64(c.width) * c.height < qint64(best->width) * best->height))
      best = &c;
  if (best) return best->number;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (it->second.kind != CanvasKind::Region && under(it->second)) return it->first;
  return 0;
}

}  // namespace bandlay

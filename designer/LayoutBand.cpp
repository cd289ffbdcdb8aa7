/*
 * Works out where the bands of a report design lie on their page, and keeps one band's frame,
 * print flags and controls in step with the canvas and with its record. The free functions are
 * plain arithmetic on places and sizes, where a negative size stands for a default. Init has to
 * run first, since it makes the frame that most other methods use without checking; fromRecord
 * then lays record values over it. Controls hold places relative to the frame, so the frame is
 * positioned before they are. Dialog edits change the control's fields first, and the canvas then
 * follows.
 */
#include "designer/LayoutBand.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bandlay {

qint32 DefaultBandHeight(int bandType, bool mm, qint32 contentBottom) {
  switch (bandType) {
    case BandPageForm: return mm ? 252 : 10100;
    case BandPageHeader:
    case BandPageFooter: return mm ? 5 : 200;
    default: {
      const qint32 base = mm ? 5 : 200;
      // A detail band whose content ends at 1500 thousandths gets 1700; an empty one, or a
      // negative content bottom, gets 200.
      return std::max(clampedSum(std::max(contentBottom, 0), base), base);
    }
  }
}

qint32 BandHeight(int bandType, bool mm, qint32 storedHeight, qint32 contentBottom) {
  // Only a negative stored height selects the default; 0 counts as the band's own. With content
  // down to 450 thousandths, a stored 300 gives 450 and a stored -1 gives 650.
  const qint32 own = storedHeight >= 0 ? storedHeight : DefaultBandHeight(bandType, mm, contentBottom);
  return std::max(own, contentBottom);
}

qint32 FooterTop(qint32 detailY, qint32 detailHeight, qint32 headerBottom, qint32 recordReach) {
  // With the detail area at 1000 and 8000 high, a header bottom of 1200 and a reach of 600 give
  // 1600; a reach of 9000 would give 10000 and is held at the area's bottom, 9000.
  return std::min(std::max(clampedSum(detailY, recordReach), headerBottom), clampedSum(detailY, std::max(detailHeight, 0)));
}

BandRoom RoomOfBand(int type, bool absolute, qint32 bandY, qint32 bandBottom, const PageRoom& page) {
  if (type == BandPageHeader && bandY < page.detailY) return {page.paperWidth, std::min(page.paperHeight, page.detailY)};
  // A footer ending at or above the detail area's top falls through to the whole paper, with no
  // limit on its top.
  if (type == BandPageFooter && bandBottom > page.detailY)
    return {page.paperWidth, page.paperHeight, std::clamp(page.footerTop, 0, std::max(0, page.paperHeight))};
  if (type != BandDetail) return {page.paperWidth, page.paperHeight};
  const qint32 width = std::max(0, page.paperWidth - page.detailX);
  return {width, absolute ? std::max(0, page.paperHeight - page.detailY) : std::max(0, page.detailHeight)};
}

BandPlace KeptInRoom(BandPlace b, BandRoom room) {
  b.x = std::clamp(b.x, 0, std::max(0, room.width));
  if (b.y < room.top) {
    // The height is cut before the top moves, because it needs the old top: with a room top of
    // 2000, a band at 1500 and 800 high becomes 300 high at 2000, its bottom still 2300. A band
    // lying wholly above the room's top keeps its height and just moves down.
    if (b.height >= 0 && clampedSum(b.y, b.height) > room.top) b.height = clampedSum(b.y, b.height) - room.top;
    b.y = room.top;
  }
  b.y = std::clamp(b.y, 0, std::max(0, room.height));
  // Sizes come after the place, since what is left of the room is measured from the clamped x and
  // y.
  if (b.width >= 0) b.width = std::min(b.width, std::max(0, room.width - b.x));
  if (b.height >= 0) b.height = std::min(b.height, std::max(0, room.height - b.y));
  return b;
}

BandPlace PageBandOnPaper(int type, BandPlace b, qint32 detailWidth, qint32 paperWidth, qint32 paperHeight, bool mm) {
  const qint32 margin = mm ? 20 : 800;
  // The defaults are resolved into locals for the fit test only; b keeps its negative size unless
  // the band has to shrink.
  qint32 width = b.width < 0 ? detailWidth : b.width;
  qint32 height = b.height < 0 ? DefaultBandHeight(type, mm, 0) : b.height;
  const bool offRight = clampedSum(b.x, width) > paperWidth, offBottom = clampedSum(b.y, height) > paperHeight;
  if (!offRight && !offBottom) return b;
  const qint32 roomWidth = std::max(0, paperWidth - 2 * margin), roomHeight = std::max(0, paperHeight - 2 * margin);
  if (type == BandPageForm) return {margin, margin, roomWidth, roomHeight};
  if (offRight) {
    // Both the band and the local take the new width, as the next line places the band by it. On
    // paper 5800 wide with margin 800, a header at 800 and 6900 wide shrinks to 4200 and stays at
    // 800.
    if (width > roomWidth) b.width = width = roomWidth;
    b.x = std::max(0, paperWidth - margin - width);
  }
  if (offBottom) {
    if (height > roomHeight) b.height = height = roomHeight;
    b.y = std::max(0, paperHeight - margin - height);
  }
  return b;
}

PaperPlace PaperAsItLies(bool landscape, PaperPlace p) {
  if (!landscape || p.height <= p.width) return p;
  auto fits = [&p](qint32 w, qint32 h, qint32 paperWidth, qint32 paperHeight) {
    return clampedSum(p.detailX, w) <= paperWidth && clampedSum(p.detailY, h) <= paperHeight;
  };
  // Tested before the paper turns, as fits reads p by reference. For paper 8000 x 11000 and a
  // detail area of 6400 x 9400 at 800, 800, the area fits as given but reaches 10200 on the turned
  // height of 8000, so it becomes 9400 x 6400. Its corner stays.
  if (fits(p.detailWidth, p.detailHeight, p.width, p.height) && !fits(p.detailWidth, p.detailHeight, p.height, p.width))
    std::swap(p.detailWidth, p.detailHeight);
  std::swap(p.width, p.height);
  return p;
}

void LayoutBand::Init(int type, int detailNumber, int canvasNumber, const QString& name,
                      const DetailBandDefaults& detail) {
  BANDTYPE = qint16(type);
  DETAILNO = quint8(detailNumber);
  BANDNAME = name;
  // The band counts as absent until fromRecord fills it.
  PRESENT = 0;
  CTRL = std::make_unique<ControlGeometry>(*canvas_);
  CTRL->Create(canvasNumber, CanvasKind::Box);
  CanvasItem* frame = CTRL->item();
  frame->border = ColourBlack;
  frame->fill = ColourNone;
  switch (type) {
    case BandPageForm: CTRL->XPOS = 800, CTRL->YPOS = 800, CTRL->WIDTH = 6900, CTRL->HEIGHT = 10100; break;
    case BandPageHeader: CTRL->XPOS = 800, CTRL->YPOS = 800, CTRL->WIDTH = 6900, CTRL->HEIGHT = 200; break;
    case BandPageFooter: CTRL->XPOS = 800, CTRL->YPOS = 10100, CTRL->WIDTH = 6900, CTRL->HEIGHT = 200; break;
    default:
      CTRL->XPOS = detail.x, CTRL->YPOS = detail.y;
      // A default size of 0 means none was given, and is stored as -1, the mark for a default
      // size.
      CTRL->WIDTH = detail.width == 0 ? -1 : detail.width;
      CTRL->HEIGHT = detail.height == 0 ? -1 : detail.height;
      break;
  }
  if (type == BandDetail) {
    ABSOLUTE = detail.absolute, PAGEBEFORE = detail.pageBefore, PAGEAFTER = detail.pageAfter;
    WITHPRIOR = detail.withPrior, WITHNEXT = detail.withNext;
  } else {
    ABSOLUTE = 1, PAGEBEFORE = PAGEAFTER = WITHPRIOR = WITHNEXT = 0;
  }
  BANDCONTROLS.clear();
}

// Releases the controls before the frame. The frame pointer ends up null, so a second call, such
// as the destructor's, does nothing more.
void LayoutBand::Kill() {
  BANDCONTROLS.clear();
  if (CTRL) CTRL->Destroy();
  CTRL.reset();
}

qint64 LayoutBand::HitArea() const { return CTRL ? CTRL->MouseIn() : 0; }

int LayoutBand::find(int number) const {
  for (size_t i = 0; i < BANDCONTROLS.size(); ++i)
    if (BANDCONTROLS[i]->CTRL->CTRLNO == number) return int(i);
  return -1;
}

LayoutControl* LayoutBand::FindControl(int number) {
  const int i = find(number);
  return i < 0 ? nullptr : BANDCONTROLS[size_t(i)].get();
}

// The smallest positive MouseIn value wins, and the earlier control on a tie: 500, 120, 120 picks
// the second. 0 means no control is under the mouse.
int LayoutBand::ControlAtMouse() const {
  int best = 0;
  qint64 bestWeight = 0;
  for (const auto& c : BANDCONTROLS) {
    const qint64 w = c->MouseIn();
    if (w > 0 && (bestWeight == 0 || w < bestWeight)) best = c->CTRL->CTRLNO, bestWeight = w;
  }
  return best;
}

qint32 LayoutBand::ContentBottom() const {
  qint32 bottom = 0;
  for (const auto& c : BANDCONTROLS) {
    // A control of default size is as high as the canvas shows it.
    const CanvasItem* it = c->CTRL->item();
    const qint32 h = c->CTRL->HEIGHT >= 0 ? c->CTRL->HEIGHT : (it ? it->height : 0);
    bottom = std::max(bottom, clampedSum(h, c->CTRL->YPOS));
  }
  return bottom;
}

void LayoutBand::placeControl(LayoutControl& c) {
  // The frame's window place is the origin, so a moved frame needs its controls placed again.
  c.CTRL->SetPosition(CTRL->WINXPOS, CTRL->WINYPOS, c.CTRL->XPOS, c.CTRL->YPOS, c.CTRL->WIDTH, c.CTRL->HEIGHT, 0, 0);
}

void LayoutBand::appendControl(std::unique_ptr<LayoutControl> c) { BANDCONTROLS.push_back(std::move(c)); }

namespace {

// Counterpart of takeBack: a property the dialog can edit has to be copied in both, or it is lost
// on the way in or out.
ControlPropertiesRequest requestOf(const LayoutControl& c) {
  ControlPropertiesRequest r;
  r.designFont = c.CTRL->canvas().font();
  r.x = c.CTRL->XPOS, r.y = c.CTRL->YPOS, r.width = c.CTRL->WIDTH, r.height = c.CTRL->HEIGHT;
  r.userFieldName = c.USERFIELDNAME, r.fieldName = c.FIELDNAME, r.kind = c.CONTROLTYPE;
  r.justification = c.JUSTIFICATION, r.resizable = c.RESIZABLE, r.picture = c.PICTURE;
  r.transparent = c.TRANSPARENT, r.lineColour = c.LINECOLOR, r.fillColour = c.BOXCOLOR, r.rounded = c.BOXROUND;
  r.fontName = c.FONTNAME, r.fontStyle = c.FONTSTYLE, r.fontSize = c.FONTSIZE, r.fontColour = c.FONTCOLOR;
  return r;
}

void takeBack(LayoutControl& c, const ControlPropertiesRequest& r) {
  c.CTRL->XPOS = r.x, c.CTRL->YPOS = r.y, c.CTRL->WIDTH = r.width, c.CTRL->HEIGHT = r.height;
  c.USERFIELDNAME = r.userFieldName, c.FIELDNAME = r.fieldName, c.CONTROLTYPE = quint8(r.kind);
  c.JUSTIFICATION = r.justification, c.RESIZABLE = r.resizable;
  // Tests the kind chosen in the dialog, not the one the control had before.
  c.PICTURE = r.kind == KindField ? LayoutControl::FieldPicture(r.picture) : r.picture;
  c.TRANSPARENT = r.transparent, c.LINECOLOR = r.lineColour, c.BOXCOLOR = r.fillColour, c.BOXROUND = r.rounded;
  c.FONTNAME = r.fontName, c.FONTSTYLE = r.fontStyle, c.FONTSIZE = r.fontSize, c.FONTCOLOR = r.fontColour;
}

}  // namespace

LayoutControl* LayoutBand::AddControl(int number, qint32 reportType) {
  auto c = std::make_unique<LayoutControl>(*canvas_);
  ControlPropertiesRequest r = requestOf(*c);
  r.newControl = true;
  r.reportType = reportType;
  r.bandBit = bandBit();
  // The mouse place is turned into one relative to the frame: mouse at 1500, frame at 800, control
  // at 700.
  r.x = canvas_->mouseX() - CTRL->WINXPOS;
  r.y = canvas_->mouseY() - CTRL->WINYPOS;
  r.width = r.height = -1;
  // The control joins the band only after OK; on Cancel the unique_ptr discards it.
  if (!runControlPropertiesDialog(r)) return nullptr;
  takeBack(*c, r);
  c->CTRL->CTRLNO = number;
  c->CreateCanvasControl();
  c->ApplyProperties();
  // Taken before the move leaves c empty; the band owns the control from then on.
  LayoutControl* added = c.get();
  appendControl(std::move(c));
  placeControl(*added);
  added->SetDisplayMode(DisplayShown);
  return added;
}

bool LayoutBand::EditControl(int number, qint32 reportType) {
  LayoutControl* c = FindControl(number);
  if (!c) return false;
  ControlPropertiesRequest r = requestOf(*c);
  r.newControl = false;
  r.reportType = reportType;
  r.bandBit = bandBit();
  if (!runControlPropertiesDialog(r)) return false;
  takeBack(*c, r);
  switch (c->CompareWithCanvas()) {
    case CanvasKindDiffers: {
      // A canvas item of another kind is replaced, and the new one needs all its properties
      // applied; for a mere property difference the existing item is kept.
      c->CTRL->Destroy();
      c->CreateCanvasControl();
      c->ApplyProperties();
      break;
    }
    case CanvasPropertyDiffers: c->ApplyProperties(); break;
    default: break;
  }
  // Runs whatever the comparison found, so that a new place or size reaches the canvas too.
  placeControl(*c);
  c->SetDisplayMode(DisplayShown);
  return true;
}

void LayoutBand::RemoveControl(int number) {
  const int i = find(number);
  if (i >= 0) BANDCONTROLS.erase(BANDCONTROLS.begin() + i);
}

void LayoutBand::ShowControls(DisplayMode look) {
  for (auto& c : BANDCONTROLS) {
    switch (c->CompareWithCanvas()) {
      case CanvasKindDiffers:
        c->CTRL->Destroy();
        c->CreateCanvasControl();
        c->ApplyProperties();
        break;
      case CanvasPropertyDiffers: c->ApplyProperties(); break;
      default: break;
    }
    placeControl(*c);
    c->SetDisplayMode(look);
  }
}

// Unlike Kill, this keeps the frame, name and print flags, so the band can be filled again without
// Init.
void LayoutBand::Clear() {
  PRESENT = 0;
  BANDCONTROLS.clear();
}

void LayoutBand::ConvertUnits(bool toMillimetres) {
  auto conv = [toMillimetres](qint32& v) {
    // Zero and negative values stay, which preserves the -1 of default sizes. Rounding makes the
    // round trip inexact: 800 thousandths become 20 mm, and 20 mm become 787.
    if (v > 0) v = qint32(std::lround(toMillimetres ? v * 25.4 / 1000 : v * 1000 / 25.4));
  };
  conv(CTRL->XPOS), conv(CTRL->YPOS), conv(CTRL->WIDTH), conv(CTRL->HEIGHT);
  for (auto& c : BANDCONTROLS) c->ConvertUnit(toMillimetres);
}

bool LayoutBand::Properties() {
  BandProperties v;
  v.x = CTRL->XPOS, v.y = CTRL->YPOS, v.width = CTRL->WIDTH, v.height = CTRL->HEIGHT;
  v.type = BANDTYPE, v.name = BANDNAME;
  v.absolute = ABSOLUTE, v.pageBefore = PAGEBEFORE, v.pageAfter = PAGEAFTER;
  v.withPrior = WITHPRIOR, v.withNext = WITHNEXT;
  if (!runBandPropertiesDialog(v)) return false;
  CTRL->XPOS = v.x, CTRL->YPOS = v.y, CTRL->WIDTH = v.width, CTRL->HEIGHT = v.height;
  if (pageBand()) {
    // Page bands have fixed print flags, whatever the dialog returned.
    ABSOLUTE = 1, PAGEBEFORE = PAGEAFTER = WITHPRIOR = WITHNEXT = 0;
    const bool mm = canvas_->millimetres();
    CTRL->SetPosition(0, 0, v.x, v.y, v.width, v.height, mm ? 175 : 6900, DefaultBandHeight(BANDTYPE, mm, 0));
  } else {
    ABSOLUTE = v.absolute, PAGEBEFORE = v.pageBefore, PAGEAFTER = v.pageAfter;
    WITHPRIOR = v.withPrior, WITHNEXT = v.withNext;
  }
  return true;
}

// Covers the band's own values only; its controls are not part of this record.
LayoutBandRecord LayoutBand::toRecord(quint8 slot) const {
  LayoutBandRecord r;
  r.slot = slot;
  r.x = CTRL->XPOS, r.y = CTRL->YPOS, r.width = CTRL->WIDTH, r.height = CTRL->HEIGHT;
  r.name = BANDNAME;
  r.absolute = ABSOLUTE, r.pageBefore = PAGEBEFORE, r.pageAfter = PAGEAFTER;
  r.withPrior = WITHPRIOR, r.withNext = WITHNEXT;
  return r;
}

void LayoutBand::fromRecord(const LayoutBandRecord& r) {
  PRESENT = 1;
  CTRL->XPOS = r.x, CTRL->YPOS = r.y, CTRL->WIDTH = r.width, CTRL->HEIGHT = r.height;
  // A blank name in the record leaves the one given by Init.
  if (!r.name.trimmed().isEmpty()) BANDNAME = r.name.trimmed();
  ABSOLUTE = r.absolute, PAGEBEFORE = r.pageBefore, PAGEAFTER = r.pageAfter;
  WITHPRIOR = r.withPrior, WITHNEXT = r.withNext;
}

}  // namespace bandlay

/*
 * Runs the editing of a report design on a canvas: paper, detail area, bands and their controls,
 * with selection, dragging, commands, and loading and saving. Events and commands change the
 * design fields, then Refresh lays the bands out as they print, drops a selection the view no
 * longer offers and draws the handles again. Bands are known by slot, their place in BANDS counted
 * from 1, and canvas items by numbers drawn from NEXTCTRL. Init has to build the paper and the
 * bands before a design is loaded or events are handled. Positions are in thousandths of an inch
 * or in millimetres, and changing the unit converts the design.
 */
#include "designer/LayoutDesigner.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "designer/DesignFont.h"
#include "designer/DesignerTables.h"
#include "designer/DesignerTexts.h"
#include "runtime/report/Report.h"
#include "runtime/store/Cursor.h"
#include "runtime/ui/Progress.h"
#include "runtime/ui/Prompts.h"
#include "runtime/ui/RepeatedMessages.h"
#include "runtime/values/Text.h"

namespace bandlay {

// Starts the cursor at detail number 0 of the type and reads in key order until a record of
// another type turns up. The order of the rows matters, as Init turns it into slot numbers.
std::vector<DetailBandRow> DetailBandsOfType(qint32 typeNumber) {
  std::vector<DetailBandRow> rows;
  BonTypesRecord r(BonTypes);
  r.TypeNumber = typeNumber;
  r.DetailNumber = 0;
  rt::Cursor c(BonTypes, BonTypesRecord::TypeNumberKey);
  c.set(r);
  while (c.next(r) && r.TypeNumber == typeNumber) {
    DetailBandRow row;
    row.detailNumber = r.DetailNumber;
    row.name = r.DetailName.text();
    row.defaults = {r.XPos, r.YPos, r.Width, r.Height, r.Absolute, r.PageBefore, r.PageAfter, r.WithPrior, r.WithNext};
    rows.push_back(row);
  }
  return rows;
}

LayoutDesigner::LayoutDesigner(DesignCanvas& canvas) : canvas_(&canvas) {}

LayoutDesigner::~LayoutDesigner() { Kill(); }

// Drops the previous design first, so it can be called again on the same object. The page form,
// page header and page footer are added before the detail bands; that order fixes the slots, and
// saved records refer to bands by slot.
void LayoutDesigner::Init(qint32 typeNumber, const std::vector<DetailBandRow>& details) {
  Kill();
  reportType = typeNumber;
  keptRecords.clear();
  DESIGNCHANGED = 0;
  PAPERSCALE = QStringLiteral("1");
  CURRENTVIEW = QStringLiteral("B");
  ORIENTATION = QStringLiteral("P");
  FONTNAME.clear();
  FONTSTYLE = FONTSIZE = 0;
  FONTCOLOR = 0;
  // The numbers are handed out in order: the paper gets 100, the detail area 101 and the bands
  // follow from 102.
  NEXTCTRL = 100;
  FIRSTTAGCTRL = 0;
  CURRENTBAND = CURRENTCONTROL = 0;
  SELECTEDCTRL = SelectPaper;
  ISINSERTING = 0;
  ISDRAGGING = 0;
  DRAGSTARTX = DRAGSTARTY = LASTMOUSEX = LASTMOUSEY = 0;
  STEPSIZE = 40;
  canvas_->setMillimetres(false);

  auto box = [this](qint32 fill, int x, int y, int w, int h) {
    auto g = std::make_unique<ControlGeometry>(*canvas_);
    g->Create(NEXTCTRL++, CanvasKind::Box);
    g->item()->border = ColourBlack;
    g->item()->fill = fill;
    g->XPOS = x, g->YPOS = y, g->WIDTH = w, g->HEIGHT = h;
    return g;
  };
  // These sizes are in thousandths of an inch, matching the unit set above. The detail area ends
  // at 7700 across and 10700 down, which leaves the same 800 and 1000 on the right and at the
  // bottom as on the left and at the top.
  PAPERCTRL = box(ColourWhite, 0, 0, 8500, 11700);
  DETAILAREA = box(ColourNone, 800, 1000, 6900, 9700);

  auto addBand = [this](int type, int detail, const QString& name, const DetailBandDefaults& d) {
    auto b = std::make_unique<LayoutBand>(*canvas_);
    b->Init(type, detail, NEXTCTRL++, name, d);
    BANDS.push_back(std::move(b));
  };
  addBand(BandPageForm, 0, QStringLiteral("PageForm"), {});
  addBand(BandPageHeader, 0, QStringLiteral("PageHeader"), {});
  addBand(BandPageFooter, 0, QStringLiteral("PageFooter"), {});
  // The first row gets slot 4, after the three page bands.
  for (const DetailBandRow& row : details) addBand(BandDetail, row.detailNumber, row.name, row.defaults);

  SELECTEDTAG = std::make_unique<SizingHandles>(*canvas_);
}

// A null PAPERCTRL marks a designer without a design, which Refresh and HandleEvent also test for;
// so a second call does nothing.
void LayoutDesigner::Kill() {
  if (!PAPERCTRL) return;
  ISINSERTING = 0;
  ISDRAGGING = 0;
  TAGGEDCTRLS.clear();
  // The handles go before the bands, since they were set up on the geometry of controls that the
  // bands own.
  SELECTEDTAG.reset();
  while (!BANDS.empty()) BANDS.pop_back();
  DETAILAREA->Destroy();
  PAPERCTRL->Destroy();
  DETAILAREA.reset();
  PAPERCTRL.reset();
  canvas_->setCursor(CanvasCursor::Normal);
}

// Slot 0 stands for no band and gives null, as does a slot past the last band. Records can name
// such slots, so callers test the result.
LayoutBand* LayoutDesigner::band(qint32 slot) const {
  return slot >= 1 && size_t(slot) <= BANDS.size() ? BANDS[size_t(slot - 1)].get() : nullptr;
}

LayoutControl* LayoutDesigner::control(qint32 slot, qint32 number) const {
  LayoutBand* b = band(slot);
  return b ? b->FindControl(number) : nullptr;
}

// Also null when the selected number is no longer in its band; Refresh uses this to notice a
// selection that has gone.
LayoutControl* LayoutDesigner::selectedControl() const {
  return SELECTEDCTRL == SelectControl ? control(CURRENTBAND, CURRENTCONTROL) : nullptr;
}

// Moves a page header that overlaps the detail area to just above it, and a page footer to just
// below it. With the area from 1000, a header at 300 that is 900 high moves up to 100.
void LayoutDesigner::KeepPageBandsOffDetailArea() {
  const qint32 top = DETAILAREA->YPOS, bottom = clampedSum(DETAILAREA->YPOS, DETAILAREA->HEIGHT);
  for (qint32 slot : {SlotPageHeader, SlotPageFooter}) {
    LayoutBand* b = band(slot);
    if (!b) continue;
    ControlGeometry& g = *b->CTRL;
    const qint32 height = bandHeight(*b);
    // Bands that merely touch the edge do not overlap and stay where they are.
    if (g.YPOS >= bottom || clampedSum(g.YPOS, height) <= top) continue;
    // A header higher than the space above the area stops at 0. A footer moves only if it still
    // ends on the paper, and otherwise stays.
    if (slot == SlotPageHeader) g.YPOS = std::max(0, top - height);
    else if (clampedSum(bottom, height) <= PAPERCTRL->HEIGHT) g.YPOS = bottom;
  }
}

// Page bands are first fitted to the paper, then each band is cut to its room.
void LayoutDesigner::BringBandsOntoPaper() {
  auto bring = [this](LayoutBand& b) {
    ControlGeometry& g = *b.CTRL;
    if (b.pageBand()) {
      const BandPlace on = PageBandOnPaper(b.BANDTYPE, {g.XPOS, g.YPOS, g.WIDTH, g.HEIGHT}, DETAILAREA->WIDTH,
                                           PAPERCTRL->WIDTH, PAPERCTRL->HEIGHT, millimetres());
      g.XPOS = on.x, g.YPOS = on.y, g.WIDTH = on.width, g.HEIGHT = on.height;
    }
    keepInRoom(b);
  };
  // The page footer's room follows from where the others end.
  for (auto& b : BANDS)
    if (b->BANDTYPE != BandPageFooter) bring(*b);
  for (auto& b : BANDS)
    if (b->BANDTYPE == BandPageFooter) bring(*b);
}

// Gathers what limits the bands. Absent bands take no room, and absolute detail bands are left out
// of the record reach because they do not push the others down. The reach is added up with
// flowPast, as Refresh does when it places the bands.
PageRoom LayoutDesigner::pageRoom() const {
  PageRoom page{PAPERCTRL->WIDTH, PAPERCTRL->HEIGHT, DETAILAREA->XPOS, DETAILAREA->YPOS, DETAILAREA->HEIGHT, 0};
  qint32 headerBottom = 0, recordReach = 0;
  for (const auto& b : BANDS) {
    if (!b->PRESENT) continue;
    if (b->BANDTYPE == BandPageHeader) headerBottom = clampedSum(b->CTRL->YPOS, bandHeight(*b));
    if (b->BANDTYPE == BandDetail && !b->ABSOLUTE)
      recordReach = clampedSum(recordReach, rt::report::flowPast(b->CTRL->YPOS, bandHeight(*b)));
  }
  page.footerTop = FooterTop(page.detailY, page.detailHeight, headerBottom, recordReach);
  return page;
}

BandRoom LayoutDesigner::roomOf(const LayoutBand& b) const {
  return RoomOfBand(b.BANDTYPE, b.ABSOLUTE != 0, b.CTRL->YPOS, clampedSum(b.CTRL->YPOS, bandHeight(b)), pageRoom());
}

void LayoutDesigner::keepInRoom(LayoutBand& b) const {
  ControlGeometry& g = *b.CTRL;
  const BandPlace on = KeptInRoom({g.XPOS, g.YPOS, g.WIDTH, g.HEIGHT}, roomOf(b));
  g.XPOS = on.x, g.YPOS = on.y, g.WIDTH = on.width, g.HEIGHT = on.height;
}

// Gives the handles their limits in canvas coordinates; anything not limited below stays open. The
// band's origin is set by Refresh, so it has to be up to date before this is called.
void LayoutDesigner::setRoom(SizingHandles& handles, int kind, qint32 slot) const {
  handles.roomRight = handles.roomBottom = INT_MAX;
  handles.roomTop = INT_MIN;
  if (kind == SelectDetailArea) {
    handles.roomRight = PAPERCTRL->WINXPOS + PAPERCTRL->WINWIDTH;
    handles.roomBottom = PAPERCTRL->WINYPOS + PAPERCTRL->WINHEIGHT;
  } else if (const LayoutBand* b = band(slot); b && (kind == SelectBand || kind == SelectControl)) {
    const BandRoom room = roomOf(*b);
    handles.roomRight = clampedSum(b->originX, room.width);
    handles.roomBottom = clampedSum(b->originY, room.height);
    // Only a band is held at the top of its room; a control lies inside its band.
    if (kind == SelectBand) handles.roomTop = clampedSum(b->originY, room.top);
  }
}

namespace {
// An item's place and size kept within the room from its origin: moved back into it first when `moving`,
// then made smaller where it is larger than the room. An item of default size is as large as the canvas
// draws it; where that does not fit, it gets the size that does.
void KeepWithin(ControlGeometry& g, BandRoom room, bool moving) {
  // A default size is replaced by the drawn one for the check. Without a canvas item it stays
  // negative, and the move back into the room is skipped for that direction.
  const CanvasItem* it = g.item();
  const BandPlace was{g.XPOS, g.YPOS, g.WIDTH >= 0 || !it ? g.WIDTH : it->width,
                      g.HEIGHT >= 0 || !it ? g.HEIGHT : it->height};
  BandPlace kept = was;
  if (moving) {
    // In a room 6900 wide, an item at 6500 that is 600 wide moves to 6300. One wider than the room
    // goes to 0 and is cut by KeptInRoom.
    if (kept.width >= 0 && clampedSum(kept.x, kept.width) > room.width) kept.x = std::max(0, room.width - kept.width);
    if (kept.height >= 0 && clampedSum(kept.y, kept.height) > room.height) kept.y = std::max(0, room.height - kept.height);
  }
  kept = KeptInRoom(kept, room);
  g.XPOS = kept.x, g.YPOS = kept.y;
  // Written back only when the size was cut, so a control of default size that fits keeps its
  // default size.
  if (kept.width != was.width) g.WIDTH = kept.width;
  if (kept.height != was.height) g.HEIGHT = kept.height;
}
}  // namespace

void LayoutDesigner::keepInRoom(qint32 slot, LayoutControl& c, bool moving) const {
  const LayoutBand* b = band(slot);
  if (!b) return;
  const BandRoom room = roomOf(*b);
  // The room is counted from the band's origin but a control's place from the band itself, so the
  // band's own offset is taken off.
  KeepWithin(*c.CTRL, {room.width - b->CTRL->XPOS, room.height - b->CTRL->YPOS}, moving);
}

// Shared by the end of a drag and the arrow keys. When the items moved as a whole they are shifted
// back into the room first; after a resize they keep their place as far as possible and lose size.
void LayoutDesigner::keepMovedInRoom(bool moving) {
  // The window's grid can leave a dragged edge a few units past the room. It is cut back to the edge here,
  // before a band past its paper is taken for a misplaced one and brought back within the margins.
  if (LayoutBand* b = SELECTEDCTRL == SelectBand ? band(CURRENTBAND) : nullptr) KeepWithin(*b->CTRL, roomOf(*b), moving);
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control)) keepInRoom(t.band, *c, moving);
  if (LayoutControl* c = selectedControl()) keepInRoom(CURRENTBAND, *c, moving);
}

void LayoutDesigner::ShowAllBands() {
  BringBandsOntoPaper();
  KeepPageBandsOffDetailArea();
  for (auto& b : BANDS) b->PRESENT = 1;
  select(SelectPaper, 0, 0);
  Refresh();
  DESIGNCHANGED = 0;
}

// --- selection -----------------------------------------------------------------------------------------

void LayoutDesigner::select(int kind, qint32 bandSlot, qint32 controlNumber) {
  // Keeps the rule that the band slot is 0 unless a band or control is selected, and the control
  // number 0 unless a control is. Nothing is drawn here; callers follow with ShowSelection or
  // Refresh.
  SELECTEDCTRL = quint8(kind);
  CURRENTBAND = kind == SelectBand || kind == SelectControl ? bandSlot : 0;
  CURRENTCONTROL = kind == SelectControl ? controlNumber : 0;
}

bool LayoutDesigner::selectionEquals(int kind, qint32 bandSlot, qint32 controlNumber) const {
  if (kind != SELECTEDCTRL) return false;
  if (kind == SelectBand) return bandSlot == CURRENTBAND;
  if (kind == SelectControl) return bandSlot == CURRENTBAND && controlNumber == CURRENTCONTROL;
  return true;
}

// Falls back to the paper when the selected band or control cannot be found, so callers always
// have a geometry to show handles on.
ControlGeometry* LayoutDesigner::selectionGeometry() const {
  switch (SELECTEDCTRL) {
    case SelectDetailArea: return DETAILAREA.get();
    case SelectBand: return band(CURRENTBAND) ? band(CURRENTBAND)->CTRL.get() : PAPERCTRL.get();
    case SelectControl:
      if (LayoutControl* c = selectedControl()) return c->CTRL.get();
      return PAPERCTRL.get();
    default: return PAPERCTRL.get();
  }
}

// The number alone is enough, without the band, because controls in different bands draw their
// numbers from the same counter.
bool LayoutDesigner::isTagged(qint32 number) const {
  return std::any_of(TAGGEDCTRLS.begin(), TAGGEDCTRLS.end(), [number](const Tag& t) { return t.control == number; });
}

void LayoutDesigner::untag(qint32 number) {
  TAGGEDCTRLS.erase(std::remove_if(TAGGEDCTRLS.begin(), TAGGEDCTRLS.end(),
                                   [number](const Tag& t) { return t.control == number; }),
                    TAGGEDCTRLS.end());
}

// Turns the selected control into a tagged one, so that another can become the selected one beside
// it. The caller changes the selection next, since a control is not meant to be both.
void LayoutDesigner::tagSelected() {
  LayoutControl* c = selectedControl();
  if (!c) return;
  Tag t;
  t.control = CURRENTCONTROL;
  t.band = CURRENTBAND;
  t.handles = std::make_unique<SizingHandles>(*canvas_);
  // The handles take their own canvas numbers, which moves NEXTCTRL on.
  t.handles->Init(c->CTRL.get(), NEXTCTRL);
  setRoom(*t.handles, SelectControl, CURRENTBAND);
  t.handles->Show(SelectControl);
  t.handles->SetFill(HandleBlue);
  TAGGEDCTRLS.push_back(std::move(t));
}

QString LayoutDesigner::positionText(const ControlGeometry& g) const {
  return QStringLiteral("pos: (%1,%2)  size: (%3,%4)").arg(g.XPOS).arg(g.YPOS).arg(g.WIDTH).arg(g.HEIGHT);
}

// Replaces the handles, the two status texts and the selection callback's view in one go. A
// selected band has to exist here, as its name is read for the status line; Refresh makes sure of
// that before it calls.
void LayoutDesigner::ShowSelection() {
  if (!SELECTEDTAG) return;
  ResetState(ResetHandles);
  ControlGeometry* g = selectionGeometry();
  // Noted after the old handles are gone and before the new ones take numbers, so ResetState can
  // tell later whether the range may be given back.
  FIRSTTAGCTRL = NEXTCTRL;
  SELECTEDTAG->Init(g, NEXTCTRL);
  setRoom(*SELECTEDTAG, SELECTEDCTRL, CURRENTBAND);
  SELECTEDTAG->Show(SELECTEDCTRL);
  QString what;
  switch (SELECTEDCTRL) {
    case SelectControl:
      what = selectedControl() ? selectedControl()->Description() : QString();
      break;
    case SelectBand:
      what = DesignerTextOr("TextsBand", "Band:") + QLatin1Char(' ') + band(CURRENTBAND)->BANDNAME;
      break;
    case SelectDetailArea: what = DesignerTextOr("TextsDetailArea", "DetailArea"); break;
    default: what = DesignerTextOr("TextsPaper", "Paper"); break;
  }
  canvas_->setStatus(StatusSelection, what);
  canvas_->setStatus(StatusPosition, positionText(*g));
  if (selectionShown) selectionShown();
}

// Each flag clears one part of the editing state, so callers combine the ones they need. Tags are
// cleared before the drag outlines, and the loop over the tags then meets only those that remain.
void LayoutDesigner::ResetState(int flags) {
  if (flags & ResetCursor) canvas_->setCursor(CanvasCursor::Normal);
  if (flags & ResetInsert) ISINSERTING = 0;
  if (flags & ResetTags) TAGGEDCTRLS.clear();
  if (flags & ResetDrag) {
    ISDRAGGING = 0;
    if (SELECTEDTAG) SELECTEDTAG->SetBoxBorder(ColourNone);
    for (Tag& t : TAGGEDCTRLS) t.handles->SetBoxBorder(ColourNone);
  }
  if ((flags & ResetHandles) && SELECTEDTAG && SELECTEDTAG->firstNumber()) {
    SELECTEDTAG->Kill();
    // The numbers go back only when nothing took a number after the handles.
    if (NEXTCTRL == FIRSTTAGCTRL + SizingHandles::RegionCount) NEXTCTRL = FIRSTTAGCTRL;
  }
  // Makes the text items of present bands anew after a font change. The controls lose their
  // dimming by this, and Refresh sets it again when it shows the bands.
  if (flags & ResetControls) {
    for (auto& b : BANDS)
      if (b->PRESENT)
        for (auto& c : b->BANDCONTROLS) c->Recreate();
  }
}

// --- hit test ------------------------------------------------------------------------------------------

bool LayoutDesigner::viewEdits(qint32 slot) const {
  // The form view edits the page form alone; the other view edits everything except the page form.
  return CURRENTVIEW == QLatin1String("F") ? slot == SlotPageForm : slot != SlotPageForm;
}

// Of the bands under the mouse the one with the smallest hit area wins, so a small band on top of
// a larger one can still be picked. Bands of equal area go to the lower slot.
qint32 LayoutDesigner::BandAtMouse() const {
  qint32 best = 0;
  qint64 bestWeight = 0;
  for (size_t i = 0; i < BANDS.size(); ++i) {
    const qint32 slot = qint32(i + 1);
    if (!BANDS[i]->PRESENT || !viewEdits(slot)) continue;
    const qint64 w = BANDS[i]->HitArea();
    if (w > 0 && (bestWeight == 0 || w < bestWeight)) best = slot, bestWeight = w;
  }
  return best;
}

// The test goes from the current selection to bands and controls, then the detail area, then the
// paper. Asking the selected control first keeps a press on it from picking something that
// overlaps it.
int LayoutDesigner::HitTest(qint32& controlNumber, qint32& bandSlot) const {
  auto current = [&] {
    controlNumber = CURRENTCONTROL;
    bandSlot = CURRENTBAND;
    return int(SELECTEDCTRL);
  };
  if (LayoutControl* c = selectedControl(); c && c->MouseIn() > 0) return current();
  // A hit on a tagged control is reported as the current selection, so the press counts as one on
  // the selection and can drag the whole group.
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control); c && c->MouseIn() > 0) return current();
  if (const qint32 slot = BandAtMouse()) {
    bandSlot = slot;
    controlNumber = band(slot)->ControlAtMouse();
    return controlNumber ? SelectControl : SelectBand;
  }
  controlNumber = 0;
  bandSlot = 0;
  if (CURRENTVIEW == QLatin1String("B") && DETAILAREA->MouseIn() > 0) return SelectDetailArea;
  if (PAPERCTRL->MouseIn() > 0) return SelectPaper;
  // Outside the paper nothing is hit, and the selection stays as it is.
  return current();
}

// --- events --------------------------------------------------------------------------------------------

int LayoutDesigner::HandleEvent(const CanvasEvent& e) {
  // The result is 1 when the event was used and 0 when it was not. Without a design nothing is
  // used.
  if (!PAPERCTRL) return 0;
  // The mouse position has to be set before any hit test, because those read it from the canvas.
  // Key events leave the last position in place.
  if (e.type != CanvasEvent::Key) canvas_->setMouse(e.x, e.y);
  qint32 c = 0, b = 0;
  switch (e.type) {
    case CanvasEvent::LeftPress: {
      const int hit = HitTest(c, b);
      const bool onSelection = selectionEquals(hit, b, c);
      const bool onTag = SELECTEDCTRL == SelectControl && hit == SelectControl && isTagged(c);
      if (!ISINSERTING && (onSelection || onTag)) {
        // A press on what is selected starts a drag when it lands on a handle or the outline.
        if (ISDRAGGING == 0) {
          ResetState(ResetInsert | ResetDrag);
          DRAGSTARTX = LASTMOUSEX = e.x;
          DRAGSTARTY = LASTMOUSEY = e.y;
          // The selected item's handles are asked first, then those of the tags until one answers.
          // With no region hit, the press changes nothing.
          int flags = SELECTEDTAG ? SELECTEDTAG->HitRegion() : 0;
          for (size_t i = 0; !flags && i < TAGGEDCTRLS.size(); ++i) flags = TAGGEDCTRLS[i].handles->HitRegion();
          if (flags) {
            // ISDRAGGING holds the region that was grabbed. DragVisible joins it once the mouse
            // has moved far enough, and DragCommit when the button is released.
            ISDRAGGING = qint16(flags);
            canvas_->setCursor(CanvasCursor::Normal);
          }
        }
        return 1;
      }
      // While inserting, the press places the control whatever lies under it, the selection
      // included.
      if (ISINSERTING) {
        PlaceNewControl();
        return 1;
      }
      select(hit, b, c);
      ResetState(ResetCursor | ResetInsert | ResetTags | ResetDrag);
      ShowSelection();
      return 1;
    }
    case CanvasEvent::CtrlLeftPress: {
      const int hit = HitTest(c, b);
      // Ctrl groups controls with controls only. With anything else hit or selected, or while
      // inserting, the event is passed on below as a plain press.
      if (hit == SelectControl && SELECTEDCTRL == SelectControl && !ISINSERTING) {
        ResetState(ResetCursor | ResetInsert | ResetDrag);
        if (c == CURRENTCONTROL && b == CURRENTBAND) {
          // Taking the selected control out of the group hands the selection to the control tagged
          // last. With A and B tagged and C selected, C drops out, B is selected and A stays
          // tagged.
          if (!TAGGEDCTRLS.empty()) {
            const Tag& last = TAGGEDCTRLS.back();
            // Copied before pop_back, which ends the life of the tag that the reference names.
            const qint32 lc = last.control, lb = last.band;
            TAGGEDCTRLS.pop_back();
            select(SelectControl, lb, lc);
          }
        } else if (isTagged(c)) {
          untag(c);
        } else {
          // The old selection is tagged before the new one replaces it, since tagSelected works on
          // the current selection.
          tagSelected();
          select(SelectControl, b, c);
        }
        ShowSelection();
        return 1;
      }
      CanvasEvent plain = e;
      plain.type = CanvasEvent::LeftPress;
      return HandleEvent(plain);
    }
    case CanvasEvent::DoubleClick: EditProperties(); return 1;
    case CanvasEvent::MouseMove: {
      if (!ISDRAGGING) return 0;
      if (!(ISDRAGGING & DragVisible)) {
        const qint64 dx = e.x - LASTMOUSEX, dy = e.y - LASTMOUSEY;
        // A small shake of the hand is no drag. In thousandths of an inch the mouse has to go more
        // than 40, as 40 squared is 1600: a move of 30 by 30 gives 1800 and starts the drag, one
        // of 40 straight across does not. In millimetres the limit is 1.
        if (dx * dx + dy * dy <= (millimetres() ? 1 : 1600)) return 1;
        ISDRAGGING += DragVisible;
        SELECTEDTAG->SetBoxBorder(ColourBlack);
        for (Tag& t : TAGGEDCTRLS) t.handles->SetBoxBorder(ColourBlack);
        SELECTEDTAG->SetCursor(ISDRAGGING & DragHandle);
      }
      if (e.x != LASTMOUSEX || e.y != LASTMOUSEY) {
        // The start point is passed each time, not the last one, so the steps of a long drag do
        // not add up rounding.
        SELECTEDTAG->Drag(DRAGSTARTX, DRAGSTARTY, ISDRAGGING & DragHandle);
        for (Tag& t : TAGGEDCTRLS) t.handles->Drag(DRAGSTARTX, DRAGSTARTY, ISDRAGGING & DragHandle);
        LASTMOUSEX = e.x, LASTMOUSEY = e.y;
      }
      return 1;
    }
    case CanvasEvent::MouseUp: {
      if (!ISDRAGGING) return 0;
      if (ISDRAGGING & DragVisible) {
        ISDRAGGING = qint16(ISDRAGGING + DragCommit);
        // Only the grabbed region and the commit flag go to Drag; DragVisible stays out. The same
        // value tells below whether the items were moved or resized.
        const int flags = (ISDRAGGING & DragHandle) | DragCommit;
        SELECTEDTAG->SetBoxBorder(ColourNone);
        for (Tag& t : TAGGEDCTRLS) t.handles->SetBoxBorder(ColourNone);
        SELECTEDTAG->Drag(DRAGSTARTX, DRAGSTARTY, flags);
        for (Tag& t : TAGGEDCTRLS) t.handles->Drag(DRAGSTARTX, DRAGSTARTY, flags);
        ISDRAGGING = 0;
        canvas_->setCursor(CanvasCursor::Normal);
        keepMovedInRoom(flags & DragMove);
        BringBandsOntoPaper();
        DESIGNCHANGED = 1;
        Refresh();
      } else {
        // A press released without a visible drag leaves the design unchanged.
        ISDRAGGING = 0;
      }
      return 1;
    }
    case CanvasEvent::MouseEnter:
    case CanvasEvent::MouseLeave: return 1;
    case CanvasEvent::Key: break;
  }

  // Keys.
  switch (e.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: EditProperties(); return 1;
    case Qt::Key_Tab: walk(!e.shift); return 1;
    case Qt::Key_Backtab: walk(false); return 1;
    case Qt::Key_Delete:
      if (SELECTEDCTRL == SelectControl) DeleteControl();
      else if (SELECTEDCTRL == SelectBand) DeleteBand();
      return 1;
    case Qt::Key_Escape:
      // Escape counts as used only when there is an insertion or a visible drag to give up;
      // otherwise the caller can act on it.
      if (ISINSERTING || (ISDRAGGING & DragVisible)) {
        ResetState(ResetCursor | ResetInsert | ResetDrag);
        ShowSelection();
        return 1;
      }
      return 0;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // Arrow keys act on controls only, but are used up for other selections as well.
      if (SELECTEDCTRL != SelectControl) return 1;
      const int step = STEPSIZE;
      const int key = e.key;
      const bool resize = e.control;
      forEachMoving([&](LayoutControl& lc) {
        ControlGeometry& g = *lc.CTRL;
        if (!resize) {
          // Movement stops at 0 to the left and at the top here. The right and lower limits depend
          // on the room and are applied by keepMovedInRoom after the loop.
          if (key == Qt::Key_Left) g.XPOS = std::max(0, g.XPOS - step);
          if (key == Qt::Key_Right) g.XPOS += step;
          if (key == Qt::Key_Up) g.YPOS = std::max(0, g.YPOS - step);
          if (key == Qt::Key_Down) g.YPOS += step;
        } else {
          // A control of default size is resized from its drawn size, and the direction changed
          // becomes fixed: drawn 600 wide with a step of 40, Right makes WIDTH 640 and leaves a
          // default HEIGHT alone.
          const qint32 w = g.WIDTH >= 0 ? g.WIDTH : g.WINWIDTH, h = g.HEIGHT >= 0 ? g.HEIGHT : g.WINHEIGHT;
          if (key == Qt::Key_Left) g.WIDTH = std::max(0, w - step);
          if (key == Qt::Key_Right) g.WIDTH = w + step;
          if (key == Qt::Key_Up) g.HEIGHT = std::max(0, h - step);
          if (key == Qt::Key_Down) g.HEIGHT = h + step;
        }
      });
      keepMovedInRoom(!resize);
      DESIGNCHANGED = 1;
      Refresh();
      return 1;
    }
    default: return 0;
  }
}

// Runs over the tag list itself, so the function passed in must not tag or untag controls.
void LayoutDesigner::forEachMoving(const std::function<void(LayoutControl&)>& f) {
  if (LayoutControl* c = selectedControl()) f(*c);
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control)) f(*c);
}

// Tab order: paper, detail area, then each present band followed by its controls, and back to the
// paper. In the form view the page form is the only band and the detail area is left out.
void LayoutDesigner::walk(bool forward) {
  const bool formView = CURRENTVIEW == QLatin1String("F");
  auto present = [this](qint32 slot) { return band(slot) && band(slot)->PRESENT; };
  // Skips absent bands and those the view does not edit; 0 means none is left, which
  // selectBandOrPaper takes as the way back to the paper.
  auto firstBandFrom = [&](qint32 from) -> qint32 {
    for (qint32 s = from; s <= qint32(BANDS.size()); ++s)
      if (present(s) && viewEdits(s)) return s;
    return 0;
  };
  auto lastBandBefore = [&](qint32 before) -> qint32 {
    for (qint32 s = before - 1; s >= 1; --s)
      if (present(s) && viewEdits(s)) return s;
    return 0;
  };
  auto selectBandOrPaper = [&](qint32 slot) {
    if (slot) select(SelectBand, slot, 0);
    else select(SelectPaper, 0, 0);
  };
  // The slot has to be valid, as the band is used without a test; the callers pass only slots that
  // lastBandBefore found.
  auto selectBandEnd = [&](qint32 slot) {  // backwards: a band's last control, else the band
    LayoutBand* bd = band(slot);
    if (!bd->BANDCONTROLS.empty()) select(SelectControl, slot, bd->BANDCONTROLS.back()->CTRL->CTRLNO);
    else select(SelectBand, slot, 0);
  };
  ResetState(ResetCursor | ResetInsert | ResetTags | ResetDrag);
  if (forward) {
    switch (SELECTEDCTRL) {
      case SelectPaper:
        if (!formView) select(SelectDetailArea, 0, 0);
        else if (present(SlotPageForm)) select(SelectBand, SlotPageForm, 0);
        break;
      case SelectDetailArea: selectBandOrPaper(firstBandFrom(SlotPageHeader)); break;
      case SelectBand: {
        LayoutBand* bd = band(CURRENTBAND);
        if (!bd->BANDCONTROLS.empty()) select(SelectControl, CURRENTBAND, bd->BANDCONTROLS.front()->CTRL->CTRLNO);
        else selectBandOrPaper(formView ? 0 : firstBandFrom(CURRENTBAND + 1));
        break;
      }
      case SelectControl: {
        LayoutBand* bd = band(CURRENTBAND);
        auto& list = bd->BANDCONTROLS;
        size_t i = 0;
        while (i < list.size() && list[i]->CTRL->CTRLNO != CURRENTCONTROL) ++i;
        // If the current number is not in the list, the index runs to the end and the walk goes on
        // with the next band.
        if (i + 1 < list.size()) select(SelectControl, CURRENTBAND, list[i + 1]->CTRL->CTRLNO);
        else selectBandOrPaper(formView ? 0 : firstBandFrom(CURRENTBAND + 1));
        break;
      }
    }
  } else {
    switch (SELECTEDCTRL) {
      case SelectPaper: {
        const qint32 last = lastBandBefore(qint32(BANDS.size()) + 1);
        if (last) selectBandEnd(last);
        else if (!formView) select(SelectDetailArea, 0, 0);
        break;
      }
      case SelectDetailArea: select(SelectPaper, 0, 0); break;
      case SelectBand: {
        const qint32 prev = lastBandBefore(CURRENTBAND);
        if (prev) selectBandEnd(prev);
        else if (!formView) select(SelectDetailArea, 0, 0);
        break;
      }
      case SelectControl: {
        auto& list = band(CURRENTBAND)->BANDCONTROLS;
        size_t i = 0;
        while (i < list.size() && list[i]->CTRL->CTRLNO != CURRENTCONTROL) ++i;
        // From the first control the walk goes back to its band, and likewise when the number is
        // not found.
        if (i > 0 && i < list.size()) select(SelectControl, CURRENTBAND, list[i - 1]->CTRL->CTRLNO);
        else select(SelectBand, CURRENTBAND, 0);
        break;
      }
    }
  }
  ShowSelection();
}

// --- commands ------------------------------------------------------------------------------------------

void LayoutDesigner::EditProperties() {
  // The paper and the detail area share the report's properties, so they take the last branch.
  if (SELECTEDCTRL == SelectControl) ControlProperties();
  else if (SELECTEDCTRL == SelectBand) BandProperties();
  else ReportProperties();
}

bool LayoutDesigner::ReportProperties() {
  ReportPropertiesRequest r;
  r.scale = PAPERSCALE, r.orientation = ORIENTATION;
  r.paperWidth = PAPERCTRL->WIDTH, r.paperHeight = PAPERCTRL->HEIGHT;
  r.detailX = DETAILAREA->XPOS, r.detailY = DETAILAREA->YPOS;
  r.detailWidth = DETAILAREA->WIDTH, r.detailHeight = DETAILAREA->HEIGHT;
  r.fontName = FONTNAME, r.fontStyle = FONTSTYLE, r.fontSize = FONTSIZE, r.fontColour = FONTCOLOR;
  // A cancelled dialog leaves the design as it was, since nothing has been written yet.
  if (!runReportPropertiesDialog(r)) return false;
  LayPaper(r);
  const bool wasMm = millimetres();
  const bool nowMm = r.scale.startsWith(QLatin1Char('M'));
  PAPERSCALE = nowMm ? QStringLiteral("M") : QStringLiteral("1");
  ORIENTATION = r.orientation;
  // The dialog's sizes for the paper and the detail area are taken as they come, already in the
  // chosen unit. Only the step and the bands have to be converted below.
  PAPERCTRL->WIDTH = r.paperWidth, PAPERCTRL->HEIGHT = r.paperHeight;
  DETAILAREA->XPOS = r.detailX, DETAILAREA->YPOS = r.detailY;
  DETAILAREA->WIDTH = r.detailWidth, DETAILAREA->HEIGHT = r.detailHeight;
  FONTNAME = r.fontName, FONTSTYLE = r.fontStyle, FONTSIZE = r.fontSize, FONTCOLOR = r.fontColour;
  if (wasMm != nowMm) {
    canvas_->setMillimetres(nowMm);
    // The step is rounded to whole units: 40 becomes 1 millimetre, and 1 goes back as 39.
    STEPSIZE = qint32(std::lround(nowMm ? STEPSIZE * 25.4 / 1000 : STEPSIZE * 1000 / 25.4));
    for (auto& b : BANDS) b->ConvertUnits(nowMm);
  }
  BringBandsOntoPaper();
  KeepPageBandsOffDetailArea();
  DESIGNCHANGED = 1;
  Refresh();
  return true;
}

void LayoutDesigner::BandProperties() {
  LayoutBand* b = band(CURRENTBAND);
  if (!b || !b->Properties()) return;
  BringBandsOntoPaper();
  DESIGNCHANGED = 1;
  Refresh();
}

void LayoutDesigner::ControlProperties() {
  LayoutBand* b = band(CURRENTBAND);
  if (!b || !b->EditControl(CURRENTCONTROL, reportType)) return;
  // The place was typed in on purpose, so it is not shifted back first; a control too large for
  // its room loses size.
  if (LayoutControl* c = selectedControl()) keepInRoom(CURRENTBAND, *c, false);
  DESIGNCHANGED = 1;
  Refresh();
}

bool LayoutDesigner::CanInsertBand() const {
  if (CURRENTVIEW == QLatin1String("F")) return band(SlotPageForm) && !band(SlotPageForm)->PRESENT;
  // Starts at the second band, because the first is the page form, which this view does not edit.
  for (size_t i = 1; i < BANDS.size(); ++i)
    if (!BANDS[i]->PRESENT) return true;
  return false;
}

void LayoutDesigner::InsertBand() {
  QStringList names;
  for (size_t i = 0; i < BANDS.size(); ++i)
    if (!BANDS[i]->PRESENT && viewEdits(qint32(i + 1))) names << BANDS[i]->BANDNAME;
  if (names.isEmpty()) return;
  // The one string serves both ways: it brings the names, parted by bars, to the dialog and
  // returns the chosen name.
  QString chosen = names.join(QLatin1Char('|')).left(512);
  if (SelectNewBand(chosen) != 1) return;
  for (size_t i = 0; i < BANDS.size(); ++i) {
    // The band is found again by name, under the same conditions as the list above. If two absent
    // bands share a name, the one in the lower slot is inserted.
    if (BANDS[i]->PRESENT || BANDS[i]->BANDNAME != chosen.trimmed() || !viewEdits(qint32(i + 1))) continue;
    BANDS[i]->PRESENT = 1;
    ResetState(ResetCursor | ResetInsert | ResetTags | ResetDrag);
    select(SelectBand, qint32(i + 1), 0);
    DESIGNCHANGED = 1;
    Refresh();
    return;
  }
}

void LayoutDesigner::DeleteBand() {
  LayoutBand* b = band(CURRENTBAND);
  if (SELECTEDCTRL != SelectBand || !b) return;
  ResetState(ResetCursor | ResetInsert | ResetTags | ResetDrag);
  // The band is emptied but stays in BANDS, so the slots of the others do not shift and it can be
  // inserted again.
  b->Clear();
  select(SelectPaper, 0, 0);
  DESIGNCHANGED = 1;
  Refresh();
}

// Only sets the mode; the next left press in HandleEvent places the control. Tags are dropped
// because the new control becomes the single selection.
void LayoutDesigner::StartInsertControl() {
  ResetState(ResetTags | ResetDrag);
  ISINSERTING = 1;
  canvas_->setCursor(CanvasCursor::UpArrow);
  canvas_->setStatus(StatusSelection, DesignerTextOr("TextsPlaceNewControl", "Place new control"));
}

void LayoutDesigner::PlaceNewControl() {
  ISINSERTING = 0;
  canvas_->setCursor(CanvasCursor::Normal);
  const qint32 slot = BandAtMouse();
  // A press outside the bands ends the insert mode without placing anything.
  if (!slot) return;
  select(SelectBand, slot, 0);
  // The number is offered but not yet used up; NEXTCTRL moves on only when a control really came
  // back. Otherwise the band selected above stays the selection.
  LayoutControl* c = band(slot)->AddControl(NEXTCTRL, reportType);
  if (c) {
    ++NEXTCTRL;
    keepInRoom(slot, *c, true);
    select(SelectControl, slot, c->CTRL->CTRLNO);
    DESIGNCHANGED = 1;
  }
  Refresh();
}

// Returns a control with defaults for its kind but without a canvas item. PlaceControlAtMouse
// gives it its number, its item and its band.
std::unique_ptr<LayoutControl> LayoutDesigner::NewControl(int kind) const {
  auto c = std::make_unique<LayoutControl>(*canvas_);
  c->CONTROLTYPE = quint8(kind);
  if (kind == KindBox) c->BOXCOLOR = 16711680, c->BOXROUND = 0;
  if (kind == KindLine) c->LINECOLOR = 0;
  if (kind == KindString) {
    c->TRANSPARENT = 1;
    c->JUSTIFICATION = QStringLiteral("L");
    c->PICTURE = QStringLiteral("Xx").repeated(10);
    c->FONTNAME = QStringLiteral("Arial"), c->FONTSTYLE = 400, c->FONTSIZE = 10, c->FONTCOLOR = 0;
  }
  return c;
}

// Takes over the control. If the mouse is not in the band, the control is destroyed on return and
// the result is null; otherwise the band owns it and the result merely points to it.
LayoutControl* LayoutDesigner::PlaceControlAtMouse(qint32 slot, std::unique_ptr<LayoutControl> c) {
  LayoutBand* b = band(slot);
  if (!b || b->CTRL->MouseIn() == 0) return nullptr;
  // Mouse positions are on the canvas, control positions within the band, so the band's drawn
  // place is taken off.
  c->CTRL->XPOS = canvas_->mouseX() - b->CTRL->WINXPOS;
  c->CTRL->YPOS = canvas_->mouseY() - b->CTRL->WINYPOS;
  // Default size has to be set before ApplyProperties, which then gives the control its natural
  // size.
  c->CTRL->WIDTH = c->CTRL->HEIGHT = -1;
  c->CTRL->CTRLNO = NEXTCTRL++;
  c->CreateCanvasControl();
  c->ApplyProperties();
  // Taken before the move, after which c is empty.
  LayoutControl* placed = c.get();
  b->appendControl(std::move(c));
  b->placeControl(*placed);
  keepInRoom(slot, *placed, true);
  placed->SetDisplayMode(DisplayShown);
  select(SelectControl, slot, placed->CTRL->CTRLNO);
  DESIGNCHANGED = 1;
  Refresh();
  return placed;
}

void LayoutDesigner::DeleteControl() {
  if (SELECTEDCTRL != SelectControl) return;
  // The list is made first, because ResetState empties the tags. That also removes the tags'
  // handles before their controls go.
  std::vector<std::pair<qint32, qint32>> doomed{{CURRENTBAND, CURRENTCONTROL}};
  for (const Tag& t : TAGGEDCTRLS) doomed.emplace_back(t.band, t.control);
  const qint32 slot = CURRENTBAND;
  ResetState(ResetCursor | ResetInsert | ResetTags | ResetDrag);
  for (auto [b, c] : doomed)
    if (LayoutBand* bd = band(b)) bd->RemoveControl(c);
  select(SelectBand, slot, 0);
  DESIGNCHANGED = 1;
  Refresh();
}

namespace {
// Places a control at a canvas position by setting its position within its band.
void moveOnCanvas(LayoutBand& b, LayoutControl& c, std::optional<int> winX, std::optional<int> winY) {
  // With the band drawn at 800, a target of 1000 gives 200 within the band. A target left of the
  // band would give a negative place and becomes 0. An empty optional leaves that direction as it
  // is.
  if (winX) c.CTRL->XPOS = std::max(0, *winX - b.CTRL->WINXPOS);
  if (winY) c.CTRL->YPOS = std::max(0, *winY - b.CTRL->WINYPOS);
}
}  // namespace

// The selected control is the model and stays put; the tagged ones follow. The drawn positions are
// compared, so it works across bands as well.
void LayoutDesigner::AlignTop() {
  const LayoutControl* s = selectedControl();
  if (!s) return;
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control)) moveOnCanvas(*band(t.band), *c, {}, s->CTRL->WINYPOS);
  DESIGNCHANGED = 1;
  Refresh();
}

// Sets equal lower edges, so the height of each tagged control counts. With the model at 2000 and
// 300 high, a control 200 high goes to 2100.
void LayoutDesigner::AlignBottom() {
  const LayoutControl* s = selectedControl();
  if (!s) return;
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control))
      moveOnCanvas(*band(t.band), *c, {}, s->CTRL->WINYPOS + s->CTRL->WINHEIGHT - c->CTRL->WINHEIGHT);
  DESIGNCHANGED = 1;
  Refresh();
}

void LayoutDesigner::AlignLeft() {
  const LayoutControl* s = selectedControl();
  if (!s) return;
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control)) moveOnCanvas(*band(t.band), *c, s->CTRL->WINXPOS, {});
  DESIGNCHANGED = 1;
  Refresh();
}

// The right edges are lined up from the drawn widths, as a control of default size has no usable
// WIDTH.
void LayoutDesigner::AlignRight() {
  const LayoutControl* s = selectedControl();
  if (!s) return;
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control))
      moveOnCanvas(*band(t.band), *c, s->CTRL->WINXPOS + s->CTRL->WINWIDTH - c->CTRL->WINWIDTH, {});
  DESIGNCHANGED = 1;
  Refresh();
}

// Copies the drawn height, so the tagged controls get a fixed height even when the model has a
// default one.
void LayoutDesigner::SameHeight() {
  const LayoutControl* s = selectedControl();
  if (!s) return;
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control)) c->CTRL->HEIGHT = s->CTRL->WINHEIGHT;
  DESIGNCHANGED = 1;
  Refresh();
}

void LayoutDesigner::SameWidth() {
  const LayoutControl* s = selectedControl();
  if (!s) return;
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control)) c->CTRL->WIDTH = s->CTRL->WINWIDTH;
  DESIGNCHANGED = 1;
  Refresh();
}

void LayoutDesigner::SameSize() {
  const LayoutControl* s = selectedControl();
  if (!s) return;
  for (const Tag& t : TAGGEDCTRLS)
    if (LayoutControl* c = control(t.band, t.control)) {
      c->CTRL->WIDTH = s->CTRL->WINWIDTH;
      c->CTRL->HEIGHT = s->CTRL->WINHEIGHT;
    }
  DESIGNCHANGED = 1;
  Refresh();
}

// --- canvas layout and units ---------------------------------------------------------------------------

int LayoutDesigner::bandHeight(const LayoutBand& b) const {
  // The single source for how high a band is, taken from its own height and its content. Room
  // checks and layout both use it, so they agree.
  return BandHeight(b.BANDTYPE, millimetres(), b.CTRL->HEIGHT, b.ContentBottom());
}

// Brings the canvas up to date with the design. The order counts: the font before the band
// heights, the footer's room before the bands are placed, the bands before the handles, and the
// selection last.
void LayoutDesigner::Refresh() {
  if (!PAPERCTRL) return;
  const int margin = canvas_->unitCode() * 10;
  const int tol = canvas_->tolerance();
  const int w = clampedSum(PAPERCTRL->WIDTH, margin), h = clampedSum(PAPERCTRL->HEIGHT, margin);
  // Differences within the canvas's tolerance are ignored, so the canvas is not resized for a
  // deviation that small.
  if (std::abs(canvas_->width() - w) > tol || std::abs(canvas_->height() - h) > tol) canvas_->setSize(w, h);

  // Texts are drawn in the font they print in.
  const rt::report::ReportFont font = DesignFont(FONTNAME, FONTSTYLE, FONTSIZE, FONTCOLOR);
  if (!(font == canvas_->font())) {
    canvas_->setFont(font);
    // Text items take the canvas font when they are made, so they are made anew. This comes before
    // the layout, because natural sizes change with the font.
    ResetState(ResetControls);
  }

  // However the bands above it grew, the page footer starts below them, as it prints.
  if (LayoutBand* footer = band(SlotPageFooter)) keepInRoom(*footer);

  const bool formView = CURRENTVIEW == QLatin1String("F");
  PAPERCTRL->SetPosition(0, 0, 0, 0, PAPERCTRL->WIDTH, PAPERCTRL->HEIGHT, 0, 0);
  PAPERCTRL->item()->visible = true;
  DETAILAREA->SetPosition(0, 0, DETAILAREA->XPOS, DETAILAREA->YPOS, DETAILAREA->WIDTH, DETAILAREA->HEIGHT, 0, 0);
  DETAILAREA->item()->visible = true;
  DETAILAREA->item()->border = formView ? ColourLightGrey : ColourBlack;

  // Bands lie where they print.
  using rt::report::BandPlacing;
  // The flow is added up in 64 bits and cut to the int range only when it becomes an origin, so
  // many high bands cannot overflow it.
  auto within = [](qint64 v) { return int(std::clamp<qint64>(v, INT_MIN, INT_MAX)); };
  qint64 flow = DETAILAREA->YPOS;
  for (size_t i = 0; i < BANDS.size(); ++i) {
    LayoutBand& b = *BANDS[i];
    ControlGeometry& g = *b.CTRL;
    // Page bands are placed on the page, absolute detail bands within the detail area, and the
    // rest one below the other.
    const BandPlacing placing = b.pageBand() ? BandPlacing::OnPage : b.ABSOLUTE ? BandPlacing::InArea : BandPlacing::Flowing;
    const int height = bandHeight(b);
    const rt::report::BandOrigin<qint64> origin =
        rt::report::bandOrigin<qint64>(placing, DETAILAREA->XPOS, DETAILAREA->YPOS, flow);
    b.originX = within(origin.x), b.originY = within(origin.y);
    // The frame is as high as the band prints; the height the design gives it stays.
    const qint32 own = g.HEIGHT;
    g.SetPosition(b.originX, b.originY, g.XPOS, g.YPOS, g.WIDTH, height, DETAILAREA->WIDTH, height);
    g.HEIGHT = own;
    // Only present, flowing bands push the next ones down. An absent band gets a position too, but
    // takes no space.
    if (b.PRESENT && placing == BandPlacing::Flowing) flow += rt::report::flowPast<qint64>(g.YPOS, height);

    const bool isForm = b.BANDTYPE == BandPageForm;
    DisplayMode look = DisplayHidden;
    // The form view shows the page form alone. The other view shows the rest normally, with the
    // page form dimmed behind them.
    if (b.PRESENT) look = formView ? (isForm ? DisplayShown : DisplayHidden) : (isForm ? DisplayDimmed : DisplayShown);
    CanvasItem* frame = g.item();
    frame->visible = look != DisplayHidden;
    frame->border = look == DisplayDimmed ? ColourLightGrey : ColourBlack;
    b.ShowControls(look);
  }
  // Only now, because the limits of the handles start from the band origins set in the loop above.
  for (Tag& t : TAGGEDCTRLS) {
    t.handles->Layout();
    setRoom(*t.handles, SelectControl, t.band);
  }

  // A selection survives only if its band is present and editable in this view and, for a control,
  // the control still exists. Otherwise the paper is selected.
  bool keep = false;
  switch (SELECTEDCTRL) {
    case SelectDetailArea: keep = !formView; break;
    case SelectBand:
    case SelectControl:
      keep = band(CURRENTBAND) && band(CURRENTBAND)->PRESENT && viewEdits(CURRENTBAND) &&
             (SELECTEDCTRL == SelectBand || selectedControl());
      break;
    default: keep = true; break;
  }
  if (!keep) select(SelectPaper, 0, 0);
  ShowSelection();
  canvas_->notify();
}

// The paper can be selected in either view, so it is chosen before the switch; the old band may
// not be editable in the new view.
void LayoutDesigner::SetView(const QString& view) {
  ResetState(ResetCursor | ResetInsert | ResetTags | ResetDrag);
  select(SelectPaper, 0, 0);
  CURRENTVIEW = view;
  Refresh();
}

void LayoutDesigner::SetScale(const QString& unit) {
  const bool toMm = unit == QLatin1String("M");
  if (toMm == millimetres()) return;
  ResetState(ResetCursor | ResetInsert | ResetTags | ResetDrag);
  ShowSelection();
  // Rounding makes the change inexact: a height of 11700 becomes 297 millimetres and goes back as
  // 11693.
  auto conv = [toMm](qint32& v) { v = qint32(std::lround(toMm ? v * 25.4 / 1000 : v * 1000 / 25.4)); };
  PAPERSCALE = toMm ? QStringLiteral("M") : QStringLiteral("1");
  // The canvas changes its unit before the bands convert, since controls of default size are then
  // measured again in the new unit.
  canvas_->setMillimetres(toMm);
  for (ControlGeometry* g : {PAPERCTRL.get(), DETAILAREA.get()}) conv(g->XPOS), conv(g->YPOS), conv(g->WIDTH), conv(g->HEIGHT);
  conv(STEPSIZE);
  for (auto& b : BANDS) b->ConvertUnits(toMm);
  Refresh();
  DESIGNCHANGED = 1;
}

namespace {
// What a record of a band slot the report type does not have is called when the user is told of it.
QString MissingBandText(const char* key, const char* text, int slot) {
  return DesignerTextOr(key, text) + QLatin1Char(' ') + QString::number(slot);
}

// Names a control by its slot and the first of these that is not blank: the user field name, up to
// 32 characters of its text, or its kind. Slot 7 with the field Total gives "7: Total".
QString ControlName(int kind, const LayoutControlRecord& r) {
  const QString name = !rt::isBlank(r.userFieldName) ? rt::clip(r.userFieldName)
                       : !rt::isBlank(r.text)        ? rt::clip(r.text).left(32)
                                                     : LayoutControl::kindName(kind);
  return QString::number(r.slot) + QStringLiteral(": ") + name;
}
}  // namespace

// --- load and save -------------------------------------------------------------------------------------

bool LayoutDesigner::SaveDesign(qint32 designNumber, R_DesignRecord* row) {
  // Collects the design into one structure and writes it in one call. Absent bands are left out,
  // while the slot stays the position in BANDS, so gaps in the numbering are normal.
  DesignLayout d;
  d.report.scale = PAPERSCALE;
  d.report.orientation = ORIENTATION;
  d.report.paperWidth = PAPERCTRL->WIDTH, d.report.paperHeight = PAPERCTRL->HEIGHT;
  d.report.detailX = DETAILAREA->XPOS, d.report.detailY = DETAILAREA->YPOS;
  d.report.detailWidth = DETAILAREA->WIDTH, d.report.detailHeight = DETAILAREA->HEIGHT;
  d.report.fontName = FONTNAME, d.report.fontStyle = FONTSTYLE, d.report.fontSize = FONTSIZE;
  d.report.fontColour = FONTCOLOR;
  for (size_t i = 0; i < BANDS.size(); ++i) {
    const LayoutBand& b = *BANDS[i];
    if (!b.PRESENT) continue;
    DesignBand db;
    db.type = b.BANDTYPE;
    db.band = b.toRecord(quint8(i + 1));
    for (const auto& c : b.BANDCONTROLS) db.controls.push_back({c->CONTROLTYPE, c->toRecord(quint8(i + 1))});
    d.bands.push_back(std::move(db));
  }
  // Records that loading could not place are written back, so saving does not lose them.
  d.kept = keptRecords;
  // On failure the design keeps its changed mark.
  if (!WriteDesignRecords(Contents, designNumber, MakeRun(d), row)) return false;
  DESIGNCHANGED = 0;
  return true;
}

void LayoutDesigner::loadRecord(const LayoutRecord& rec, rt::RepeatedMessages& missing) {
  // Puts one stored record into the design: 'A' holds the report, 'B' a band, 'C' a control. Bands
  // are not created here; a record fills one that Init has made, or is kept aside.
  if (rec.type == 'A') {
    LayoutReportRecord a = decodeReport(rec.data);
    ClampToPage(a);
    LayPaper(a);
    PAPERSCALE = a.millimetres() ? QStringLiteral("M") : QStringLiteral("1");
    // Controls take their natural sizes in the design's unit, so the unit is set before any is made.
    canvas_->setMillimetres(millimetres());
    ORIENTATION = a.orientation.startsWith(QLatin1Char('L')) ? QStringLiteral("L") : QStringLiteral("P");
    PAPERCTRL->WIDTH = a.paperWidth, PAPERCTRL->HEIGHT = a.paperHeight;
    DETAILAREA->XPOS = a.detailX, DETAILAREA->YPOS = a.detailY;
    DETAILAREA->WIDTH = a.detailWidth, DETAILAREA->HEIGHT = a.detailHeight;
    FONTNAME = a.fontName.trimmed(), FONTSTYLE = a.fontStyle, FONTSIZE = a.fontSize, FONTCOLOR = a.fontColour;
  } else if (rec.type == 'B') {
    LayoutBandRecord r = decodeBand(rec.data);
    // The limits depend on the unit, so the report record has to be read before bands and
    // controls.
    ClampToPage(r, millimetres());
    if (LayoutBand* b = band(r.slot)) {
      b->fromRecord(r);
    } else {
      missing.add(QStringLiteral("band"), MissingBandText("MessageBandNotFound", "bandnumber not found:", r.slot),
                  QString::number(r.slot));
      // The record is kept as read, not the decoded and clamped copy, so saving returns it
      // unaltered.
      keptRecords.push_back(rec);
    }
  } else if (rec.type == 'C' && rec.bcType >= KindImage && rec.bcType <= KindTextField) {
    LayoutControlRecord r = decodeControl(rec.data);
    ClampToPage(r, millimetres());
    LayoutBand* b = band(r.slot);
    if (!b) {
      missing.add(QStringLiteral("control"), MissingBandText("MessageCBNotFound", "controls bandnumber not found:", r.slot),
                  ControlName(rec.bcType, r));
      keptRecords.push_back(rec);
      return;
    }
    auto c = std::make_unique<LayoutControl>(*canvas_);
    c->fromRecord(rec.bcType, r);
    // The number has to be set before the canvas item is created under it, and the item has to
    // exist before the properties are applied.
    c->CTRL->CTRLNO = NEXTCTRL++;
    c->CreateCanvasControl();
    c->ApplyProperties();
    b->appendControl(std::move(c));
  } else {
    // Unknown record types, and controls of a kind outside the known range, are carried along
    // unread.
    keptRecords.push_back(rec);
  }
}

bool LayoutDesigner::LoadDesign(qint32 designNumber) {
  // Noted before reading, because the report record changes the unit.
  const bool wasMm = millimetres();
  // Told once when the design has been read, however many there are.
  rt::RepeatedMessages missing{QString()};
  const std::vector<LayoutRecord> records = ReadDesignRecords(Contents, designNumber);
  // Shared by the quick first loop and the progress window, which goes on at the record where the
  // loop stopped. A small design is finished within the first slice and never opens the window.
  size_t next = 0;
  QElapsedTimer slice;
  slice.start();
  while (next < records.size() && slice.elapsed() < rt::ProgressWindow::SliceMs) loadRecord(records[next++], missing);
  if (next < records.size()) {
    // A design this large is laid out in slices under a progress window, so the screen keeps answering.
    rt::ProgressWindow w(QStringLiteral("LoadDesign"), DesignerTextOr("WinCaptionRDesigner", "Report Designer"), QString());
    w.job().setup(qint64(records.size() - next), 1, [&] { return next < records.size(); },
                  [&] { loadRecord(records[next++], missing); });
    w.runInSlices();
    // If the window ends without completing, the load stops here and reports failure. What was
    // read so far stays in the designer, without the final layout below.
    if (w.run(rt::Invocation::Called) != rt::ResponseCompleted) return false;
  }
  missing.show();
  if (millimetres() != wasMm) {
    canvas_->setMillimetres(millimetres());
    // Set to the usual step of the new unit instead of converted, as the design just loaded brings
    // no step of its own.
    STEPSIZE = millimetres() ? 1 : 40;
  }
  BringBandsOntoPaper();
  select(SelectPaper, 0, 0);
  Refresh();
  // Bringing the bands onto the paper may have moved some, but a design just loaded counts as
  // unchanged.
  DESIGNCHANGED = 0;
  return true;
}

}  // namespace bandlay

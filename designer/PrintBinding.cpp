/*
 * Turns the stored records of one design into the settings, bands and controls of a report that is
 * about to print. select() loads the records; a settings read must come next, because it fixes the
 * unit, the paper, the font and the reach of each band's controls, on which the band reads depend.
 * A band is then read by repeated calls: each one goes on from the record after the last, stops at
 * a control that shows data, and at the end of the records gives the band its height. That scan
 * position is shared state, so one band has to be read to its end before the next begins.
 */
#include "designer/PrintBinding.h"

#include <algorithm>
#include <cmath>

#include "designer/Bandlay.h"
#include "designer/DesignFont.h"
#include "designer/DesignerTables.h"
#include "designer/LayoutBand.h"
#include "designer/ReportTypes.h"
#include "runtime/report/ReportFont.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace bandlay {

using rt::report::Align;
using rt::report::Band;
using rt::report::Control;
using rt::report::MilRect;
using rt::report::Mils;
using rt::report::Report;
using rt::report::ReportFont;

namespace {
// createControl() compares this with the clipped field name, case included; a field of this name
// prints the page number and is not handed back for binding.
const QString PageNumberField = QStringLiteral("Pagenumber");

// The size a control gets when its design leaves it to the control: the size the designer draws it at.
MilRect defaultSize(int kind, const LayoutControlRecord& c, const ReportFont& font) {
  const QString shown = kind == KindImage ? rt::trimmed(c.text) : ShownText(kind, c.text, c.userFieldName);
  const rt::report::MilSize size = NaturalSize(LayoutControl::canvasKind(kind), shown, font);
  // Only the size counts here; the callers take the position from the record.
  return {Mils(0), Mils(0), size.w, size.h};
}

// The font a control prints in: its own over the design's, for the kinds that have one.
ReportFont fontOf(const Report& report, int kind, const LayoutControlRecord& c) {
  // Relies on the order of the kind constants: those below KindGroup take the report's font
  // unchanged.
  return kind >= KindGroup ? ControlFont(report.font, c.fontName, c.fontStyle, c.fontSize, c.fontColour) : report.font;
}

// A group is printed as a box with a text, while strings, fields and text fields all fall to the
// default and become text controls.
Control::Kind createdAs(int kind) {
  switch (kind) {
    case KindImage: return Control::Kind::Image;
    case KindBox:
    case KindGroup: return Control::Kind::Box;
    case KindLine: return Control::Kind::Line;
    case KindCheckbox: return Control::Kind::Check;
    default: return Control::Kind::Text;
  }
}

// Replaces only the first comma by a grave accent, so "#,###,###" becomes "#`###,###"; a picture
// without a comma comes back as it was.
QString graveForFirstComma(QString picture) {
  const int comma = picture.indexOf(QLatin1Char(','));
  if (comma >= 0) picture[comma] = QChar(96);
  return picture;
}
}  // namespace

PrintBinding& CurrentPrintBinding() {
  static PrintBinding b;
  return b;
}

// The old selection is dropped before the lookups, so a name that is not found leaves its number
// at 0 and no records from the design before.
void PrintBinding::select(const QString& typeName, const QString& designName) {
  type_ = design_ = 0;
  records_.clear();
  next_ = 0;
  millimetres_ = false;
  page_ = {};
  detailWidth_ = 0;
  reach_.clear();
  R_TypesRecord t(R_Types);
  // Names are cut to 32 characters before the lookup, so a name of 40 characters is looked up by
  // its first 32.
  t.TypeName = typeName.left(32);
  if (R_Types.get(t, R_TypesRecord::TypeNameKey)) type_ = t.TypeNumber;
  R_DesignRecord d(R_Design);
  // The type number is part of the design's key, so the type has to be looked up first.
  d.TypeNumber = type_;
  d.DesignName = designName.left(32);
  if (R_Design.get(d, R_DesignRecord::TypeKey)) design_ = d.DesignNumber;
  if (design_ != 0) records_ = ReadDesignRecords(Contents, design_);
}

// Zero and negative values pass unconverted, because a negative width or height means "not set"
// and has to stay recognisable. In a millimetre design 10 becomes about 394 mils.
Mils PrintBinding::distance(qint32 v) const { return millimetres_ && v > 0 ? Mils::fromMillimetres(v) : Mils(v); }

// The way back from distance(), rounded to whole millimetres: 394 mils are 10.008 mm and give 10.
qint32 PrintBinding::designUnits(Mils m) const {
  return millimetres_ ? qint32(std::lround(m.toMillimetres())) : m.value();
}

// An empty fieldName starts a band and the name handed back by the last call continues it. The
// caller also has to keep controlNumber between calls, since the numbering runs on from it.
int PrintBinding::read(Report& report, ReadPart what, int detail, Band* band, qint32& controlNumber, QString& fieldName) {
  if (what == ReadSettings) {
    // createControl() raises the number before using it, so the first control gets 101.
    controlNumber = 100;
    fieldName.clear();
    for (const LayoutRecord& r : records_)
      if (r.type == 'A') {
        // measure() needs the unit, the paper and the font that applyReport() sets, so the order
        // matters. Only the first report record counts.
        applyReport(report, decodeReport(r.data));
        measure(report);
        break;
      }
    return 0;
  }
  const int type = what;  // a band's part is asked for by the band's type
  if (type < BandPageForm || type > BandDetail || !band) return 0;
  if (type == BandDetail && detail < 1) return 0;
  // Detail level 1 has slot 4 and level 2 slot 5; the other bands have their type less 3. Control
  // records name their band by this slot.
  const int slot = type == BandDetail ? detail + 3 : type - 3;
  if (rt::isBlank(fieldName)) next_ = 0, laying_ = nullptr, bandFound_ = false;
  while (next_ < records_.size()) {
    const LayoutRecord& r = records_[next_++];
    if (r.type == 'B' && r.bcType == type) {
      LayoutBandRecord b = decodeBand(r.data);
      ClampToPage(b, millimetres_);
      // All detail levels share one band type, so a detail record must also match the slot.
      if (type != BandDetail || b.slot == slot) applyBand(report, *band, type, b), bandFound_ = true;
    } else if (r.type == 'C' && quint8(r.data[0]) == slot) {
      LayoutControlRecord c = decodeControl(r.data);
      ClampToPage(c, millimetres_);
      // Controls without data are created as well, but the scan runs on past them; it stops only
      // where the caller has a field to bind.
      if (createControl(report, *band, r.bcType, c, controlNumber, fieldName)) return 1;
    }
  }
  finishBand(*band);
  // A band the design does not have is not drawn in the designer, so it does not print either.
  if (!records_.empty()) band->visible = bandFound_;
  // The empty name makes the caller's next call start again at the first record.
  fieldName.clear();
  return 0;
}

// Does nothing unless applyBand() has run for this very band in the present scan, so a band
// without a record keeps its height.
void PrintBinding::finishBand(Band& band) {
  if (laying_ != &band) return;
  laying_ = nullptr;
  Mils content(0);
  for (const Control& c : band.controls()) content = std::max(content, c.rect.bottom());
  // The lowest control bottom is in mils but BandHeight works in the design's unit, hence the
  // conversion there and back. A band without controls counts as 0 high in content.
  band.rect.h = distance(BandHeight(layingType_, millimetres_, layingHeight_, designUnits(content)));
}

void PrintBinding::applyReport(Report& report, const LayoutReportRecord& stored) {
  LayoutReportRecord a = stored;
  ClampToPage(a);
  LayPaper(a);
  // Must be set before the first distance() below, which converts by it.
  millimetres_ = a.millimetres();
  page_ = {a.paperWidth, a.paperHeight, a.detailX, a.detailY, a.detailHeight, 0};
  detailWidth_ = a.detailWidth;
  // Landscape is only ever switched on; a design with another orientation leaves the caller's
  // setting alone.
  if (a.orientation.startsWith(QLatin1Char('L'))) report.landscape = true;
  // The pages are the design's paper, as the designer draws it.
  if (a.paperWidth > 0 && a.paperHeight > 0) report.setPaperSize({distance(a.paperWidth), distance(a.paperHeight)});
  report.detailArea = {distance(a.detailX), distance(a.detailY), distance(a.detailWidth), distance(a.detailHeight)};
  report.font = DesignFont(a.fontName, a.fontStyle, a.fontSize, a.fontColour);
}

// Works in two passes, because a band's height depends on how far its controls reach: first the
// reach of each slot, then the bands' heights, from which the footer's top follows.
void PrintBinding::measure(const Report& report) {
  reach_.clear();
  for (const LayoutRecord& r : records_) {
    if (r.type != 'C' || r.data.isEmpty() || r.bcType < KindImage || r.bcType > KindTextField) continue;
    LayoutControlRecord c = decodeControl(r.data);
    ClampToPage(c, millimetres_);
    // As finishBand measures the controls made.
    const Mils height = c.height >= 0 ? distance(c.height) : defaultSize(r.bcType, c, fontOf(report, r.bcType, c)).h;
    qint32& reach = reach_[quint8(r.data[0])];
    // A control at y 200 and 150 high reaches to 350. A slot's entry starts at 0, so the reach is
    // never negative.
    reach = std::max(reach, designUnits(distance(c.y) + height));
  }
  qint32 headerBottom = 0, recordReach = 0;
  for (const LayoutRecord& r : records_) {
    if (r.type != 'B' || (r.bcType != BandPageHeader && r.bcType != BandDetail)) continue;
    LayoutBandRecord b = decodeBand(r.data);
    ClampToPage(b, millimetres_);
    // An absolute detail band takes no part in the flow, so it does not push the footer down.
    if (r.bcType == BandDetail && b.absolute) continue;
    const BandPlace on = placed(r.bcType, b, false);
    const qint32 height = BandHeight(r.bcType, millimetres_, on.height, reachOf(b.slot));
    if (r.bcType == BandPageHeader) headerBottom = clampedSum(on.y, height);
    else recordReach = clampedSum(recordReach, rt::report::flowPast(on.y, height));
  }
  page_.footerTop = FooterTop(page_.detailY, page_.detailHeight, headerBottom, recordReach);
}

// Without paper the band stays where the design stores it. Otherwise page bands are first put on
// the paper, and then every band is kept in its room, using a bottom that includes the reach of
// its controls.
BandPlace PrintBinding::placed(int type, const LayoutBandRecord& b, bool absolute) const {
  BandPlace on{b.x, b.y, b.width, b.height};
  if (page_.paperWidth <= 0 || page_.paperHeight <= 0) return on;
  if (type != BandDetail) on = PageBandOnPaper(type, on, detailWidth_, page_.paperWidth, page_.paperHeight, millimetres_);
  const qint32 bottom = clampedSum(on.y, BandHeight(type, millimetres_, on.height, reachOf(b.slot)));
  return KeptInRoom(on, RoomOfBand(type, absolute, on.y, bottom, page_));
}

qint32 PrintBinding::reachOf(int slot) const {
  const auto reach = reach_.find(slot);
  return reach == reach_.end() ? 0 : reach->second;
}

void PrintBinding::applyBand(const Report& report, Band& band, int type, const LayoutBandRecord& stored) {
  LayoutBandRecord b = stored;
  const BandPlace on = placed(type, b, type == BandDetail && (b.absolute || band.absolute));
  b.x = on.x, b.y = on.y, b.width = on.width, b.height = on.height;
  if (type == BandDetail) {
    // The flags are only added: one that the caller has already set on the band stays when the
    // design lacks it.
    if (b.absolute) band.absolute = true;
    if (b.pageBefore) band.pageBefore = true;
    if (b.pageAfter) band.pageAfter = true;
    if (b.withPrior) band.withPrior = b.withPrior;
    if (b.withNext) band.withNext = b.withNext;
  }
  band.rect.x = distance(b.x);
  band.rect.y = distance(b.y);
  // A negative width stands for the full width of the detail area.
  band.rect.w = b.width < 0 ? report.detailArea.w : distance(b.width);
  if (b.height >= 0) band.rect.h = distance(b.height);
  // Remembered for finishBand(), which can work out the height only after the controls have been
  // made.
  laying_ = &band;
  layingType_ = type;
  layingHeight_ = b.height;
}

bool PrintBinding::createControl(const Report& report, Band& band, int kind, const LayoutControlRecord& c,
                                 qint32& controlNumber, QString& fieldName) const {
  fieldName.clear();
  // An unknown kind is left before a number is taken, so it makes no gap in the numbering.
  if (kind < KindImage || kind > KindTextField) return false;
  Control ctl;
  ctl.kind = createdAs(kind);
  ctl.number = ++controlNumber;
  bool showsData = false;
  switch (kind) {
    case KindImage:
      // An image with a text of its own is fixed; without one its picture comes from the field.
      if (!rt::isBlank(c.text))
        ctl.text = c.text;
      else
        showsData = true;
      break;
    case KindBox:
      ctl.lineColour = rt::report::colourFromCode(c.lineColour);
      ctl.fillColour = rt::report::colourFromCode(c.fillColour);
      ctl.rounded = c.rounded != 0;
      break;
    case KindLine:
      ctl.lineColour = rt::report::colourFromCode(c.lineColour);
      break;
    case KindGroup:
    case KindString:
    case KindCheckbox:
      ctl.text = ShownText(kind, c.text, c.userFieldName);
      showsData = kind == KindCheckbox;
      break;
    case KindField:
      ctl.picture = graveForFirstComma(rt::Picture::clamped(c.text));
      if (rt::clip(c.fieldName) == PageNumberField)
        ctl.showsPageNumber = true;
      else
        showsData = true;
      break;
    case KindTextField:
      // A text field shows its field whole: it has no picture to cut it.
      ctl.multiLine = true;
      ctl.grows = c.resizable != 0;
      break;
  }
  if (kind == KindTextField) showsData = true;
  const ReportFont font = fontOf(report, kind, c);
  if (kind >= KindGroup) {
    ctl.font = font;
    if (c.justification == QLatin1String("L")) ctl.align = Align::Left;
    else if (c.justification == QLatin1String("R")) ctl.align = Align::Right;
    else if (c.justification == QLatin1String("C")) ctl.align = Align::Center;
    if (!c.transparent && ctl.kind == Control::Kind::Text) ctl.background = Qt::white;
  }
  // The natural size is taken first and the stored sides then overwrite it: width -1 with height
  // 50 gives the natural width and a height of 50. The position comes after, as this assignment
  // resets it to 0.
  if (c.width < 0 || c.height < 0) ctl.rect = defaultSize(kind, c, font);
  ctl.rect.x = distance(c.x);
  ctl.rect.y = distance(c.y);
  if (c.width >= 0) ctl.rect.w = distance(c.width);
  if (c.height >= 0) ctl.rect.h = distance(c.height);
  ctl.visible = true;
  band.add(std::move(ctl));
  // A control without a field name has nothing for the caller to bind.
  if (!showsData || rt::isBlank(c.fieldName)) return false;
  // This name is also what keeps the scan going: read() starts the band over when it gets a blank
  // one.
  fieldName = rt::fold(rt::clip(c.fieldName));
  return true;
}

}  // namespace bandlay

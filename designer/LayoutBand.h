#pragma once
// One band of a design: its slot, frame on the canvas, print flags and controls.
#include <QString>
#include <memory>
#include <vector>

#include "designer/DesignerDialogs.h"
#include "designer/LayoutControl.h"

namespace bandlay {

// The height a band shows and prints at when its design leaves it to the default, in the design's unit:
// the page form 10100 thousandths (252 mm), page header and footer 200 (5 mm), a detail band its content
// (the lowest bottom of its controls) and 200 (5 mm) more.
qint32 DefaultBandHeight(int bandType, bool millimetres, qint32 contentBottom);
// The height a band shows and prints at: its own (negative: the default one), and never less than its
// controls reach, so that none of them lies over the band below it.
qint32 BandHeight(int bandType, bool millimetres, qint32 storedHeight, qint32 contentBottom);

// A band's place and size in the design's unit; a negative width is the detail area's, a negative height
// the band's default one.
struct BandPlace {
  qint32 x = 0, y = 0, width = 0, height = 0;
  bool operator==(const BandPlace&) const = default;
};
// A page band (page form, header or footer) brought onto its paper, as a new design's bands lie on theirs:
// one reaching past the paper's right or bottom edge is moved back inside the paper's margins (800
// thousandths, 20 mm) and made smaller where it is larger than they leave; a page form that does not fit
// then covers all that lies within them. A band that fits stays as it is.
BandPlace PageBandOnPaper(int bandType, BandPlace band, qint32 detailWidth, qint32 paperWidth, qint32 paperHeight,
                          bool millimetres);

// The page a band lies on, in the design's unit: the paper, the detail area, and the highest place of the
// top of a page footer that reaches into the detail area (FooterTop).
struct PageRoom {
  qint32 paperWidth = 0, paperHeight = 0;
  qint32 detailX = 0, detailY = 0, detailHeight = 0;
  qint32 footerTop = 0;
};
// Where the top of a page footer that reaches into the detail area stops: below the page header (its
// bottom, `headerBottom`) and below one record's bands (`recordReach`: the design's stacked detail bands, each
// its place and height, from the detail area's top), so that every page has room for a record; the detail
// area's bottom at the lowest, where the footer takes no room from the records.
qint32 FooterTop(qint32 detailY, qint32 detailHeight, qint32 headerBottom, qint32 recordReach);

// The room a band has from its origin (the paper's corner for a page band, the detail area's for a detail
// band of fixed position, its place in the stack for a stacked one): the paper; for a stacked detail band
// the detail area's height, as a page holds no more of it; for a page header above the detail area the
// paper down to the detail area, which it would print over; for a page footer reaching below the detail
// area's top (its bottom at `bandBottom`) the paper from the footer top down, as the footer ends the page's
// records where it starts. Its controls have the same room, since the band grows to hold them.
struct BandRoom {
  qint32 width = 0, height = 0;
  qint32 top = 0;  // the highest place of the band's top
};
BandRoom RoomOfBand(int bandType, bool absolute, qint32 bandY, qint32 bandBottom, const PageRoom& page);
// A band's place and size (or a control's within its band's room) kept within the room: a place at most
// the room's edge, a size at most what is left of it from there; a top above the room's is brought down to
// it, the bottom staying where it was while it lies below it. Default sizes (negative) stay.
BandPlace KeptInRoom(BandPlace place, BandRoom room);

// A paper of landscape orientation lies with its long side across, as it prints: one given higher than wide
// is turned (its width and height swap), and with it a detail area laid out for it as given (one that fits
// it untouched but not turned).
struct PaperPlace {
  qint32 width = 0, height = 0;
  qint32 detailX = 0, detailY = 0, detailWidth = 0, detailHeight = 0;
  bool operator==(const PaperPlace&) const = default;
};
PaperPlace PaperAsItLies(bool landscape, PaperPlace paper);
// The paper and detail area of a report record or of the report properties so.
template <class R>
void LayPaper(R& a) {
  const PaperPlace p = PaperAsItLies(a.orientation.startsWith(QLatin1Char('L')),
                                     {a.paperWidth, a.paperHeight, a.detailX, a.detailY, a.detailWidth, a.detailHeight});
  a.paperWidth = p.width, a.paperHeight = p.height;
  a.detailWidth = p.detailWidth, a.detailHeight = p.detailHeight;
}

// A detail band's defaults as the report type's band row gives them.
struct DetailBandDefaults {
  qint32 x = 0, y = 0, width = 0, height = 0;
  quint8 absolute = 0, pageBefore = 0, pageAfter = 0, withPrior = 0, withNext = 0;
};

class LayoutBand {
 public:
  explicit LayoutBand(DesignCanvas& canvas) : canvas_(&canvas) {}
  ~LayoutBand() { Kill(); }

  std::unique_ptr<ControlGeometry> CTRL;
  quint8 PRESENT = 0;
  qint16 BANDTYPE = BandDetail;
  QString BANDNAME;
  quint8 DETAILNO = 0;
  quint8 ABSOLUTE = 0, PAGEBEFORE = 0, PAGEAFTER = 0, WITHPRIOR = 0, WITHNEXT = 0;
  std::vector<std::unique_ptr<LayoutControl>> BANDCONTROLS;
  // Where the band's origin lies on the canvas as last laid out (its room starts there).
  qint32 originX = 0, originY = 0;

  void Init(int type, int detailNumber, int canvasNumber, const QString& name,
            const DetailBandDefaults& detail = {});
  void Kill();
  qint64 HitArea() const;
  bool HasControl(int number) const { return find(number) >= 0; }
  LayoutControl* FindControl(int number);
  int ControlAtMouse() const;
  qint32 ContentBottom() const;
  // Insert mode: a new control at the mouse through the control properties dialog; null on Cancel.
  LayoutControl* AddControl(int number, qint32 reportType);
  // The control properties of the control with that number; true on OK.
  bool EditControl(int number, qint32 reportType);
  void RemoveControl(int number);
  // Places every control relative to the frame and shows it: 0 hidden, 1 normal, 2 dimmed.
  void ShowControls(DisplayMode look);
  void Clear();
  void ConvertUnits(bool toMillimetres);
  // The band properties dialog; true on OK.
  bool Properties();

  int bandBit() const { return BANDTYPE == BandPageForm ? 1 : BANDTYPE == BandPageHeader ? 2 : BANDTYPE == BandPageFooter ? 4 : 8; }
  bool pageBand() const { return BANDTYPE != BandDetail; }
  void placeControl(LayoutControl& c);
  void appendControl(std::unique_ptr<LayoutControl> c);

  LayoutBandRecord toRecord(quint8 slot) const;
  void fromRecord(const LayoutBandRecord& r);

 private:
  int find(int number) const;
  DesignCanvas* canvas_;
};

// The band properties dialog's values: in, and on OK out.
struct BandProperties {
  qint32 x = 0, y = 0, width = -1, height = -1;
  int type = BandDetail;
  QString name;
  quint8 absolute = 0, pageBefore = 0, pageAfter = 0, withPrior = 0, withNext = 0;
};
using BandPropertiesDialog = std::function<bool(BandProperties&)>;
void setBandPropertiesDialog(BandPropertiesDialog dialog);  // tests script it; null restores the window
bool runBandPropertiesDialog(BandProperties& values);

// "Select new band": the names separated by "|"; on OK the chosen name is written back and 1 returned,
// else 2 and the text is left.
using SelectNewBandDialog = std::function<int(QString& names)>;
void setSelectNewBandDialog(SelectNewBandDialog dialog);
int SelectNewBand(QString& names);

}  // namespace bandlay

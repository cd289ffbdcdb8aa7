#pragma once
// The editing of one open design: the paper, the detail area and the bands with their controls on the
// canvas; the selection, tagged controls, insert mode and drags; the band and control commands; the
// layout of the canvas after every change; loading and saving the design's records.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "designer/LayoutBand.h"
#include "designer/SizingHandles.h"

namespace rt {
class RepeatedMessages;
class Table;
}

namespace bandlay {

// One band slot of the report type: slots 4, 5 ... hold the type's detail bands in band-row order.
struct DetailBandRow {
  int detailNumber = 1;
  QString name;
  DetailBandDefaults defaults;
};
// The detail band rows of a report type, in key order (BonTypes must be open).
std::vector<DetailBandRow> DetailBandsOfType(qint32 typeNumber);

// A canvas event in canvas units.
struct CanvasEvent {
  enum Type { LeftPress, CtrlLeftPress, DoubleClick, Key, MouseMove, MouseUp, MouseEnter, MouseLeave };
  Type type = LeftPress;
  int x = 0, y = 0;
  int key = 0;  // Qt::Key for Key events
  bool shift = false, control = false;
};

// What ResetState puts back, combined with |.
enum ResetFlag : int {
  ResetCursor = 1,     // the normal cursor
  ResetInsert = 2,     // leaves insert mode
  ResetTags = 4,       // untags every control
  ResetDrag = 8,       // ends a drag, box colours back to none
  ResetHandles = 16,   // removes the selection handles and gives their control numbers back
  ResetControls = 32,  // creates every control of the present bands anew, so that it takes a changed font
};

class LayoutDesigner {
 public:
  explicit LayoutDesigner(DesignCanvas& canvas);
  ~LayoutDesigner();

  quint8 DESIGNCHANGED = 0;
  QString PAPERSCALE = QStringLiteral("1");
  QString CURRENTVIEW = QStringLiteral("B");
  QString ORIENTATION = QStringLiteral("P");
  std::unique_ptr<ControlGeometry> PAPERCTRL, DETAILAREA;
  QString FONTNAME;
  qint16 FONTSTYLE = 0, FONTSIZE = 0;
  qint32 FONTCOLOR = 0;
  qint32 NEXTCTRL = 100;
  qint32 FIRSTTAGCTRL = 0;
  qint32 CURRENTBAND = 0;
  qint32 CURRENTCONTROL = 0;
  quint8 SELECTEDCTRL = SelectPaper;
  std::unique_ptr<SizingHandles> SELECTEDTAG;
  std::vector<std::unique_ptr<LayoutBand>> BANDS;  // slot n at index n - 1
  quint8 ISINSERTING = 0;
  struct Tag {
    qint32 control = 0;
    qint32 band = 0;
    std::unique_ptr<SizingHandles> handles;
  };
  std::vector<Tag> TAGGEDCTRLS;
  qint16 ISDRAGGING = 0;
  qint32 DRAGSTARTX = 0, DRAGSTARTY = 0, LASTMOUSEX = 0, LASTMOUSEY = 0;
  qint32 STEPSIZE = 40;

  // The report type whose fields the dialogs offer.
  qint32 reportType = 0;
  // Loaded records that no band of the report type takes; saved again with the design.
  std::vector<LayoutRecord> keptRecords;

  void Init(qint32 typeNumber, const std::vector<DetailBandRow>& details);
  void Kill();
  void ShowAllBands();
  // The bands are brought onto the paper as printing brings them: the page bands inside its margins
  // (PageBandOnPaper), and every band within its room (KeptInRoom), the page footer's after the others.
  void BringBandsOntoPaper();
  // The page header is moved to end above the detail area and the page footer to start below it when
  // either lies on it, so that neither prints over the detail rows of the page it is for; the footer only
  // where the paper still holds it there.
  void KeepPageBandsOffDetailArea();
  // The design's records. A design too large to lay out at once is laid out under a progress window;
  // false when the user cancelled it there (the design is then partly laid out). A failed save (false, with
  // the store's error) leaves the stored design as it was and the design marked changed; with the design's
  // `row` the design is written only over what that row was read as (WriteDesignRecords).
  bool LoadDesign(qint32 designNumber);
  bool SaveDesign(qint32 designNumber, R_DesignRecord* row = nullptr);
  int HandleEvent(const CanvasEvent& e);
  int HitTest(qint32& control, qint32& band) const;
  void ResetState(int flags);
  void ShowSelection();
  void EditProperties();
  bool ReportProperties();
  void BandProperties();
  void ControlProperties();
  void InsertBand();
  void DeleteBand();
  bool CanInsertBand() const;
  void StartInsertControl();
  void PlaceNewControl();
  void DeleteControl();
  void AlignTop();
  void AlignBottom();
  void AlignLeft();
  void AlignRight();
  void SameHeight();
  void SameWidth();
  void SameSize();
  void SetScale(const QString& unit);
  void SetView(const QString& view);
  void SetStep(qint32 n) { STEPSIZE = n; }
  qint32 GetStep() const { return STEPSIZE; }
  bool IsControlSelected() const { return SELECTEDCTRL == SelectControl; }
  bool IsBandSelected() const { return SELECTEDCTRL == SelectBand; }
  QString GetScale() const { return PAPERSCALE; }
  QString GetView() const { return CURRENTVIEW; }
  bool IsChanged() const { return DESIGNCHANGED != 0; }
  int TaggedCount() const { return int(TAGGEDCTRLS.size()); }
  void Refresh();

  // --- what the window's tools and drops add
  // The band under the mouse among those the view edits; 0 when none.
  qint32 BandAtMouse() const;
  // A new control of that kind (Box, Line, Image, String, or a dropped Field with its values) at the mouse
  // in the band, placed, shown and selected. Null when the mouse is outside the band.
  LayoutControl* PlaceControlAtMouse(qint32 slot, std::unique_ptr<LayoutControl> control);
  std::unique_ptr<LayoutControl> NewControl(int kind) const;  // initial values of a tool-placed control

  LayoutBand* band(qint32 slot) const;
  LayoutControl* selectedControl() const;
  LayoutControl* control(qint32 slot, qint32 number) const;
  DesignCanvas& canvas() const { return *canvas_; }
  bool millimetres() const { return PAPERSCALE == QLatin1String("M"); }

  // Told each time the selection is shown (ShowSelection): after every change of what is selected and, as
  // every change of the design ends in Refresh, after every change of the design, the format of a control
  // however it was changed. The controls-and-fields window follows the selected control's format from here.
  std::function<void()> selectionShown;

 private:
  void loadRecord(const LayoutRecord& rec, rt::RepeatedMessages& missing);
  bool viewEdits(qint32 slot) const;
  void select(int kind, qint32 band, qint32 control);
  bool selectionEquals(int kind, qint32 band, qint32 control) const;
  bool isTagged(qint32 control) const;
  void untag(qint32 control);
  void tagSelected();
  ControlGeometry* selectionGeometry() const;
  void forEachMoving(const std::function<void(LayoutControl&)>& f);
  void walk(bool forward);
  void dragMove(int mx, int my);
  void dragEnd();
  int bandHeight(const LayoutBand& b) const;
  // The page as the bands lie on it now: the paper, the detail area and the page footer's top (FooterTop).
  PageRoom pageRoom() const;
  BandRoom roomOf(const LayoutBand& b) const;
  // A band's place and size kept within its room (KeptInRoom).
  void keepInRoom(LayoutBand& b) const;
  // The drag room of handles round the paper, the detail area, a band or a control in a band.
  void setRoom(SizingHandles& handles, int kind, qint32 slot) const;
  // A control's place and size kept within its band's room, as a drag keeps them: moved back into it
  // first when `moving` (placed, or moved by keys), and made smaller where it is larger than the room.
  void keepInRoom(qint32 slot, LayoutControl& c, bool moving) const;
  // What a drag or the arrow keys moved or sized (the selected band or control and the tagged controls)
  // kept so within its room: the edges the user moved stop at the room's edge, the others stay.
  void keepMovedInRoom(bool moving);
  QString positionText(const ControlGeometry& g) const;

  DesignCanvas* canvas_;
};

}  // namespace bandlay

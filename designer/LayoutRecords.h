#pragma once
// The layout records of a design: one report record ('A'), one band record ('B') per band and one
// control record ('C') per control, each packed into the 500 bytes of R_C:TheData at fixed offsets
// (little-endian integers, blank-padded texts, blanks elsewhere). The designer, the print-time binding
// and the design exchange all read and write them through this one codec, so the bytes stay the same
// between the library, the printing program and other installations.
#include <QByteArray>
#include <QString>
#include <vector>

#include "designer/DesignerTables.h"

namespace bandlay {

inline constexpr int TheDataSize = 500;

// Band slots: where a band's records and its controls' records say they belong.
enum BandSlot : int { SlotPageForm = 1, SlotPageHeader = 2, SlotPageFooter = 3, SlotFirstDetail = 4 };
// Band types (R_C:BCType of a 'B' record, and the `what` of the print-time binding).
enum BandType : int { BandPageForm = 4, BandPageHeader = 5, BandPageFooter = 6, BandDetail = 7 };
// Control kinds (R_C:BCType of a 'C' record).
enum ControlKind : int {
  KindImage = 1, KindBox = 2, KindLine = 3, KindGroup = 4, KindString = 5, KindField = 6, KindCheckbox = 7,
  KindTextField = 8
};

struct LayoutReportRecord {
  QString scale = QStringLiteral("1");        // 'M' millimetres, otherwise thousandths of an inch
  QString orientation = QStringLiteral("P");  // 'L' landscape
  qint32 paperWidth = 0, paperHeight = 0;
  qint32 detailX = 0, detailY = 0, detailWidth = 0, detailHeight = 0;
  QString fontName;                           // blank: none
  qint16 fontStyle = 0, fontSize = 0;         // 0: none
  qint32 fontColour = 0;                      // 0: none
  bool millimetres() const { return scale.startsWith(QLatin1Char('M')); }
  bool operator==(const LayoutReportRecord&) const = default;
};

struct LayoutBandRecord {
  quint8 slot = 0;
  qint32 x = 0, y = 0, width = 0, height = 0;  // negative width: the detail area's; negative height: default
  QString name;
  quint8 absolute = 0, pageBefore = 0, pageAfter = 0, withPrior = 0, withNext = 0;
  bool operator==(const LayoutBandRecord&) const = default;
};

struct LayoutControlRecord {
  quint8 slot = 0;
  qint32 x = 0, y = 0, width = 0, height = 0;  // negative: default size
  QString userFieldName;
  QString fieldName;                           // "Pagenumber" shows the page number
  QString justification;                       // 'L', 'R', 'C', 'D'
  quint8 resizable = 0;
  QString text;                                // picture, fixed text or image file name, by kind
  quint8 transparent = 0;
  qint32 lineColour = 0, fillColour = 0;
  quint8 rounded = 0;
  QString fontName;
  qint16 fontStyle = 0, fontSize = 0;
  qint32 fontColour = 0;
  bool operator==(const LayoutControlRecord&) const = default;
};

// Stored geometry brought within the largest page a design can have (a hundred inches, in the record's
// unit): positions from 0 up to it, sizes up to it or -1 for the default size. What another program or
// damage left in a record then cannot overflow the arithmetic that lays it out.
void ClampToPage(LayoutReportRecord& r);
void ClampToPage(LayoutBandRecord& r, bool millimetres);
void ClampToPage(LayoutControlRecord& r, bool millimetres);

QByteArray encode(const LayoutReportRecord& r);
QByteArray encode(const LayoutBandRecord& r);
QByteArray encode(const LayoutControlRecord& r);
LayoutReportRecord decodeReport(const QByteArray& data);
LayoutBandRecord decodeBand(const QByteArray& data);
LayoutControlRecord decodeControl(const QByteArray& data);

// R_C:TheData as the table holds it and back: each byte one character.
QString toTheData(const QByteArray& bytes);
QByteArray fromTheData(const QString& text);

// One record of a design's run, as R_C:RecordType, R_C:BCType and R_C:TheData hold it.
struct LayoutRecord {
  char type = 'A';
  quint8 bcType = 0;
  QByteArray data;
  bool operator==(const LayoutRecord&) const = default;
};

// A whole design: the report record, and its bands (each with its type and its controls in order).
struct DesignBand {
  int type = BandDetail;
  LayoutBandRecord band;
  struct Control {
    int kind = KindString;
    LayoutControlRecord record;
  };
  std::vector<Control> controls;
};
struct DesignLayout {
  LayoutReportRecord report;
  std::vector<DesignBand> bands;
  // Records the design holds that no band of its report type takes (a band slot or control kind the type
  // does not know, a record type no reader knows): written back as they came.
  std::vector<LayoutRecord> kept;
};

// The run a design is stored as: 'A', then 'B' per band by ascending slot, then per band by ascending
// slot its controls' 'C' records in the band's control order; kept records among them by their slot
// byte, after those of the design's own bands, and records of other types last.
std::vector<LayoutRecord> MakeRun(const DesignLayout& design);

// Rewrites the stored records of a design in place with `run`, numbered 1, 2, 3 ...: existing records are
// overwritten in sequence order, missing ones added, left-over ones deleted; in one transaction, so a
// failure leaves the stored design as it was. The table must be open. False with the store's error set.
// With `row` (the design's row in its open table, read with change detection armed) the records are written
// only while that row is there and unchanged, and the row is written with them, its version raised, so that
// a station that read it before this save is told: a design another station deleted meanwhile (also one
// whose number another design has taken since) gets no records, which nothing could reach (error 35, Record
// Not Found); one another station saved meanwhile is not written over (error 89, changed by another station).
// On success `row` holds the version written.
bool WriteDesignRecords(rt::Table& contents, qint32 designNumber, const std::vector<LayoutRecord>& run,
                        R_DesignRecord* row = nullptr);

// The records of a design in R_C:DesignNumberKey order (report record, band records by band type,
// control records by control kind), as every reader meets them. The table must be open.
std::vector<LayoutRecord> ReadDesignRecords(rt::Table& contents, qint32 designNumber);

}  // namespace bandlay

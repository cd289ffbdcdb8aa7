#pragma once
// One printable control of a design: its design properties, its position in its band, and the canvas
// control that shows it.
#include <QString>
#include <functional>
#include <memory>

#include "designer/ControlGeometry.h"
#include "designer/LayoutRecords.h"

namespace bandlay {

inline constexpr qint32 ColourBlack = 0;
inline constexpr qint32 ColourWhite = 16777215;
inline constexpr qint32 ColourLightGrey = 12632256;
inline constexpr qint32 ColourNone = -1;

// How a control's canvas control compares with the control: the band recreates it or applies the properties.
enum CanvasMatch : int { CanvasMatches = 0, CanvasKindDiffers = 1, CanvasPropertyDiffers = 2 };
// How a band shows a control on the canvas.
enum DisplayMode : int { DisplayHidden = 0, DisplayShown = 1, DisplayDimmed = 2 };

class LayoutControl {
 public:
  explicit LayoutControl(DesignCanvas& canvas);
  ~LayoutControl();

  std::unique_ptr<ControlGeometry> CTRL;
  QString USERFIELDNAME;
  QString FIELDNAME;
  quint8 CONTROLTYPE = KindString;
  QString JUSTIFICATION = QStringLiteral("D");
  quint8 RESIZABLE = 1;
  QString PICTURE;
  quint8 TRANSPARENT = 1;
  qint32 LINECOLOR = 0;
  qint32 BOXCOLOR = 16711680;
  quint8 BOXROUND = 0;
  QString FONTNAME;
  qint16 FONTSTYLE = 0;
  qint16 FONTSIZE = 0;
  qint32 FONTCOLOR = 0;

  void Kill();
  void CreateCanvasControl();
  void ApplyProperties();
  CanvasMatch CompareWithCanvas() const;
  void SetDisplayMode(DisplayMode mode);
  void Recreate();
  QString Description() const;
  QString SampleText() const;
  void ConvertUnit(bool toMillimetres);
  qint64 MouseIn() const { return CTRL->MouseIn(); }

  // The stored record and back (the band's slot is the caller's).
  LayoutControlRecord toRecord(quint8 slot) const;
  void fromRecord(int kind, const LayoutControlRecord& r);

  // A Field's display picture with its decimal comma written as the grave accent.
  static QString FieldPicture(const QString& picture);
  static CanvasKind canvasKind(int controlKind);
  static QString kindName(int controlKind);

 private:
  void fitNaturalSize();
  DesignCanvas* canvas_;
};

// The longest sample a Field shows: as long as the canvas text a control holds.
inline constexpr int SampleLength = 256;
// The sample a Field shows for its display picture; the user field name when the picture gives none.
QString FieldSampleText(const QString& picture, const QString& userFieldName);
// The text a control of a text kind shows, alike on the canvas, for its default size and in print: a
// Field's sample, the text of the others. Trailing blanks are no part of it; leading ones are.
QString ShownText(int kind, const QString& picture, const QString& userFieldName);

}  // namespace bandlay

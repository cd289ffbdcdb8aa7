/*
 * Keeps one design control in step with the canvas item that draws it, and turns the control into
 * its stored record and back. ApplyProperties copies the design fields to the item, and
 * CompareWithCanvas tells whether the two still agree. The item has to exist first, so
 * CreateCanvasControl runs before ApplyProperties. The free functions at the end build the text a
 * Field shows from its display picture, and both applying and comparing take their text from
 * there.
 */
#include "designer/LayoutControl.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "designer/DesignerTexts.h"
#include "runtime/values/Picture.h"
#include "runtime/values/Text.h"

namespace bandlay {

LayoutControl::LayoutControl(DesignCanvas& canvas)
    : CTRL(std::make_unique<ControlGeometry>(canvas)), canvas_(&canvas) {}

LayoutControl::~LayoutControl() { Kill(); }

// Can be called again after the geometry is gone. The canvas item is destroyed while the geometry
// still knows it; afterwards CTRL is null, so the methods that read it can no longer be used.
void LayoutControl::Kill() {
  if (CTRL) CTRL->Destroy();
  CTRL.reset();
}

// String and Field both end up as Text, so a change between these two is not a difference of kind
// for CompareWithCanvas; it shows through their text instead.
CanvasKind LayoutControl::canvasKind(int kind) {
  switch (kind) {
    case KindImage: return CanvasKind::Image;
    case KindBox: return CanvasKind::Box;
    case KindLine: return CanvasKind::Line;
    case KindGroup: return CanvasKind::Group;
    case KindCheckbox: return CanvasKind::CheckBox;
    case KindTextField: return CanvasKind::MultiLineText;
    default: return CanvasKind::Text;
  }
}

QString LayoutControl::kindName(int kind) {
  switch (kind) {
    case KindImage: return DesignerTextOr("ControlTypeImage", "Image");
    case KindBox: return DesignerTextOr("ControlTypeBox", "Box");
    case KindLine: return DesignerTextOr("ControlTypeLine", "Line");
    case KindGroup: return DesignerTextOr("ControlTypeGroup", "Group");
    case KindString: return DesignerTextOr("ControlTypeString", "String");
    case KindField: return DesignerTextOr("ControlTypeField", "Field");
    case KindCheckbox: return DesignerTextOr("ControlTypeCheckbox", "Checkbox");
    case KindTextField: return DesignerTextOr("ControlTypeTextField", "TextField");
    default: return QString();
  }
}

// Replaces the first comma only. numericSample takes the grave accent for a decimal comma and
// separatorOf turns it back into a comma, so "@n10,2" and "@n10`2" give the same sample.
QString LayoutControl::FieldPicture(const QString& picture) {
  QString p = picture;
  const int comma = p.indexOf(QLatin1Char(','));
  if (comma >= 0) p[comma] = QLatin1Char('`');
  return p;
}

void LayoutControl::CreateCanvasControl() { CTRL->Create(CTRL->CTRLNO, canvasKind(CONTROLTYPE)); }

namespace {
// Gives 0 for an empty value and for other letters, such as the default "D"; the item then has no
// justification of its own.
char justificationFlag(const QString& j) {
  const QChar c = j.isEmpty() ? QChar() : j.at(0);
  return (c == QLatin1Char('L') || c == QLatin1Char('R') || c == QLatin1Char('C')) ? char(c.toLatin1()) : 0;
}
}  // namespace

// What is set here for a kind has its counterpart in CompareWithCanvas. A property added to one
// needs adding to the other, or the comparison reports a stale item as matching.
void LayoutControl::ApplyProperties() {
  CanvasItem* it = CTRL->item();
  if (!it) return;
  auto applyFont = [&] {
    // Unset values (blank, 0) take the canvas font, which is the design's.
    it->font = {FONTNAME.trimmed(), FONTSTYLE, FONTSIZE};
    it->fontColour = FONTCOLOR;
  };
  switch (CONTROLTYPE) {
    case KindImage: it->text = PICTURE.trimmed(); break;
    case KindBox:
      it->border = LINECOLOR, it->fill = BOXCOLOR, it->rounded = BOXROUND != 0;
      break;
    case KindLine: it->border = LINECOLOR; break;
    case KindGroup:
      it->text = ShownText(CONTROLTYPE, PICTURE, USERFIELDNAME), it->transparent = TRANSPARENT != 0;
      it->background = ColourWhite;
      it->framed = true;
      applyFont();
      it->justification = justificationFlag(JUSTIFICATION);
      break;
    case KindString:
    case KindField:
    case KindCheckbox:
      it->text = ShownText(CONTROLTYPE, PICTURE, USERFIELDNAME);
      it->transparent = TRANSPARENT != 0;
      // Of these three kinds, the checkbox alone is drawn disabled.
      it->disabled = CONTROLTYPE == KindCheckbox;
      applyFont();
      it->justification = justificationFlag(JUSTIFICATION);
      break;
    case KindTextField:
      // No text and no justification is set for this kind, which is why CompareWithCanvas passes
      // over both for it.
      it->disabled = true, it->transparent = TRANSPARENT != 0;
      applyFont();
      break;
    default: break;
  }
  // Has to follow the text and the font, since the natural size is worked out from what the item
  // holds by now.
  fitNaturalSize();
  canvas_->notify();
}

// A negative WIDTH or HEIGHT means default size, each on its own. With WIDTH 500 and HEIGHT -1 the
// item is measured whole, then gets its old width back and keeps the measured height.
void LayoutControl::fitNaturalSize() {
  // A control of default size takes the size its kind and text give it; a size of its own stays.
  CanvasItem* it = CTRL->item();
  if (!it || (CTRL->WIDTH >= 0 && CTRL->HEIGHT >= 0)) return;
  const int w = it->width, h = it->height;
  canvas_->setNaturalSize(CTRL->CTRLNO);
  if (CTRL->WIDTH >= 0) it->width = w;
  if (CTRL->HEIGHT >= 0) it->height = h;
  // The design fields stay negative, so the control remains one of default size; the drawn size is
  // noted in the WIN fields for callers that need real numbers.
  CTRL->WINWIDTH = it->width;
  CTRL->WINHEIGHT = it->height;
}

CanvasMatch LayoutControl::CompareWithCanvas() const {
  const CanvasItem* it = CTRL->item();
  // The kind comes first: an item of another kind has to be made anew, and comparing its
  // properties would mean nothing.
  if (!it || it->kind != canvasKind(CONTROLTYPE)) return CanvasKindDiffers;
  auto fontDiffers = [&] {
    return !(it->font == CanvasFont{FONTNAME.trimmed(), FONTSTYLE, FONTSIZE}) || it->fontColour != FONTCOLOR;
  };
  // Relies on the order of the kind numbers: image, box and line lie below KindGroup, the kinds
  // with a font from it upwards. Recreate relies on the same order.
  const bool textKind = CONTROLTYPE >= KindGroup;
  switch (CONTROLTYPE) {
    case KindImage:
      if (PICTURE.trimmed().isEmpty()) return it->text.isEmpty() ? CanvasMatches : CanvasPropertyDiffers;
      // Case is ignored, so an image text that differs only in upper and lower case counts as the
      // same.
      return it->text.compare(PICTURE.trimmed(), Qt::CaseInsensitive) ? CanvasPropertyDiffers : CanvasMatches;
    case KindBox: {
      const bool differs = it->border != LINECOLOR || it->fill != BOXCOLOR || it->rounded != (BOXROUND != 0);
      return differs ? CanvasPropertyDiffers : CanvasMatches;
    }
    case KindLine: return it->border != LINECOLOR ? CanvasPropertyDiffers : CanvasMatches;
    default: break;
  }
  if (!textKind) return CanvasMatches;
  if (CONTROLTYPE != KindTextField) {
    if (it->text != ShownText(CONTROLTYPE, PICTURE, USERFIELDNAME)) return CanvasPropertyDiffers;
  }
  if (it->transparent != (TRANSPARENT != 0)) return CanvasPropertyDiffers;
  if (fontDiffers()) return CanvasPropertyDiffers;
  if (CONTROLTYPE != KindTextField && it->justification != justificationFlag(JUSTIFICATION))
    return CanvasPropertyDiffers;
  return CanvasMatches;
}

// Dimming changes the colours of the canvas item and leaves the design fields alone, so showing
// the control again restores them from LINECOLOR, BOXCOLOR and FONTCOLOR. Images and groups look
// the same dimmed as shown.
void LayoutControl::SetDisplayMode(DisplayMode mode) {
  CanvasItem* it = CTRL->item();
  if (!it) return;
  const bool visible = mode != DisplayHidden;
  if (it->visible != visible) it->visible = visible;
  if (visible) {
    const bool dim = mode == DisplayDimmed;
    switch (CONTROLTYPE) {
      case KindBox:
        it->border = dim ? ColourLightGrey : LINECOLOR;
        it->fill = dim ? ColourNone : BOXCOLOR;
        break;
      case KindLine: it->border = dim ? ColourLightGrey : LINECOLOR; break;
      case KindString:
      case KindField:
      case KindCheckbox:
      case KindTextField: it->fontColour = dim ? ColourLightGrey : FONTCOLOR; break;
      default: break;
    }
  }
  canvas_->notify();
}

// Makes the item anew under the same number, so that a changed canvas font takes effect. Kinds
// below KindGroup show no text in a font and are left as they are.
void LayoutControl::Recreate() {
  if (CONTROLTYPE < KindGroup) return;
  const CanvasItem* old = CTRL->item();
  const bool visible = old && old->visible;
  // Copied out before Destroy, because the old item cannot be read after it.
  const int x = old ? old->x : 0, y = old ? old->y : 0, w = old ? old->width : 0, h = old ? old->height : 0;
  CTRL->Destroy();
  CreateCanvasControl();
  ApplyProperties();
  if (CanvasItem* it = CTRL->item()) {
    it->x = x, it->y = y, it->visible = visible;
    // Only a size the design fixes is carried over. A default size keeps what ApplyProperties has
    // just measured, as the old one belonged to the old font.
    if (CTRL->WIDTH >= 0) it->width = w;
    if (CTRL->HEIGHT >= 0) it->height = h;
  }
}

// An image without a picture text is described by its field names, in the form "user/field". The
// result is cut to 64 characters.
QString LayoutControl::Description() const {
  const QString name = kindName(CONTROLTYPE);
  const QString fields = USERFIELDNAME.trimmed() + QLatin1Char('/') + FIELDNAME.trimmed();
  QString d;
  switch (CONTROLTYPE) {
    case KindImage:
      d = name + QStringLiteral(": ") + (PICTURE.trimmed().isEmpty() ? fields : PICTURE.trimmed());
      break;
    case KindBox:
    case KindLine: d = name; break;
    case KindGroup:
    case KindString: d = name + QStringLiteral(": ") + PICTURE.trimmed(); break;
    default: d = name + QStringLiteral(": ") + fields; break;
  }
  return d.left(64);
}

QString LayoutControl::SampleText() const { return FieldSampleText(PICTURE, USERFIELDNAME); }

// Converts between thousandths of an inch and whole millimetres, with rounding: 8500 becomes 216,
// and 216 goes back as 8504. Values of 0 or less stay, since a default size of -1 would otherwise
// round to 0 and turn into a fixed size.
void LayoutControl::ConvertUnit(bool toMillimetres) {
  auto conv = [toMillimetres](qint32& v) {
    if (v > 0) v = qint32(std::lround(toMillimetres ? v * 25.4 / 1000 : v * 1000 / 25.4));
  };
  conv(CTRL->XPOS), conv(CTRL->YPOS), conv(CTRL->WIDTH), conv(CTRL->HEIGHT);
  // A default size is no size to convert: the control takes its natural size again, in the new unit.
  fitNaturalSize();
}

// The control's kind and canvas number are not part of the record; SaveDesign stores the kind
// beside it.
LayoutControlRecord LayoutControl::toRecord(quint8 slot) const {
  LayoutControlRecord r;
  r.slot = slot;
  r.x = CTRL->XPOS, r.y = CTRL->YPOS, r.width = CTRL->WIDTH, r.height = CTRL->HEIGHT;
  r.userFieldName = USERFIELDNAME, r.fieldName = FIELDNAME, r.justification = JUSTIFICATION;
  r.resizable = RESIZABLE, r.text = PICTURE, r.transparent = TRANSPARENT;
  r.lineColour = LINECOLOR, r.fillColour = BOXCOLOR, r.rounded = BOXROUND;
  r.fontName = FONTNAME, r.fontStyle = FONTSTYLE, r.fontSize = FONTSIZE, r.fontColour = FONTCOLOR;
  return r;
}

// Fills the design fields only. The caller still has to give the control its number, create the
// canvas item and apply the properties, as the designer does when it loads a record.
void LayoutControl::fromRecord(int kind, const LayoutControlRecord& r) {
  CONTROLTYPE = quint8(kind);
  CTRL->XPOS = r.x, CTRL->YPOS = r.y, CTRL->WIDTH = r.width, CTRL->HEIGHT = r.height;
  USERFIELDNAME = r.userFieldName.trimmed(), FIELDNAME = r.fieldName.trimmed();
  // A blank justification is kept as stored: like 'D', it is none of the three.
  JUSTIFICATION = r.justification.trimmed().left(1);
  // A checkbox without a justification of its own gets "R"; other kinds keep the blank or the "D".
  if (kind == KindCheckbox && (JUSTIFICATION.isEmpty() || JUSTIFICATION == QLatin1String("D")))
    JUSTIFICATION = QStringLiteral("R");
  // The record's blank padding is gone already; leading blanks and line breaks are the user's own.
  RESIZABLE = r.resizable, PICTURE = kind == KindField ? rt::Picture::clamped(r.text) : r.text;
  TRANSPARENT = r.transparent;
  LINECOLOR = r.lineColour, BOXCOLOR = r.fillColour, BOXROUND = r.rounded;
  FONTNAME = r.fontName.trimmed(), FONTSTYLE = r.fontStyle, FONTSIZE = r.fontSize, FONTCOLOR = r.fontColour;
}

namespace {

// A null character, as passed when the picture ends early, falls through to the usual separator.
QString separatorOf(QChar c, QChar otherwise) {
  if (c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_')) return QString(c);
  if (c == QLatin1Char('`')) return QStringLiteral(",");
  return QString(otherwise);
}

// Reads the picture from its third character. State 0 is before the size, 1 within it, 2 after the
// decimal separator. For "@n10.2" the size is 10 and the places are 2; taking off the places and
// the point leaves 7, so the sample is "<<<,<<#.##", ten characters long.
QString numericSample(const QString& p) {
  QString prefix, suffix;
  QChar leading, trailing, fill, decimal = QLatin1Char('.');
  int size = 0, places = 0, state = 0;
  for (int i = 2; i < p.size(); ++i) {
    const QChar c = p.at(i);
    // Text between tildes is a prefix before the size digits and a suffix after them. Without a
    // closing tilde it runs to the end of the picture.
    if (c == QLatin1Char('~')) {
      const int end = p.indexOf(QLatin1Char('~'), i + 1);
      const QString text = p.mid(i + 1, end < 0 ? -1 : end - i - 1);
      (state == 0 ? prefix : suffix) = text;
      if (end < 0) break;
      i = end;
    } else if (c == QLatin1Char('-')) {
      (state == 0 ? leading : trailing) = QLatin1Char('-');
    } else if (c == QLatin1Char('_')) {
      fill = QLatin1Char('_');
    } else if (c == QLatin1Char('0') && state == 0) {
      // A zero counts as fill only before the size has begun; in "10" it is a digit.
      fill = QLatin1Char('0');
    } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      // Digits beyond what a number picture can hold add nothing more to the sample.
      if (state <= 1) size = std::min(size * 10 + c.digitValue(), rt::Picture::MaxNumberSize), state = 1;
      else places = std::min(places * 10 + c.digitValue(), rt::Picture::MaxPlaces);
    } else if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('`')) {
      state = 2;
      decimal = c;
    }
  }
  // Prefix, suffix, sign, decimal point and places all count against the size, so what remains is
  // the room for the whole digits.
  size -= int(prefix.size() + suffix.size());
  // With a sign on both sides the leading one wins, and only one position is taken off.
  if (!leading.isNull()) trailing = QChar(), --size;
  else if (!trailing.isNull()) --size;
  size -= places;
  if (places > 0) --size;
  // Keeps one digit position, as the fill below is built from size - 1 characters.
  if (size < 1) size = 1;
  const bool commaDecimal = decimal == QLatin1Char(',') || decimal == QLatin1Char('`');
  QString digits = fill == QLatin1Char('0') ? QString(size, QLatin1Char('#'))
                                            : QString(size - 1, QLatin1Char('<')) + QLatin1Char('#');
  if (fill != QLatin1Char('_') && fill != QLatin1Char('0')) {
    // Separators replace fill characters within the size, every fourth position from the right. A
    // size of 7 gives position 4, thus "<<<,<<#"; stopping at 2 keeps one from standing first.
    for (int pos = size - 3; pos >= 2; pos -= 4) digits[pos - 1] = commaDecimal ? QLatin1Char('.') : QLatin1Char(',');
  }
  QString s = prefix;
  if (!leading.isNull()) s += leading;
  s += digits;
  if (places > 0) s += (commaDecimal ? QLatin1Char(',') : QLatin1Char('.')) + QString(places, QLatin1Char('#'));
  if (!trailing.isNull()) s += trailing;
  return s + suffix;
}

// An optional zero before the format number is skipped. "@t4." picks "hh:mm:ss" and shows
// "hh.mm.ss"; a format outside 1 to 6 gives no sample.
QString timeSample(const QString& p) {
  const int at = p.size() > 2 && p.at(2) == QLatin1Char('0') ? 3 : 2;
  if (at >= p.size()) return QString();
  const int format = p.at(at).digitValue();
  const QString sep = separatorOf(at + 1 < p.size() ? p.at(at + 1) : QChar(), QLatin1Char(':'));
  static const char* forms[] = {"hh:mm", "hhmm", "hh:mmXM", "hh:mm:ss", "hhmmss", "hh:mm:ssXM"};
  if (format < 1 || format > 6) return QString();
  return QString::fromLatin1(forms[format - 1]).replace(QLatin1Char(':'), sep);
}

// Takes one or two format digits after an optional zero, so "@d06-" is format 6 and shows
// "dd-mm-yyyy". Forms written with blanks have no slash and keep their look whatever the
// separator.
QString dateSample(const QString& p) {
  int at = p.size() > 2 && p.at(2) == QLatin1Char('0') ? 3 : 2;
  if (at >= p.size() || !p.at(at).isDigit()) return QString();
  int format = p.at(at).digitValue();
  ++at;
  if (at < p.size() && p.at(at).isDigit()) format = format * 10 + p.at(at).digitValue(), ++at;
  const QString sep = separatorOf(at < p.size() ? p.at(at) : QChar(), QLatin1Char('/'));
  static const char* forms[] = {"mm/dd/yy",   "mm/dd/yyyy", "mmm dd, yyyy", "mmmmmmmm dd, yyyy",
                                "dd/mm/yy",   "dd/mm/yyyy", "dd mmm yy",    "dd mmm yyyy",
                                "yy/mm/dd",   "yyyy/mm/dd", "yymmdd",       "yyyymmdd",
                                "mm/yy",      "mm/yyyy",    "yy/mm",        "yyyy/mm"};
  if (format < 1 || format > 16) return QString();
  return QString::fromLatin1(forms[format - 1]).replace(QLatin1Char('/'), sep);
}

}  // namespace

QString FieldSampleText(const QString& picture, const QString& userFieldName) {
  // Positions count from 1 in the description of a picture; index 1 here is its second character.
  const QString p = QString(picture).remove(QRegularExpression(QStringLiteral("\\s+$")));
  QString sample;
  const QChar kind = p.size() > 1 ? p.at(1).toUpper() : QChar();
  if (kind == QLatin1Char('S')) {
    const rt::Picture text(p);
    if (text.kind() == rt::Picture::Kind::Text) sample = QString(std::min(text.width(), SampleLength), QLatin1Char('$'));
  } else if (kind == QLatin1Char('P') || kind == QLatin1Char('K')) {
    // The pattern lies between the kind letter and the closing character: "@p###-##p" gives
    // "###-##".
    sample = p.mid(2, p.size() - 3);
  } else if (kind == QLatin1Char('T')) {
    sample = timeSample(p);
  } else if (kind == QLatin1Char('D')) {
    sample = dateSample(p);
  } else if (kind == QLatin1Char('N')) {
    sample = numericSample(p);
  }
  // Pictures of an unknown kind or format arrive here with an empty sample, so the control still
  // shows something to recognise it by.
  if (sample.trimmed().isEmpty()) sample = userFieldName.trimmed();
  return sample.left(SampleLength);
}

QString ShownText(int kind, const QString& picture, const QString& userFieldName) {
  return kind == KindField ? FieldSampleText(picture, userFieldName) : rt::clip(picture);
}

}  // namespace bandlay

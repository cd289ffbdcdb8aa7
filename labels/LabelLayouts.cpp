#include "labels/LabelLayouts.h"

#include <cmath>
#include <span>

#include "labels/FavoriteFont.h"
#include "runtime/values/Text.h"

namespace tvp {
namespace {

using rt::report::Align;
using rt::report::Band;
using rt::report::Control;
using rt::report::MilRect;
using rt::report::Mils;
using rt::report::ReportFont;

enum class Kind {
  Box,
  Line,
  Text,     // one line of a field, cut at its width
  Title,    // one line of a field, made smaller where it is wider than its box, so it prints whole
  Memo,     // a memo's lines, cut at the box's bottom
  Letter,   // a fixed text in its own size
  Picture,  // the label's picture, placed and sized by the label
};

struct Element {
  Kind kind;
  int x, y, w, h;
  const char* content = nullptr;   // the field shown, or a letter's text
  const char* face = "Arial";
  double size = 10;
  bool bold = false;
  int rotation = 0;
  const char* fontField = nullptr;  // the label's favourite font for the element
  const char* justification = nullptr;
};

// Heights of 0 on texts are one line of their font; a picture's width and height of 0 are its own.
const Element kCD[] = {
    {Kind::Box, 109, 52, 5938, 4677},                      // back inlay
    {Kind::Line, 5807, 42, 0, 4677},                       // right spine fold
    {Kind::Line, 359, 52, 0, 4677},                        // left spine fold
    {Kind::Box, 3115, 4708, 4750, 4750},                   // front cover
    {Kind::Box, 104, 4708, 3021, 4750},                    // the panel left of the front cover
    {Kind::Picture, kLayoutImagePositionX, kLayoutImagePositionY, 0, 0, "LAB:ImageName"},
    {Kind::Text, 3188, 4740, 4594, 0, "LAB:CDTitle", "Arial", 20, true, 0, "LAB:CDTitleFontID"},
    {Kind::Text, 0, 94, 338, 4594, "LAB:CDSpine", "Arial", 14, true, 90, "LAB:CDSpineFontID",
     "LAB:CDSpineJustification"},
    {Kind::Text, 5818, 115, 438, 4594, "LAB:CDSpine", "Arial", 14, true, 270, "LAB:CDSpineFontID",
     "LAB:CDSpineJustification"},
    // 5385 wide in the platform's layout, which ended the letters on the right spine's fold.
    {Kind::Title, 401, 73, 5355, 0, "LAB:CDTitle", "Arial", 36, true, 0, "LAB:CDTitleFontID"},
    {Kind::Memo, 453, 635, 5281, 4052, "LAB:CDCoverText", "Arial", 10, false, 0, "LAB:CDCoverTextFontID",
     "LAB:CDBackCoverJustification"},
    {Kind::Memo, 3188, 5229, 4615, 4177, "LAB:CDInsideText", "Arial", 10, false, 0, "LAB:CDInsideTextFontID",
     "LAB:CDTextJustification"},
};

// From the top: an empty inner panel, both sides' contents, the spine with the title, the flap.
const Element kCassette[] = {
    {Kind::Box, 177, 625, 3740, 5948},
    {Kind::Line, 177, 3075, 3729, 0},
    {Kind::Line, 2042, 3073, 0, 2365},
    {Kind::Letter, 219, 3104, 0, 0, "A"},
    {Kind::Letter, 3781, 3104, 0, 0, "B"},
    {Kind::Memo, 219, 3313, 1833, 2115, "LAB:CassetteContentsA", "Arial", 8, false, 0, "LAB:CassetteContentsFontID"},
    {Kind::Memo, 2042, 3313, 1833, 2115, "LAB:CassetteContentsB", "Arial", 8, false, 0, "LAB:CassetteContentsFontID"},
    {Kind::Line, 177, 5438, 3729, 0},
    {Kind::Memo, 219, 5469, 3646, 458, "LAB:CassetteTitle", "Arial", 10, false, 0, "LAB:CassetteTitleFontID"},
    {Kind::Line, 177, 5958, 3729, 0},
    {Kind::Memo, 219, 5990, 3646, 542, "LAB:CassetteFlap", "Arial", 10, false, 0, "LAB:CassetteFlapFontID"},
};

const Element kCassettePreview[] = {
    {Kind::Box, 177, 625, 3740, 5948},
    {Kind::Line, 177, 3075, 3729, 0},
    {Kind::Line, 2042, 3073, 0, 2365},
    {Kind::Letter, 219, 3104, 0, 0, "A"},
    {Kind::Letter, 3771, 3104, 0, 0, "B"},
    {Kind::Memo, 219, 3302, 1833, 2125, "LAB:CassetteContentsA", "Arial", 8, false, 0, "LAB:CassetteContentsFontID"},
    {Kind::Memo, 2042, 3302, 1833, 2125, "LAB:CassetteContentsB", "Arial", 8, false, 0, "LAB:CassetteContentsFontID"},
    {Kind::Line, 177, 5438, 3729, 0},
    {Kind::Memo, 219, 5469, 3646, 458, "LAB:CassetteTitle", "Arial", 10, false, 0, "LAB:CassetteTitleFontID"},
    {Kind::Line, 177, 5958, 3729, 0},
    {Kind::Memo, 219, 5990, 3646, 542, "LAB:CassetteFlap", "Arial", 10, false, 0, "LAB:CassetteFlapFontID"},
};

// From the top: the flap, the spine with the title, two tall contents columns with the side letters at
// their foot.
const Element kAltCassette[] = {
    {Kind::Box, 177, 625, 3740, 5948},
    {Kind::Memo, 219, 667, 3646, 542, "LAB:CassetteFlap", "Arial", 10, false, 0, "LAB:CassetteFlapFontID"},
    {Kind::Line, 177, 1208, 3729, 0},
    {Kind::Memo, 219, 1219, 3646, 458, "LAB:CassetteTitle", "Arial", 10, false, 0, "LAB:CassetteTitleFontID"},
    {Kind::Line, 177, 1677, 3729, 0},
    {Kind::Line, 2042, 1740, 0, 4600},
    {Kind::Memo, 219, 1750, 1833, 4594, "LAB:CassetteContentsA", "Arial", 8, false, 0, "LAB:CassetteContentsFontID"},
    {Kind::Memo, 2042, 1750, 1833, 4594, "LAB:CassetteContentsB", "Arial", 8, false, 0, "LAB:CassetteContentsFontID"},
    {Kind::Letter, 219, 6333, 0, 0, "A"},
    {Kind::Letter, 3760, 6333, 0, 0, "B"},
};

std::span<const Element> elementsOf(LabelLayout layout) {
  switch (layout) {
    case LabelLayout::CD: return kCD;
    case LabelLayout::Cassette: return kCassette;
    case LabelLayout::AltCassette: return kAltCassette;
    case LabelLayout::CassettePreview: return kCassettePreview;
  }
  return kCD;
}

const MilRect kPageArea(250, 250, 8000, 10500);

// Memos keep their lines as the label's windows wrote them, with carriage returns.
QString shownText(const rt::Value& v) { return v.toText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

Align justification(const LabelsRecord& label, const char* field) {
  const QString value = rt::clip(label.get(QString::fromLatin1(field)).toText());
  if (value == QLatin1String("Center")) return Align::Center;
  if (value == QLatin1String("Right")) return Align::Right;
  return Align::Left;
}

// A stored height is decimal text; blank or 0 keeps the picture's own.
int storedHeight(const QString& text) { return int(std::lround(rt::trimmed(text).toDouble())); }

void placePicture(Control& c, const LabelsRecord& label) {
  c.visible = !label.ImageName.isBlank();
  c.text = label.ImageName.text();
  if (label.ImagePositionX != 0) c.rect.x = Mils(label.ImagePositionX);
  if (label.ImagePositionY != 0) c.rect.y = Mils(label.ImagePositionY);
  if (label.ImageSizeX != 0) c.rect.w = Mils(label.ImageSizeX);
  if (const int h = storedHeight(label.ImageSizeY.text()); h != 0) c.rect.h = Mils(h);
}

Control control(const Element& e, const LabelsRecord& label) {
  Control c;
  c.rect = MilRect(e.x, e.y, e.w, e.h);
  switch (e.kind) {
    case Kind::Box: c.kind = Control::Kind::Box; return c;
    case Kind::Line: c.kind = Control::Kind::Line; return c;
    case Kind::Picture:
      c.kind = Control::Kind::Image;
      placePicture(c, label);
      return c;
    case Kind::Letter:
    case Kind::Text:
    case Kind::Title:
    case Kind::Memo: break;
  }
  c.kind = Control::Kind::Text;
  ReportFont font(QString::fromLatin1(e.face), e.size, e.bold);
  if (e.fontField) ApplyFavoriteFont(label.get(QString::fromLatin1(e.fontField)).toInt(), font);
  c.font = font;
  c.rotation = e.rotation;
  c.multiLine = e.kind == Kind::Memo;
  c.shrinksToFit = e.kind == Kind::Title;
  if (e.justification) c.align = justification(label, e.justification);
  if (e.kind == Kind::Letter) {
    c.text = QString::fromLatin1(e.content);
    c.rect.w = rt::report::textWidth(c.text, font);
    c.rect.h = rt::report::lineHeight(font);
    return c;
  }
  const QString field = QString::fromLatin1(e.content);
  c.source = [&label, field] { return rt::Value(shownText(label.get(field))); };
  return c;
}

}  // namespace

rt::report::Band& DeclareLabelReport(rt::report::Report& report, LabelLayout layout, const LabelsRecord& label) {
  report.setPaper(QPageSize::Letter, false);
  report.detailArea = kPageArea;
  report.font = ReportFont(QStringLiteral("Arial"), 10);
  Band& detail = report.detail(MilRect(0, 0, kPageArea.w.value(), kPageArea.h.value()));
  int number = 0;
  for (const Element& e : elementsOf(layout)) detail.add(control(e, label)).number = ++number;
  return detail;
}

rt::NameUseList NamesOf(LabelLayout layout) {
  rt::NameUseList names;
  for (const Element& e : elementsOf(layout))
    for (const char* name : {e.kind == Kind::Letter ? nullptr : e.content, e.fontField, e.justification})
      if (name) names.push_back({rt::NameUse::Kind::Field, QString::fromLatin1(name)});
  return names;
}

}  // namespace tvp

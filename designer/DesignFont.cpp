/*
 * Works out fonts by layering: ControlFont copies a base font and replaces just the values that
 * are set, and DesignFont does this over a fixed fallback. ChooseDesignFont uses the same layering
 * to fill the font dialog and writes the choice back through its reference parameters, which stay
 * untouched on cancel.
 */
#include "designer/DesignFont.h"

#include "runtime/ui/Prompts.h"
#include "runtime/values/Text.h"

namespace bandlay {

rt::report::ReportFont UnsetDesignFont() {
  rt::report::ReportFont none(QStringLiteral("Arial"), 10);
  none.setStyleCode(700);
  return none;
}

rt::report::ReportFont DesignFont(const QString& name, int style, int size, qint32 colour) {
  return ControlFont(UnsetDesignFont(), name, style, size, colour);
}

rt::report::ReportFont ControlFont(const rt::report::ReportFont& design, const QString& name, int style, int size,
                                   qint32 colour) {
  rt::report::ReportFont f = design;
  if (!rt::isBlank(name)) f.face = rt::trimmed(name);
  if (style != 0) f.setStyleCode(style);
  if (size != 0) f.size = size;
  if (colour != 0) f.colour = rt::report::colourFromCode(colour);
  return f;
}

bool ChooseDesignFont(const rt::report::ReportFont& under, QString& name, qint16& style, qint16& size,
                      qint32& colour) {
  rt::report::ReportFont shown = ControlFont(under, name, style, size, colour);
  // A face stored with its foundry's tag is shown, and compared, as its family.
  shown.face = rt::fontFamily(shown.face);
  const QString printedFace = shown.face;
  shown.face = rt::report::installedFace(shown.face);
  QFont font = rt::report::toQFont(shown);
  QColor chosenColour = shown.colour;
  if (!rt::prompts().chooseFont(font, chosenColour)) return false;
  const rt::report::ReportFont chosen = rt::report::fromQFont(font, chosenColour);
  if (chosen == shown) return false;
  // If only style, size or colour changed, a stored name stays as it is.
  if (rt::fold(chosen.face) != rt::fold(shown.face)) name = chosen.face;
  else if (rt::isBlank(name)) name = printedFace;
  size = qint16(chosen.size);
  style = qint16(chosen.styleCode());
  colour = qint32(rt::report::colourCode(chosenColour));
  return true;
}

}  // namespace bandlay

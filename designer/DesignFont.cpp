#include "designer/DesignFont.h"

#include "runtime/values/Text.h"

namespace bandlay {

rt::report::ReportFont DesignFont(const QString& name, int style, int size, qint32 colour) {
  rt::report::ReportFont none(QStringLiteral("Arial"), 10);
  none.setStyleCode(700);
  return ControlFont(none, name, style, size, colour);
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

}  // namespace bandlay
